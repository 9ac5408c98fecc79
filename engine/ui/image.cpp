/*
 * Clamps an image's fill to 0..1 and names its sprite reference after the sprite when no name is
 * given.
 */
#include "engine/ui/image.h"

#include <algorithm>

namespace engine::ui {

void Image::setFillAmount(float f) { fillAmount = std::clamp(f, 0.0f, 1.0f); }

void Image::setSprite(std::shared_ptr<Sprite> s, std::string name) {
  if (name.empty() && s) name = s->name;
  sprite = AssetRef<Sprite>(std::move(name), std::move(s));
}

}  // namespace engine::ui
