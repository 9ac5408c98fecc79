// Our other games on the real menus, played from launch by the real program against the local
// feed server on loopback: the card shows a game and opens its page on a tap, the next visit of
// the menu shows the next game, the Featured panel opens and takes its game, and the ad switch
// is read from its document once per launch. The ad test screen drives the ad layer by hand.
#include "tools/feed_server/feed_server.h"
#include "tests/support/game_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using feed_server::FeedServer;
using rc_test::inOrder;

const std::string kBundleId = "org.rebuildcity.game";

class PromoFlow : public ::testing::Test, protected rc_test::GameProcess {
 protected:
  PromoFlow() : GameProcess("rc-promo") {}
  void SetUp() override { ASSERT_TRUE(server.start()); }
  void TearDown() override { server.stop(); }

  /// A scripted headless run (a first launch, or a scene by name) with both content endpoints
  /// on the test's server; the log of this run alone comes back line by line.
  std::vector<std::string> play(const std::string& script, const std::string& scene = {}) {
    const fs::path log = dir() / "run.log";
    fs::remove(log);  // the game appends to its log: an earlier round's lines must not count
    std::vector<std::string> args = {"--headless", "--dt", "0.004", "--seed", "7",
                                     "--prefs", (dir() / prefsName).string(), "--log", log.string(),
                                     "--script", (fs::path(RC_SCRIPTS_DIR) / script).string(),
                                     "--set", "hosts.feed=" + server.base(),
                                     "--set", "hosts.ads_switch=" + server.base(),
                                     "--set", "app.bundle_id=" + kBundleId};
    if (!scene.empty()) args.insert(args.end(), {"--scene", scene});
    const rc_test::GameResult r = run(std::move(args));
    exitCode = r.exitCode;
    output = r.out;
    return rc_test::readLines(log);
  }

  static std::vector<std::string> startingWith(const std::vector<std::string>& log, const std::string& prefix) {
    std::vector<std::string> out;
    std::copy_if(log.begin(), log.end(), std::back_inserter(out), [&](const std::string& l) { return l.starts_with(prefix); });
    return out;
  }
  static std::string opened(int game) { return "open url: " + feed_server::sampleGames()[static_cast<std::size_t>(game - 1)].link; }

  FeedServer server;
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
  const std::vector<std::string> log = play("menu_without_feed.yaml");
  // The card stays hidden, so its taps reach nothing, and the Featured panel never comes up:
  // the script's last press, on its Go button, finds no such button on screen and fails the run.
  EXPECT_EQ(exitCode, 1) << output;
  EXPECT_EQ(startingWith(log, "error: "),
            std::vector<std::string>{"error: " + (fs::path(RC_SCRIPTS_DIR) / "menu_without_feed.yaml").string() +
                                     ":12: press /PromoCanvas/CrossPromo/Panel/btnGo: not on a shown canvas, nothing pressed"});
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
