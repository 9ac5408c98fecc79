// AdMob wrapper: test ad units in development builds, the interstitial, banner events.
#include "tests/ads/ads_fixture.h"

#include "engine/platform/app_services.h"

namespace ads_test {
namespace {

// Builds the SDK by hand instead of through AdsTest, because the build type has to be provided to
// the world before the SDK wakes, and each build type gets a fresh world.
TEST(AdMobUnits, DevelopmentBuildsAskForTheTestUnits) {
  ads::registerAdTypes(engine::registry());
  struct Case {
    engine::BuildType build;
    std::vector<std::string> expected;
  };
  // The lists are compared whole, so the order counts too: banner, interstitial, rewarded, and no
  // further request.
  const Case cases[] = {
      {engine::BuildType::Development,
       {"banner:ca-app-pub-3940256099942544/6300978111", "interstitial:ca-app-pub-3940256099942544/1033173712",
        "rewarded:ca-app-pub-3940256099942544/5224354917"}},
      {engine::BuildType::Release, {"banner:banner-unit", "interstitial:interstitial-unit", "rewarded:rewarded-unit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.build == engine::BuildType::Development ? "development" : "release");
    testing_support::TestWorld w;
    engine::AppInfo info;
    info.buildType = c.build;
    // Declared after w and so destroyed before it, which is why the loop removes the SDK
    // explicitly at its end instead of leaving that to the world.
    engine::AppServices services(info, nullptr);
    w.world.provide(services);
    auto& hub = AdClientHub::ensure(w.world, allFill());
    engine::GameObject& go = w.world.createObject("TellarSdk");
    // Kept inactive until the IDs and placements are set, because activation wakes the SDK. The
    // requests are checked right after that, without a step in between.
    go.setActive(false);
    auto* sdk = go.addComponent<ads::TellarSdk>();
    sdk->GPAdmobBannerID = "banner-unit";
    sdk->GPAdmobInterstitialID = "interstitial-unit";
    sdk->GPAdmobRewardedID = "rewarded-unit";
    sdk->adSequences = {placement({AdNetwork::AdmobInterstitial, AdNetwork::RewardedVideo})};
    go.setActive(true);
    EXPECT_EQ(hub.admob().requests(), c.expected);
    EXPECT_EQ(services.sleepTimeout(), engine::AppServices::kNeverSleep) << "the screen stays on";
    go.setActive(false);  // the component goes before the services it was given
    w.world.destroy(go);
    w.step();
  }
}

TEST_F(AdsTest, InterstitialBeforeItLoadedShowsNothingAndIsReloadedAfterEveryTry) {
  ads::TellarSdk& sdk = makeSdk({placement({AdNetwork::AdmobInterstitial})});
  // No step has run since makeSdk, so the answer to the first request is still outstanding.
  EXPECT_FALSE(sdk.adMob->ShowInterstitial());
  EXPECT_EQ(hub.screen().presentedCount(), 0);
  w.step(2);
  // Taken after the refused first try, so the differences below belong to the next two tries. Each
  // asks for a new ad whether it showed one or not: +1 after the ad shown, +2 after the refusal,
  // while the presented count stays at 1.
  const auto before = hub.admob().requests().size();
  EXPECT_TRUE(sdk.ShowAdmobInterstitial());
  EXPECT_EQ(hub.admob().requests().size(), before + 1);
  EXPECT_FALSE(sdk.ShowAdmobInterstitial()) << "the next one has not loaded yet";
  EXPECT_EQ(hub.admob().requests().size(), before + 2);
  EXPECT_EQ(hub.screen().presentedCount(), 1);
}

TEST_F(AdsTest, BannerThatFailsToLoadIsLoggedAndNeverShown) {
  // Scripted before makeSdk, since the banner is requested as the SDK wakes and a later script
  // would miss it.
  hub.admob().network().script(ads::clients::LoadAnswer{false, 0.0, "No fill"});
  ads::TellarSdk& sdk = makeSdk({});
  w.step(2);
  // The test takes this line as the banner's failure, although its text says Interstitial.
  EXPECT_TRUE(w.log.contains("Interstitial Failed to load: No fill"));
  sdk.ShowBanner();
  EXPECT_EQ(hub.screen().visibleBanner(), nullptr);
}

// The empty placement list is deliberate: the banner is requested and shown without any placement.
TEST_F(AdsTest, LoadedBannerIsShownAndHiddenByScreen) {
  ads::TellarSdk& sdk = makeSdk({});
  w.step(2);
  EXPECT_TRUE(w.log.contains("OnAdLoaded event received."));
  sdk.HideBanner();
  EXPECT_EQ(hub.screen().visibleBanner(), nullptr);
  sdk.ShowBanner();
  ASSERT_NE(hub.screen().visibleBanner(), nullptr);
  EXPECT_EQ(hub.screen().visibleBanner()->network, "AdMob");
  // Cleared so that the whole log can be compared: a tap must write these three lines in this
  // order and nothing else.
  w.log.clear();
  hub.screen().tapBanner();
  EXPECT_EQ(w.log.texts(), (std::vector<std::string>{"HandleAdOpened event received", "HandleAdLeftApplication event received",
                                                     "HandleAdClosed event received"}));
  sdk.HideBanner();
  // Drops whatever hiding the banner may have logged, so an empty log speaks for the tap alone.
  w.log.clear();
  hub.screen().tapBanner();
  EXPECT_TRUE(w.log.texts().empty()) << "a hidden banner cannot be tapped";
}

// Calls the handlers directly, with no ad loaded or shown, to pin the exact text and order of
// their lines.
TEST(AdMobHandlers, LogLines) {
  testing_support::TestWorld w;
  engine::GameObject& go = w.world.createObject("TellarSdk");
  auto* sdk = go.addComponent<ads::TellarSdk>();
  ads::AdMob& m = *sdk->adMob;
  // Leaves out lines written while the component was added, since the comparison below covers the
  // entire log.
  w.log.clear();
  m.HandleOnAdOpened();
  m.HandleOnAdClosed();
  m.HandleOnAdLeavingApplication();
  m.HandleRewardBasedVideoFailedToLoad("timeout");
  m.HandleRewardBasedVideoLeftApplication();
  // The amount appears only in the text: a reward of 2.5 raises rewardCount by one, not by 2.5.
  m.HandleRewardBasedVideoRewarded({2.5, "gems"});
  EXPECT_EQ(w.log.texts(), (std::vector<std::string>{"HandleAdOpened event received", "HandleAdClosed event received",
                                                     "HandleAdLeftApplication event received",
                                                     "HandleRewardBasedVideoFailedToLoad event received with message: timeout",
                                                     "HandleRewardBasedVideoLeftApplication event received",
                                                     "HandleRewardBasedVideoRewarded event received for 2.5 gems"}));
  EXPECT_EQ(sdk->rewardCount(), 1);
}

}  // namespace
}  // namespace ads_test
