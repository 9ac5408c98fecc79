#pragma once
// The remote ad switch: fetches the maker's ad-switch document once per launch and decides,
// from the entry that names this app's bundle identifier, whether ads are enabled for the app.
// Process-wide: the first instance survives scene loads, later ones destroy their own object.

#include "ads/promo/feed_reader.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class TypeRegistry;
}

namespace ads {

class TellarServerAds : public engine::Behaviour {
 public:
  /// The switch: false only when the app's own entry says exactly "false".
  bool adsEnabling = true;
  /// Document URL per platform; an empty one (the default) means the content endpoint
  /// setting followed by "/Ads_iOS.xml".
  std::string crossPromoXMLUrlIOS;
  std::string crossPromoXMLUrlWeb;
  std::string crossPromoXMLUrlAndroid;
  /// Rotation counter of this class; never reset while the process runs.
  static double pickGame;

  /// The live instance; when none is set, found among the loaded scenes and kept across loads.
  static TellarServerAds* Instance(engine::World& world);

  /// Takes the game count from the `count` nodes; false (processing ends) on a bad number.
  bool ProcessGamesCount(const std::vector<FeedNode>& nodes);
  /// Walks the games and decides the switch from this app's entry.
  void ProcessGames(const std::vector<FeedNode>& nodes);

  void awake() override;
  void start() override;

  static void registerType(engine::TypeRegistry& registry);

 private:
  engine::Routine fetchRoutine();

  static engine::Ref<TellarServerAds> _instance;
  std::int32_t id = 0;
  std::string promoText;
  std::string adsValue;
  std::int32_t countAds = 3;
};

}  // namespace ads
