/*
 * Passes one registry to each ad type's own registerType; a type added to this group needs that
 * static function and a call here.
 */
#include "ads/promo/register_feed_types.h"

#include "ads/promo/cross_promo.h"
#include "ads/promo/promo_banner.h"
#include "ads/promo/promo_icon.h"
#include "ads/promo/tellar_server_ads.h"
#include "ads/promo/test_promo.h"

namespace ads {

void registerFeedTypes(engine::TypeRegistry& registry) {
  TellarServerAds::registerType(registry);
  CrossPromo::registerType(registry);
  PromoBanner::registerType(registry);
  PromoIcon::registerType(registry);
  TestPromo::registerType(registry);
  ShowFb::registerType(registry);
}

}  // namespace ads
