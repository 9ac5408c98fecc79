/*
 * Gives the banner its own rotation counter, log texts and type registration; fetching, picking
 * and showing come from the base classes.
 */
#include "ads/promo/promo_banner.h"

namespace ads {

double PromoBanner::pickGame = 0.0;

const PromoWidget::Lines& PromoBanner::lines() const {
  static const Lines kLines{"Dorvo icon ERROR: ", "dorvo icon name matched", true};
  return kLines;
}

void PromoBanner::registerType(engine::TypeRegistry& registry) {
  registerThumbWidget<PromoBanner>(registry, "PromoBanner", "bannerText", &PromoBanner::bannerText);
}

}  // namespace ads
