/*
 * Sets an image's fill and sprite from code and lists the fields the type registry can reach by
 * name.
 */
#include "engine/ui/image.h"

#include "engine/core/type_registry.h"

#include <algorithm>

namespace engine::ui {

void Image::setFillAmount(float f) { fillAmount = std::clamp(f, 0.0f, 1.0f); }

void Image::setSprite(std::shared_ptr<Sprite> s, std::string name) {
  // The name has to be taken from the sprite before the next line moves the pointer away; a name
  // passed in wins.
  if (name.empty() && s) name = s->name;
  sprite = AssetRef<Sprite>(std::move(name), std::move(s));
}

void Image::registerType(TypeRegistry& r) {
  auto b = r.add<Image>("Image");
  Graphic::registerFields(b);
  b.field("sprite", &Image::sprite)
      .field("type", &Image::type)
      .field("fillMethod", &Image::fillMethod)
      .field("fillAmount", &Image::fillAmount)
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillClockwise", &Image::fillClockwise);
}

}  // namespace engine::ui
