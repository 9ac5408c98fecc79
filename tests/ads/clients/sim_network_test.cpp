// The simulated networks: seeded answers, dictated answers, latency and dropped answers.
#include "ads/clients/ad_client_hub.h"
#include "ads/clients/sim_network.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ads::clients::LoadAnswer;
using ads::clients::SimNetwork;

// Drives the simulated ad network, the ad screen and one ad client on a clock the tests set by
// hand, so nothing waits in real time. A load takes a shared life token and a callback, and its
// answer arrives only from advance, which is given an absolute time and not a step. The answers
// helper starts one load per round and moves the clock on by ten, so its result lists the fills in
// load order.
std::vector<bool> answers(SimNetwork& net, int n) {
  std::vector<bool> out;
  auto life = std::make_shared<char>(0);
  double t = 0.0;
  for (int i = 0; i < n; ++i) {
    net.startLoad(life, [&](bool filled, const std::string&) { out.push_back(filled); });
    t += 10.0;
    net.advance(t);
  }
  return out;
}

TEST(SimNetwork, SameSeedSameAnswersOtherSeedOtherAnswers) {
  SimNetwork a("AdMob", {0.5, 0.1}, 42), b("AdMob", {0.5, 0.1}, 42), c("AdMob", {0.5, 0.1}, 43);
  const auto ra = answers(a, 64), rb = answers(b, 64), rc = answers(c, 64);
  EXPECT_EQ(ra, rb);
  EXPECT_NE(ra, rc);
  // With a fill rate of 0.5, 64 loads should give about 32 fills. The bounds 16 and 48 are wide,
  // and the fixed seed keeps the outcome the same on every run.
  const auto fills = std::count(ra.begin(), ra.end(), true);
  EXPECT_GT(fills, 16);
  EXPECT_LT(fills, 48);
}

TEST(SimNetwork, FillRatesZeroAndOneAreExact) {
  SimNetwork never("Vidra", {0.0, 0.0}, 1), always("Vidra", {1.0, 0.0}, 1);
  for (bool f : answers(never, 20)) EXPECT_FALSE(f);
  for (bool f : answers(always, 20)) EXPECT_TRUE(f);
}

TEST(SimNetwork, DictatedAnswersComeFirstWithTheirLatencyAndMessage) {
  SimNetwork net("AppLovin", {1.0, 0.0}, 1);
  net.script(LoadAnswer{false, 2.0, "Network error"});
  auto life = std::make_shared<char>(0);
  std::vector<std::string> got;
  net.startLoad(life, [&](bool f, const std::string& m) { got.push_back(f ? "fill" : m); });
  // The first load took the dictated answer with its latency of 2.0. This one falls back to the
  // fill rate of 1.0 and no latency, so it overtakes the first.
  net.startLoad(life, [&](bool f, const std::string& m) { got.push_back(f ? "fill" : m); });
  net.advance(0.0);
  EXPECT_TRUE(got.empty()) << "nothing answers in the frame the load started";
  net.advance(1.0);
  EXPECT_EQ(got, (std::vector<std::string>{"fill"}));
  net.advance(2.0);
  EXPECT_EQ(got, (std::vector<std::string>{"fill", "Network error"}));
}

TEST(SimNetwork, AnswerForAGoneAdIsDropped) {
  SimNetwork net("AudienceNetwork", {1.0, 0.5}, 1);
  auto life = std::make_shared<char>(0);
  bool called = false;
  net.startLoad(life, [&](bool, const std::string&) { called = true; });
  // This was the only owner of the token, so the load now belongs to an ad that is gone.
  life.reset();
  net.advance(1.0);
  EXPECT_FALSE(called);
  EXPECT_EQ(net.pendingLoads(), 0u);
}

TEST(AdScreen, OneAtATimeAndHeadlessAutoClose) {
  ads::clients::AdScreen screen;
  screen.setAutoClose(3.0);
  std::vector<std::string> ended;
  screen.present({"AdMob", ads::clients::AdKind::Interstitial, "a", 0.0, [&](auto) { ended.push_back("a"); }});
  screen.present({"Vidra", ads::clients::AdKind::Video, "b", 0.0, [&](auto) { ended.push_back("b"); }});
  EXPECT_EQ(screen.showing()->title, "a");
  screen.advance(2.9);
  EXPECT_TRUE(ended.empty());
  screen.advance(3.0);
  EXPECT_EQ(ended, (std::vector<std::string>{"a"}));
  // The second ad starts when the first closes at 3.0, so it is due at 6.0 and still showing at
  // 5.9.
  screen.advance(5.9);
  EXPECT_EQ(ended.size(), 1u) << "the second ad has its own three seconds";
  screen.advance(6.0);
  EXPECT_EQ(ended.size(), 2u);
  EXPECT_EQ(screen.showing(), nullptr);
}

TEST(VidraClient, UnsupportedDeviceNeverInitialises) {
  ads::clients::AdClientConfig cfg;
  cfg.vidraSupported = false;
  ads::clients::AdClientHub hub(cfg);
  hub.vidra().initialize("game");
  EXPECT_FALSE(hub.vidra().isInitialized());
  hub.advance(10.0);
  EXPECT_FALSE(hub.vidra().isReady("video"));
}

}  // namespace
