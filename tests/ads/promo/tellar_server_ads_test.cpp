// The remote ad switch against a loopback server: the rotation, the exact "false", the
// failure rules and a table of hostile answers.
#include "ads/promo/tellar_server_ads.h"
#include "tests/ads/promo/promo_test_support.h"

#include <gtest/gtest.h>

namespace {

using ads::TellarServerAds;
using feed_server::Fault;
using feed_server::FeedServer;
using promo_testing::game;

// Launches a TellarServerAds component against a loopback feed server, then checks the ad flag it
// ends with, the log of its walk and the server's hit count. The component fetches an XML document
// and goes through its game elements in document order, raising a shared counter that stops at the
// game count. An element is examined when its id equals the counter, and the app's own entry then
// decides the flag. Tests set the body or fault first, add the component next and step frames
// until the fetch settles. The flag starts as true, so failures must leave it there.
class TellarServerAdsTest : public promo_testing::PromoWorld {
 protected:
  void SetUp() override {
    PromoWorld::SetUp();
    // The counter is static and outlives a world. Without this reset a test would begin its walk
    // where the last one stopped, for example at 3, and the first element would no longer be
    // compared with 1.
    TellarServerAds::pickGame = 0.0;
  }
  TellarServerAds* launch(const std::string& document) {
    server.setBody(FeedServer::kAdSwitch, document);
    return launch();
  }
  // Sets no body, so a body or fault chosen beforehand stays in force. The fetch has already
  // settled when the pointer is returned.
  TellarServerAds* launch() {
    auto* ads = w.world.createObject("TellarServerAds").addComponent<TellarServerAds>();
    settle();
    return ads;
  }
  std::vector<std::string> ids() const { return linesStartingWith("id : "); }
};

const std::string kApp = "org.rebuildcity.game";
const std::string kOther = "org.example.other";

TEST_F(TellarServerAdsTest, TheAppsOwnEntrySwitchesAdsOffAndEndsTheWalk) {
  auto* ads = launch("<games><count id=\"3\"/>" + game(1, kOther, "false") + game(2, kApp, "false") +
                     game(3, kOther, "true") + "</games>");
  EXPECT_FALSE(ads->adsEnabling);
  EXPECT_EQ(w.log.texts(), (std::vector<std::string>{"id : 1", "finding next game id",
                                                     "game not found so enablind default ads true", "id : 2",
                                                     "Bundle Identifier matched"}));
  EXPECT_EQ(server.hits(FeedServer::kAdSwitch), 1);
}

TEST_F(TellarServerAdsTest, OnlyTheExactWordFalseSwitchesAdsOff) {
  for (const char* value : {"False", " false", "false ", "FALSE", "0", ""}) {
    TellarServerAds::pickGame = 0.0;
    // Each value needs a world of its own, because a second instance in one world destroys itself.
    // settle() is tied to the fixture's world and client, so the loop below steps this one until
    // the match is logged, for at most 2000 frames.
    testing_support::TestWorld fresh;
    platform->provideTo(fresh.world);
    fresh.world.addSystem<engine::HttpClient>(promo_testing::shortFetchLimits());
    server.setBody(FeedServer::kAdSwitch, "<games><count id=\"1\"/>" + game(1, kApp, value) + "</games>");
    auto* ads = fresh.world.createObject("TellarServerAds").addComponent<TellarServerAds>();
    for (int i = 0; i < 2000 && !fresh.log.contains("Bundle Identifier matched"); ++i) {
      fresh.step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The flag is true from the start, so only the logged match shows that the value was reached.
    EXPECT_TRUE(fresh.log.contains("Bundle Identifier matched")) << value;
    EXPECT_TRUE(ads->adsEnabling) << '"' << value << '"';
  }
}

TEST_F(TellarServerAdsTest, IdsOutOfOrderAreNeverExamined) {
  // The logged number is the counter, not the element's id. Element 2 arrives while the counter is
  // 1 and element 1 while it is 2, so neither is examined although both carry the app's
  // identifier.
  auto* ads = launch("<games><count id=\"3\"/>" + game(2, kApp, "false") + game(1, kApp, "false") + "</games>");
  EXPECT_TRUE(ads->adsEnabling);
  EXPECT_EQ(ids(), (std::vector<std::string>{"id : 1", "id : 2"}));
  EXPECT_FALSE(w.log.contains("Bundle Identifier matched"));
  EXPECT_FALSE(w.log.contains("finding next game id"));
}

TEST_F(TellarServerAdsTest, TheCounterStopsAtTheGameCount) {
  auto* ads = launch("<games><count id=\"3\"/>" + game(1, kOther, "x") + game(2, kOther, "x") + game(5, kOther, "x") +
                     game(3, kApp, "false") + "</games>");
  // Four elements but a count of 3: the counter runs 1, 2, 3 and stays at 3. Id 5 misses it, while
  // the fourth element, id 3, still meets it and switches ads off.
  EXPECT_EQ(ids(), (std::vector<std::string>{"id : 1", "id : 2", "id : 3", "id : 3"}));
  EXPECT_FALSE(ads->adsEnabling);
  EXPECT_EQ(TellarServerAds::pickGame, 3.0);
}

TEST_F(TellarServerAdsTest, ALongerIdentifierThatContainsTheAppsCountsAsItsEntry) {
  auto* ads = launch("<games><count id=\"1\"/>" + game(1, kApp + ".pro", "false") + "</games>");
  EXPECT_TRUE(w.log.contains("Bundle Identifier matched"));
  EXPECT_FALSE(ads->adsEnabling);
}

TEST_F(TellarServerAdsTest, WithoutACountTheGameCountStaysThree) {
  auto* ads = launch("<games>" + game(1, kOther, "x") + game(2, kOther, "x") + game(3, kOther, "x") +
                     game(4, kApp, "false") + "</games>");
  // The fourth element meets a counter held at 3, so its id 4 does not match and its "false" goes
  // unread.
  EXPECT_EQ(ids(), (std::vector<std::string>{"id : 1", "id : 2", "id : 3", "id : 3"}));
  EXPECT_TRUE(ads->adsEnabling);
}

TEST_F(TellarServerAdsTest, TheLastCountWins) {
  // With 9 in force the counter would reach 2 at the second element and switch ads off. With 1 it
  // stays at 1 and that entry is passed over.
  auto* ads = launch("<games><count id=\"9\"/><count id=\"1\"/>" + game(1, kOther, "x") + game(2, kApp, "false") +
                     "</games>");
  EXPECT_EQ(ids(), (std::vector<std::string>{"id : 1", "id : 1"}));
  EXPECT_TRUE(ads->adsEnabling);
}

struct BrokenDocument {
  const char* name;
  std::string text;
  std::vector<std::string> idLines;  ///< the walk up to where it stopped
};

TEST_F(TellarServerAdsTest, BrokenDocumentsLeaveAdsOn) {
  // Stands behind the bad element in several cases. It would match at counter 2, so ads staying on
  // shows that a bad element stops the walk instead of being skipped.
  const std::string appOff = game(2, kApp, "false");
  // Empty idLines means that no game was reached. Truncated and two-root documents belong here, so
  // the whole document is parsed before the walk starts; the truncated one is cut after "org.reb"
  // inside the bundleId.
  const BrokenDocument cases[] = {
      {"count not a number", "<games><count id=\"12abc\"/>" + game(1, kApp, "false") + "</games>", {}},
      {"count out of range", "<games><count id=\"40000\"/>" + game(1, kApp, "false") + "</games>", {}},
      {"count without id", "<games><count/>" + game(1, kApp, "false") + "</games>", {}},
      {"game id not a number", "<games><count id=\"3\"/><game id=\"x1\"/>" + appOff + "</games>", {"id : 1"}},
      {"game id out of range", "<games><count id=\"3\"/><game id=\"70000\"/>" + appOff + "</games>", {"id : 1"}},
      {"game without id", "<games><count id=\"3\"/><game/>" + appOff + "</games>", {"id : 1"}},
      {"examined game without bundleId",
       "<games><count id=\"3\"/><game id=\"1\"><adsEnabled>false</adsEnabled></game>" + appOff + "</games>",
       {"id : 1"}},
      {"own entry without adsEnabled", "<games><count id=\"1\"/><game id=\"1\"><bundleId>" + kApp + "</bundleId></game></games>",
       {"id : 1"}},
      {"empty games", "<games/>", {}},
      {"wrong root", "<feed><count id=\"1\"/>" + game(1, kApp, "false") + "</feed>", {}},
      {"two roots", "<games><count id=\"1\"/>" + game(1, kApp, "false") + "</games><games/>", {}},
      {"not xml", "Service Unavailable", {}},
      {"truncated xml", "<games><count id=\"1\"/>" + game(1, kApp, "false").substr(0, 30), {}},
  };
  for (const BrokenDocument& c : cases) {
    TellarServerAds::pickGame = 0.0;
    testing_support::TestWorld fresh;
    platform->provideTo(fresh.world);
    auto& c2 = fresh.world.addSystem<engine::HttpClient>(promo_testing::shortFetchLimits());
    server.setBody(FeedServer::kAdSwitch, c.text);
    const int before = server.hits(FeedServer::kAdSwitch);
    auto* ads = fresh.world.createObject("TellarServerAds").addComponent<TellarServerAds>();
    // active() is also 0 before the fetch begins, so the loop waits for a new hit first and then
    // for the client to finish.
    for (int i = 0; i < 2000 && (server.hits(FeedServer::kAdSwitch) == before || c2.active() > 0); ++i) {
      fresh.step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    fresh.step(3);
    EXPECT_TRUE(ads->adsEnabling) << c.name;
    std::vector<std::string> idLines;
    for (const auto& t : fresh.log.texts()) {
      if (t.rfind("id : ", 0) == 0) idLines.push_back(t);
    }
    EXPECT_EQ(idLines, c.idLines) << c.name;
  }
}

struct HostileSwitch {
  const char* name;
  Fault fault;
  const char* logged;
};
void PrintTo(const HostileSwitch& h, std::ostream* os) { *os << h.name; }

class HostileSwitchAnswers : public TellarServerAdsTest, public ::testing::WithParamInterface<HostileSwitch> {};

TEST_P(HostileSwitchAnswers, LeaveAdsOnAndLogTheFailure) {
  // This body would switch ads off if it came through whole, so the flag also shows that the fault
  // took effect.
  server.setBody(FeedServer::kAdSwitch, "<games><count id=\"1\"/>" + game(1, kApp, "false") + "</games>");
  server.setFault(GetParam().fault);
  server.setDeepNesting(1000000);
  auto* ads = launch();
  EXPECT_TRUE(ads->adsEnabling);
  EXPECT_FALSE(w.log.contains("Bundle Identifier matched"));
  bool found = false;
  for (const auto& line : w.log.texts()) found = found || line.find(GetParam().logged) != std::string::npos;
  EXPECT_TRUE(found) << GetParam().logged;
}

// Failures of the fetch are logged with the "Dorvo icon ERROR: " prefix, while an answer that
// arrives but cannot be used gets a message about the document or its ids. The name fields become
// test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileSwitchAnswers,
    ::testing::Values(HostileSwitch{"empty_body", Fault::EmptyBody, "ad switch document unreadable"},
                      HostileSwitch{"truncated", Fault::Truncated, "Dorvo icon ERROR: "},
                      HostileSwitch{"not_xml", Fault::NotXml, "ad switch document unreadable"},
                      HostileSwitch{"two_roots", Fault::TwoRoots, "ad switch document unreadable"},
                      HostileSwitch{"nesting_a_million_deep", Fault::DeepNesting, "Dorvo icon ERROR: "},
                      HostileSwitch{"bad_ids", Fault::BadIds, "game id is not a number"},
                      HostileSwitch{"ten_mib_with_length", Fault::Huge, "Dorvo icon ERROR: response too large"},
                      HostileSwitch{"ten_mib_chunked", Fault::HugeChunked, "Dorvo icon ERROR: response too large"},
                      HostileSwitch{"gzip_bomb", Fault::GzipBomb, "Dorvo icon ERROR: response too large"},
                      HostileSwitch{"trickle", Fault::Trickle, "Dorvo icon ERROR: "},
                      HostileSwitch{"never_answers", Fault::NeverAnswers, "Dorvo icon ERROR: "},
                      HostileSwitch{"redirect_loop", Fault::RedirectLoop, "Dorvo icon ERROR: "},
                      HostileSwitch{"redirect_to_file", Fault::RedirectFile, "Dorvo icon ERROR: "},
                      HostileSwitch{"redirect_to_ftp", Fault::RedirectFtp, "Dorvo icon ERROR: "},
                      HostileSwitch{"not_found", Fault::NotFound, "Dorvo icon ERROR: HTTP error 404"}),
    [](const ::testing::TestParamInfo<HostileSwitch>& info) { return std::string(info.param.name); });

TEST_F(TellarServerAdsTest, NestingWithinTheSizeCapIsRefusedByDepth) {
  server.setFault(Fault::DeepNesting);
  // Small enough to arrive, unlike the million levels in the table where the fetch itself fails,
  // so here the parser's depth limit has to refuse the document.
  server.setDeepNesting(20000);
  auto* ads = launch();
  EXPECT_TRUE(ads->adsEnabling);
  EXPECT_TRUE(w.log.contains("ad switch document unreadable: elements nested too deep"));
}

TEST_F(TellarServerAdsTest, TheUrlFollowsTheRunningPlatform) {
  server.setBody("/android.xml", "<games><count id=\"1\"/>" + game(1, kApp, "false") + "</games>");
  promo_testing::Platform android(server, opened, engine::RuntimePlatform::Android);
  android.provideTo(w.world);
  auto* ads = w.world.createObject("TellarServerAds").addComponent<TellarServerAds>();
  // Set before the first frame, because the component picks its URL once frames run; launch()
  // would have settled by then.
  ads->crossPromoXMLUrlAndroid = server.url("/android.xml");
  settle();
  EXPECT_EQ(server.hits("/android.xml"), 1);
  EXPECT_EQ(server.hits(FeedServer::kAdSwitch), 0);
  EXPECT_FALSE(ads->adsEnabling);
  // The other platforms' URLs were filled in from the content endpoint.
  EXPECT_EQ(ads->crossPromoXMLUrlIOS, server.url(FeedServer::kAdSwitch));
}

TEST_F(TellarServerAdsTest, ASecondInstanceDestroysItsOwnObjectAndFetchesNothing) {
  auto* first = launch("<games><count id=\"1\"/>" + game(1, kOther, "x") + "</games>");
  auto& dupObject = w.world.createObject("Duplicate");
  engine::Ref<engine::GameObject> dup = &dupObject;
  dupObject.addComponent<TellarServerAds>();
  settle();
  EXPECT_FALSE(dup);
  EXPECT_EQ(server.hits(FeedServer::kAdSwitch), 1);
  EXPECT_EQ(TellarServerAds::Instance(w.world), first);
}

TEST_F(TellarServerAdsTest, AdsStayOnWhileTheAnswerIsOnItsWay) {
  server.setBody(FeedServer::kAdSwitch, "<games><count id=\"1\"/>" + game(1, kApp, "false") + "</games>");
  server.setFault(Fault::Slow);
  server.setSlowMs(300);
  auto* ads = w.world.createObject("TellarServerAds").addComponent<TellarServerAds>();
  // Five frames should pass well within the 300 ms delay, so the flag is read while the fetch is
  // still open.
  w.step(5);
  EXPECT_TRUE(ads->adsEnabling);
  settle();
  EXPECT_FALSE(ads->adsEnabling);
}

}  // namespace
