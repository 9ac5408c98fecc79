/*
 * Connects a test screen to TellarSdk: every ad hook looks the component up anew through sdkOf and
 * does nothing beyond the log line when the loaded scenes hold none. The scene jumps go straight
 * to the world.
 */
#include "ads/promo/test_promo.h"

#include "ads/tellar_sdk.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace ads {
namespace {
// The lookup also initialises the component it finds, so the first call from here can be what
// starts the ad networks.
TellarSdk* sdkOf(engine::World& world) {
  TellarSdk* sdk = TellarSdk::Instance(world);
  if (!sdk) engine::Log::info("ad test screen: no TellarSdk in the loaded scenes");
  return sdk;
}
}  // namespace

void TestPromo::start() {
  if (TellarSdk* sdk = sdkOf(world())) sdk->ShowBanner();
}

void TestPromo::Show() {
  if (TellarSdk* sdk = sdkOf(world())) sdk->ShowSequence(1);
}

void TestPromo::ShowRewarded() {
  if (TellarSdk* sdk = sdkOf(world())) sdk->ShowSequence(0);
}

// Without a TellarSdk the old text stays. Otherwise the answer holds for the moment of the call,
// as nothing here refreshes it later.
void TestPromo::CheckReward() {
  TellarSdk* sdk = sdkOf(world());
  if (!sdk) return;
  const bool available = sdk->isRewardedAvailable();
  if (rewardText) rewardText->text = available ? "Yes Reward Awailable" : "No Reward Not Awailable";
}

void TestPromo::MainMenu() { world().loadScene("Main"); }

void TestPromo::registerType(engine::TypeRegistry& registry) {
  registry.add<TestPromo>("TestPromo")
      .field("rewardText", &TestPromo::rewardText)
      .method("Show", &TestPromo::Show)
      .method("ShowRewarded", &TestPromo::ShowRewarded)
      .method("CheckReward", &TestPromo::CheckReward)
      .method("MainMenu", &TestPromo::MainMenu);
}

void ShowFb::Show() {
  if (TellarSdk* sdk = sdkOf(world())) sdk->ShowSequence(2);
}

void ShowFb::Demo() { world().loadScene("Demo"); }

void ShowFb::registerType(engine::TypeRegistry& registry) {
  registry.add<ShowFb>("ShowFb").method("Show", &ShowFb::Show).method("Demo", &ShowFb::Demo);
}

}  // namespace ads
