#pragma once
// What the ad switch and the promotion widgets need from the platform: which platform runs,
// and the maker's content endpoints (settings); identity and page opening are the ad layer's
// (ads/ad_environment.h). Read from the world's AppServices and Settings; a world without them
// (a bare test world) gets the built-in defaults.

#include "ads/promo/feed_reader.h"
#include "engine/core/routine.h"

#include <optional>
#include <string>

namespace engine {
class World;
}

namespace ads {

enum class RunningPlatform { Android, IOS, Other };
enum class ContentEndpoint { Feed, AdSwitch };

inline constexpr const char* kFeedPathGoogle = "/Int_Feat_Google.xml";
inline constexpr const char* kFeedPathApple = "/Int_Feat_Apple.xml";
inline constexpr const char* kAdSwitchPath = "/Ads_iOS.xml";

RunningPlatform runningPlatform(engine::World& world);
/// Scheme, host and port of an endpoint, without a trailing slash.
std::string contentEndpoint(engine::World& world, ContentEndpoint which);

/// The URL of a platform: Android, iOS, or any other.
inline const std::string& urlForPlatform(RunningPlatform p, const std::string& android, const std::string& ios,
                                         const std::string& other) {
  return p == RunningPlatform::Android ? android : p == RunningPlatform::IOS ? ios : other;
}

/// Fetches and parses one of the maker's game-list documents; `*out` holds it when it arrived
/// and parsed. A failed fetch logs `fetchError` followed by the error; a document that does not
/// parse logs `unreadable`, ": " and the reason.
engine::Routine fetchFeedDocument(engine::World& world, std::string url, std::string fetchError, std::string unreadable,
                                  std::optional<FeedDocument>* out);

}  // namespace ads
