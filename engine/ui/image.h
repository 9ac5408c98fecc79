#pragma once
// An image: a sprite (or a flat colour when none) stretched, 9-sliced or partly filled over its
// rectangle. Filled images show `fillAmount` (0..1) of themselves, cut by `fillMethod` from
// `fillOrigin`: a progress bar or a countdown ring.

#include "engine/core/asset_ref.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace engine {
class TypeRegistry;
}

namespace engine::ui {

enum class ImageType { Simple, Sliced, Filled };
/// Horizontal: origin 0 left, 1 right. Vertical: 0 bottom, 1 top.
/// Radial360: 0 top, 1 right, 2 bottom, 3 left, clockwise or not.
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  /// Registers the type with its fields and methods.
  static void registerType(TypeRegistry& r);
  AssetRef<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  /// Fraction shown by a filled image, kept in [0, 1].
  float fillAmount = 1.0f;
  std::int32_t fillOrigin = 0;
  bool fillClockwise = true;

  void setFillAmount(float f);
  void setSprite(std::shared_ptr<Sprite> s, std::string name = {});
};

}  // namespace engine::ui
