// The ad overlay: the card follows the ad on screen, the strip follows the banner, and closing
// a video early skips it.
#include "tests/ads/ads_fixture.h"

#include "ads/ad_overlay.h"

namespace ads_test {
namespace {

class OverlayTest : public AdsTest {
 protected:
  void configure(ads::TellarSdk& sdk) override { overlay = sdk.gameObject().addComponent<ads::AdOverlay>(); }
  ads::AdOverlay* overlay = nullptr;
};

TEST_F(OverlayTest, CardWhileAnAdIsUpAndStripWhileTheBannerShows) {
  ads::TellarSdk& sdk = makeSdk({placement({AdNetwork::AdmobInterstitial})});
  w.step(2);
  EXPECT_TRUE(overlay->bannerShown()) << "a loaded banner shows until a screen hides it";
  sdk.HideBanner();
  w.step();
  EXPECT_FALSE(overlay->bannerShown());
  EXPECT_FALSE(overlay->cardShown());
  sdk.ShowSequence(0);
  w.step();
  EXPECT_TRUE(overlay->cardShown());
  overlay->closeAd();
  w.step();
  EXPECT_FALSE(overlay->cardShown());
  EXPECT_EQ(hub.screen().showing(), nullptr);
}

TEST_F(OverlayTest, ClosingARewardedVideoEarlySkipsItLaterFinishesIt) {
  hub.admob().network().configure({0.0, 0.0});  // Vidra serves the rewarded video
  ads::TellarSdk& sdk = makeSdk({placement({AdNetwork::RewardedVideo}, AdNetwork::VidraInterstitial)});
  struct Case {
    double watched;
    const char* line;
    int rewards;
  };
  const Case cases[] = {{1.0, "The ad was skipped before reaching the end.", 0},
                        {3.5, "The ad was successfully shown.", 1}};
  for (const Case& c : cases) {
    w.step(2);
    sdk.ShowSequence(0);
    ASSERT_NE(hub.screen().showing(), nullptr);
    w.advance(c.watched);
    overlay->closeAd();
    EXPECT_TRUE(w.log.contains(c.line)) << c.watched;
    EXPECT_EQ(sdk.rewardCount(), c.rewards);
  }
}

}  // namespace
}  // namespace ads_test
