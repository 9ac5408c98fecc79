/*
 * Runs the PNG decoder and the cheaper PNG check over small images made in memory, so no image
 * files are needed. Damaged inputs are cut or altered from a good image, and each must give an
 * error and no picture. The check's tests also decode the same bytes, which pins down where the
 * two may differ: a file that lacks only its end chunk decodes but does not pass the check.
 */
#include "engine/image/png_decoder.h"
#include "tools/feed_server/feed_server.h"

#include <gtest/gtest.h>

namespace {

// Only a view of the string's bytes; the string must outlive its use.
const std::uint8_t* bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

TEST(PngDecoder, DecodesRgbaRowsTopDown) {
  const std::string png = feed_server::makePng(4, 2, 0xFF8000C0u);
  const engine::PngResult r = engine::decodePng(bytes(png), png.size());
  ASSERT_TRUE(r.image) << r.error;
  EXPECT_EQ(r.image->width, 4);
  EXPECT_EQ(r.image->height, 2);
  // 4 x 2 pixels of 4 bytes each. Bytes 28 to 31 are the last pixel, (1 * 4 + 3) * 4 = 28, and
  // hold the colour from its high byte down: red, green, blue, alpha.
  ASSERT_EQ(r.image->rgba.size(), 32u);
  EXPECT_EQ(r.image->rgba[28], 0xFF);
  EXPECT_EQ(r.image->rgba[29], 0x80);
  EXPECT_EQ(r.image->rgba[30], 0x00);
  EXPECT_EQ(r.image->rgba[31], 0xC0);
}

TEST(PngDecoder, RefusesBadInputWithAReason) {
  const std::string good = feed_server::makePng(16, 16, 0x00FF00FFu);
  engine::PngLimits small;
  small.maxWidth = 8;
  struct Case {
    const char* name;
    std::string data;
    engine::PngLimits limits;
    const char* error;
  } cases[] = {
      {"empty", "", {}, "not a PNG"},
      {"gif", "GIF89a\x01\x00\x01\x00", {}, "not a PNG"},
      {"signature only", good.substr(0, 8), {}, "bad PNG"},
      {"cut in the pixels", good.substr(0, good.size() - 20), {}, "bad PNG"},
      {"wider than allowed", good, small, "bad PNG"},
  };
  for (const Case& c : cases) {
    const engine::PngResult r = engine::decodePng(bytes(c.data), c.data.size(), c.limits);
    EXPECT_FALSE(r.image) << c.name;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
  }
}

// What checking a file without decoding it must catch: everything decoding would refuse,
// short of malformed compressed pixels, and a file cut off after its pixels (which decodes).
TEST(PngCheck, ReadsTheSizeAndRefusesWhatDecodingWouldRefuse) {
  const std::string good = feed_server::makePng(16, 8, 0x00FF00FFu);
  const engine::PngCheck sound = engine::checkPng(bytes(good), good.size());
  EXPECT_TRUE(sound.error.empty()) << sound.error;
  EXPECT_EQ(sound.width, 16);
  EXPECT_EQ(sound.height, 8);

  engine::PngLimits small;
  small.maxWidth = 8;
  std::string flipped = good;
  // The chunk's CRC covers this byte, so the stored CRC no longer fits.
  flipped[good.size() - 20] ^= 0x01;  // a byte of the compressed pixels
  struct Case {
    const char* name;
    std::string data;
    engine::PngLimits limits;
    // False unless a row says otherwise; only the file without its 12-byte end chunk sets it.
    bool decodes = false;
  } cases[] = {
      {"empty", "", {}},
      {"gif", "GIF89a\x01\x00\x01\x00", {}},
      {"signature only", good.substr(0, 8), {}},
      {"cut in the pixels", good.substr(0, good.size() - 20), {}},
      {"no end chunk", good.substr(0, good.size() - 12), {}, true},
      {"a flipped byte", flipped, {}},
      {"wider than allowed", good, small},
  };
  for (const Case& c : cases) {
    const engine::PngCheck r = engine::checkPng(bytes(c.data), c.data.size(), c.limits);
    EXPECT_FALSE(r.error.empty()) << c.name;
    // A refused file reports no size, even where its header could be read.
    EXPECT_EQ(r.width, 0) << c.name;
    EXPECT_EQ(engine::decodePng(bytes(c.data), c.data.size(), c.limits).image.has_value(), c.decodes) << c.name;
  }
}

}  // namespace
