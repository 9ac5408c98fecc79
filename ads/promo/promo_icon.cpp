/*
 * Supplies the icon's separate rotation counter, log texts and registration, so icons and banners
 * step through the games independently.
 */
#include "ads/promo/promo_icon.h"

namespace ads {

double PromoIcon::pickGame = 0.0;

const PromoWidget::Lines& PromoIcon::lines() const {
  static const Lines kLines{"ICON ERROR: ", "ICON name matched", true};
  return kLines;
}

void PromoIcon::registerType(engine::TypeRegistry& registry) {
  registerThumbWidget<PromoIcon>(registry, "PromoIcon", "gameName", &PromoIcon::gameName);
}

}  // namespace ads
