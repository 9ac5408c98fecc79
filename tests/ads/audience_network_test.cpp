// The Audience Network interstitial as TellarSdk requests and follows it.
#include "tests/ads/ads_fixture.h"

namespace ads_test {
namespace {

using ads::clients::AdOutcome;

// Each FacebookInterstitial in the placements makes a request of its own when the SDK wakes, and
// each new ad takes the place of the one before. The second placement fails over to AdMob, so it
// adds only its list entry.
TEST_F(AdsTest, TwoFacebookOccurrencesRequestTwoAndKeepTheLast) {
  ads::TellarSdk& sdk = makeSdk({placement({AdNetwork::FacebookInterstitial}, AdNetwork::FacebookInterstitial),
                                 placement({AdNetwork::FacebookInterstitial}, AdNetwork::AdmobInterstitial)});
  // Three occurrences: two in the lists and one fail-over.
  EXPECT_EQ(hub.audience().created(), 3);
  w.step(2);
  EXPECT_EQ(w.log.count("Interstitial ad loaded."), 1u) << "only the last one is still there to load";
  EXPECT_TRUE(sdk.audienceLoaded());
}

TEST_F(AdsTest, LoadedShownClosedThenRequestedAgainFiveSecondsLater) {
  ads::TellarSdk& sdk = makeSdk({placement({AdNetwork::FacebookInterstitial})});
  w.step(2);
  ASSERT_TRUE(w.log.contains("Interstitial ad loaded."));
  sdk.ShowSequence(0);
  EXPECT_TRUE(w.log.contains("Interstitial ad logged impression."));
  hub.screen().click();
  EXPECT_TRUE(w.log.contains("Interstitial ad clicked."));
  // Showing uses the ad up, so it no longer counts as loaded even while it is still on screen.
  EXPECT_FALSE(sdk.audienceLoaded());
  hub.screen().close(AdOutcome::Finished);
  EXPECT_TRUE(w.log.contains("Interstitial ad did close."));
  EXPECT_TRUE(sdk.audienceClosed());
  EXPECT_FALSE(w.log.contains("Interstitial activity destroyed without being closed first."));

  // Game time: the request waits while the game is paused.
  const int created = hub.audience().created();
  // At time scale 0 the 10 s advance must add nothing to the wait for the next request, although
  // it is twice as long as that wait.
  w.world.setTimeScale(0.0f);
  w.advance(10.0);
  EXPECT_EQ(hub.audience().created(), created);
  w.world.setTimeScale(1.0f);
  // The two advances bracket the 5 s wait: nothing yet at 4.8 s, and exactly one new request by
  // 5.2 s.
  w.advance(4.8);
  EXPECT_EQ(hub.audience().created(), created);
  w.advance(0.4);
  EXPECT_EQ(hub.audience().created(), created + 1);
}

TEST_F(AdsTest, NothingLoadedStillSchedulesTheNextRequest) {
  // Set before makeSdk, so the requests sent on waking are already refused.
  hub.audience().network().configure({0.0, 0.0});
  ads::TellarSdk& sdk = makeSdk({placement({AdNetwork::FacebookInterstitial}, AdNetwork::FacebookInterstitial)});
  w.step(2);
  EXPECT_TRUE(w.log.contains("Interstitial ad failed to load with error: No fill"));
  const int created = hub.audience().created();
  // The call reports that nothing was shown but still starts the 5 s wait, which the 5.1 s advance
  // then passes.
  EXPECT_FALSE(sdk.ShowFBInterstitial());
  w.advance(5.1);
  EXPECT_EQ(hub.audience().created(), created + 1);
}

TEST_F(AdsTest, ActivityDestroyedWithoutCloseIsLogged) {
  ads::TellarSdk& sdk = makeSdk({placement({AdNetwork::FacebookInterstitial})});
  w.step(2);
  sdk.ShowSequence(0);
  // Ends the ad with ActivityDestroyed in place of Finished, so the log must carry the destroyed
  // line and not the ordinary close line.
  hub.screen().close(AdOutcome::ActivityDestroyed);
  EXPECT_TRUE(w.log.contains("Interstitial activity destroyed without being closed first."));
  EXPECT_TRUE(w.log.contains("Game should resume."));
  EXPECT_FALSE(w.log.contains("Interstitial ad did close."));
}

TEST_F(AdsTest, AdStillOnScreenClosesWithoutDisposingItsSuccessor) {
  ads::TellarSdk& sdk = makeSdk({placement({AdNetwork::FacebookInterstitial})});
  w.step(2);
  sdk.ShowSequence(0);
  // The wait runs from the showing, not from the close, so 5.5 s is enough for the next request
  // and its load while the first ad stays up.
  w.advance(5.5);  // the successor is requested and loads while the first is still up
  ASSERT_TRUE(sdk.audienceLoaded());
  hub.screen().close(AdOutcome::Finished);
  EXPECT_TRUE(w.log.contains("Interstitial ad did close."));
  // The SDK already holds the successor here. Closing the first ad must leave that one undisposed,
  // and the show below confirms that it still works.
  ASSERT_TRUE(sdk.audienceInterstitial());
  EXPECT_FALSE(sdk.audienceInterstitial()->disposed());
  EXPECT_TRUE(sdk.ShowFBInterstitial());
  EXPECT_NE(hub.screen().showing(), nullptr);
}

TEST_F(AdsTest, DestroyingTheSdkDisposesItsInterstitial) {
  ads::TellarSdk& sdk = makeSdk({placement({AdNetwork::FacebookInterstitial})});
  // Fetched before the destroy, because sdk must not be used once its object is gone, while the ad
  // is still examined after the step.
  auto ad = sdk.audienceInterstitial();
  w.world.destroy(sdk.gameObject());
  w.step();
  EXPECT_TRUE(ad->disposed());
  EXPECT_TRUE(w.log.contains("InterstitialAdTest was destroyed!"));
}

}  // namespace
}  // namespace ads_test
