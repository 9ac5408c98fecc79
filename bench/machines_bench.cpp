// The driving machines per frame: the ship (three probe rays, bobbing, banking, wake and engine
// pitch) and the four land machines (car input, engine notes, drums, the mixer's drum), all
// moving on one yard. Two figures: a whole frame (our code plus Bullet's step), and our code
// alone, calling each machine component's per-frame work as the frame does, without stepping
// Bullet (the probe rays are ours to cast, so they count here).
//
//   build/<dir>/bench/machines_bench
#include "app/register_types.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/car_controller.h"
#include "engine/physics/physics_system.h"
#include "game/machines/engine_sound.h"
#include "game/machines/rolling_drum.h"
#include "game/machines/ship_bobble.h"
#include "game/machines/ship_controller.h"
#include "game/machines/ship_tilt.h"
#include "game/machines/wheel_mover.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include <string>
#include <vector>

namespace {

const char* kYard = R"(
objects:
  - name: Ground
    components:
      - {type: BoxCollider, fields: {size: [400, 1, 400], center: [0, -0.5, 0]}}
  - prefab: machines/mixer_truck
    transform: {position: [-30, 0, 0]}
  - prefab: machines/road_roller
    transform: {position: [-10, 0, 0]}
  - prefab: machines/paver
    transform: {position: [10, 0, 0]}
  - prefab: machines/crane_truck
    transform: {position: [30, 0, 0]}
  - prefab: machines/ship
    transform: {position: [0, 0, -150]}
    overrides:
      - path: ""
        components:
          - {type: ShipController, fields: {controlledByInput: true}}
)";

struct MachineWorld {
  MachineWorld() {
    app::registerAllTypes(engine::registry());
    engine::installPhysics(world);
    engine::installSceneFiles(world, std::string(RC_SOURCE_DIR) + "/scenes");
    world.createScene("bench");
    if (auto error = world.get<engine::SceneFileLoader>()->loadSceneText(kYard, "machines_bench.yaml")) {
      std::fprintf(stderr, "%s\n", error->text().c_str());
      std::abort();
    }
    // Every machine drives in circles at full throttle; the ship turns at half steering.
    world.input().setAxis("Vertical", this, 1.0f);
    world.input().setAxis("Horizontal", this, 0.5f);
    for (int i = 0; i < 120; ++i) world.frame(1.0 / 60.0);
  }
  template <class T>
  void collect(std::vector<engine::Behaviour*>& out) {
    for (T* c : world.findObjectsOfType<T>()) out.push_back(c);
  }
  engine::LogCapture quiet;
  engine::World world;
};

void BM_MachinesWholeFrame(benchmark::State& state) {
  MachineWorld m;
  for (auto _ : state) m.world.frame(1.0 / 60.0);
}
BENCHMARK(BM_MachinesWholeFrame)->Unit(benchmark::kMicrosecond);

void BM_MachinesOurCodePerFrame(benchmark::State& state) {
  MachineWorld m;
  std::vector<engine::Behaviour*> perFrame;
  m.collect<game::ShipController>(perFrame);
  m.collect<game::ShipBobble>(perFrame);
  m.collect<game::ShipTilt>(perFrame);
  m.collect<game::WheelMover>(perFrame);
  m.collect<game::EngineSound>(perFrame);
  m.collect<game::RollingDrum>(perFrame);
  std::vector<engine::CarController*> cars = m.world.findObjectsOfType<engine::CarController>();
  if (cars.size() != 4 || perFrame.size() != 10) state.SkipWithError("the machines did not load");
  for (auto _ : state) {
    for (engine::CarController* car : cars) car->fixedUpdate();
    for (engine::Behaviour* b : perFrame) b->update();
  }
  state.counters["components"] = static_cast<double>(perFrame.size() + cars.size());
}
BENCHMARK(BM_MachinesOurCodePerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
