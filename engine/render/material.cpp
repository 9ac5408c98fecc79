/*
 * Turns short text names into materials and textures. builtinMaterial splits a name into a base,
 * an optional tiling after '*' and an optional modifier after ':', then reads the base as a hex
 * colour or looks it up in the palette, whose YAML file is parsed on first use. An entry's texture
 * name goes through builtinTexture, which prefers an image under the assets directory and
 * otherwise draws one from wrapping noise. Textures, and palette materials without a tiling, stay
 * in static maps, so a change made through one returned pointer shows for all its holders. Names
 * that cannot be resolved give null.
 */
#include "engine/render/material.h"

#include "engine/core/log.h"
#include "engine/render/texture.h"

#include <yaml-cpp/yaml.h>

#include <glm/common.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace engine {
namespace {

// -1 marks a character that is not a hex digit; parseHexColor relies on it to reject the whole
// colour.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Color rgb(int r, int g, int b, float a = 1.0f) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
}

// The game's named materials live in assets/materials/palette.yaml; "default" is the engine's own.
struct PaletteEntry {
  Color color{1.0f};
  Shading shading = Shading::Lit;
  std::string texture;
  float tiling = 1.0f;
  Color emission{0.0f, 0.0f, 0.0f, 1.0f};
};

std::optional<Shading> shadingNamed(const std::string& name) {
  if (name == "lit") return Shading::Lit;
  if (name == "unlit") return Shading::Unlit;
  if (name == "transparent") return Shading::Transparent;
  if (name == "water") return Shading::Water;
  return std::nullopt;
}

/// One entry of the palette file; false (with `why`) for a value it cannot take.
bool readEntry(const YAML::Node& node, PaletteEntry& e, std::string& why) {
  if (!node.IsMap()) {
    why = "expected a map of color, shading, texture, tiling, emission";
    return false;
  }
  for (const auto& kv : node) {
    const std::string key = kv.first.Scalar();
    const YAML::Node& v = kv.second;
    if (key == "color" && v.IsSequence() && (v.size() == 3 || v.size() == 4)) {
      // Red, green and blue are integers out of 255 but alpha is already a fraction: [255, 128, 0,
      // 0.5] becomes (1, 0.502, 0, 0.5).
      e.color = rgb(v[0].as<int>(), v[1].as<int>(), v[2].as<int>(), v.size() == 4 ? v[3].as<float>() : 1.0f);
    } else if (key == "emission" && v.IsSequence() && v.size() == 3) {
      // Emission is taken as written, not divided by 255, so it can go above 1.
      e.emission = {v[0].as<float>(), v[1].as<float>(), v[2].as<float>(), 1.0f};
    } else if (key == "shading" && shadingNamed(v.Scalar())) {
      e.shading = *shadingNamed(v.Scalar());
    } else if (key == "texture" && v.IsScalar()) {
      e.texture = v.Scalar();
    } else if (key == "tiling" && v.IsScalar() && v.as<float>() > 0.0f) {
      e.tiling = v.as<float>();
    } else {
      // Reached by an unknown key and also by a known key whose value failed its check above.
      why = "bad " + key;
      return false;
    }
  }
  return true;
}

/// The palette file, read once; a bad entry is logged and left out, the others stay.
const std::map<std::string, PaletteEntry, std::less<>>& palette() {
  static const auto entries = [] {
    std::map<std::string, PaletteEntry, std::less<>> out;
    PaletteEntry grey;
    grey.color = rgb(200, 200, 200);
    // Added before the file is opened, so "default" can be found even when the palette cannot be
    // read.
    out.emplace("default", grey);
    const std::string file = assetsDir() + "/materials/palette.yaml";
    YAML::Node root;
    try {
      root = YAML::LoadFile(file);
    } catch (const YAML::Exception& e) {
      Log::error("materials: cannot read {}: {}", file, e.what());
      return out;
    }
    for (const auto& kv : root) {
      PaletteEntry entry;
      std::string why;
      // as<int>() and as<float>() throw on text that does not convert. Catching inside the loop
      // drops only the entry at hand; one catch around the loop would lose those after it too.
      try {
        if (!readEntry(kv.second, entry, why)) {
          // Mark().line counts from zero, hence the + 1.
          Log::error("materials: {}:{}: {}: {}", file, kv.first.Mark().line + 1, kv.first.Scalar(), why);
          continue;
        }
      } catch (const YAML::Exception&) {
        Log::error("materials: {}:{}: {}: a number is not a number", file, kv.first.Mark().line + 1, kv.first.Scalar());
        continue;
      }
      // Stored only after the whole entry has been read, so a half-filled one never gets in.
      // Assignment lets an entry in the file replace one already there under the same name.
      out[kv.first.Scalar()] = entry;
    }
    return out;
  }();
  return entries;
}

// Value noise on a lattice that wraps every `period` cells, so generated ground textures tile
// without seams.
float valueNoise(std::uint32_t seed, float x, float y, int period) {
  auto h = [seed, period](int ix, int iy) {
    // % keeps the sign of its left side, so the period is added and reduced again: with period 8,
    // -1 becomes 7. Cell 8 becomes 0, which joins the right edge to the left.
    ix = ((ix % period) + period) % period;
    iy = ((iy % period) + period) % period;
    // Unsigned arithmetic on purpose: these products overflow, which wraps for unsigned types but
    // is undefined for signed ones.
    std::uint32_t v = static_cast<std::uint32_t>(ix) * 374761393u + static_cast<std::uint32_t>(iy) * 668265263u + seed * 2246822519u;
    v = (v ^ (v >> 13)) * 1274126177u;
    return static_cast<float>((v ^ (v >> 16)) & 0xFFFFu) / 65535.0f;
  };
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
  // Smoothstep weights have zero slope at both ends, so the lattice lines do not show as creases.
  const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
  const float a = h(ix, iy), b = h(ix + 1, iy), c = h(ix, iy + 1), d = h(ix + 1, iy + 1);
  return glm::mix(glm::mix(a, b, sx), glm::mix(c, d, sx), sy);
}

// A few octaves over the texture; u, v in [0, 1), `cells` lattice cells across at the base octave.
float fbm(std::uint32_t seed, float u, float v, int cells) {
  float sum = 0.0f, amp = 0.5f;
  int period = cells;
  for (int o = 0; o < 4; ++o) {
    sum += amp * valueNoise(seed + static_cast<std::uint32_t>(o), u * static_cast<float>(period),
                            v * static_cast<float>(period), period);
    amp *= 0.5f;
    period *= 2;
  }
  // The weights add up to 0.5 + 0.25 + 0.125 + 0.0625 = 0.9375; dividing by it brings the result
  // back to 0..1.
  return sum / 0.9375f;
}

// Draws one of the known patterns texel by texel, or returns null at the first texel for a name it
// does not know. Fixed seeds make the result the same on each call, which the pixel source set in
// builtinTexture depends on.
std::shared_ptr<Texture> generate(std::string_view name) {
  const int size = name == "particle" ? 64 : 128;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size * 4), 255);
  auto put = [&](int x, int y, float v, float a = 1.0f) {
    const std::size_t i = static_cast<std::size_t>((y * size + x) * 4);
    const auto b = static_cast<std::uint8_t>(glm::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    px[i] = px[i + 1] = px[i + 2] = b;
    px[i + 3] = static_cast<std::uint8_t>(glm::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      const float u = fx / static_cast<float>(size), v = fy / static_cast<float>(size);
      if (name == "asphalt") {
        // Whole coordinates on a lattice as wide as the texture give one independent value per
        // texel, so about 7% of them become lighter specks. The sum can pass 1; put clamps it.
        put(x, y, 0.82f + 0.18f * fbm(11, u, v, 16) + ((valueNoise(12, fx, fy, size) > 0.93f) ? 0.12f : 0.0f));
      } else if (name == "grass") {
        put(x, y, 0.78f + 0.22f * fbm(21, u, v, 8));
      } else if (name == "concrete") {
        put(x, y, 0.88f + 0.12f * fbm(31, u, v, 8));
      } else if (name == "sand") {
        put(x, y, 0.84f + 0.16f * fbm(41, u, v, 32));
      } else if (name == "checker") {
        // Squares of 16 texels, 8 across; an even number keeps the pattern alternating over the
        // seam.
        put(x, y, ((x / 16 + y / 16) % 2) ? 1.0f : 0.6f);
      } else if (name == "particle") {
        const float dx = (fx + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
        const float dy = (fy + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        // Opacity is full at the centre and zero from radius 1 outwards, so the corners, at about
        // 1.41, are clear.
        const float a = glm::clamp(1.0f - r, 0.0f, 1.0f);
        put(x, y, 1.0f, a * a * (3.0f - 2.0f * a));
      } else if (name == "white") {
        put(x, y, 1.0f);
      } else {
        return nullptr;
      }
    }
  }
  auto t = Texture::fromRgba(size, size, std::move(px), std::string(name));
  // Clamping keeps filtering at the edge of the particle from mixing in the opposite side.
  if (t) t->wrap = name == "particle" ? TextureWrap::Clamp : TextureWrap::Repeat;
  return t;
}

// Takes the text only if strtof consumes all of it, so "40m" fails, as do infinity and NaN by the
// range test. `out` may be overwritten even on failure. The copy is needed because a string_view
// need not end in a null.
bool parseNumber(std::string_view text, float& out) {
  if (text.empty() || text.size() > 16) return false;
  const std::string s(text);
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end == s.c_str() + s.size() && out >= 0.01f && out <= 1000.0f;
}

bool parseTiling(std::string_view text, Vec2& out) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) {
    if (!parseNumber(text, out.x)) return false;
    out.y = out.x;
    return true;
  }
  return parseNumber(text.substr(0, x), out.x) && parseNumber(text.substr(x + 1), out.y);
}

}  // namespace

bool parseHexColor(std::string_view text, Color& out) {
  if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return false;
  float ch[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // Walks the digit pairs after '#': "#ff800080" gives 255, 128, 0 and 128 over 255. With six
  // digits the loop stops after blue and alpha stays 1.
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {ch[0], ch[1], ch[2], ch[3]};
  return true;
}

std::shared_ptr<Material> makeColorMaterial(const Color& c, Shading shading, std::string name) {
  auto m = std::make_shared<Material>();
  m->color = c;
  m->shading = shading;
  m->name = std::move(name);
  return m;
}

std::shared_ptr<Texture> builtinTexture(std::string_view name) {
  static std::map<std::string, std::shared_ptr<Texture>, std::less<>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  // The ground textures drawn by tools/models/textures.py, where they are; generated otherwise.
  std::shared_ptr<Texture> t;
  const std::string file = "textures/" + std::string(name) + ".png";
  std::error_code ec;
  // The error_code overload makes a failed lookup count as "no file" instead of throwing.
  if (std::filesystem::is_regular_file(assetsDir() + "/" + file, ec)) {
    t = loadTextureAsset(file);
    if (t) t->wrap = TextureWrap::Repeat;
  }
  if (!t) {
    t = generate(name);
    if (t) {
      // The lambda owns a copy of the name, since the view's characters may be gone by the time it
      // is called.
      t->setPixelSource([n = std::string(name)]() -> std::vector<std::uint8_t> {
        auto again = generate(n);
        return again ? again->pixels() : std::vector<std::uint8_t>{};
      });
    }
  }
  // A failure is not remembered, so a later request for the same name tries again.
  if (t) cache.emplace(std::string(name), t);
  return t;
}

// "grass*40:unlit" splits at the colon first, then at the star: base "grass", tiling 40 by 40,
// modifier "unlit". Only one modifier fits; "a:unlit:double" is refused, as the rest after the
// first colon is one word.
std::shared_ptr<Material> builtinMaterial(std::string_view name) {
  static std::map<std::string, std::shared_ptr<Material>, std::less<>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;

  std::string_view base = name, modifier;
  if (const auto colon = name.find(':'); colon != std::string_view::npos) {
    base = name.substr(0, colon);
    modifier = name.substr(colon + 1);
  }
  // "grass*40" or "asphalt*2x8": the palette material with its texture repeated that often.
  Vec2 tiling{0.0f};
  if (const auto star = base.find('*'); star != std::string_view::npos) {
    if (!parseTiling(base.substr(star + 1), tiling)) {
      Log::error("material \"" + std::string(name) + "\": a tiling after '*' is N or NxM (0.01 to 1000)");
      return nullptr;
    }
    base = base.substr(0, star);
  }
  std::shared_ptr<Material> m;
  Color c;
  const bool colour = parseHexColor(base, c);
  if (colour) {
    m = makeColorMaterial(c, c.a < 0.999f ? Shading::Transparent : Shading::Lit);
  } else {
    if (const auto it = palette().find(base); it != palette().end()) {
      const PaletteEntry& e = it->second;
      m = makeColorMaterial(e.color, e.shading);
      if (!e.texture.empty()) m->texture = builtinTexture(e.texture);
      m->tiling = {e.tiling, e.tiling};
      m->emission = e.emission;
    }
  }
  if (!m) {
    Log::error("unknown material \"{}\"", name);
    return nullptr;
  }
  // Applied after the palette entry's values, so what the name asks for wins over the file. The
  // modifier follows for the same reason: "#ff000080:unlit" ends up Unlit, not Transparent.
  if (tiling.x > 0.0f) m->tiling = tiling;
  if (modifier == "unlit") m->shading = Shading::Unlit;
  else if (modifier == "transparent") m->shading = Shading::Transparent;
  else if (modifier == "emissive") m->emission = m->color;
  else if (modifier == "double") m->doubleSided = true;
  else if (!modifier.empty()) {
    Log::error("unknown material modifier \"{}\" in \"{}\"", modifier, name);
    return nullptr;
  }
  m->name = std::string(name);
  // Only the palette's own names are kept here (a bounded set the code itself asks for); a
  // colour or a tiling is made anew, and scenes share theirs through the asset loaders' cache.
  if (!colour && tiling.x <= 0.0f) cache.emplace(std::string(name), m);
  return m;
}

}  // namespace engine
