// The level spine: what a placement request costs, what the simulated networks cost per frame,
// and what one progress change (eight keys and a commit) costs on a real store file.
#include "ads/ad_types.h"
#include "ads/clients/ad_client_hub.h"
#include "ads/tellar_sdk.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "game/flow/preferences.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

struct AdWorld {
  AdWorld() {
    ads::registerAdTypes(engine::registry());
    world.createScene("Bench");
    ads::clients::AdClientConfig cfg;
    cfg.admob = cfg.vidra = cfg.applovin = cfg.audience = {1.0, 0.0};
    cfg.autoCloseSeconds = 0.0;
    hub = &ads::clients::AdClientHub::ensure(world, cfg);
    engine::GameObject& go = world.createObject("TellarSdk");
    go.setActive(false);
    sdk = go.addComponent<ads::TellarSdk>();
    ads::AdSequence p;
    p.adSequence = {ads::AdNetwork::AdmobInterstitial, ads::AdNetwork::VidraInterstitial,
                    ads::AdNetwork::FacebookInterstitial};
    p.skipFirst = false;
    sdk->adSequences = {p, p, p};
    go.setActive(true);
  }
  engine::LogCapture quiet;
  engine::World world;
  ads::clients::AdClientHub* hub = nullptr;
  ads::TellarSdk* sdk = nullptr;
};

// One placement request with its rotation, log lines, show and reload (ads answer next frame).
void BM_ShowSequence(benchmark::State& state) {
  AdWorld w;
  for (auto _ : state) {
    w.sdk->ShowSequence(1);
    state.PauseTiming();
    w.world.frame(1.0 / 60.0);
    w.quiet.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ShowSequence);

// A frame of a world holding only the ad layer: the networks answer and the screen runs.
void BM_AdFrame(benchmark::State& state) {
  AdWorld w;
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 120 == 0) w.sdk->ShowSequence(0);  // an ad every two seconds
    w.world.frame(1.0 / 60.0);
    w.quiet.clear();
  }
}
BENCHMARK(BM_AdFrame);

// One property change: all eight keys rewritten and committed to a store file (FULL sync).
void BM_PreferencesSet(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("rc_spine_bench_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    auto store = engine::KeyValueStore::open(dir / "prefs.sqlite");
    engine::KeyValueStore* previous = engine::KeyValueStore::setCurrent(store.get());
    game::Preferences::discardInstance();
    std::int32_t v = 1;
    for (auto _ : state) game::Preferences::Instance().setLevel(v++ % 10 + 1);
    game::Preferences::discardInstance();
    engine::KeyValueStore::setCurrent(previous);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PreferencesSet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
