#pragma once
// A promotion banner: the picked game's picture and title, shown as soon as the picture has
// arrived; tapping it opens the game's link and moves on to the next game.

#include "ads/promo/promo_widget.h"
#include "engine/core/object.h"

namespace engine {
class TypeRegistry;
}

namespace ads {

class PromoBanner : public PromoThumbWidget {
 public:
  engine::Ref<engine::ui::Text> bannerText;
  /// Rotation counter shared by every PromoBanner; never reset while the process runs.
  static double pickGame;

  static void registerType(engine::TypeRegistry& registry);

 protected:
  double& counter() override { return pickGame; }
  const Lines& lines() const override;
  engine::ui::Text* titleText() const override { return bannerText.get(); }
};

}  // namespace ads
