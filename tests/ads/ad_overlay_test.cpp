// The ad overlay: the card follows the ad on screen, the strip follows the banner, and closing
// a video early skips it.
#include "tests/ads/ads_fixture.h"
#include "tests/support/offline_settings.h"

#include "ads/ad_overlay.h"
#include "engine/core/input.h"
#include "engine/platform/settings.h"
#include "engine/ui/ui_system.h"

namespace ads_test {
namespace {

// makeSdk calls configure while the SDK's object is still inactive, so the overlay is in place
// before the SDK wakes. The overlay pointer stays null until a test calls makeSdk.
class OverlayTest : public AdsTest {
 protected:
  void configure(ads::TellarSdk& sdk) override { overlay = sdk.gameObject().addComponent<ads::AdOverlay>(); }
  ads::AdOverlay* overlay = nullptr;
};

TEST_F(OverlayTest, CardWhileAnAdIsUpAndStripWhileTheBannerShows) {
  ads::TellarSdk& sdk = makeSdk({placement({AdNetwork::AdmobInterstitial})});
  // The simulated networks answer on the next frame, so two steps cover the banner's load.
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
  // Hiding the card is not enough: closeAd must also have taken the ad off the screen.
  EXPECT_EQ(hub.screen().showing(), nullptr);
}

// The strip is a button for the finger only: with it alone on screen nothing holds the focus,
// so a Return (or a pad's A) meant for something else opens no ad.
TEST_F(OverlayTest, TheBannerTakesNoFocus) {
  auto& ui = w.world.addSystem<engine::ui::UiSystem>(w.world);
  ui.setScreenSize({1280.0f, 720.0f});
  makeSdk({placement({AdNetwork::AdmobInterstitial})});
  w.step(2);
  ASSERT_TRUE(overlay->bannerShown());
  for (engine::Key k : {engine::Key::DownArrow, engine::Key::Tab}) {
    w.world.input().queueKey(k, true);
    w.step();
    w.world.input().queueKey(k, false);
    w.step();
    EXPECT_EQ(ui.focused(), nullptr) << engine::keyName(k);
  }
}

TEST_F(OverlayTest, KeysThatCloseTheCard) {
  ads::TellarSdk& sdk = makeSdk({placement({AdNetwork::AdmobInterstitial})});
  struct Case {
    engine::Key key;
    bool closes;
  };
  // A gamepad's B, Start and Back arrive as Escape and Backspace.
  const Case cases[] = {{engine::Key::Escape, true}, {engine::Key::Backspace, true}, {engine::Key::Return, true},
                        {engine::Key::Space, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    w.advance(2.0);  // AdMob loads its next interstitial
    sdk.ShowSequence(0);
    w.step();
    ASSERT_TRUE(overlay->cardShown());
    // Held for one step and released in the next, so no key is still down when the next case
    // begins.
    w.world.input().queueKey(c.key, true);
    w.step();
    w.world.input().queueKey(c.key, false);
    w.step();
    EXPECT_EQ(overlay->cardShown(), !c.closes);
    EXPECT_EQ(hub.screen().showing() == nullptr, c.closes);
    // Clears up after Space, which leaves the ad on screen; after the closing keys there is none
    // left to close.
    overlay->closeAd();
  }
}

TEST_F(OverlayTest, MinimumIntervalSpacesPlacementsOut) {
  static engine::Settings settings;  // outlives the world that reads it
  testing_support::goOffline(settings);  // its analytics stay out of the player's state folder
  w.world.provide(settings);
  ads::TellarSdk& sdk = makeSdk({placement({AdNetwork::AdmobInterstitial})});
  struct Case {
    const char* interval;
    int shownOfThree;  // placements asked for 10 s apart
  };
  for (const Case& c : {Case{"0", 3}, Case{"15", 1}}) {
    SCOPED_TRACE(c.interval);
    std::string error;
    ASSERT_TRUE(settings.set("ads.min_interval_seconds", c.interval, "test", error)) << error;
    const int before = hub.screen().presentedCount();
    for (int i = 0; i < 3; ++i) {
      w.advance(10.0);
      sdk.ShowSequence(0);
      w.step();
      overlay->closeAd();
    }
    EXPECT_EQ(hub.screen().presentedCount() - before, c.shownOfThree);
  }
}

TEST_F(OverlayTest, ClosingARewardedVideoEarlySkipsItLaterFinishesIt) {
  // A fill rate of 0 makes AdMob refuse, which leaves the placement to its fail-over. It is set
  // before makeSdk because the SDK sends its requests as it wakes.
  hub.admob().network().configure({0.0, 0.0});  // Vidra serves the rewarded video
  ads::TellarSdk& sdk = makeSdk({placement({AdNetwork::RewardedVideo}, AdNetwork::VidraInterstitial)});
  struct Case {
    double watched;
    const char* line;
    int rewards;
  };
  // rewards is the SDK's running total, not a count per case: the video closed at 1.0 s adds
  // nothing, and the one closed at 3.5 s brings it to 1.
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
