/*
 * Supplies what sets the banner apart within the fetch, pick and show sequence of
 * PromoThumbWidget: its rotation counter, its log texts and its registered names.
 */
#include "ads/promo/promo_banner.h"

#include "engine/core/type_registry.h"

namespace ads {

// Zero makes the first parse pick game 1.
double PromoBanner::pickGame = 0.0;

const PromoWidget::Lines& PromoBanner::lines() const {
  // The closing true makes ProcessGames log the picture's URL before it is fetched.
  static const Lines kLines{"Dorvo icon ERROR: ", "dorvo icon name matched", true};
  return kLines;
}

void PromoBanner::registerType(engine::TypeRegistry& registry) {
  registry.add<PromoBanner>("PromoBanner")
      .field("bannerText", &PromoBanner::bannerText)
      .field<std::string>("crossPromoXMLUrlIOS", &PromoBanner::crossPromoXMLUrlIOS)
      .field<std::string>("crossPromoXMLUrlWeb", &PromoBanner::crossPromoXMLUrlWeb)
      .field<std::string>("crossPromoXMLUrlAndroid", &PromoBanner::crossPromoXMLUrlAndroid)
      .field("promoImage", &PromoBanner::promoImage)
      .method("goPromoGame", &PromoBanner::goPromoGame)
      .method("setThumb", &PromoBanner::setThumb);
}

}  // namespace ads
