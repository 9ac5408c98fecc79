// The object model's per-frame cost: ticking, routines and tweens at 10,000 each.
#include "engine/core/world.h"

#include <benchmark/benchmark.h>

namespace {

// Measures the world's per-frame cost by filling it with 10,000 copies of one kind of work and
// running frames of 1/60 s. The frame benchmarks build their world first and hand it to
// timeFrames, which runs one frame untimed so that start-up work stays out of the figures. The
// create-and-destroy and service-lookup benchmarks run their own timed loops, again with the world
// made outside them.
constexpr int kCount = 10000;

struct Spinner : engine::Behaviour {
  float angle = 0.0f;
  void update() override { angle += world().time().deltaTime; }
};

struct Idle : engine::Behaviour {};  // no per-frame callback: must cost nothing per frame

// The wait of 1e9 seconds would take about 6e10 frames at 1/60 s, so every routine is still
// waiting in each timed frame.
struct Sleeper : engine::Behaviour {
  engine::Routine sleep() { co_await engine::WaitSeconds{1e9}; }
};

void makeWorld(engine::World& w) { w.createScene("Bench"); }

/// Times whole frames of a world that is already filled (after one frame to start everything).
void timeFrames(benchmark::State& state, engine::World& w, std::int64_t itemsPerFrame) {
  w.frame(1.0 / 60.0);
  for (auto _ : state) w.frame(1.0 / 60.0);
  // Reports throughput per object as well as time per frame: 50 iterations over 10,000 objects
  // count as 500,000 items.
  state.SetItemsProcessed(state.iterations() * itemsPerFrame);
}

void BM_FrameWith10kUpdates(benchmark::State& state) {
  engine::World w;
  makeWorld(w);
  for (int i = 0; i < kCount; ++i) w.createObject("s").addComponent<Spinner>();
  timeFrames(state, w, kCount);
}
BENCHMARK(BM_FrameWith10kUpdates)->Unit(benchmark::kMicrosecond);

void BM_FrameWith10kIdleComponents(benchmark::State& state) {
  engine::World w;
  makeWorld(w);
  for (int i = 0; i < kCount; ++i) w.createObject("i").addComponent<Idle>();
  timeFrames(state, w, kCount);
}
BENCHMARK(BM_FrameWith10kIdleComponents)->Unit(benchmark::kMicrosecond);

void BM_FrameWith10kWaitingRoutines(benchmark::State& state) {
  engine::World w;
  makeWorld(w);
  for (int i = 0; i < kCount; ++i) {
    auto* s = w.createObject("r").addComponent<Sleeper>();
    s->startRoutine(s->sleep());
  }
  timeFrames(state, w, kCount);
}
BENCHMARK(BM_FrameWith10kWaitingRoutines)->Unit(benchmark::kMicrosecond);

void BM_FrameWith10kRunningTweens(benchmark::State& state) {
  engine::World w;
  makeWorld(w);
  std::vector<engine::GameObject*> objects;
  for (int i = 0; i < kCount; ++i) objects.push_back(&w.createObject("t"));
  // The huge duration keeps all tweens running. With a short one they would finish during the run
  // and later iterations would time frames with nothing to move.
  for (auto* go : objects) engine::tweens::moveLocal(w, go->transform(), {1, 2, 3}, 1e9f);
  timeFrames(state, w, kCount);
}
BENCHMARK(BM_FrameWith10kRunningTweens)->Unit(benchmark::kMicrosecond);

void BM_CreateAndDestroy10kObjects(benchmark::State& state) {
  engine::World w;
  makeWorld(w);
  for (auto _ : state) {
    // Each object is destroyed before a frame has run for it. The frame below belongs to the timed
    // work, so anything the world leaves until then is counted too.
    for (int i = 0; i < kCount; ++i) w.destroy(w.createObject("d"));
    w.frame(1.0 / 60.0);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_CreateAndDestroy10kObjects)->Unit(benchmark::kMillisecond);

// Each N gives a separate type, so six services with the same body can be provided to one world
// and looked up apart.
template <int N>
struct Service {
  int value = N;
};

// What a component or system pays each time it finds a service or system of the world.
void BM_ServiceLookup(benchmark::State& state) {
  engine::World w;
  makeWorld(w);
  Service<0> s0;
  Service<1> s1;
  Service<2> s2;
  Service<3> s3;
  Service<4> s4;
  Service<5> s5;
  w.provide(s0);
  w.provide(s1);
  w.provide(s2);
  w.provide(s3);
  w.provide(s4);
  w.provide(s5);
  for (auto _ : state) {
    benchmark::DoNotOptimize(w.get<Service<3>>());
    benchmark::DoNotOptimize(w.get<Service<5>>());
  }
  // Two lookups per iteration, so the rate is per lookup.
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ServiceLookup);

}  // namespace

BENCHMARK_MAIN();
