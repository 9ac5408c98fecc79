/*
 * Answers the ad code's questions about the device and the settings from services looked up in the
 * world at each call, so no service pointer is kept here. Setting reads check the key's declared
 * kind first, and only then ask the Settings service. The ad hub's configuration is built from
 * those reads, once, when the world has no hub yet. The only state held here is the replaceable
 * year source.
 */
#include "ads/ad_environment.h"

#include "ads/clients/ad_client_hub.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/app_services.h"
#include "engine/platform/settings.h"
#include "engine/platform/url_opener.h"

#include <charconv>
#include <chrono>
#include <ctime>

namespace ads {

namespace {
// A local static is built on first use, whatever order the program's globals start in. It is
// returned by reference so that setYearSourceForTests can assign through it.
std::function<int()>& yearSource() {
  static std::function<int()> source;
  return source;
}
}  // namespace

// The kind must be exactly Float: a key declared as Int also gives the fallback.
double settingNumber(engine::World& world, const char* key, double fallback) {
  const engine::SettingKey* declared = engine::Settings::find(key);
  if (!declared || declared->kind != engine::SettingKind::Float) return fallback;
  if (const auto* settings = world.get<engine::Settings>()) return settings->getFloat(key);
  return fallback;
}

clients::AdClientHub& adClients(engine::World& world) {
  // An existing hub is returned as it is, so settings changed after the first call do not reach it
  // through here.
  if (auto* hub = world.get<clients::AdClientHub>()) return *hub;
  clients::AdClientConfig config;
  const auto* app = world.get<engine::AppServices>();
  if (app) config.seed = app->randomSeed();
  // The right-hand side is read before the assignment, so the config's own defaults serve as the
  // fallbacks.
  config.admob = {settingNumber(world, "ads.admob.fill_rate", config.admob.fillRate),
                  settingNumber(world, "ads.admob.latency", config.admob.latency)};
  config.vidra = {settingNumber(world, "ads.vidra.fill_rate", config.vidra.fillRate),
                  settingNumber(world, "ads.vidra.latency", config.vidra.latency)};
  config.applovin = {settingNumber(world, "ads.applovin.fill_rate", config.applovin.fillRate),
                     settingNumber(world, "ads.applovin.latency", config.applovin.latency)};
  config.audience = {settingNumber(world, "ads.audience.fill_rate", config.audience.fillRate),
                     settingNumber(world, "ads.audience.latency", config.audience.latency)};
  // A world without AppServices counts as not windowed and so takes the ads.headless_close branch.
  const bool windowed = app && !app->headless();
  config.autoCloseSeconds = windowed ? -1.0 : settingNumber(world, "ads.headless_close", config.autoCloseSeconds);
  return clients::AdClientHub::ensure(world, config);
}

bool isDevelopmentBuild(engine::World& world) {
  if (const auto* app = world.get<engine::AppServices>()) return app->isDebugBuild();
  return engine::AppInfo{}.buildType == engine::BuildType::Development;
}

std::string bundleId(engine::World& world) {
  if (const auto* app = world.get<engine::AppServices>()) return app->bundleId();
  return engine::AppInfo{}.bundleId;
}

std::string productName(engine::World& world) {
  if (const auto* app = world.get<engine::AppServices>()) return app->productName();
  return engine::AppInfo{}.productName;
}

std::string settingText(engine::World& world, const char* key, const std::string& fallback) {
  const engine::SettingKey* declared = engine::Settings::find(key);
  if (!declared || declared->kind == engine::SettingKind::Bool || declared->kind == engine::SettingKind::Int ||
      declared->kind == engine::SettingKind::Float) {
    return fallback;
  }
  if (const auto* settings = world.get<engine::Settings>()) return settings->getString(key);
  // Without a Settings service a declared key gives its declared default; the fallback is left for
  // undeclared, Bool, Int and Float keys.
  return std::string(declared->defaultValue);
}

void keepScreenOn(engine::World& world) {
  if (auto* app = world.get<engine::AppServices>()) app->setSleepTimeout(engine::AppServices::kNeverSleep);
}

bool openPage(engine::World& world, const std::string& url) { return engine::appServicesOf(world).openUrl(url); }

int currentYear() {
  // An empty function must not be called (std::function would throw), hence the test first.
  if (yearSource()) return yearSource()();
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900, so 126 means 2026.
  return local.tm_year + 1900;
}

void setYearSourceForTests(std::function<int()> source) { yearSource() = std::move(source); }

std::string shortestDecimal(double value) {
  char buf[32] = {};
  // Without a precision, to_chars writes the fewest digits that read back as the same double, at
  // most 24 characters. It adds no terminating zero, so the string is built from the range up to
  // end.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace ads
