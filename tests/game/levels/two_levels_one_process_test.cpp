// Two levels played one after the other in one process, as a player does from the level list and
// as a harness does that starts a second game run without a fresh program: each level's briefing
// must come up with its own text. Progress read by the first run must not leak into the second.
#include "app/game_app.h"
#include "engine/store/key_value_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class TwoLevelsOneProcess : public ::testing::Test {
 protected:
  TwoLevelsOneProcess() {
    dir = fs::temp_directory_path() / ("rc-two-levels-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const char* src = std::getenv("RC_SOURCE_DIR");
    ::setenv("RC_GAME_ROOT", src ? src : ".", 1);
    std::ofstream(dir / "settings.yaml") << "{}\n";
  }
  ~TwoLevelsOneProcess() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  /// One headless run from the level list on a store of its own with `unlocked` levels open;
  /// the script's waits and expects decide the exit code.
  int run(const std::string& name, int unlocked, const std::string& script) {
    const fs::path prefs = dir / (name + ".sqlite");
    {
      auto store = engine::KeyValueStore::open(prefs);
      store->setInt("levelUnlock", unlocked);
      store->setInt("PolicyAgreed", 1);
      store->commit();
    }
    std::ofstream(dir / (name + ".yaml")) << script;
    app::RunOptions options;
    options.headless = true;
    options.scene = "LevelSelection";
    options.prefsFile = prefs;
    options.scriptFile = dir / (name + ".yaml");
    options.settingsFile = dir / "settings.yaml";
    // Nothing reaches out: the feeds go to a closed loopback port.
    options.settingOverrides = {"analytics.file=" + (dir / "analytics.jsonl").string(),
                                "hosts.ads_switch=http://127.0.0.1:9", "hosts.feed=http://127.0.0.1:9"};
    options.logFile = dir / (name + ".log");
    options.seconds = 120;
    return app::runGame(options);
  }

  std::string log(const std::string& name) const {
    std::ifstream in(dir / (name + ".log"));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  fs::path dir;
};

/// Picks `level` from the level list and waits for its briefing, which must name `briefing`.
std::string pickLevel(int level, const std::string& briefing) {
  const std::string button = "/Canvas/Levels/Level" + std::to_string(level);
  return "  - {after: 0, wait: " + button + ", timeout: 20}\n"
         "  - {after: 0.3, press: " + button + "}\n"
         "  - {after: 0, wait: /Canvas/panelMission, timeout: 30}\n"
         "  - {after: 0, expect: /Canvas/panelMission/txtMission, contains: \"" + briefing + "\"}\n"
         "  - {after: 0.3, press: /Canvas/panelMission/btnCloseBriefing}\n";
}

/// From a level in play back to the main menu and on to the level list.
const char* const kBackToTheList = R"(  - {after: 0.3, press: /Canvas/pnGamePlay/btn_pause}
  - {after: 0.2, press: /Canvas/pnPause/btn_MainMenu}
  - {after: 0, wait: /Canvas/btnPlay, timeout: 20}
  - {after: 0.3, press: /Canvas/btnPlay}
)";

TEST_F(TwoLevelsOneProcess, EachLevelShowsItsOwnBriefing) {
  // Menu, level 2, menu, level 3 in one run; then a second run on another player's store.
  EXPECT_EQ(run("first", 3,
                "actions:\n" + pickLevel(2, "road roller") + kBackToTheList + pickLevel(3, "paving machine") +
                    "  - {after: 0.5, quit: true}\n"),
            app::kExitOk)
      << log("first");
  EXPECT_EQ(run("second", 5, "actions:\n" + pickLevel(5, "Sail the ship") + "  - {after: 0.5, quit: true}\n"), app::kExitOk)
      << log("second");
}

}  // namespace
