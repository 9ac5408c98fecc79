// A seeded headless run replays exactly: the same seed and script print the same log and draw
// the same picture (dust and smoke included); another seed changes the dust. The menus' feeds
// come from a loopback server the test starts, so the promo card is part of the replay too.
#include "tests/support/game_process.h"
#include "tools/feed_server/feed_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class Replay : public ::testing::Test, protected rc_test::GameProcess {
 protected:
  Replay() : GameProcess("rc-replay") {
    keepOnlyEnv({"ASAN_OPTIONS"});
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "HOME"}) setEnv(name, dir().string());
    setEnv("SDL_VIDEODRIVER", "offscreen");
    setEnv("SDL_AUDIODRIVER", "dummy");
  }
  void SetUp() override { ASSERT_TRUE(server.start()); }
  void TearDown() override { server.stop(); }

  /// One run from a fresh store in this test's folder (so paths in the log are the same);
  /// returns the log.
  std::string playLogged(std::vector<std::string> args) {
    const fs::path log = dir() / "run.log";
    fs::remove(log);
    fs::remove(prefs());
    args.insert(args.end(), {"--headless", "--prefs", prefs(), "--log", log.string(), "--set", "hosts.feed=" + server.base(),
                             "--set", "hosts.ads_switch=" + server.base()});
    const rc_test::GameResult r = run(std::move(args));
    EXPECT_EQ(r.exitCode, 0) << r.out;
    return readAll(log);
  }

  static std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  feed_server::FeedServer server;
};

TEST_F(Replay, TheSameSeedAndScriptPrintTheSameLog) {
  const std::string script = (fs::path(RC_MENU_SCRIPTS_DIR) / "first_launch_to_level2.yaml").string();
  // With each line's game time and frame: the same lines a frame apart are a different run.
  const std::string first = playLogged({"--seed", "7", "--script", script, "--log-times"});
  const std::string second = playLogged({"--seed", "7", "--script", script, "--log-times"});
  EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 5) << first;
  EXPECT_EQ(first, second);
  EXPECT_EQ(server.hits(feed_server::FeedServer::kAdSwitch), 2) << "once per run";
}

TEST_F(Replay, TheSameSeedDrawsTheSameDustAndAnotherSeedOther) {
  auto shot = [this](const char* seed) {
    const fs::path png = dir() / "shot.png";
    fs::remove(png);
    playLogged({"--seed", seed, "--scene", "showcase", "--screenshot", "1.5:" + png.string(), "--seconds", "1.6",
                "--set", "window.width=320", "--set", "window.height=180"});
    return readAll(png);
  };
  const std::string a = shot("3");
  if (a.empty()) GTEST_SKIP() << "no picture: no GL context here";
  EXPECT_EQ(a, shot("3"));
  EXPECT_NE(a, shot("4"));
}

}  // namespace
