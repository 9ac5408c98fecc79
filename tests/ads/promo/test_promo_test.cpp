// The ad test screen's hooks, driving a TellarSdk on the simulated networks.
#include "ads/promo/register_feed_types.h"
#include "ads/promo/test_promo.h"
#include "engine/ui/text.h"
#include "tests/ads/ads_fixture.h"

#include <gtest/gtest.h>

namespace {

using ads::AdNetwork;
using ads_test::placement;

// Drives the buttons of an ad test screen against an SDK on simulated ad networks, and checks what
// the SDK was asked, what the banner and text show and which scenes load. The hooks pick a
// placement by its position in this list, so the order matters: ShowRewarded() uses the first,
// TestPromo's Show() the second and ShowFb's Show() the third. With one network per placement, the
// logged name tells which button asked.
std::vector<ads::AdSequence> placements() {
  return {placement({AdNetwork::RewardedVideo}), placement({AdNetwork::AdmobInterstitial}),
          placement({AdNetwork::FacebookInterstitial})};
}

class TestPromoTest : public ads_test::AdsTest {
 protected:
  explicit TestPromoTest(ads::clients::AdClientConfig config = ads_test::allFill()) : AdsTest(config) {}
  /// Network names the rotation logged, in order.
  std::vector<std::string> asked() const {
    std::vector<std::string> out;
    for (const std::string& line : rotationLines()) {
      // Drops the cursor numbers and the failure lines: of "0" and "AdmobInterstitial" only the
      // name stays.
      if (line.find_first_not_of("0123456789") != std::string::npos && !line.starts_with("Failed: ") &&
          !line.starts_with("fail over")) {
        out.push_back(line);
      }
    }
    return out;
  }
};

TEST_F(TestPromoTest, ButtonsAskTheirPlacements) {
  makeSdk(placements());
  auto& screen = w.world.createObject("TestScreen");
  auto* hooks = screen.addComponent<ads::TestPromo>();
  auto* fb = screen.addComponent<ads::ShowFb>();
  w.step(3);
  hooks->Show();
  hooks->ShowRewarded();
  fb->Show();
  EXPECT_EQ(asked(), (std::vector<std::string>{"AdmobInterstitial", "RewardedVideo", "FacebookInterstitial"}));
}

TEST_F(TestPromoTest, StartingShowsTheBanner) {
  ads::TellarSdk& sdk = makeSdk(placements());
  w.step(3);
  ASSERT_TRUE(sdk.adMob && sdk.adMob->bannerView);
  // The banner is hidden first, so that its being visible later comes from the start of TestPromo
  // and not from the SDK's own.
  sdk.HideBanner();
  ASSERT_FALSE(sdk.adMob->bannerView->visible());
  w.world.createObject("TestScreen").addComponent<ads::TestPromo>();
  w.step();
  EXPECT_TRUE(sdk.adMob->bannerView->visible());
}

TEST_F(TestPromoTest, CheckRewardSaysYesOnceARewardedVideoIsReady) {
  makeSdk(placements());
  auto& screen = w.world.createObject("TestScreen");
  auto* hooks = screen.addComponent<ads::TestPromo>();
  hooks->rewardText = w.world.createObject("RewardText").addComponent<engine::ui::Text>();
  // The load answers in later frames; two seconds give it time before the button reads the
  // availability.
  w.advance(2.0);
  hooks->CheckReward();
  EXPECT_EQ(hooks->rewardText->text, "Yes Reward Awailable");
}

class TestPromoNoFill : public TestPromoTest {
 protected:
  // With a fill of 0 no rewarded video becomes ready, however long the world runs.
  TestPromoNoFill() : TestPromoTest(ads_test::allFill(0.0)) {}
};

TEST_F(TestPromoNoFill, CheckRewardSaysNoWhileNothingIsReadyAndWritesNothingWithoutAText) {
  makeSdk(placements());
  auto* hooks = w.world.createObject("TestScreen").addComponent<ads::TestPromo>();
  w.advance(2.0);
  hooks->CheckReward();  // no text assigned: nothing to write, nothing breaks
  hooks->rewardText = w.world.createObject("RewardText").addComponent<engine::ui::Text>();
  hooks->CheckReward();
  EXPECT_EQ(hooks->rewardText->text, "No Reward Not Awailable");
}

TEST(TestPromoScenes, HooksLoadTheirScenesByName) {
  testing_support::TestWorld w;
  std::vector<std::string> loaded;
  // Records the name and reports success without building a scene, so only the request is tested.
  w.world.setSceneLoader([&](engine::World&, const std::string& name, engine::SceneId) {
    loaded.push_back(name);
    return true;
  });
  auto& screen = w.world.createObject("TestScreen");
  auto* fb = screen.addComponent<ads::ShowFb>();
  fb->Demo();
  w.step();
  auto* hooks = w.world.createObject("TestScreen").addComponent<ads::TestPromo>();
  hooks->MainMenu();
  w.step();
  EXPECT_EQ(loaded, (std::vector<std::string>{"Demo", "Main"}));
  // This world has no TellarSdk: the screen logs that, and its scene button works all the same.
  EXPECT_TRUE(w.log.contains("ad test screen: no TellarSdk in the loaded scenes"));
}

TEST(FeedTypes, RegisterTheirFieldsAndButtonMethods) {
  // A registry of its own keeps types registered elsewhere from satisfying the lookups. They go by
  // string, so a renamed type, field or method fails here.
  engine::TypeRegistry registry;
  ads::registerFeedTypes(registry);
  for (const char* type : {"TellarServerAds", "CrossPromo", "PromoBanner", "PromoIcon", "TestPromo", "ShowFb"}) {
    EXPECT_NE(registry.find(type), nullptr) << type;
  }
  EXPECT_NE(registry.find("CrossPromo")->findMethod("showDorvoAds"), nullptr);
  EXPECT_NE(registry.find("PromoIcon")->findField("gameName"), nullptr);
  EXPECT_NE(registry.find("PromoBanner")->findField("bannerText"), nullptr);
  EXPECT_NE(registry.find("TestPromo")->findMethod("CheckReward"), nullptr);
  EXPECT_NE(registry.find("ShowFb")->findMethod("Demo"), nullptr);
}

}  // namespace
