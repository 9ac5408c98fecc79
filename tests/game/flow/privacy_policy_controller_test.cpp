// The consent gate: first launch waits for the player, a later launch goes straight on.
#include "game/flow/privacy_policy_controller.h"

#include "tests/game/flow/menus_fixture.h"

namespace menus_test {
namespace {

// Opens each test in "privacy", the first entry of the fixture's build order, so the scene that
// follows is "splash".
class PrivacyTest : public MenusTest {
 protected:
  PrivacyTest() : MenusTest("privacy") {}
  // Tests with a stored answer call stored() before this, so the value is in place whenever the
  // component reads it.
  game::PrivacyPolicyController& gate() {
    engine::GameObject& go = w.world.createObject("PrivacyPolicy");
    return *go.addComponent<game::PrivacyPolicyController>();
  }
};

TEST_F(PrivacyTest, FirstLaunchKeepsThePanelUntilContinueThenTheSplashFollows) {
  game::PrivacyPolicyController& c = gate();
  w.advance(5.0);
  EXPECT_TRUE(loads.empty()) << "nothing moves on without consent";
  EXPECT_TRUE(c.gameObject().activeSelf());
  EXPECT_FALSE(store->has("PolicyAgreed"));

  c.OnClickContinueButton();
  EXPECT_FALSE(c.gameObject().activeSelf());
  EXPECT_EQ(store->getInt("PolicyAgreed", 0), 1);
  EXPECT_TRUE(store->hasPendingWrites()) << "written for the next commit, not committed on its own";
  // One frame runs before the check, and the single entry shows that one click asks for the scene
  // once.
  w.step();
  EXPECT_EQ(loads, std::vector<std::string>{"splash"}) << "the scene after the gate in build order";
}

TEST_F(PrivacyTest, AnAgreedLaunchSkipsThePanelAtOnce) {
  stored("PolicyAgreed", 1);
  // A Ref is used because the scene change may destroy the panel. It then tests false, so a
  // destroyed panel and a hidden one both pass.
  engine::Ref<engine::GameObject> panel(gate().gameObject());
  w.step();
  EXPECT_TRUE(!panel || !panel->activeSelf()) << "the panel never stays up";
  EXPECT_EQ(loads, std::vector<std::string>{"splash"}) << "in the first frame";
}

TEST_F(PrivacyTest, AValueOtherThanOneIsNoConsent) {
  // The value 2 is present and non-zero, so a check for mere presence or truth would wrongly count
  // it as consent.
  stored("PolicyAgreed", 2);
  game::PrivacyPolicyController& c = gate();
  w.advance(1.0);
  EXPECT_TRUE(loads.empty());
  EXPECT_TRUE(c.gameObject().activeSelf());
}

TEST_F(PrivacyTest, QuitEndsTheRunAndThePrivacyPageComesFromTheSetting) {
  std::string error;
  // The host is set before the gate exists. After one frame the link is that value, port included,
  // with /Privacy.html appended.
  ASSERT_TRUE(settings.set("hosts.privacy", "https://legal.example:8443", "test", error)) << error;
  game::PrivacyPolicyController& c = gate();
  w.step();
  EXPECT_EQ(c.PrivacyPolicyLink, "https://legal.example:8443/Privacy.html");
  c.OnClickPrivayButton();
  EXPECT_TRUE(w.log.contains("open url: https://legal.example:8443/Privacy.html"));
  // Opening the page leaves the quit flag alone. Quitting only raises that flag in the services,
  // so the test carries on and can check that no consent was stored.
  EXPECT_FALSE(services.quitRequested());
  c.OnClickQuitButton();
  EXPECT_TRUE(services.quitRequested());
  EXPECT_TRUE(loads.empty()) << "quitting gives no consent";
  EXPECT_FALSE(store->has("PolicyAgreed"));
}

}  // namespace
}  // namespace menus_test
