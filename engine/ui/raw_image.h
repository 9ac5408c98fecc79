#pragma once
// A raw image: a whole texture (or part of it) over its rectangle, e.g. a picture fetched from
// the network at run time and decoded into RGBA pixels.

#include "engine/core/asset_ref.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

#include <cstdint>
#include <vector>

namespace engine {
class TypeRegistry;
}

namespace engine::ui {

class RawImage : public Graphic {
 public:
  /// Registers the type with its fields and methods.
  static void registerType(TypeRegistry& r);
  AssetRef<Texture> texture;
  /// The part of the texture shown: u0, v0, u1, v1 with v0 at the top of the picture.
  Vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};

  void setTexture(std::shared_ptr<Texture> t, std::string name = {});
  /// Shows width*height straight RGBA pixels, top row first. Returns false (after logging) and
  /// keeps the old picture when the sizes do not match.
  bool setPixels(int width, int height, std::vector<std::uint8_t> rgba);
};

}  // namespace engine::ui
