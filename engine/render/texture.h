#pragma once
// Textures and sprites as the rest of the engine sees them: pixels on the CPU side plus a
// GPU copy the renderer makes the first time it draws one. No GL type appears here, so the
// UI, the net image decoder and game code can create and hold textures without a context.

#include "engine/core/math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextureFilter { Linear, Nearest };
enum class TextureWrap { Clamp, Repeat };

/// An RGBA8 image, row 0 at the top. Shared by every user through std::shared_ptr.
class Texture {
 public:
  /// A texture from width*height*4 bytes of straight (not premultiplied) RGBA, top row first.
  /// Returns nullptr (after logging) if the size does not match or is not positive.
  static std::shared_ptr<Texture> fromRgba(int width, int height, std::vector<std::uint8_t> rgba,
                                           std::string name = {});
  /// A texture of a PNG file's bytes. Its size comes from the file's header at once, after the
  /// whole file is checked (checkPng); the pixels are decoded only when first asked for, so a
  /// picture nothing draws (a headless run) is never decoded. Returns nullptr (after logging)
  /// when the file is not a sound PNG.
  static std::shared_ptr<Texture> fromPngFile(std::vector<std::uint8_t> png, std::string name);
  /// A 1x1 texture of one colour.
  static std::shared_ptr<Texture> solid(const Color& c);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& name() const { return name_; }
  /// The pixels: a texture made from a PNG file decodes them the first time they are asked for,
  /// and the pixel source makes them again when they were let go (empty if it fails).
  const std::vector<std::uint8_t>& pixels() const;

  /// Makes this texture's pixels again (decodes its file again, say): width*height*4 bytes, or
  /// nothing when it cannot.
  using PixelSource = std::function<std::vector<std::uint8_t>()>;
  /// Gives the texture a way to make its current pixels again, so they need not stay in memory
  /// once the GPU holds a copy. New pixels (setPixels) forget the source.
  void setPixelSource(PixelSource source) { source_ = std::move(source); }
  bool hasPixelSource() const { return static_cast<bool>(source_); }
  /// Frees the pixels if a pixel source can make them again; pixels() makes them on demand.
  void releasePixels();
  /// Whether the pixels are in memory now.
  bool pixelsHeld() const { return !pixels_.empty(); }
  /// Whether its file waits to be decoded: the one way of making pixels that needs nothing but
  /// the texture itself, so it may run on another thread (a pixel source may not: text lines
  /// are rendered again through a font that one thread at a time may use).
  bool decodeWaiting() const { return static_cast<bool>(png_); }

  TextureFilter filter = TextureFilter::Linear;
  TextureWrap wrap = TextureWrap::Clamp;
  bool mipmaps = true;

  /// Replaces the pixels (same or new size); the GPU copy is refreshed before the next draw.
  bool setPixels(int width, int height, std::vector<std::uint8_t> rgba);
  /// Bumped by every change of the pixels; the renderer re-uploads when it differs.
  std::uint64_t revision() const { return revision_; }

  /// The renderer's GPU copy (opaque here). Released with the texture.
  std::shared_ptr<void> gpu;
  std::uint64_t gpuRevision = 0;

 private:
  void decode() const;

  int width_ = 0;
  int height_ = 0;
  mutable std::vector<std::uint8_t> pixels_;  // made again from source_ when let go
  mutable std::shared_ptr<const std::vector<std::uint8_t>> png_;  // the file, until its pixels are decoded
  PixelSource source_;
  std::string name_;
  std::uint64_t revision_ = 1;
};

/// A rectangle of a texture drawn as a UI image, with optional 9-slice borders.
class Sprite {
 public:
  Sprite() = default;
  /// The whole texture.
  explicit Sprite(std::shared_ptr<Texture> t);
  Sprite(std::shared_ptr<Texture> t, Vec4 pixelRect, Vec4 border = Vec4(0.0f));

  std::shared_ptr<Texture> texture;
  /// x, y, width, height in texture pixels, origin top-left.
  Vec4 rect{0.0f};
  /// 9-slice borders in texture pixels: left, top, right, bottom. All zero means a plain quad.
  Vec4 border{0.0f};
  std::string name;

  /// Texture coordinates of rect: u0, v0, u1, v1 with v0 at the top (0,0,1,1 for a whole texture).
  Vec4 uvRect() const;
  Vec2 size() const { return {rect.z, rect.w}; }
};

/// Loads a PNG from the assets folder ("textures/road.png" or an absolute path). Results are
/// cached by path; returns nullptr (after logging) when the file is missing or not a PNG. The
/// texture's pixel source reads and decodes the file again.
std::shared_ptr<Texture> loadTextureAsset(const std::string& path);
/// A sprite of a whole PNG from the assets folder, cached like textures.
std::shared_ptr<Sprite> loadSpriteAsset(const std::string& path);
/// Forgets the cached textures and sprites nobody else holds (memory is short).
void dropUnusedTextureAssets();
/// Decodes PNG bytes into a texture (nullptr and a log line when they are not a PNG).
std::shared_ptr<Texture> decodePngTexture(const std::uint8_t* data, std::size_t size, std::string name = {});

/// The assets folder: assets/ under the game root (engine/platform/paths.h).
std::string assetsDir();

}  // namespace engine
