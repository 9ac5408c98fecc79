// Our other games on the real menus, played from launch by the real program against the local
// feed server on loopback: the card shows a game and opens its page on a tap, the next visit of
// the menu shows the next game, the Featured panel opens and takes its game, and the ad switch
// is read from its document once per launch. The ad test screen drives the ad layer by hand.
#include "tools/feed_server/feed_server.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using feed_server::FeedServer;

const std::string kBundleId = "org.rebuildcity.game";

class PromoFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start());
    std::string pattern = (fs::temp_directory_path() / "rc-promo-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The game's XDG folders point here, so nothing of the machine's player is touched.
    env_ = {"XDG_DATA_HOME=" + (dir_ / "data").string(), "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
            "XDG_STATE_HOME=" + (dir_ / "state").string()};
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (v.rfind("XDG_DATA_HOME=", 0) != 0 && v.rfind("XDG_CONFIG_HOME=", 0) != 0 && v.rfind("XDG_STATE_HOME=", 0) != 0) {
        env_.push_back(v);
      }
    }
  }
  void TearDown() override {
    server.stop();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  /// A scripted headless run (a first launch, or a scene by name) with both content endpoints
  /// on the test's server; the log comes back line by line. A small frame time gives the
  /// loopback fetches many frames.
  std::vector<std::string> play(const std::string& script, const std::string& scene = {}) {
    const fs::path log = dir_ / "run.log";
    const fs::path out = dir_ / "out";
    std::vector<std::string> args = {RC_GAME_BINARY, "--headless", "--dt", "0.004", "--seed", "7",
                                     "--prefs", (dir_ / prefsName).string(), "--log", log.string(),
                                     "--script", (fs::path(RC_SCRIPTS_DIR) / script).string(),
                                     "--set", "hosts.feed=" + server.base(),
                                     "--set", "hosts.ads_switch=" + server.base(),
                                     "--set", "app.bundle_id=" + kBundleId};
    if (!scene.empty()) args.insert(args.end(), {"--scene", scene});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env_) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, RC_GAME_BINARY, &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    output = read(out);
    std::vector<std::string> lines;
    std::istringstream in(read(log));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  /// The lines appear in this order (others may come between).
  static ::testing::AssertionResult inOrder(const std::vector<std::string>& log, const std::vector<std::string>& want) {
    std::size_t next = 0;
    for (const std::string& line : log) {
      if (next < want.size() && line == want[next]) ++next;
    }
    if (next == want.size()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "missing or out of order: \"" << want[next] << "\"";
  }
  static std::vector<std::string> startingWith(const std::vector<std::string>& log, const std::string& prefix) {
    std::vector<std::string> out;
    std::copy_if(log.begin(), log.end(), std::back_inserter(out), [&](const std::string& l) { return l.starts_with(prefix); });
    return out;
  }
  static std::string opened(int game) { return "open url: " + feed_server::sampleGames()[static_cast<std::size_t>(game - 1)].link; }

  FeedServer server;
  fs::path dir_;
  std::vector<std::string> env_;
  std::string prefsName = "prefs.sqlite";
  int exitCode = -1;
  std::string output;
};

TEST_F(PromoFlow, TheMenuShowsAGameOpensItOnATapAndTheNextVisitShowsTheNext) {
  const std::vector<std::string> log = play("menu_visits.yaml");
  ASSERT_EQ(exitCode, 0) << output;
  // A tap on a card that is still hidden reaches nothing, so each opened page proves the card
  // (or the panel) was showing that game at that moment.
  EXPECT_EQ(startingWith(log, "open url: "), (std::vector<std::string>{opened(1), opened(1), opened(3)}));
  EXPECT_TRUE(inOrder(log, {"Dont destroy : Music", opened(1) /* the card */, opened(1) /* the panel's Get It */,
                            "Dont destroy : Music", opened(3)}))
      << "the tapped card moved on to game 2, the next visit to game 3";
  EXPECT_GE(server.hits("/thumbs/2.png"), 1) << "the card prepared game 2 right after the tap";
  for (const std::string& line : log) EXPECT_FALSE(line.starts_with("error: ")) << line;
}

TEST_F(PromoFlow, WithoutTheFeedTheMenuPlaysOnAndNothingOpens) {
  server.setFault(feed_server::Fault::NotFound, FeedServer::kFeedGoogle);
  const std::vector<std::string> log = play("menu_visits.yaml");
  ASSERT_EQ(exitCode, 0) << output;
  EXPECT_TRUE(startingWith(log, "open url: ").empty()) << "the hidden card and panel take no taps";
  EXPECT_FALSE(startingWith(log, "ICON ERROR: ").empty());
  EXPECT_FALSE(startingWith(log, "Dorvo Interstitial ERROR: ").empty());
  EXPECT_TRUE(inOrder(log, {"Dont destroy : Music", "Dont destroy : Music"})) << "Play and Back still work";
  EXPECT_EQ(server.hits("/thumbs/1.png"), 0);
}

// The switch is read from this app's entry once per launch. Nothing in the game acts on it:
// whatever the entry says, the player meets the same ads (here the level list's interstitial).
TEST_F(PromoFlow, TheAdSwitchIsReadOncePerLaunchAndTheAdsShowWhateverItSays) {
  for (const char* value : {"false", "true", "False"}) {
    SCOPED_TRACE(value);
    prefsName = std::string("prefs-") + value + ".sqlite";  // every round is a first launch
    std::vector<feed_server::Game> games = feed_server::sampleGames();
    games.push_back({4, "Rebuild City", "/thumbs/1.png", "https://games.example.org/x", kBundleId, value});
    server.setBody(FeedServer::kAdSwitch, feed_server::makeFeed(4, games));
    const int hitsBefore = server.hits(FeedServer::kAdSwitch);
    const std::vector<std::string> log = play("ad_switch.yaml");
    ASSERT_EQ(exitCode, 0) << output;
    EXPECT_EQ(server.hits(FeedServer::kAdSwitch) - hitsBefore, 1) << "once, though the menu was visited twice";
    EXPECT_TRUE(inOrder(log, {"id : 4", "Bundle Identifier matched", "Dont destroy : Music", "Dont destroy : Music",
                              "AdmobInterstitial"}));
  }
}

// The test screen is started by name, outside the player's way; every hook reaches the ad layer
// and both ways out land on real scenes (a scene that does not exist would end the run).
TEST_F(PromoFlow, TheAdTestScreenAsksItsPlacementsAndLeadsBackToTheGame) {
  const std::vector<std::string> log = play("ad_test_screen.yaml", "AdTest");
  ASSERT_EQ(exitCode, 0) << output;
  EXPECT_TRUE(inOrder(log, {"1", "VidraInterstitial",  // placement 1: Vidra's turn first
                            "0", "AdmobInterstitial",  // placement 2 on the test screen
                            "0", "AdmobInterstitial",  // and on the demo screen
                            "Dont destroy : Music"}))  // "Main" went on to the main menu
      << output;
  for (const std::string& line : log) EXPECT_FALSE(line.starts_with("error: ")) << line;
}

}  // namespace
