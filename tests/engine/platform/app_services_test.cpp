/*
 * Checks the services an app asks of its platform: identity read from settings, a busy indicator,
 * the sleep timeout and quitting. The service keeps the state itself and passes changes on through
 * hooks, so the tests compare what a hook received with what the getters return. No URL opener is
 * supplied, as nothing here opens a page.
 */
#include "engine/platform/app_services.h"

#include "engine/platform/settings.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace {

using engine::AppServices;

TEST(AppServices, IdentityComesFromSettings) {
  engine::Settings s;
  std::string error;
  ASSERT_TRUE(s.applyOverride("app.platform=ios", error));
  ASSERT_TRUE(s.applyOverride("app.build_type=release", error));
  ASSERT_TRUE(s.applyOverride("app.bundle_id=org.example.other", error));
  AppServices services(engine::appInfoFromSettings(s), nullptr);
  EXPECT_EQ(services.platform(), engine::RuntimePlatform::IOS);
  EXPECT_EQ(services.buildType(), engine::BuildType::Release);
  EXPECT_FALSE(services.isDebugBuild());
  EXPECT_EQ(services.bundleId(), "org.example.other");
  EXPECT_EQ(services.productName(), "Rebuild City");

  // Untouched settings give the built-in identity, so the overrides above cannot have leaked into
  // shared state.
  AppServices desktop(engine::appInfoFromSettings(engine::Settings{}), nullptr);
  EXPECT_EQ(desktop.platform(), engine::RuntimePlatform::Other);
  EXPECT_EQ(desktop.buildType(), engine::BuildType::Development);
}

TEST(AppServices, BusyIndicatorShowsUntilTheNextSceneLoad) {
  testing_support::TestWorld w;
  AppServices services({}, nullptr);
  // This system ties the indicator to the world: creating a scene hides it without a direct call
  // to the services.
  w.world.addSystem<engine::AppServicesSystem>(services);
  std::vector<std::pair<bool, engine::BusyStyle>> shown;
  services.setBusyHook([&](const AppServices::BusyState& b) { shown.emplace_back(b.shown, b.style); });

  services.setBusyStyle(engine::BusyStyle::Small);  // not shown yet: nothing to redraw
  services.setBusyStyle(engine::BusyStyle::Large);
  services.startBusy();
  services.startBusy();  // already up
  w.advance(1.0);
  EXPECT_TRUE(services.busy().shown);
  w.world.createScene("Next");  // what a scene load does first
  EXPECT_FALSE(services.busy().shown);
  // Five requests or events lead to just two redraws. The style set last before showing, Large, is
  // the one used, and it is still reported when the indicator is hidden.
  const std::vector<std::pair<bool, engine::BusyStyle>> expected = {{true, engine::BusyStyle::Large},
                                                                    {false, engine::BusyStyle::Large}};
  EXPECT_EQ(shown, expected);
}

TEST(AppServices, SleepTimeoutAndQuitReachTheirHooks) {
  AppServices services({}, nullptr);
  EXPECT_EQ(services.sleepTimeout(), AppServices::kSystemSleep);
  int sleep = 0;
  int quits = 0;
  services.setSleepTimeoutHook([&](int s) { sleep = s; });
  services.setQuitHook([&] { ++quits; });
  services.setSleepTimeout(AppServices::kNeverSleep);
  EXPECT_EQ(sleep, AppServices::kNeverSleep);
  EXPECT_EQ(services.sleepTimeout(), AppServices::kNeverSleep);
  // Installing the hook requests nothing; only quit() sets the flag and calls the hook, once.
  EXPECT_FALSE(services.quitRequested());
  services.quit();
  EXPECT_TRUE(services.quitRequested());
  EXPECT_EQ(quits, 1);
}

}  // namespace
