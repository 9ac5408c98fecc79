/*
 * Holds the application's state and tells the platform about changes through optional hooks. Each
 * setter stores the new value before calling its hook, so the state is right even when no hook is
 * set. The busy calls report only real changes, while URLs are checked before the opener receives
 * them.
 */
#include "engine/platform/app_services.h"

#include "engine/core/log.h"
#include "engine/platform/settings.h"

namespace engine {

AppInfo appInfoFromSettings(const Settings& settings) {
  AppInfo info;
  info.productName = settings.getString("app.product_name");
  info.bundleId = settings.getString("app.bundle_id");
  const std::string& platform = settings.getString("app.platform");
  // Any other text, including different capitals, gives Other; likewise any build type but
  // "release" counts as Development. The headless flag and seed keep their defaults here.
  info.platform = platform == "android" ? RuntimePlatform::Android
                  : platform == "ios"   ? RuntimePlatform::IOS
                                        : RuntimePlatform::Other;
  info.buildType = settings.getString("app.build_type") == "release" ? BuildType::Release : BuildType::Development;
  return info;
}

// Replacing a null opener here lets openUrl call it without a check.
AppServices::AppServices(AppInfo info, std::unique_ptr<UrlOpener> opener)
    : info_(std::move(info)), opener_(opener ? std::move(opener) : std::make_unique<LoggingUrlOpener>()) {}

void AppServices::setSleepTimeout(int seconds) {
  sleepTimeout_ = seconds;
  if (sleepHook_) sleepHook_(sleepTimeout_);
}

void AppServices::setBusyStyle(BusyStyle style) {
  if (busy_.style == style) return;
  busy_.style = style;
  // A style changed while hidden is only remembered; the next startBusy passes it on.
  if (busy_.shown && busyHook_) busyHook_(busy_);
}

void AppServices::startBusy() {
  // Calls are not counted: one stopBusy ends the indicator however often it was started.
  if (busy_.shown) return;
  busy_.shown = true;
  if (busyHook_) busyHook_(busy_);
}

void AppServices::stopBusy() {
  if (!busy_.shown) return;
  busy_.shown = false;
  if (busyHook_) busyHook_(busy_);
}

void AppServices::quit() {
  quit_ = true;
  if (quitHook_) quitHook_();
}

bool AppServices::openUrl(std::string_view url) {
  const UrlVerdict verdict = checkUrl(url);
  if (verdict != UrlVerdict::Ok) {
    Log::error("open url refused ({}): {}", describe(verdict), printableUrl(url));
    return false;
  }
  return opener_->open(std::string(url));
}

AppServices& appServicesOf(World& world) {
  if (AppServices* app = world.get<AppServices>()) return *app;
  // Built on first use and shared by all worlds without services, so state set through one is seen
  // by the others.
  static AppServices headless(AppInfo{.headless = true}, nullptr);
  return headless;
}

void AppServices::debugLog(std::string_view text) { Log::info(text); }
void AppServices::debugLogError(std::string_view text) { Log::error(text); }

}  // namespace engine
