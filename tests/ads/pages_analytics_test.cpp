// Store and more-games pages, analytics calls and the splash ad.
#include "tests/ads/ads_fixture.h"

#include "ads/ad_environment.h"
#include "ads/analytics.h"
#include "engine/platform/app_services.h"

#include <filesystem>
#include <fstream>

namespace ads_test {
namespace {

// Checks what the ad SDK object sends outward: store and more-games links, analytics records and
// the splash ad. Most tests build the object with makeSdk and then read the world's log, the
// Analytics records or the hub's screen. Two fixtures hold a string that configure copies into the
// component, so a test has to set it before it calls makeSdk. The file tests use Analytics
// directly, without a world.
TEST_F(AdsTest, RateUsOpensTheStorePageOfThisApp) {
  ads::TellarSdk& sdk = makeSdk({});
  sdk.RateUs();
  EXPECT_TRUE(w.log.contains("open url: https://play.google.com/store/apps/details?id=org.rebuildcity.game"));
}

// Builds its own world, because the bundle id has to differ from the one the other store test
// expects.
TEST(RateUs, IdIsTheBundleIdentifierOfTheRunningApp) {
  ads::registerAdTypes(engine::registry());
  testing_support::TestWorld w;
  engine::AppInfo info;
  info.bundleId = "com.example.other";
  engine::AppServices services(info, nullptr);
  w.world.provide(services);
  AdClientHub::ensure(w.world, allFill());
  engine::GameObject& go = w.world.createObject("TellarSdk");
  auto* sdk = go.addComponent<ads::TellarSdk>();
  EXPECT_EQ(sdk->rateUsUrl(), "https://play.google.com/store/apps/details?id=com.example.other");
  // The services object is declared after the world and so is destroyed before it. The SDK object
  // is taken down here, with a step to let the removal happen, while the services still exist.
  go.setActive(false);
  w.world.destroy(go);
  w.step();
}

class MoreFunTest : public AdsTest {
 protected:
  void configure(ads::TellarSdk& sdk) override { sdk.GPMoreFunURL = url; }
  std::string url;
};

TEST_F(MoreFunTest, PathsGoToTheMoreGamesHostAndOtherSchemesAreRefused) {
  struct Case {
    const char* configured;
    const char* logged;
  };
  const Case cases[] = {
      {"/games", "open url: https://rebuildcity.example/games"},
      {"https://example.org/more", "open url: https://example.org/more"},
      {"file:///etc/passwd", "open url refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configured);
    url = c.configured;
    ads::TellarSdk& sdk = makeSdk({}, std::string("Sdk") + c.configured);
    // Cleared after makeSdk, so that a matching line can only come from the two calls below and
    // not from the set-up or an earlier case.
    w.log.clear();
    ads::TellarSdk* live = ads::TellarSdk::Instance(w.world);
    // Each copy is a duplicate of the first; call the fresh one directly.
    (void)live;
    sdk.initialize();
    sdk.MoreFun();
    bool found = false;
    // Compares only the start of each line, since the refused case gives just the opening words of
    // its message.
    for (const auto& t : w.log.texts()) found |= t.starts_with(c.logged);
    EXPECT_TRUE(found);
    w.step();
  }
}

TEST_F(AdsTest, SetGenderAgeSetsTheBirthYearFromToday) {
  // A fixed year makes the sums checkable: age 30 gives 2026 - 30 = 1996, and age 0 gives 2026
  // itself.
  ads::setYearSourceForTests([] { return 2026; });
  ads::TellarSdk& sdk = makeSdk({});
  sdk.SetGenderAge(ads::AnalyticsGender::Male, 30);
  sdk.SetGenderAge(ads::AnalyticsGender::Unknown, 0);
  // Reset before the checks, because a failing ASSERT_EQ returns at once and would leave the fixed
  // year in place for later tests.
  ads::setYearSourceForTests(nullptr);
  EXPECT_TRUE(w.log.contains("Gender set : Male Birth year: 1996"));
  EXPECT_TRUE(w.log.contains("Gender set : Unknown Birth year: 2026"));
  const auto& records = ads::Analytics::of(w.world).records();
  // Each SetGenderAge call writes two records, the gender first and then the birth year, so two
  // calls make four.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0], R"({"kind":"gender","gender":"Male"})");
  EXPECT_EQ(records[1], R"({"kind":"birth_year","year":1996})");
}

TEST_F(AdsTest, LogScreenSendsACustomEvent) {
  ads::TellarSdk& sdk = makeSdk({});
  sdk.LogScreen("Main \"Menu\"");
  ASSERT_EQ(ads::Analytics::of(w.world).records().size(), 1u);
  // The expected text is a raw string, so its backslashes are literal: the quotes in the screen
  // name must be escaped in the JSON.
  EXPECT_EQ(ads::Analytics::of(w.world).records()[0], R"({"kind":"event","name":"Main \"Menu\""})");
}

TEST(AnalyticsFile, AppendsOneJsonLinePerRecord) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("rc_analytics_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // Neither folder on this path exists yet, so the writer has to create them before its first
  // line.
  const auto file = dir / "nested" / "analytics.jsonl";
  {
    ads::Analytics a(file);
    a.customEvent("LevelSelection");
    a.setUserGender(ads::AnalyticsGender::Female);
  }
  {
    ads::Analytics a(file);  // a later run appends
    a.setUserBirthYear(1990);
  }
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 3u);
  // The time differs from run to run, so only the start and the end of each line are compared.
  EXPECT_TRUE(lines[0].starts_with("{\"time\":\"")) << lines[0];
  EXPECT_TRUE(lines[0].ends_with(R"("kind":"event","name":"LevelSelection"})")) << lines[0];
  EXPECT_TRUE(lines[1].ends_with(R"("kind":"gender","gender":"Female"})")) << lines[1];
  EXPECT_TRUE(lines[2].ends_with(R"("kind":"birth_year","year":1990})")) << lines[2];
  std::filesystem::remove_all(dir);
}

TEST(AnalyticsFile, DefaultIsInTheXdgStateFolder) {
  const char* old = std::getenv("XDG_STATE_HOME");
  // Copied because the pointer from getenv may no longer be valid once setenv changes the
  // variable.
  const std::string saved = old ? old : "";
  ::setenv("XDG_STATE_HOME", "/tmp/rc-state", 1);
  EXPECT_EQ(ads::Analytics::defaultFile(), std::filesystem::path("/tmp/rc-state/rebuild-city/analytics.jsonl"));
  ::setenv("XDG_STATE_HOME", "relative/dir", 1);  // not absolute: ignored
  // rfind with position 0 can match only at the very start, so this says that the path does not
  // begin with the relative folder.
  EXPECT_NE(ads::Analytics::defaultFile().string().rfind("relative", 0), 0u);
  // The old pointer serves only as a flag here. It tells a variable that was unset from one that
  // was set but empty, and each is put back as it was.
  if (old) ::setenv("XDG_STATE_HOME", saved.c_str(), 1); else ::unsetenv("XDG_STATE_HOME");
}

class SplashTest : public AdsTest {
 protected:
  void configure(ads::TellarSdk& sdk) override { sdk.GPStartAppID = appId; }
  std::string appId;
};

TEST_F(SplashTest, MissingApplicationIdShowsNoSplashAndTheRestGoesOn) {
  appId = "";
  ads::TellarSdk& sdk = makeSdk({placement({AdNetwork::AdmobInterstitial})});
  w.step(2);
  for (int i = 0; i < 30; ++i) sdk.ShowSplashAd();  // every GUI pass of the menu
  EXPECT_FALSE(hub.startapp().splashShown());
  std::size_t errors = 0;
  // The condition adds 0 or 1. Thirty calls must leave one error in all, not one per GUI pass.
  for (const auto& l : w.log.lines()) errors += l.level == engine::LogLevel::Error && l.text.starts_with("StartApp: ");
  EXPECT_EQ(errors, 1u);
  sdk.ShowSequence(0);
  // The one presentation is the interstitial from ShowSequence, which also shows that none of the
  // splash calls reached the screen.
  EXPECT_EQ(hub.screen().presentedCount(), 1);
}

TEST_F(SplashTest, SplashShowsOncePerRun) {
  appId = "startapp-app";
  ads::TellarSdk& sdk = makeSdk({});
  for (int i = 0; i < 30; ++i) sdk.ShowSplashAd();
  EXPECT_TRUE(hub.startapp().isInitialized());
  EXPECT_TRUE(hub.startapp().returnAds());
  // Repeated calls must neither show the splash again nor queue another one behind it.
  EXPECT_EQ(hub.screen().presentedCount(), 1);
  EXPECT_EQ(hub.screen().showing()->kind, ads::clients::AdKind::Splash);
}

}  // namespace
}  // namespace ads_test
