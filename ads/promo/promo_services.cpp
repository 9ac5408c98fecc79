#include "ads/promo/promo_services.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/app_services.h"
#include "engine/platform/settings.h"
#include "engine/platform/url_opener.h"

#include <charconv>

namespace ads {

RunningPlatform runningPlatform(engine::World& world) {
  const engine::AppServices* app = world.get<engine::AppServices>();
  if (!app) return RunningPlatform::Other;
  switch (app->platform()) {
    case engine::RuntimePlatform::Android: return RunningPlatform::Android;
    case engine::RuntimePlatform::IOS: return RunningPlatform::IOS;
    case engine::RuntimePlatform::Other: break;
  }
  return RunningPlatform::Other;
}

std::string bundleIdentifier(engine::World& world) {
  if (const engine::AppServices* app = world.get<engine::AppServices>()) return app->bundleId();
  return engine::AppInfo{}.bundleId;
}

std::string contentEndpoint(engine::World& world, ContentEndpoint which) {
  const char* key = which == ContentEndpoint::Feed ? "hosts.feed" : "hosts.ads_switch";
  const engine::Settings* settings = world.get<engine::Settings>();
  static const engine::Settings kDefaults;
  std::string host = (settings ? *settings : kDefaults).getString(key);
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host;
}

bool openWebLink(engine::World& world, const std::string& url) {
  if (engine::AppServices* app = world.get<engine::AppServices>()) return app->openUrl(url);
  // No platform services (a bare world): the same check, and the page only logged.
  const engine::UrlVerdict verdict = engine::checkUrl(url);
  if (verdict != engine::UrlVerdict::Ok) {
    engine::Log::error("open url refused (" + std::string(engine::describe(verdict)) + "): " + engine::printableUrl(url));
    return false;
  }
  engine::Log::info("open url: " + url);
  return true;
}

std::string shortestDecimal(double value) {
  char buf[32] = {};
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace ads
