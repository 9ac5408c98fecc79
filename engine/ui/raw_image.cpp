#include "engine/ui/raw_image.h"

#include "engine/core/type_registry.h"

namespace engine::ui {

void RawImage::setTexture(std::shared_ptr<Texture> t, std::string name) {
  if (name.empty() && t) name = t->name();
  texture = AssetRef<Texture>(std::move(name), std::move(t));
}

bool RawImage::setPixels(int width, int height, std::vector<std::uint8_t> rgba) {
  auto t = Texture::fromRgba(width, height, std::move(rgba), texture.name);
  if (!t) return false;
  // A fresh texture rather than new pixels in the old one: the old one may be shared by others.
  texture.object = std::move(t);
  return true;
}

void RawImage::registerType(TypeRegistry& r) {
  auto b = r.add<RawImage>("RawImage");
  Graphic::registerFields(b);
  b.field("texture", &RawImage::texture).field("uvRect", &RawImage::uvRect);
}

}  // namespace engine::ui
