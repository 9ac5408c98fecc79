#pragma once
// What the ad switch and the promotion widgets need from the platform: which platform runs,
// this app's bundle identifier, the maker's content endpoint, and opening a link in the
// system browser. One seam, so the widgets stay testable without a window or a browser.
//
// A world may provide a PromoEnvironment (tests, tools); otherwise the defaults below apply.

#include <functional>
#include <string>

namespace engine {
class World;
}

namespace ads {

enum class RunningPlatform { Android, IOS, Other };

/// Overrides for one world: world.provide(environment).
struct PromoEnvironment {
  RunningPlatform platform = RunningPlatform::Other;
  std::string bundleIdentifier = "org.rebuildcity.game";
  /// Scheme, host and port of the maker's content endpoint, without a trailing slash.
  std::string contentEndpoint = "http://127.0.0.1:8080";
  /// Opens a checked web link; unset means the platform's browser.
  std::function<void(const std::string&)> openUrl;
};

inline constexpr const char* kDefaultContentEndpoint = "http://127.0.0.1:8080";
inline constexpr const char* kFeedPathGoogle = "/Int_Feat_Google.xml";
inline constexpr const char* kFeedPathApple = "/Int_Feat_Apple.xml";
inline constexpr const char* kAdSwitchPath = "/Ads_iOS.xml";

RunningPlatform runningPlatform(engine::World& world);
std::string bundleIdentifier(engine::World& world);
std::string contentEndpoint(engine::World& world);

/// Opens a link from a feed in the system browser, only if it is an http or https URL (never
/// through a shell); anything else is refused and logged. Returns whether it was opened.
bool openWebLink(engine::World& world, const std::string& url);

/// The URL of a platform: Android, iOS, or any other.
inline const std::string& urlForPlatform(RunningPlatform p, const std::string& android, const std::string& ios,
                                         const std::string& other) {
  return p == RunningPlatform::Android ? android : p == RunningPlatform::IOS ? ios : other;
}

/// A number the way the rotation logs print it: shortest decimal form (1 is "1").
std::string shortestDecimal(double value);

}  // namespace ads
