/*
 * Makes the ad layer's enum, record and behaviours known to the engine's type registry under fixed
 * names, handing over to each class for its own fields.
 */
#include "ads/ad_types.h"

#include "ads/ad_network.h"
#include "ads/ad_overlay.h"
#include "ads/analytics_screen.h"
#include "ads/tellar_sdk.h"
#include "engine/core/type_registry.h"

namespace ads {

void registerAdTypes(engine::TypeRegistry& registry) {
  // The list is written by hand, so a network added to the enum needs an entry here as well.
  registry.addEnum<AdNetwork>("AdNetwork", {
                                               {"VidraInterstitial", AdNetwork::VidraInterstitial},
                                               {"RewardedVideo", AdNetwork::RewardedVideo},
                                               {"AdmobInterstitial", AdNetwork::AdmobInterstitial},
                                               {"ApplovinInterstitial", AdNetwork::ApplovinInterstitial},
                                               {"FacebookInterstitial", AdNetwork::FacebookInterstitial},
                                           });
  // The strings are the names data refers to: renaming a member leaves them valid, while changing
  // a string breaks data that uses the old one.
  registry.addRecord<AdSequence>("AdSequence")
      .field("count", &AdSequence::count)
      .field("adSequence", &AdSequence::adSequence)
      .field("failOver", &AdSequence::failOver)
      .field("skipFirst", &AdSequence::skipFirst)
      .field("isFirst", &AdSequence::isFirst);
  TellarSdk::registerType(registry);
  AdOverlay::registerType(registry);
  AdLayerScene::registerType(registry);
  AnalyticsScreen::registerType(registry);
}

}  // namespace ads
