// Scripted headless runs of the game: enter "GamePlay" at a stored level through the ad layer,
// pause and resume, complete the level and go on to the next; lose and replay. The log must
// show the game's lines in order, and the store (reopened, as a restart would) the progress.
#include "engine/store/key_value_store.h"
#include "tests/support/game_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// A game root of its own: the repository's scenes and assets, plus a stand-in loading scene
/// while the real one is not there.
class SpineRun : public ::testing::Test, protected rc_test::GameProcess {
 protected:
  SpineRun() : GameProcess("rc-spine-e2e") {
    const char* src = std::getenv("RC_SOURCE_DIR");
    source = src ? fs::path(src) : fs::current_path();
    fs::create_directories(dir / "root");
    fs::copy(source / "scenes", dir / "root" / "scenes", fs::copy_options::recursive);
    fs::create_directory_symlink(source / "assets", dir / "root" / "assets");
    if (!fs::exists(dir / "root" / "scenes" / "LoadingScene.yaml")) {
      std::ofstream(dir / "root" / "scenes" / "LoadingScene.yaml")
          << "objects:\n  - name: Loading\n    components:\n      - type: AdLayerScene\n"
             "        fields: {nextScene: GamePlay}\n";
    }
    // Straight from the ad layer into the level, whatever the menus put after it in build order.
    const fs::path adsScene = dir / "root" / "scenes" / "ads.yaml";
    std::ifstream in(adsScene);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string layer = "      - type: AdLayerScene\n";
    if (const auto at = text.find(layer); at != std::string::npos) {
      text.replace(at, layer.size(), layer + "        fields: {nextScene: GamePlay}\n");
    }
    std::ofstream(adsScene) << text;
    // Nothing of the machine's environment but the sanitizer's options: a display, a sound
    // device or a game root of the player's own must not change these runs.
    keepOnlyEnv({"ASAN_OPTIONS"});
    setEnv("RC_GAME_ROOT", (dir / "root").string());
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "HOME"}) setEnv(name, dir.string());
    setEnv("SDL_VIDEODRIVER", "offscreen");
    setEnv("SDL_AUDIODRIVER", "dummy");
  }

  void storeProgress(int level, int unlock) {
    auto store = engine::KeyValueStore::open(prefs());
    store->setInt("level", level);
    store->setInt("levelUnlock", unlock);
    ASSERT_TRUE(store->commit());
  }

  /// Runs the game headless from the ad layer's scene with this script; returns the exit code.
  int play(const std::string& script, double seconds) {
    const fs::path scriptFile = dir / "script.yaml";
    std::ofstream(scriptFile) << script;
    const rc_test::GameResult r = run({"--headless", "--scene", "ads", "--prefs", prefs(),
                                       "--script", scriptFile.string(), "--log", (dir / "run.log").string(),
                                       "--seconds", std::to_string(seconds), "--seed", "3",
                                       // every network fills: the same ads in every run
                                       "--set", "ads.admob.fill_rate=1", "--set", "ads.vidra.fill_rate=1",
                                       "--set", "ads.applovin.fill_rate=1", "--set", "ads.audience.fill_rate=1",
                                       "--set", "analytics.file=" + (dir / "analytics.jsonl").string()});
    output += r.out;
    return r.exitCode;
  }

  std::vector<std::string> logLines() const { return rc_test::readLines(dir / "run.log"); }

  /// Whether `expected` appears in the log in this order (other lines may come between).
  ::testing::AssertionResult logShowsInOrder(const std::vector<std::string>& expected) const {
    const auto lines = logLines();
    ::testing::AssertionResult result = rc_test::inOrder(lines, expected);
    if (result) return result;
    std::string all;
    for (const auto& l : lines) all += "  " + l + "\n";
    return result << " (and what follows) in:\n" << all << "output:\n" << output;
  }

  int stored(const char* key) {
    auto store = engine::KeyValueStore::open(prefs());
    return store->getInt(key, -1);
  }

  const fs::path dir = GameProcess::dir();
  fs::path source;
  std::string output;  // of every run of the test, as the program printed it
};

TEST_F(SpineRun, PauseResumeCompleteAndGoOnToTheNextLevel) {
  storeProgress(3, 3);
  const int code = play(R"(actions:
  - {at: 0.5, call: LogScreen, type: TellarSdk, object: /TellarSdk, arg: GamePlay}
  - {at: 0.8, press: /Canvas/panelMission/btnCloseBriefing}
  - {at: 1.0, press: /Canvas/pnGamePlay/btn_pause}
  - {at: 1.5, press: /TellarSdk/AdOverlayCanvas/Card/Close}
  - {at: 2.0, press: /Canvas/pnPause/btn_resume}
  - {at: 2.5, call: LevelComplete, type: GameManager, object: /GameManager}
  - {at: 5.0, press: /TellarSdk/AdOverlayCanvas/Card/Close}
  - {at: 5.5, press: /Canvas/pnLevelComplete/btn_Next}
)",
                        14.0);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(logShowsInOrder({
      "level 3",
      "0", "AdmobInterstitial",                // the pause asks for placement 2
      "Level Complete Fun", "Level Complete",  // the level ends
      "1", "VidraInterstitial",                // two seconds later, placement 1
      "level 4",                               // the next level starts
  }));
  // The analytics event went to the file the settings name.
  std::ifstream analytics(dir / "analytics.jsonl");
  std::string record;
  std::getline(analytics, record);
  EXPECT_NE(record.find(R"("kind":"event","name":"GamePlay")"), std::string::npos) << record;
  // A restart reads the unlock back.
  EXPECT_EQ(stored("level"), 4);
  EXPECT_EQ(stored("levelUnlock"), 4);
}

TEST_F(SpineRun, LoseAndReplayTheSameLevel) {
  storeProgress(2, 5);
  const int code = play(R"(actions:
  - {at: 0.8, press: /Canvas/panelMission/btnCloseBriefing}
  - {at: 1.0, call: GameOver, type: GameManager, object: /GameManager}
  - {at: 3.5, press: /TellarSdk/AdOverlayCanvas/Card/Close}
  - {at: 4.0, press: /Canvas/pnGameOver/btn_Replay}
)",
                        12.0);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(logShowsInOrder({
      "level 2",
      "Game Over Fun",
      "0", "AdmobInterstitial",  // placement 2, two seconds after the loss
      "level 2",                 // the same level again
  }));
  const auto lines = logLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Level Complete"), 0);
  EXPECT_EQ(stored("level"), 2);
  EXPECT_EQ(stored("levelUnlock"), 5);
}

}  // namespace
