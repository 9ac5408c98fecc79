// The menus: what it costs to load and start each menu scene from its file (the screen change a
// player waits through; the menu's kept music object is made once, later copies remove
// themselves as on a return to the menu), and what one frame of the main menu costs once it is up.
#include "app/register_types.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/store/key_value_store.h"
#include "game/flow/preferences.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

struct MenuWorld {
  MenuWorld() : store(engine::KeyValueStore::inMemory()) {
    app::registerAllTypes(engine::registry());
    previous = engine::KeyValueStore::setCurrent(store.get());
    game::Preferences::discardInstance();
    engine::installSceneFiles(world, std::string(RC_SOURCE_DIR) + "/scenes");
  }
  ~MenuWorld() {
    game::Preferences::discardInstance();
    engine::KeyValueStore::setCurrent(previous);
  }
  engine::LogCapture quiet;
  std::unique_ptr<engine::KeyValueStore> store;
  engine::KeyValueStore* previous = nullptr;
  engine::World world;
};

void BM_LoadAndStartMenuScene(benchmark::State& state, const char* scene) {
  MenuWorld m;
  for (auto _ : state) {
    if (!m.world.loadSceneNow(scene)) state.SkipWithError("scene did not load");
    m.world.frame(1.0 / 60.0);  // the Starts
  }
}
BENCHMARK_CAPTURE(BM_LoadAndStartMenuScene, PrivacyPolicy, "PrivacyPolicy")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadAndStartMenuScene, Splash, "Splash")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadAndStartMenuScene, MainMenu, "MainMenu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadAndStartMenuScene, LevelSelection, "LevelSelection")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadAndStartMenuScene, LoadingScene, "LoadingScene")->Unit(benchmark::kMillisecond);

void BM_MainMenuFrame(benchmark::State& state) {
  MenuWorld m;
  m.world.loadSceneNow("MainMenu");
  m.world.frame(1.0 / 60.0);
  for (auto _ : state) m.world.frame(1.0 / 60.0);
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
