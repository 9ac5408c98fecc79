#pragma once
// Application services: what the game asks of the device it runs on. The screen-sleep timeout,
// the busy indicator, the running platform and build type, the bundle identifier and product
// name, quitting, opening a page in the browser, and the debug log.
//
// The running game finds them through world.get<engine::AppServices>(). The window module shows
// what needs showing (the busy indicator, the sleep timeout) through the hooks; without a window
// the services keep their state and nobody draws it.

#include "engine/core/world.h"
#include "engine/platform/url_opener.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Settings;

enum class RuntimePlatform { Android, IOS, Other };
enum class BuildType { Development, Release };
enum class BusyStyle { Large, Small };

/// Who the game is and where it runs; filled from settings at start-up.
struct AppInfo {
  std::string productName = "Rebuild City";
  std::string bundleId = "org.rebuildcity.game";
  RuntimePlatform platform = RuntimePlatform::Other;
  BuildType buildType = BuildType::Development;
  bool headless = false;       ///< no window and no sound device
  std::uint64_t seed = 0;      ///< the run's random seed (--seed)
};

/// Reads app.product_name, app.bundle_id, app.platform and app.build_type.
AppInfo appInfoFromSettings(const Settings& settings);

class AppServices {
 public:
  /// The screen never dims while the game runs.
  static constexpr int kNeverSleep = -1;
  /// The device's own screen-sleep setting applies.
  static constexpr int kSystemSleep = -2;

  struct BusyState {
    bool shown = false;
    BusyStyle style = BusyStyle::Large;
  };

  /// Opens pages with `opener`; a null opener logs them instead (headless runs).
  AppServices(AppInfo info, std::unique_ptr<UrlOpener> opener);

  // --- identity -------------------------------------------------------------------------
  const std::string& productName() const { return info_.productName; }
  const std::string& bundleId() const { return info_.bundleId; }
  RuntimePlatform platform() const { return info_.platform; }
  BuildType buildType() const { return info_.buildType; }
  bool isDebugBuild() const { return info_.buildType == BuildType::Development; }
  bool headless() const { return info_.headless; }
  std::uint64_t randomSeed() const { return info_.seed; }

  // --- screen sleep ---------------------------------------------------------------------
  /// Seconds of no touch before the screen dims, or kNeverSleep / kSystemSleep.
  void setSleepTimeout(int seconds);
  int sleepTimeout() const { return sleepTimeout_; }
  void setSleepTimeoutHook(std::function<void(int)> hook) { sleepHook_ = std::move(hook); }

  // --- busy indicator -------------------------------------------------------------------
  /// The style the next startBusy shows (and the one shown, if it is up).
  void setBusyStyle(BusyStyle style);
  void startBusy();
  /// The platform ends the indicator when a scene load replaces the scene (AppServicesSystem);
  /// the game never needs to call this.
  void stopBusy();
  const BusyState& busy() const { return busy_; }
  /// Called whenever the indicator appears, disappears or changes style.
  void setBusyHook(std::function<void(const BusyState&)> hook) { busyHook_ = std::move(hook); }

  // --- quit -----------------------------------------------------------------------------
  /// Asks the application to end after the current frame; the store is committed on the way out.
  void quit();
  bool quitRequested() const { return quit_; }
  void setQuitHook(std::function<void()> hook) { quitHook_ = std::move(hook); }

  // --- browser --------------------------------------------------------------------------
  /// Opens an http or https page in the browser (logged instead when headless). Any other URL
  /// is refused with one error line; returns whether the page was handed on.
  bool openUrl(std::string_view url);

  // --- debug log ------------------------------------------------------------------------
  static void debugLog(std::string_view text);
  static void debugLogError(std::string_view text);

 private:
  AppInfo info_;
  std::unique_ptr<UrlOpener> opener_;
  int sleepTimeout_ = kSystemSleep;
  BusyState busy_;
  bool quit_ = false;
  std::function<void(int)> sleepHook_;
  std::function<void(const BusyState&)> busyHook_;
  std::function<void()> quitHook_;
};

/// The world's services; a world without them (tests, tools) gets one headless set with the
/// built-in identity, which logs pages instead of opening them.
AppServices& appServicesOf(World& world);

/// Takes the services' part in the frame: a scene load ends the busy indicator.
class AppServicesSystem final : public System {
 public:
  explicit AppServicesSystem(AppServices& services) : services_(services) {}
  void sceneUnloading(World&) override { services_.stopBusy(); }

 private:
  AppServices& services_;
};

}  // namespace engine
