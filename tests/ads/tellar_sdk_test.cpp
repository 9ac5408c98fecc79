// Placement rotation, fail-over, rewarded-video fallbacks and the process-wide instance.
#include "tests/ads/ads_fixture.h"

#include "engine/ui/text.h"

namespace ads_test {
namespace {

using Lines = std::vector<std::string>;

// Checks how a TellarSdk chooses and shows ads, using simulated networks whose fill rates the
// tests set and whose requests they count. A request takes the network at the placement's cursor,
// moves the cursor on with wrap-around and, when that network shows nothing, turns to the
// placement's fail-over. Rewarded videos try AdMob first and fall back to Vidra and AppLovin.
// Networks are configured before the SDK is made, because it requests ads while initialising;
// frames are then stepped so that the loads can answer. Further tests cover reward counting,
// start-up requests and the single instance.
TEST_F(AdsTest, RotationWithAndWithoutSkipFirst) {
  struct Case {
    const char* name;
    bool skipFirst;
    Lines expected;  // after three requests
    int cursor;
  };
  // The number is logged after the cursor has moved: from 0 it becomes 1 while AdMob at position 0
  // is asked, then (1 + 1) % 2 = 0 while Vidra is asked. skipFirst swallows one request without
  // moving the cursor, so three requests end at 0 instead of 1.
  const Case cases[] = {
      {"skip first", true, {"1", "AdmobInterstitial", "0", "VidraInterstitial"}, 0},
      {"no skip", false, {"1", "AdmobInterstitial", "0", "VidraInterstitial", "1", "AdmobInterstitial"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestWorld tw;
    auto& h = AdClientHub::ensure(tw.world, allFill());
    (void)h;
    engine::GameObject& go = tw.world.createObject("TellarSdk");
    // Kept inactive until adSequences is filled, since activation starts the SDK and its first
    // loads.
    go.setActive(false);
    auto* sdk = go.addComponent<ads::TellarSdk>();
    sdk->adSequences = {placement({AdNetwork::AdmobInterstitial, AdNetwork::VidraInterstitial},
                                  AdNetwork::ApplovinInterstitial, c.skipFirst)};
    go.setActive(true);
    tw.step(2);  // the loads made at initialisation answer
    tw.log.clear();
    for (int i = 0; i < 3; ++i) {
      sdk->ShowSequence(0);
      if (i == 0 && c.skipFirst) {
        EXPECT_TRUE(tw.log.texts().empty()) << "the first request logs nothing";
      }
      tw.step(2);  // the next AdMob interstitial loads
    }
    Lines got;
    for (const std::string& t : tw.log.texts()) {
      // Failed lines are kept too, so a show that did not come off breaks the comparison.
      if (t == "0" || t == "1" || t.ends_with("Interstitial") || t.starts_with("Failed")) got.push_back(t);
    }
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(sdk->adSequences[0].count, c.cursor);
  }
}

TEST_F(AdsTest, NothingToShowAsksTheFailOverTwice) {
  // Zero fill is set before makeSdk(), so the loads made at initialisation come back empty as
  // well.
  hub.admob().network().configure({0.0, 0.0});
  hub.applovin().network().configure({0.0, 0.0});
  ads::TellarSdk& sdk = makeSdk({placement({AdNetwork::AdmobInterstitial})});
  w.step(2);
  w.log.clear();
  const int queriesBefore = hub.applovin().readyQueries();
  sdk.ShowSequence(0);
  // The second try is silent: one result line is logged for two queries.
  EXPECT_EQ(rotationLines(), (Lines{"0", "AdmobInterstitial", "Failed: AdmobInterstitial", "fail over result False"}));
  EXPECT_EQ(hub.applovin().readyQueries() - queriesBefore, 2) << "asked, then asked once more";
  EXPECT_EQ(hub.screen().presentedCount(), 0);
}

TEST_F(AdsTest, FailOverThatShowsIsAskedOnce) {
  hub.admob().network().configure({0.0, 0.0});
  ads::TellarSdk& sdk = makeSdk({placement({AdNetwork::AdmobInterstitial})});
  w.step(2);
  w.log.clear();
  sdk.ShowSequence(0);
  EXPECT_EQ(rotationLines(), (Lines{"0", "AdmobInterstitial", "Failed: AdmobInterstitial", "fail over result True"}));
  ASSERT_NE(hub.screen().showing(), nullptr);
  // AppLovin is not in the placement's list; it is the fail-over that placement() gives by
  // default.
  EXPECT_EQ(hub.screen().showing()->network, "AppLovin");
}

TEST_F(AdsTest, FailOverEqualToTheFailedNetworkAsksNobodyElse) {
  hub.admob().network().configure({0.0, 0.0});
  ads::TellarSdk& sdk = makeSdk({placement({AdNetwork::AdmobInterstitial}, AdNetwork::AdmobInterstitial)});
  w.step(2);
  w.log.clear();
  const auto requestsBefore = hub.admob().requests().size();
  const int queriesBefore = hub.applovin().readyQueries();
  sdk.ShowSequence(0);
  // No fail-over result is logged, because the fail-over is the very network that has just failed
  // and is not asked again.
  EXPECT_EQ(rotationLines(), (Lines{"0", "AdmobInterstitial", "Failed: AdmobInterstitial"}));
  EXPECT_EQ(hub.admob().requests().size() - requestsBefore, 1u) << "only the reload after the one show attempt";
  EXPECT_EQ(hub.applovin().readyQueries(), queriesBefore);
}

TEST_F(AdsTest, PlacementNumbersOutsideTheListDoNothing) {
  ads::TellarSdk& sdk = makeSdk({placement({AdNetwork::AdmobInterstitial}), placement({AdNetwork::VidraInterstitial}),
                                 placement({AdNetwork::AdmobInterstitial})});
  w.step(2);
  w.log.clear();
  // Valid numbers are 0 to 2, and 3 is the first one past the end. A refused request must neither
  // log nor move a cursor.
  for (int id : {3, 4, -1}) sdk.ShowSequence(id);
  EXPECT_TRUE(w.log.texts().empty());
  for (const AdSequence& s : sdk.adSequences) EXPECT_EQ(s.count, 0);
  EXPECT_EQ(hub.screen().presentedCount(), 0);
}

TEST_F(AdsTest, EmptyPlacementAndStrayCursorAreSafe) {
  AdSequence stray = placement({AdNetwork::AdmobInterstitial, AdNetwork::VidraInterstitial});
  stray.count = 5;  // out of range in scene data
  // The empty placement has no length to wrap a cursor by, so its request has to end before that
  // step. The stray cursor gives 5 % 2 = 1, and the 0 logged below is the cursor after Vidra's
  // turn.
  ads::TellarSdk& sdk = makeSdk({placement({}), stray});
  w.step(2);
  w.log.clear();
  sdk.ShowSequence(0);
  EXPECT_TRUE(w.log.texts().empty());
  sdk.ShowSequence(1);  // 5 wraps to 1: Vidra's turn
  EXPECT_EQ(rotationLines(), (Lines{"0", "VidraInterstitial"}));
}

TEST_F(AdsTest, UnknownNetworkCountsAsShown) {
  // 9 is not a named network: it is logged as a number, and since it counts as shown, neither a
  // Failed line nor the fail-over follows.
  ads::TellarSdk& sdk = makeSdk({placement({static_cast<AdNetwork>(9)})});
  w.step(2);
  w.log.clear();
  sdk.ShowSequence(0);
  EXPECT_EQ(rotationLines(), (Lines{"0", "9"}));
}

TEST_F(AdsTest, RewardedVideoFallbacks) {
  struct Case {
    const char* name;
    bool admobFills, vidraFills;
    const char* shownBy;  // nullptr: nothing of the rewarded kind
  };
  const Case cases[] = {
      {"admob ready", true, true, "AdMob"},
      {"only vidra ready", false, true, "Vidra"},
      {"none ready", false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestWorld tw;
    AdClientConfig cfg = allFill();
    cfg.admob.fillRate = c.admobFills ? 1.0 : 0.0;
    cfg.vidra.fillRate = c.vidraFills ? 1.0 : 0.0;
    cfg.applovin.fillRate = 0.0;
    auto& h = AdClientHub::ensure(tw.world, cfg);
    engine::GameObject& go = tw.world.createObject("TellarSdk");
    go.setActive(false);
    auto* sdk = go.addComponent<ads::TellarSdk>();
    sdk->GPAdmobRewardedID = "rewarded-unit";
    // Rewarded video stands first because the single request below takes position 0. Vidra is
    // listed so that it gets initialised and can serve as the fallback.
    sdk->adSequences = {placement({AdNetwork::RewardedVideo, AdNetwork::VidraInterstitial})};
    go.setActive(true);
    tw.step(2);
    tw.log.clear();
    const auto rewardedRequests = [&] {
      int n = 0;
      for (const auto& r : h.admob().requests()) n += r.starts_with("rewarded:");
      return n;
    };
    const int before = rewardedRequests();
    const int queriesBefore = h.applovin().readyQueries();
    sdk->ShowSequence(0);
    if (c.shownBy) {
      ASSERT_NE(h.screen().showing(), nullptr);
      EXPECT_EQ(h.screen().showing()->network, c.shownBy);
      EXPECT_EQ(h.screen().showing()->kind, ads::clients::AdKind::RewardedVideo);
      // No new AdMob request even when Vidra steps in: one is made only if no rewarded video could
      // be shown.
      EXPECT_EQ(rewardedRequests(), before);
    } else {
      EXPECT_EQ(h.screen().showing(), nullptr);
      EXPECT_EQ(rewardedRequests(), before + 1) << "a new AdMob rewarded video is asked for";
      // AppLovin from the fallback, then the fail-over and its second try.
      EXPECT_EQ(h.applovin().readyQueries() - queriesBefore, 3);
      EXPECT_TRUE(tw.log.contains("Failed: RewardedVideo"));
      EXPECT_TRUE(tw.log.contains("fail over result False"));
    }
  }
}

class RewardTest : public AdsTest {
 protected:
  // Gives the SDK a label before the test uses it; the running reward total is written there as
  // text.
  void configure(ads::TellarSdk& sdk) override {
    engine::GameObject& label = w.world.createObject("RewardText");
    text = label.addComponent<engine::ui::Text>();
    sdk.rewardAmount = text;
  }
  engine::ui::Text* text = nullptr;
};

TEST_F(RewardTest, FinishedVidraVideosCountRewardsSkippedAndFailedDoNot) {
  hub.admob().network().configure({0.0, 0.0});  // no AdMob video: Vidra serves
  // Vidra is initialised because a placement names it (here as the fail-over).
  ads::TellarSdk& sdk = makeSdk({placement({AdNetwork::RewardedVideo}, AdNetwork::VidraInterstitial)});
  using ads::clients::AdOutcome;
  struct Step {
    AdOutcome outcome;
    const char* line;
    int rewards;
  };
  const Step steps[] = {
      {AdOutcome::Finished, "The ad was successfully shown.", 1},
      {AdOutcome::Skipped, "The ad was skipped before reaching the end.", 1},
      {AdOutcome::Failed, "The ad failed to be shown.", 1},
      {AdOutcome::Finished, "The ad was successfully shown.", 2},
  };
  for (const Step& s : steps) {
    w.step(2);  // the rewarded placement (re)loads
    ASSERT_TRUE(sdk.isRewardedAvailable());
    sdk.ShowSequence(0);
    ASSERT_TRUE(hub.screen().close(s.outcome));
    EXPECT_TRUE(w.log.contains(s.line)) << s.line;
    EXPECT_EQ(sdk.rewardCount(), s.rewards);
  }
  EXPECT_EQ(text->text, "Reward Amount: 2");
  bool failedAsError = false;
  // The text alone is not enough: a failed video must be logged at error level.
  for (const auto& l : w.log.lines()) failedAsError |= l.text == "The ad failed to be shown." && l.level == engine::LogLevel::Error;
  EXPECT_TRUE(failedAsError);
}

TEST_F(RewardTest, AdmobRewardedVideoRewardsOnceAlthoughRequestedAgain) {
  ads::TellarSdk& sdk = makeSdk({placement({AdNetwork::RewardedVideo})});
  // Handlers added twice would log one load twice and turn one finished video into 2 rewards; the
  // counts of 1 below rule that out.
  sdk.adMob->RequestRewardBasedVideo("rewarded-unit");  // subscribes a second time
  w.step(2);
  EXPECT_EQ(w.log.count("HandleRewardBasedVideoLoaded event received"), 1u);
  sdk.ShowSequence(0);
  EXPECT_TRUE(w.log.contains("HandleRewardBasedVideoOpened event received"));
  EXPECT_TRUE(w.log.contains("HandleRewardBasedVideoStarted event received"));
  hub.screen().close(ads::clients::AdOutcome::Finished);
  EXPECT_EQ(w.log.count("HandleRewardBasedVideoRewarded event received for 1 coins"), 1u);
  EXPECT_TRUE(w.log.contains("HandleRewardBasedVideoClosed event received"));
  EXPECT_EQ(sdk.rewardCount(), 1);
  EXPECT_EQ(text->text, "Reward Amount: 1");
}

TEST_F(AdsTest, RewardedNotAvailableBeforeAnythingLoaded) {
  ads::TellarSdk& sdk = makeSdk({placement({AdNetwork::RewardedVideo})});
  // The video has been requested, but its answer comes in a later frame.
  EXPECT_FALSE(sdk.isRewardedAvailable());
  w.step(2);
  EXPECT_TRUE(sdk.isRewardedAvailable());
}

TEST_F(AdsTest, InitialisationRequestsEveryNetworkOfEveryPlacement) {
  ads::TellarSdk& sdk = makeSdk({placement({AdNetwork::AdmobInterstitial, AdNetwork::VidraInterstitial}),
                                 placement({AdNetwork::VidraInterstitial, AdNetwork::AdmobInterstitial}),
                                 placement({AdNetwork::AdmobInterstitial})});
  // No frame has run yet: the requests are recorded while makeSdk() initialises the SDK. AdMob is
  // named by three placements and Vidra by two, yet repeated names must not repeat requests.
  EXPECT_TRUE(sdk.isInitialized());
  EXPECT_EQ(sdk.activeStore(), "google");
  // Banner once, interstitial once (once-flags), Vidra once, AppLovin once per placement.
  const auto& r = hub.admob().requests();
  EXPECT_EQ(std::count_if(r.begin(), r.end(), [](auto& s) { return s.starts_with("banner:"); }), 1);
  EXPECT_EQ(std::count_if(r.begin(), r.end(), [](auto& s) { return s.starts_with("interstitial:"); }), 1);
  EXPECT_EQ(hub.vidra().gameId(), "vidra-game");
  EXPECT_EQ(hub.applovin().initializeCount(), 3);
}

TEST_F(AdsTest, OneInstancePerProcessAndDuplicatesGo) {
  ads::TellarSdk& first = makeSdk({placement({AdNetwork::AdmobInterstitial})});
  EXPECT_EQ(ads::TellarSdk::Instance(w.world), &first);
  makeSdk({placement({AdNetwork::AdmobInterstitial})}, "Duplicate");
  // The duplicate is gone after a frame. Its end must not clear the instance, which still has to
  // point to the first SDK.
  w.step();
  EXPECT_EQ(w.world.find("Duplicate"), nullptr);
  EXPECT_EQ(w.log.count("InterstitialAdTest was destroyed!"), 1u);
  EXPECT_EQ(ads::TellarSdk::Instance(w.world), &first);

  // It survives a scene load.
  w.world.setSceneLoader([](engine::World&, const std::string&, engine::SceneId) { return true; });
  // The loader builds nothing, so an SDK found afterwards is the one that was carried over.
  w.world.loadScene("Next");
  w.step();
  EXPECT_EQ(w.world.find("TellarSdk"), &first.gameObject());
  EXPECT_EQ(ads::TellarSdk::Instance(w.world), &first);
}

TEST(TellarSdkInstance, EmptyWithoutOneAndAfterItsWorldIsGone) {
  ads::registerAdTypes(engine::registry());
  {
    testing_support::TestWorld w;
    EXPECT_EQ(ads::TellarSdk::Instance(w.world), nullptr);
    AdClientHub::ensure(w.world, allFill());
    engine::GameObject& go = w.world.createObject("Ads");
    go.addComponent<ads::TellarSdk>();
    EXPECT_NE(ads::TellarSdk::Instance(), nullptr);
  }
  // The world was destroyed with the block, so the process-wide instance must be empty now and not
  // point at the dead component.
  EXPECT_EQ(ads::TellarSdk::Instance(), nullptr);
}

}  // namespace
}  // namespace ads_test
