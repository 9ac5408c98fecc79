#include "ads/promo/promo_services.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/http_client.h"

#include <charconv>

namespace ads {
namespace {
const PromoEnvironment& environment(engine::World& world) {
  static const PromoEnvironment kDefaults;
  const PromoEnvironment* env = world.get<PromoEnvironment>();
  return env ? *env : kDefaults;
}

// A link from a server is shown in the log only as printable text of bounded length.
std::string printable(const std::string& s) {
  std::string out;
  for (char c : s.substr(0, 200)) out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c);
  return out;
}
}  // namespace

RunningPlatform runningPlatform(engine::World& world) { return environment(world).platform; }
std::string bundleIdentifier(engine::World& world) { return environment(world).bundleIdentifier; }

std::string contentEndpoint(engine::World& world) {
  std::string e = environment(world).contentEndpoint;
  while (!e.empty() && e.back() == '/') e.pop_back();
  return e.empty() ? kDefaultContentEndpoint : e;
}

bool openWebLink(engine::World& world, const std::string& url) {
  if (!engine::isWebUrl(url)) {
    engine::Log::error("refused to open a link that is not a web page: " + printable(url));
    return false;
  }
  const PromoEnvironment& env = environment(world);
  if (env.openUrl) {
    env.openUrl(url);
  } else {
    engine::Log::info("opening " + url);
  }
  return true;
}

std::string shortestDecimal(double value) {
  char buf[32] = {};
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace ads
