#pragma once
// A promotion icon with the game's name: like the banner, with a rotation of its own.

#include "ads/promo/promo_widget.h"
#include "engine/core/object.h"

namespace engine {
class TypeRegistry;
}

namespace ads {

class PromoIcon : public PromoThumbWidget {
 public:
  engine::Ref<engine::ui::Text> gameName;
  /// Rotation counter shared by every PromoIcon; never reset while the process runs.
  static double pickGame;

  static void registerType(engine::TypeRegistry& registry);

 protected:
  double& counter() override { return pickGame; }
  const Lines& lines() const override;
  engine::ui::Text* titleText() const override { return gameName.get(); }
};

}  // namespace ads
