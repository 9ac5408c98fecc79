// Scripted headless runs of the game: enter "GamePlay" at a stored level through the ad layer,
// pause and resume, complete the level and go on to the next; lose and replay. The log must
// show the game's lines in order, and the store (reopened, as a restart would) the progress.
#include "engine/store/key_value_store.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
class SpineRun : public ::testing::Test {
 protected:
  SpineRun() {
    const char* src = std::getenv("RC_SOURCE_DIR");
    source = src ? fs::path(src) : fs::current_path();
    dir = fs::temp_directory_path() /
          ("rc_spine_e2e_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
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
    prefs = dir / "prefs.sqlite";
  }
  ~SpineRun() override { fs::remove_all(dir); }

  void storeProgress(int level, int unlock) {
    auto store = engine::KeyValueStore::open(prefs);
    store->setInt("level", level);
    store->setInt("levelUnlock", unlock);
    ASSERT_TRUE(store->commit());
  }

  /// Runs the game headless from the ad layer's scene with this script; returns the exit code.
  int play(const std::string& script, double seconds) {
    const fs::path scriptFile = dir / "script.yaml";
    std::ofstream(scriptFile) << script;
    std::vector<std::string> args = {RC_APP_BINARY, "--headless", "--scene", "ads", "--prefs", prefs.string(),
                                     "--script", scriptFile.string(), "--log", (dir / "run.log").string(),
                                     "--seconds", std::to_string(seconds), "--seed", "3",
                                     // every network fills: the same ads in every run
                                     "--set", "ads.admob.fill_rate=1", "--set", "ads.vidra.fill_rate=1",
                                     "--set", "ads.applovin.fill_rate=1", "--set", "ads.audience.fill_rate=1",
                                     "--set", "analytics.file=" + (dir / "analytics.jsonl").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"RC_GAME_ROOT=" + (dir / "root").string(), "XDG_DATA_HOME=" + dir.string(),
                                    "XDG_CONFIG_HOME=" + dir.string(), "XDG_STATE_HOME=" + dir.string(),
                                    "HOME=" + dir.string(), "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    if (const char* asan = std::getenv("ASAN_OPTIONS")) env.push_back(std::string("ASAN_OPTIONS=") + asan);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = (dir / "output.txt").string();
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::vector<std::string> logLines() const {
    std::ifstream in(dir / "run.log");
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }

  /// Whether `expected` appears in the log in this order (other lines may come between).
  ::testing::AssertionResult logShowsInOrder(const std::vector<std::string>& expected) const {
    const auto lines = logLines();
    std::size_t at = 0;
    for (const std::string& l : lines) {
      if (at < expected.size() && l == expected[at]) ++at;
    }
    if (at == expected.size()) return ::testing::AssertionSuccess();
    std::string all;
    for (const auto& l : lines) all += "  " + l + "\n";
    std::ifstream err(dir / "output.txt");
    std::string output((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    return ::testing::AssertionFailure() << "missing \"" << expected[at] << "\" (and what follows) in:\n"
                                         << all << "output:\n" << output;
  }

  int stored(const char* key) {
    auto store = engine::KeyValueStore::open(prefs);
    return store->getInt(key, -1);
  }

  fs::path source, dir, prefs;
};

TEST_F(SpineRun, PauseResumeCompleteAndGoOnToTheNextLevel) {
  storeProgress(3, 3);
  const int code = play(R"(actions:
  - {at: 0.5, call: LogScreen, type: TellarSdk, object: /TellarSdk, arg: GamePlay}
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
