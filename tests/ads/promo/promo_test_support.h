#pragma once
// A headless world wired to a loopback feed server: the content endpoint points at the server,
// fetches use short timeouts, and the frames run until every fetch has settled.

#include "ads/promo/promo_services.h"
#include "engine/net/http_client.h"
#include "engine/platform/app_services.h"
#include "engine/platform/settings.h"
#include "tests/support/fetch_limits.h"
#include "tests/support/test_world.h"
#include "tools/feed_server/feed_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace promo_testing {

using testing_support::shortFetchLimits;

/// Records the pages the game asks the browser to open.
class RecordingOpener final : public engine::UrlOpener {
 public:
  explicit RecordingOpener(std::vector<std::string>& opened) : opened_(opened) {}
  bool open(const std::string& url) override {
    opened_.push_back(url);
    return true;
  }

 private:
  std::vector<std::string>& opened_;
};

/// Settings and platform services of a run against the loopback server.
struct Platform {
  Platform(const feed_server::FeedServer& server, std::vector<std::string>& opened,
           engine::RuntimePlatform platform = engine::RuntimePlatform::Other)
      : app(info(platform), std::make_unique<RecordingOpener>(opened)) {
    std::string error;
    settings.set("hosts.feed", server.base(), "test", error);
    settings.set("hosts.ads_switch", server.base(), "test", error);
  }
  static engine::AppInfo info(engine::RuntimePlatform platform) {
    engine::AppInfo i;
    i.platform = platform;
    i.headless = true;
    return i;
  }
  void provideTo(engine::World& world) {
    world.provide(settings);
    world.provide(app);
  }
  engine::Settings settings;
  engine::AppServices app;
};

class PromoWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start());
    platform = std::make_unique<Platform>(server, opened);
    platform->provideTo(w.world);
    client = &w.world.addSystem<engine::HttpClient>(shortFetchLimits());
  }

  /// Steps frames until no fetch is in flight for a few frames in a row (bounded in real time).
  void settle(double maxSeconds = 15.0) {
    const auto start = std::chrono::steady_clock::now();
    int quiet = 0;
    while (quiet < 4 && std::chrono::steady_clock::now() - start < std::chrono::duration<double>(maxSeconds)) {
      w.step();
      quiet = client->active() == 0 ? quiet + 1 : 0;
      if (client->active() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  /// Log texts that start with a prefix, in order.
  std::vector<std::string> linesStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& t : w.log.texts()) {
      if (t.rfind(prefix, 0) == 0) out.push_back(t);
    }
    return out;
  }

  feed_server::FeedServer server;
  std::vector<std::string> opened;
  std::unique_ptr<Platform> platform;
  testing_support::TestWorld w;
  engine::HttpClient* client = nullptr;
};

inline std::string game(int id, const std::string& bundleId, const std::string& adsEnabled,
                        const std::string& extra = {}) {
  return "<game id=\"" + std::to_string(id) + "\"><bundleId>" + bundleId + "</bundleId><adsEnabled>" + adsEnabled +
         "</adsEnabled>" + extra + "</game>";
}

}  // namespace promo_testing
