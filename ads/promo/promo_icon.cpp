/*
 * Gives the icon a counter and log texts of its own on top of PromoThumbWidget, so icons and
 * banners step through the feed independently.
 */
#include "ads/promo/promo_icon.h"

#include "engine/core/type_registry.h"

namespace ads {

double PromoIcon::pickGame = 0.0;

const PromoWidget::Lines& PromoIcon::lines() const {
  static const Lines kLines{"ICON ERROR: ", "ICON name matched", true};
  return kLines;
}

void PromoIcon::registerType(engine::TypeRegistry& registry) {
  // The URL fields are inherited, so their member pointers belong to PromoWidget, and std::string
  // is spelled out for them.
  registry.add<PromoIcon>("PromoIcon")
      .field("gameName", &PromoIcon::gameName)
      .field<std::string>("crossPromoXMLUrlIOS", &PromoIcon::crossPromoXMLUrlIOS)
      .field<std::string>("crossPromoXMLUrlWeb", &PromoIcon::crossPromoXMLUrlWeb)
      .field<std::string>("crossPromoXMLUrlAndroid", &PromoIcon::crossPromoXMLUrlAndroid)
      .field("promoImage", &PromoIcon::promoImage)
      .method("goPromoGame", &PromoIcon::goPromoGame)
      .method("setThumb", &PromoIcon::setThumb);
}

}  // namespace ads
