#include "engine/render/material.h"

#include "engine/core/log.h"

#include <glm/common.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace engine {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Color rgb(int r, int g, int b, float a = 1.0f) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
}

// A warm, readable palette: roads darker than patches, slots and markers bright and saturated.
struct PaletteEntry {
  const char* name;
  Color color;
  Shading shading;
  const char* texture;
  float tiling;
  Color emission;
};

const PaletteEntry kPalette[] = {
    {"default", rgb(200, 200, 200), Shading::Lit, nullptr, 1.0f, {0, 0, 0, 1}},
    {"asphalt", rgb(92, 94, 100), Shading::Lit, "asphalt", 1.0f, {0, 0, 0, 1}},
    {"road", rgb(92, 94, 100), Shading::Lit, "asphalt", 1.0f, {0, 0, 0, 1}},
    {"patch", rgb(150, 112, 78), Shading::Lit, "sand", 1.0f, {0, 0, 0, 1}},
    {"concrete", rgb(196, 190, 178), Shading::Lit, "concrete", 1.0f, {0, 0, 0, 1}},
    {"grass", rgb(118, 158, 86), Shading::Lit, "grass", 8.0f, {0, 0, 0, 1}},
    {"sand", rgb(224, 196, 140), Shading::Lit, "sand", 4.0f, {0, 0, 0, 1}},
    {"dirt", rgb(150, 118, 84), Shading::Lit, "dirt", 4.0f, {0, 0, 0, 1}},
    {"cracked_asphalt", rgb(92, 94, 100), Shading::Lit, "asphalt_cracked", 1.0f, {0, 0, 0, 1}},
    {"water", rgb(48, 132, 170, 0.85f), Shading::Water, "water", 1.0f, {0, 0, 0, 1}},
    {"steel", rgb(150, 158, 168), Shading::Lit, nullptr, 1.0f, {0, 0, 0, 1}},
    {"rust", rgb(160, 88, 56), Shading::Lit, nullptr, 1.0f, {0, 0, 0, 1}},
    {"wood", rgb(160, 112, 70), Shading::Lit, nullptr, 1.0f, {0, 0, 0, 1}},
    {"glass", rgb(170, 210, 230, 0.5f), Shading::Transparent, nullptr, 1.0f, {0, 0, 0, 1}},
    {"tyre", rgb(40, 40, 44), Shading::Lit, nullptr, 1.0f, {0, 0, 0, 1}},
    {"marker", rgb(60, 220, 120, 0.6f), Shading::Unlit, nullptr, 1.0f, {0, 0, 0, 1}},
    {"slot", rgb(255, 200, 40, 0.65f), Shading::Unlit, nullptr, 1.0f, {0, 0, 0, 1}},
    {"yellow", rgb(246, 190, 40), Shading::Lit, nullptr, 1.0f, {0, 0, 0, 1}},
    {"orange", rgb(240, 130, 40), Shading::Lit, nullptr, 1.0f, {0, 0, 0, 1}},
    {"red", rgb(210, 60, 50), Shading::Lit, nullptr, 1.0f, {0, 0, 0, 1}},
    {"blue", rgb(60, 110, 200), Shading::Lit, nullptr, 1.0f, {0, 0, 0, 1}},
    {"green", rgb(70, 160, 80), Shading::Lit, nullptr, 1.0f, {0, 0, 0, 1}},
    {"white", rgb(240, 240, 236), Shading::Lit, nullptr, 1.0f, {0, 0, 0, 1}},
    {"black", rgb(30, 30, 32), Shading::Lit, nullptr, 1.0f, {0, 0, 0, 1}},
    {"fire", rgb(255, 150, 40), Shading::Unlit, nullptr, 1.0f, {1.0f, 0.5f, 0.1f, 1}},
    {"lamp", rgb(255, 240, 200), Shading::Lit, nullptr, 1.0f, {1.0f, 0.9f, 0.6f, 1}},
};

// Value noise on a lattice that wraps every `period` cells, so generated ground textures tile
// without seams.
float valueNoise(std::uint32_t seed, float x, float y, int period) {
  auto h = [seed, period](int ix, int iy) {
    ix = ((ix % period) + period) % period;
    iy = ((iy % period) + period) % period;
    std::uint32_t v = static_cast<std::uint32_t>(ix) * 374761393u + static_cast<std::uint32_t>(iy) * 668265263u + seed * 2246822519u;
    v = (v ^ (v >> 13)) * 1274126177u;
    return static_cast<float>((v ^ (v >> 16)) & 0xFFFFu) / 65535.0f;
  };
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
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
  return sum / 0.9375f;
}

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
        put(x, y, 0.82f + 0.18f * fbm(11, u, v, 16) + ((valueNoise(12, fx, fy, size) > 0.93f) ? 0.12f : 0.0f));
      } else if (name == "grass") {
        put(x, y, 0.78f + 0.22f * fbm(21, u, v, 8));
      } else if (name == "concrete") {
        put(x, y, 0.88f + 0.12f * fbm(31, u, v, 8));
      } else if (name == "sand") {
        put(x, y, 0.84f + 0.16f * fbm(41, u, v, 32));
      } else if (name == "checker") {
        put(x, y, ((x / 16 + y / 16) % 2) ? 1.0f : 0.6f);
      } else if (name == "particle") {
        const float dx = (fx + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
        const float dy = (fy + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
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
  if (t) t->wrap = name == "particle" ? TextureWrap::Clamp : TextureWrap::Repeat;
  return t;
}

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
  if (std::filesystem::is_regular_file(assetsDir() + "/" + file, ec)) {
    t = loadTextureAsset(file);
    if (t) t->wrap = TextureWrap::Repeat;
  }
  if (!t) t = generate(name);
  if (t) cache.emplace(std::string(name), t);
  return t;
}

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
    for (const PaletteEntry& e : kPalette) {
      if (base != e.name) continue;
      m = makeColorMaterial(e.color, e.shading);
      if (e.texture) m->texture = builtinTexture(e.texture);
      m->tiling = {e.tiling, e.tiling};
      m->emission = e.emission;
      break;
    }
  }
  if (!m) {
    Log::error("unknown material \"{}\"", name);
    return nullptr;
  }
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
