/*
 * Holds pictures as RGBA bytes, and loads and caches the ones read from files. A texture's pixels
 * are either in memory, still packed in the PNG it was made from, or to be made again by its
 * source function; pixels() turns the last two into the first when somebody asks. Width and height
 * are known before any decoding, and every later decode is held to them. Loading by path goes
 * through two caches, sprites on top of textures, whose entries stay until dropUnusedTextureAssets
 * finds nobody else using them.
 */
#include "engine/render/texture.h"

#include "engine/core/regular_file.h"
#include "engine/platform/paths.h"

#include "engine/core/log.h"
#include "engine/image/png_decoder.h"
#include "engine/render/render_impl.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <map>

namespace engine {

std::shared_ptr<Texture> Texture::fromRgba(int width, int height, std::vector<std::uint8_t> rgba, std::string name) {
  auto t = std::make_shared<Texture>();
  t->name_ = std::move(name);
  if (!t->setPixels(width, height, std::move(rgba))) return nullptr;
  return t;
}

std::shared_ptr<Texture> Texture::solid(const Color& c) {
  // Clamps to 0..1, then rounds to the nearest byte: 0.5 becomes 0.5 * 255 + 0.5 = 128, and 1.0
  // becomes 255.5, which the cast cuts to 255.
  auto byte = [](float v) { return static_cast<std::uint8_t>((v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v) * 255.0f + 0.5f); };
  return fromRgba(1, 1, {byte(c.r), byte(c.g), byte(c.b), byte(c.a)});
}

// Needs exactly four bytes per pixel, so a 2x2 image takes 16. All checks come before the first
// assignment: a refused image leaves the old picture and its revision as they were.
bool Texture::setPixels(int width, int height, std::vector<std::uint8_t> rgba) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u) {
    Log::error("texture \"{}\": {} bytes do not make a {}x{} RGBA image", name_, rgba.size(), width, height);
    return false;
  }
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  // The old ways of getting pixels go with the old picture. A PNG left here would be decoded over
  // the new pixels by pixels(), and a source left here would let releasePixels() drop them and
  // bring the old picture back.
  png_.reset();
  source_ = nullptr;
  ++revision_;
  return true;
}

namespace {
// The game's own pictures go through the same bounded decoder as downloaded ones, with room
// for large textures.
PngLimits gamePictureLimits() {
  PngLimits limits;
  limits.maxWidth = 8192;
  limits.maxHeight = 8192;
  return limits;
}
}  // namespace

// Only checks the PNG and takes its size; the bytes are kept packed until pixels() is first
// called. Damage that the check does not notice therefore shows up later, in decode().
std::shared_ptr<Texture> Texture::fromPngFile(std::vector<std::uint8_t> png, std::string name) {
  const PngCheck check = checkPng(png.data(), png.size(), gamePictureLimits());
  if (!check.error.empty()) {
    Log::error("texture \"{}\": not a PNG ({})", name, check.error);
    return nullptr;
  }
  auto t = std::make_shared<Texture>();
  t->name_ = std::move(name);
  t->width_ = check.width;
  t->height_ = check.height;
  t->png_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(png));
  return t;
}

// Runs at most once per PNG: png_ is emptied before decoding, while the local pointer keeps the
// bytes alive, so a file that fails is not tried again on each call. It is const because pixels()
// calls it on demand, and it needs png_ to be set.
void Texture::decode() const {
  const std::shared_ptr<const std::vector<std::uint8_t>> png = std::move(png_);
  png_.reset();
  PngResult decoded = decodePng(png->data(), png->size(), gamePictureLimits());
  if (decoded.image && decoded.image->width == width_ && decoded.image->height == height_) {
    pixels_ = std::move(decoded.image->rgba);
    return;
  }
  // The file passed its checks but its pixels do not decode: it is drawn as the missing
  // picture's checks, at its own size.
  Log::error("texture \"{}\": not a PNG ({}); drawn as a placeholder", name_,
             decoded.error.empty() ? std::string("its size changed") : decoded.error);
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u, 0);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4u;
      // Squares of 8 pixels: (0,0) gives 0 and is magenta, (8,0) gives 1 and is black, (8,8) gives
      // 2 and is magenta again. Green keeps the 0 from the fill above.
      const bool magenta = ((x / 8 + y / 8) & 1) == 0;
      p[0] = p[2] = magenta ? 255 : 0;
      p[3] = 255;
    }
  }
}

const std::vector<std::uint8_t>& Texture::pixels() const {
  if (png_) {
    decode();
  } else if (pixels_.empty() && source_) {
    // The size is compared because the source may deliver another picture than the first time, for
    // example when the file has changed on disk. On a mismatch pixels_ stays empty, so the caller
    // gets an empty vector and the next call asks the source again.
    std::vector<std::uint8_t> made = source_();
    if (made.size() == static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u) {
      pixels_ = std::move(made);
    } else {
      Log::error("texture \"{}\": its pixels could not be made again", name_);
    }
  }
  return pixels_;
}

void Texture::releasePixels() {
  // Without a source these bytes may be the only copy, so they stay. Swapping with an empty vector
  // gives the memory back, which clear() would not do.
  if (source_) std::vector<std::uint8_t>().swap(pixels_);
}

Sprite::Sprite(std::shared_ptr<Texture> t) : texture(std::move(t)) {
  if (texture) rect = {0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
}

Sprite::Sprite(std::shared_ptr<Texture> t, Vec4 pixelRect, Vec4 b) : texture(std::move(t)), rect(pixelRect), border(b) {}

// Turns the pixel rectangle (x, y, width, height) into two corners in 0..1, not a corner and a
// size: {64, 0, 32, 32} in a 128x64 texture gives {0.5, 0, 0.75, 0.5}. Without a usable texture it
// covers the whole range, which also avoids dividing by zero.
Vec4 Sprite::uvRect() const {
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return {0.0f, 0.0f, 1.0f, 1.0f};
  const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  return {rect.x / w, rect.y / h, (rect.x + rect.z) / w, (rect.y + rect.w) / h};
}

// A texture of the game is a PNG of a few hundred kilobytes; 2048 x 2048 uncompressed is 16 MiB.
constexpr std::uintmax_t kMaxTextureFileBytes = 32u << 20;

std::string assetsDir() { return (paths::gameRoot() / "assets").string(); }

std::shared_ptr<Texture> textureFromSurface(SDL_Surface* surface, std::string name) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R,G,B,A
  if (!rgba) {
    Log::error("texture \"{}\": cannot convert to RGBA", name);
    return nullptr;
  }
  const std::size_t row = static_cast<std::size_t>(rgba->w) * 4u;
  std::vector<std::uint8_t> px(row * static_cast<std::size_t>(rgba->h));
  SDL_LockSurface(rgba);
  // Copied row by row because a surface's pitch may be larger than width * 4, while the texture
  // wants its rows packed without gaps.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(px.data() + static_cast<std::size_t>(y) * row,
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch, row);
  }
  SDL_UnlockSurface(rgba);
  auto t = Texture::fromRgba(rgba->w, rgba->h, std::move(px), std::move(name));
  SDL_FreeSurface(rgba);
  return t;
}

// Unlike fromPngFile this decodes at once, so a broken picture gives null here and not a
// placeholder.
std::shared_ptr<Texture> decodePngTexture(const std::uint8_t* data, std::size_t size, std::string name) {
  if (!data || size == 0 || size > 0x7FFFFFFF) {
    Log::error("texture \"{}\": no PNG data", name);
    return nullptr;
  }
  PngResult decoded = decodePng(data, size, gamePictureLimits());
  if (!decoded.image) {
    Log::error("texture \"{}\": not a PNG ({})", name, decoded.error);
    return nullptr;
  }
  return Texture::fromRgba(decoded.image->width, decoded.image->height, std::move(decoded.image->rgba), std::move(name));
}

namespace {
std::map<std::string, std::shared_ptr<Texture>>& textureAssets() {
  static std::map<std::string, std::shared_ptr<Texture>> cache;
  return cache;
}
std::map<std::string, std::shared_ptr<Sprite>>& spriteAssets() {
  static std::map<std::string, std::shared_ptr<Sprite>> cache;
  return cache;
}
}  // namespace

// A use count of 1 means that the cache itself holds the only reference.
void dropUnusedTextureAssets() {
  // Sprites first: a sprite let go may hold the last other reference to its texture.
  std::erase_if(spriteAssets(), [](const auto& entry) { return entry.second.use_count() == 1; });
  std::erase_if(textureAssets(), [](const auto& entry) { return entry.second.use_count() == 1; });
}

namespace {
/// Reads and decodes a PNG of the assets folder (or an absolute path), uncached.
std::shared_ptr<Texture> readTextureFile(const std::string& path) {
  const std::string full = (!path.empty() && path[0] == '/') ? path : assetsDir() + "/" + path;
  if (const std::string why = regularFileProblem(full, kMaxTextureFileBytes); !why.empty()) {
    Log::error("texture \"" + path + "\": " + full + " " + why);
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
  if (!rw) {
    Log::error("texture \"{}\": cannot open {}", path, full);
    return nullptr;
  }
  const Sint64 size = SDL_RWsize(rw);
  std::vector<std::uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0u);
  // With an element size of 1 the result counts bytes, so a short read trims the buffer to what
  // really arrived.
  const std::size_t got = bytes.empty() ? 0 : SDL_RWread(rw, bytes.data(), 1, bytes.size());
  SDL_RWclose(rw);
  bytes.resize(got);
  return Texture::fromPngFile(std::move(bytes), path);
}
}  // namespace

// Failures are not cached, so a missing file is looked for again at the next call. Callers of one
// path share one texture.
std::shared_ptr<Texture> loadTextureAsset(const std::string& path) {
  auto& cache = textureAssets();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  auto t = readTextureFile(path);
  if (!t) return nullptr;
  // Once on the GPU the pixels are let go; a new context (or a reader of the pixels) has the
  // file decoded again.
  t->setPixelSource([path]() -> std::vector<std::uint8_t> {
    // Goes around the cache on purpose: loadTextureAsset would return the very texture whose
    // pixels() is running this function. The new texture has no source, only its PNG, so its
    // pixels() decodes and ends there.
    auto again = readTextureFile(path);
    return again ? again->pixels() : std::vector<std::uint8_t>{};
  });
  cache.emplace(path, t);
  return t;
}

std::shared_ptr<Sprite> loadSpriteAsset(const std::string& path) {
  auto& cache = spriteAssets();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  auto t = loadTextureAsset(path);
  if (!t) return nullptr;
  auto s = std::make_shared<Sprite>(t);
  s->name = path;
  cache.emplace(path, s);
  return s;
}

}  // namespace engine
