// The mission tasks per frame, on the tasks sandbox (the real scene files): the mixer truck
// parked in its bay while the coal pours onto the nine patches. Figures: a whole frame of the
// pour (particles, their collision casts, physics, our handlers), the handlers alone meeting a
// frame of hits on patches already filled (what every later frame of a pour costs them), and the
// glows of 50 task markers.
//
//   build/<dir>/bench/tasks_bench
#include "app/register_types.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/physics_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/store/key_value_store.h"
#include "game/tasks/marker_glow.h"
#include "game/tasks/parking.h"
#include "game/tasks/particle_collision.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct PouringSite {
  PouringSite() : store(engine::KeyValueStore::inMemory()) {
    engine::KeyValueStore::setCurrent(store.get());
    app::registerAllTypes(engine::registry());
    world.createScene("bench");
    physics = &engine::installPhysics(world);
    // The particles' collision query, as the game installs it.
    hook.segmentCast = [this](const engine::Vec3& from, const engine::Vec3& to,
                              engine::LayerMask mask) -> std::optional<engine::ParticleHit> {
      if (auto hit = physics->segmentCast(from, to, mask)) return engine::ParticleHit{&hit->gameObject(), hit->point, hit->normal};
      return std::nullopt;
    };
    world.provide(hook);
    engine::installSceneFiles(world, std::string(RC_SOURCE_DIR) + "/scenes");
    if (!world.loadSceneNow("sandbox/tasks")) return;
    ok = true;
    world.frame(1.0 / 60.0);
    world.find("/Bay")->getComponent<game::Parking>()->Unload();
    for (int i = 0; i < 300; ++i) world.frame(1.0 / 60.0);  // the pour runs and the patches fill
  }
  engine::LogCapture quiet;
  std::unique_ptr<engine::KeyValueStore> store;
  engine::World world;
  engine::PhysicsSystem* physics = nullptr;
  engine::ParticlePhysics hook;
  bool ok = false;
};

void BM_PourWholeFrame(benchmark::State& state) {
  PouringSite site;
  if (!site.ok) state.SkipWithError("the tasks sandbox did not load");
  for (auto _ : state) site.world.frame(1.0 / 60.0);
  auto* pour = site.world.find("/CoalPour")->getComponent<engine::ParticleEmitter>();
  state.counters["particles"] = static_cast<double>(pour->particleCount());
  state.counters["fills"] = site.world.find("/CoalPour")->getComponent<game::ParticleCollision>()->fills();
}
BENCHMARK(BM_PourWholeFrame)->Unit(benchmark::kMicrosecond);

void BM_PourHitsOnFilledPatches(benchmark::State& state) {
  PouringSite site;
  if (!site.ok) state.SkipWithError("the tasks sandbox did not load");
  auto* handler = site.world.find("/CoalPour")->getComponent<game::ParticleCollision>();
  std::vector<engine::GameObject*> patches;
  for (int i = 1; i <= 9; ++i) patches.push_back(site.world.find("/Block/Patch" + std::to_string(i)));
  constexpr int kHitsPerFrame = 120;  // more than the pour's particles reaching the ground in a frame
  for (auto _ : state) {
    for (int h = 0; h < kHitsPerFrame; ++h) handler->onParticleCollision(*patches[static_cast<std::size_t>(h) % patches.size()]);
  }
  state.counters["hits"] = kHitsPerFrame;
}
BENCHMARK(BM_PourHitsOnFilledPatches)->Unit(benchmark::kMicrosecond);

void BM_MarkerGlows(benchmark::State& state) {
  engine::LogCapture quiet;
  engine::World world;
  world.createScene("bench");
  std::vector<game::MarkerGlow*> glows;
  for (int i = 0; i < 50; ++i) {
    engine::GameObject& slot = world.createObject("Slot" + std::to_string(i));
    slot.addComponent<engine::MeshRenderer>();
    engine::GameObject& column = world.createObject("Column", &slot.transform());
    column.addComponent<engine::MeshRenderer>();
    glows.push_back(column.addComponent<game::MarkerGlow>());
  }
  world.frame(1.0 / 60.0);
  for (auto _ : state) {
    for (game::MarkerGlow* g : glows) g->lateUpdate();
  }
  state.counters["markers"] = 50;
}
BENCHMARK(BM_MarkerGlows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
