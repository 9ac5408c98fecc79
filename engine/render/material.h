#pragma once
// Surface materials: a base colour, an optional texture, emission and a shading model.

#include "engine/core/math.h"
#include "engine/render/texture.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

enum class Shading {
  Lit,          ///< sun, shadow, ambient and fog
  Unlit,        ///< colour and texture as they are (markers, sky props); still fogged
  Water,        ///< moving ripples, sky reflection, slightly see-through
  Transparent,  ///< lit, blended by the colour's alpha, drawn after opaque things
};

class Material {
 public:
  std::string name;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  std::shared_ptr<Texture> texture;   ///< multiplied with the colour; none: plain colour
  Vec2 tiling{1.0f, 1.0f};
  Color emission{0.0f, 0.0f, 0.0f, 1.0f};  ///< added after lighting (lamps, fire, markers)
  Shading shading = Shading::Lit;
  float specular = 0.15f;              ///< strength of the sun's highlight
  bool doubleSided = false;

  bool blended() const { return shading == Shading::Water || shading == Shading::Transparent || color.a < 0.999f; }
};

/// A material of a single colour.
std::shared_ptr<Material> makeColorMaterial(const Color& c, Shading shading = Shading::Lit, std::string name = {});

/// A material by scene-data name, shared: one of the palette ("asphalt", "cracked_asphalt",
/// "road", "concrete", "grass", "sand", "dirt", "water", "steel", "wood", "marker", "slot",
/// "patch", "yellow", "red", ...) or a hex colour "#rrggbb" / "#rrggbbaa", optionally followed by
/// a tiling of its texture ("grass*40", "asphalt*2x8") and by ":unlit", ":emissive",
/// ":transparent" or ":double". nullptr (after logging) for a name it does not know.
std::shared_ptr<Material> builtinMaterial(std::string_view name);

/// Parses "#rrggbb" / "#rrggbbaa"; false when it is not one.
bool parseHexColor(std::string_view text, Color& out);

/// Textures by name, shared: assets/textures/<name>.png where it exists (the ground textures
/// drawn by tools/models/textures.py: "asphalt", "asphalt_cracked", "grass", "concrete", "dirt",
/// "water"), else generated and seeded so they look the same on every run ("sand", "particle",
/// "checker", "white", and the ground names too); nullptr if unknown. Ground textures repeat.
std::shared_ptr<Texture> builtinTexture(std::string_view name);

}  // namespace engine
