#include "engine/core/log.h"
#include "engine/render/gl_resources.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/render/ui_draw_list.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

TEST(Material, HexColoursAndModifiers) {
  engine::Color c;
  EXPECT_TRUE(engine::parseHexColor("#ff8000", c));
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_NEAR(c.g, 128.0f / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(c.a, 1.0f);
  EXPECT_TRUE(engine::parseHexColor("#00000080", c));
  EXPECT_NEAR(c.a, 128.0f / 255.0f, 1e-6f);
  for (const char* bad : {"", "ff8000", "#ff80", "#gg0000", "#ff8000f"}) EXPECT_FALSE(engine::parseHexColor(bad, c)) << bad;

  auto m = engine::builtinMaterial("#336699:unlit");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->shading, engine::Shading::Unlit);
  EXPECT_EQ(engine::builtinMaterial("road:unlit"), engine::builtinMaterial("road:unlit"));  // the palette's are shared
  auto glass = engine::builtinMaterial("#33669980");
  ASSERT_TRUE(glass);
  EXPECT_TRUE(glass->blended());
}

TEST(Material, PaletteReadsApartAndUnknownNamesAreLogged) {
  auto road = engine::builtinMaterial("road"), patch = engine::builtinMaterial("patch");
  auto water = engine::builtinMaterial("water"), marker = engine::builtinMaterial("marker");
  ASSERT_TRUE(road && patch && water && marker);
  EXPECT_EQ(water->shading, engine::Shading::Water);
  EXPECT_TRUE(water->blended());
  EXPECT_FALSE(road->blended());
  EXPECT_TRUE(road->texture != nullptr);
  // Road and patch differ clearly in brightness so a player tells them apart.
  auto luma = [](const engine::Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; };
  EXPECT_GT(std::abs(luma(road->color) - luma(patch->color)), 0.08f);

  // The capture starts after the valid lookups, so the count of two covers the two refused names:
  // an unknown colour name and a known one with an unknown modifier.
  engine::LogCapture log;
  EXPECT_EQ(engine::builtinMaterial("chocolate"), nullptr);
  EXPECT_EQ(engine::builtinMaterial("road:shiny"), nullptr);
  EXPECT_EQ(log.lines().size(), 2u);
}

TEST(Texture, RejectsPixelCountsThatDoNotMatch) {
  engine::LogCapture log;
  // Four bytes per pixel make 2 x 2 x 4 = 16, so 15 is one byte short.
  EXPECT_EQ(engine::Texture::fromRgba(2, 2, std::vector<std::uint8_t>(15)), nullptr);
  EXPECT_EQ(engine::Texture::fromRgba(0, 2, {}), nullptr);
  // The product -1 x -4 x 4 is 16 and matches the byte count, so the sign of each side has to be
  // checked by itself.
  EXPECT_EQ(engine::Texture::fromRgba(-1, -4, std::vector<std::uint8_t>(16)), nullptr);
  auto t = engine::Texture::fromRgba(2, 2, std::vector<std::uint8_t>(16, 7));
  ASSERT_TRUE(t);
  const auto rev = t->revision();
  // A 3 x 3 image needs 36 bytes. The refused call must leave both the size and the revision as
  // they were, since a changed revision signals new pixels.
  EXPECT_FALSE(t->setPixels(3, 3, std::vector<std::uint8_t>(16)));
  EXPECT_EQ(t->width(), 2);
  EXPECT_EQ(t->revision(), rev);
  // A different size is allowed as long as the bytes fit it: 1 x 1 x 4 = 4.
  EXPECT_TRUE(t->setPixels(1, 1, {1, 2, 3, 4}));
  EXPECT_GT(t->revision(), rev);
}

TEST(Texture, DecodePngRejectsOtherData) {
  engine::LogCapture log;
  const std::uint8_t notPng[] = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
  EXPECT_EQ(engine::decodePngTexture(notPng, sizeof(notPng), "x"), nullptr);
  EXPECT_EQ(engine::decodePngTexture(nullptr, 0, "x"), nullptr);
  EXPECT_EQ(engine::loadTextureAsset("textures/does_not_exist.png"), nullptr);
}

TEST(Texture, PngWrittenAndLoadedBackKeepsItsPixels) {
  // Every pixel differs and one is clear: a swapped channel, a flipped row or a lost alpha shows.
  engine::Image img;
  img.width = 3;
  img.height = 2;
  for (int i = 0; i < img.width * img.height; ++i) {
    img.rgba.insert(img.rgba.end(), {static_cast<std::uint8_t>(40 * i), static_cast<std::uint8_t>(255 - 30 * i),
                                     static_cast<std::uint8_t>(7 * i), static_cast<std::uint8_t>(i == 4 ? 0 : 200)});
  }
  const auto path = std::filesystem::temp_directory_path() / ("rc_png_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(engine::writePng(path.string(), img));
  auto t = engine::loadTextureAsset(path.string());
  std::filesystem::remove(path);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 3);
  EXPECT_EQ(t->height(), 2);
  EXPECT_FALSE(t->pixelsHeld()) << "decoded before anything asked for its pixels";
  EXPECT_EQ(t->pixels(), img.rgba);
  EXPECT_TRUE(t->pixelsHeld());
}

// A file sound in every checksum whose compressed pixels are nonsense is found out only when it
// is decoded: it keeps its size and is drawn as the missing picture's checks, with one error line.
TEST(Texture, APngWhosePixelsDoNotDecodeIsDrawnAsAPlaceholderOfItsSize) {
  engine::Image img;
  img.width = 20;
  img.height = 10;
  img.rgba.assign(20 * 10 * 4, 0x80);
  const auto path = std::filesystem::temp_directory_path() / ("rc_png_bad_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(engine::writePng(path.string(), img));
  std::string file;
  {
    std::ifstream in(path, std::ios::binary);
    file.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Overwrite the compressed pixels and mend the chunk's checksum.
  const std::size_t idat = file.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  const std::uint32_t length = (std::uint32_t(std::uint8_t(file[idat - 4])) << 24) | (std::uint32_t(std::uint8_t(file[idat - 3])) << 16) |
                               (std::uint32_t(std::uint8_t(file[idat - 2])) << 8) | std::uint32_t(std::uint8_t(file[idat - 1]));
  for (std::size_t i = 0; i < length; ++i) file[idat + 4 + i] = static_cast<char>(0xA5 ^ i);
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = idat; i < idat + 4 + length; ++i) {
    crc ^= std::uint8_t(file[i]);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc = ~crc;
  for (int k = 0; k < 4; ++k) file[idat + 4 + length + k] = static_cast<char>(crc >> (24 - 8 * k));
  std::ofstream(path, std::ios::binary | std::ios::trunc) << file;

  engine::LogCapture log;
  auto t = engine::loadTextureAsset(path.string());
  std::filesystem::remove(path);
  ASSERT_TRUE(t) << "the checks passed";
  EXPECT_EQ(t->width(), 20);
  EXPECT_EQ(t->height(), 10);
  ASSERT_EQ(t->pixels().size(), 20u * 10u * 4u);
  EXPECT_EQ(t->pixels()[0], 255);  // magenta
  EXPECT_EQ(t->pixels()[1], 0);
  EXPECT_EQ(t->pixels()[8 * 4], 0);  // the next square
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find("placeholder"), std::string::npos) << log.lines()[0].text;
}

TEST(Texture, PixelsLetGoAreMadeAgainOnlyWhereASourceCanMakeThem) {
  engine::Image img;
  img.width = 2;
  img.height = 1;
  img.rgba = {10, 20, 30, 255, 40, 50, 60, 0};
  const auto path = std::filesystem::temp_directory_path() / ("rc_source_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(engine::writePng(path.string(), img));
  auto file = engine::loadTextureAsset(path.string());
  ASSERT_TRUE(file && file->hasPixelSource());

  // A file's texture lets its pixels go and decodes the file again when they are read.
  file->releasePixels();
  EXPECT_FALSE(file->pixelsHeld());
  EXPECT_EQ(file->pixels(), img.rgba);
  EXPECT_TRUE(file->pixelsHeld());

  // Pixels made in memory have nowhere to come from again: they stay.
  auto made = engine::Texture::fromRgba(2, 1, img.rgba);
  made->releasePixels();
  EXPECT_TRUE(made->pixelsHeld());

  // New pixels are not the file's: the source is forgotten and they stay too.
  file->setPixels(1, 1, {1, 2, 3, 4});
  file->releasePixels();
  EXPECT_EQ(file->pixels(), (std::vector<std::uint8_t>{1, 2, 3, 4}));

  // A source that fails (the file gone) gives no pixels, and says so.
  engine::LogCapture log;
  auto gone = engine::Texture::fromRgba(2, 1, img.rgba, "gone");
  gone->setPixelSource([] { return std::vector<std::uint8_t>{}; });
  gone->releasePixels();
  EXPECT_TRUE(gone->pixels().empty());
  EXPECT_TRUE(log.contains("texture \"gone\": its pixels could not be made again"));
  std::filesystem::remove(path);
}

// Before a frame's uploads, pictures waiting to be decoded are decoded on several threads. A
// pixel source is not run there: text lines are rendered again through a font that only one
// thread at a time may use, so sources run where the texture is uploaded.
TEST(Texture, OnlyWaitingFilesAreDecodedAheadOfTheUploadOnOtherThreads) {
  engine::Image img;
  img.width = 2;
  img.height = 2;
  img.rgba.assign(16, 200);
  const auto path = std::filesystem::temp_directory_path() / ("rc_prepare_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(engine::writePng(path.string(), img));
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(path);

  std::vector<std::shared_ptr<engine::Texture>> files, sourced;
  std::atomic<int> sourceRuns{0};
  for (int i = 0; i < 3; ++i) {
    files.push_back(engine::Texture::fromPngFile(bytes, "file"));
    ASSERT_TRUE(files.back());
    sourced.push_back(engine::Texture::fromRgba(2, 2, img.rgba, "text line"));
    sourced.back()->setPixelSource([&sourceRuns, &img] {
      ++sourceRuns;
      return img.rgba;
    });
    sourced.back()->releasePixels();
  }
  std::vector<const engine::Texture*> all;
  for (const auto& t : files) all.push_back(t.get());
  for (const auto& t : sourced) all.push_back(t.get());
  engine::gl::preparePixels(all);
  for (const auto& t : files) EXPECT_TRUE(t->pixelsHeld()) << "a waiting file is decoded ahead";
  EXPECT_EQ(sourceRuns.load(), 0) << "no source runs on the helpers' threads";
  for (const auto& t : sourced) EXPECT_FALSE(t->pixelsHeld());
}

TEST(Sprite, UvRectOfAPartOfATexture) {
  auto t = engine::Texture::fromRgba(8, 4, std::vector<std::uint8_t>(8 * 4 * 4));
  // The rectangle is x, y, width, height in pixels: 2/8 and 1/4 give the first corner, (2 + 4)/8
  // and (1 + 2)/4 the second.
  engine::Sprite s(t, {2.0f, 1.0f, 4.0f, 2.0f});
  EXPECT_EQ(s.uvRect(), engine::Vec4(0.25f, 0.25f, 0.75f, 0.75f));
  EXPECT_EQ(engine::Sprite(t).uvRect(), engine::Vec4(0.0f, 0.0f, 1.0f, 1.0f));
}

TEST(UiDrawList, MeasureFallsBackToAnEstimateWithoutARenderer) {
  engine::UiDrawList list;
  engine::UiText t;
  t.size = 10;
  t.text = "abcd";
  const engine::Vec2 one = list.measure(t);
  t.text = "abcd\nab";
  const engine::Vec2 two = list.measure(t);
  EXPECT_FLOAT_EQ(one.x, two.x);
  EXPECT_FLOAT_EQ(two.y, 2.0f * one.y);
  t.text = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";  // four two-byte letters count as four
  EXPECT_FLOAT_EQ(list.measure(t).x, one.x);
}

}  // namespace

namespace {

TEST(GeneratedTextures, GroundTexturesTileWithoutSeams) {
  for (const char* name : {"asphalt", "grass", "concrete", "sand"}) {
    SCOPED_TRACE(name);
    auto t = engine::builtinTexture(name);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->wrap, engine::TextureWrap::Repeat);
    const int w = t->width(), h = t->height();
    const auto& px = t->pixels();
    // Reads the first of the four channels; the seam comparison rests on that channel alone.
    auto at = [&](int x, int y) { return static_cast<int>(px[static_cast<std::size_t>((y * w + x) * 4)]); };
    // The step across the wrap (last column to first) is no larger than steps inside the image.
    double seam = 0.0, inside = 0.0;
    for (int y = 0; y < h; ++y) {
      seam += std::abs(at(w - 1, y) - at(0, y));
      inside += std::abs(at(w / 2, y) - at(w / 2 - 1, y));
    }
    // Both sums run over all h rows. The extra h allows one level of difference per row, so a
    // texture that is nearly flat along its middle columns does not fail on rounding.
    EXPECT_LT(seam, inside * 2.0 + h);
  }
}

}  // namespace

namespace {

TEST(PaletteMaterials, TilingAfterAStarRepeatsTheTexture) {
  const struct Case {
    const char* name;
    engine::Vec2 tiling;  ///< (0, 0): the name is refused
  } cases[] = {
      {"grass*40", {40.0f, 40.0f}}, {"asphalt*2x8", {2.0f, 8.0f}}, {"cracked_asphalt*3:double", {3.0f, 3.0f}},
      {"grass*0", {0.0f, 0.0f}},    {"grass*x4", {0.0f, 0.0f}},     {"grass*4x", {0.0f, 0.0f}},
      {"grass*", {0.0f, 0.0f}},     {"grass*1e9", {0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    auto m = engine::builtinMaterial(c.name);
    // A zero tiling marks a name that must be refused, so the material checks below are skipped
    // for it.
    if (c.tiling.x == 0.0f) {
      EXPECT_EQ(m, nullptr) << c.name;
      EXPECT_EQ(log.lines().size(), 1u) << c.name;
      continue;
    }
    ASSERT_NE(m, nullptr) << c.name;
    EXPECT_EQ(m->tiling, c.tiling) << c.name;
    EXPECT_NE(m->texture, nullptr) << c.name;
  }
  // The plain name keeps the palette's own tiling: tiled copies are materials of their own.
  EXPECT_NE(engine::builtinMaterial("grass")->tiling, engine::Vec2(40.0f));
}

TEST(PaletteMaterials, GroundTexturesComeFromTheDrawnFiles) {
  for (const char* name : {"asphalt", "asphalt_cracked", "grass", "concrete", "dirt", "water"}) {
    auto t = engine::builtinTexture(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_EQ(t->width(), 256) << name;  // the generated fallbacks are 128 wide
    EXPECT_EQ(t->wrap, engine::TextureWrap::Repeat) << name;
    EXPECT_TRUE(t->mipmaps) << name;
  }
}

}  // namespace
