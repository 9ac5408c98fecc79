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

std::string contentEndpoint(engine::World& world, ContentEndpoint which) {
  const char* key = which == ContentEndpoint::Feed ? "hosts.feed" : "hosts.ads_switch";
  const engine::Settings* settings = world.get<engine::Settings>();
  static const engine::Settings kDefaults;
  std::string host = (settings ? *settings : kDefaults).getString(key);
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host;
}

std::string shortestDecimal(double value) {
  char buf[32] = {};
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace ads
