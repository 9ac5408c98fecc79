// Scene loading: a flat scene of objects with a component each (fields and a reference), and a
// scene of prefab instances with overrides, as a level file is.

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Builds scene text in memory and times how long the loader takes to turn it into objects, so disk
// reads play no part. The component has a number, a vector, a text and an object reference, which
// makes a load convert each of those kinds of field. Two benchmarks share one flat scene, loaded
// from text in one and by name in the other; the third places instances of a prefab. Each
// iteration begins with a new scene, so clearing away the previous copy is part of the time.
class Mover : public engine::Behaviour {
 public:
  float speed = 1.0f;
  engine::Vec3 axis{0.0f, 1.0f, 0.0f};
  std::string label;
  engine::Ref<engine::GameObject> target;
};

void registerMover() {
  // Every benchmark calls this, and the library may run a benchmark function several times while
  // it settles on an iteration count, so the flag keeps the type from being added twice.
  static bool done = false;
  if (done) return;
  done = true;
  engine::registry()
      .add<Mover>("BenchMover")
      .field("speed", &Mover::speed)
      .field("axis", &Mover::axis)
      .field("label", &Mover::label)
      .field("target", &Mover::target);
}

// Each object targets the next one and the last wraps round to the first: with n = 100, Obj7 sits
// at [7, 0, 1] and targets /Obj8, while Obj99 targets /Obj0. Nearly all references therefore name
// an object that comes later in the text.
std::string flatScene(int n) {
  std::string s = "objects:\n";
  for (int i = 0; i < n; ++i) {
    const std::string name = "Obj" + std::to_string(i);
    s += "  - name: " + name + "\n    transform: {position: [" + std::to_string(i) + ", 0, 1], rotation: [0, 90, 0]}\n";
    s += "    components: [{type: BenchMover, fields: {speed: 2.5, axis: [1, 0, 0], label: \"" + name +
         "\", target: /Obj" + std::to_string((i + 1) % n) + "}}]\n";
  }
  return s;
}

void BM_LoadFlatScene(benchmark::State& state) {
  registerMover();
  engine::LogCapture quiet;
  const int n = static_cast<int>(state.range(0));
  const std::string text = flatScene(n);
  engine::World world;
  engine::SceneFileLoader loader(world, engine::memorySceneFiles({}));
  for (auto _ : state) {
    world.createScene("Bench");  // unloads the previous copy
    auto error = loader.loadSceneText(text, "bench.yaml");
    benchmark::DoNotOptimize(error);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LoadFlatScene)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// A scene loaded again by name (replaying a level): the file was parsed on the first visit, so
// this is the cost of building its objects.
void BM_ReloadSceneByName(benchmark::State& state) {
  registerMover();
  engine::LogCapture quiet;
  const int n = static_cast<int>(state.range(0));
  engine::World world;
  // The loader lives outside the loop because the file it parsed has to carry over from one
  // iteration to the next.
  engine::SceneFileLoader loader(world, engine::memorySceneFiles({{"Level.yaml", flatScene(n)}}));
  for (auto _ : state) {
    world.createScene("Level");
    auto error = loader.loadScene("Level");
    benchmark::DoNotOptimize(error);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReloadSceneByName)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LoadPrefabInstances(benchmark::State& state) {
  registerMover();
  engine::LogCapture quiet;
  // References run both ways inside the prefab: the root targets its last child, P9, and each
  // child targets the root. The paths use the prefab's own root name, Truck, while the instances
  // are called T0, T1 and so on.
  std::string prefab = "object:\n  name: Truck\n  components: [{type: BenchMover, fields: {target: /Truck/P9}}]\n  children:\n";
  for (int i = 0; i < 10; ++i) {
    prefab += "    - {name: P" + std::to_string(i) + ", components: [{type: BenchMover, fields: {target: /Truck}}]}\n";
  }
  const int n = static_cast<int>(state.range(0));
  std::string scene = "objects:\n";
  for (int i = 0; i < n; ++i) {
    // Each instance changes one field of one child: the speed of P3 becomes 4, and its target is
    // still the one written in the prefab.
    scene += "  - prefab: truck\n    name: T" + std::to_string(i) + "\n    overrides: [{path: P3, components: [{type: BenchMover, "
             "fields: {speed: 4}}]}]\n";
  }
  engine::World world;
  engine::SceneFileLoader loader(world, engine::memorySceneFiles({{"prefabs/truck.yaml", prefab}}));
  for (auto _ : state) {
    world.createScene("Bench");
    auto error = loader.loadSceneText(scene, "bench.yaml");
    benchmark::DoNotOptimize(error);
  }
  // An instance is 11 objects, the root and its ten children, so n = 100 counts 1,100 items per
  // iteration.
  state.SetItemsProcessed(state.iterations() * n * 11);
}
BENCHMARK(BM_LoadPrefabInstances)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
