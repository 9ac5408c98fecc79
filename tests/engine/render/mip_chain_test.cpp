// Mipmap levels halved on the CPU: sizes down to 1x1, averages, and odd sides that keep
// every source texel.
#include "engine/render/mip_chain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

/// A grey image whose texel (x, y) has all four channels `value(x, y)`.
template <typename F>
std::vector<std::uint8_t> grey(int w, int h, F value) {
  std::vector<std::uint8_t> px;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) px.insert(px.end(), 4, static_cast<std::uint8_t>(value(x, y)));
  }
  return px;
}

TEST(MipChain, HalvesEachSideAndAveragesTheTexelsItCovers) {
  struct Case {
    int w, h;
    int outW, outH;
    std::vector<int> expected;  // first channel of each output texel, row by row
  };
  // Texel value 10 * x + 30 * y, so each average names the texels it took.
  const Case cases[] = {
      {2, 2, 1, 1, {20}},      // (0 + 10 + 30 + 40) / 4
      {4, 2, 2, 1, {20, 40}},  //
      {3, 1, 1, 1, {10}},      // odd row of three: (0 + 10 + 20) / 3
      {1, 4, 1, 2, {15, 75}},  // a one-texel-wide column halves only its height
      {5, 2, 2, 1, {20, 45}},  // the last of the odd columns folds into its neighbour
      {1, 1, 1, 1, {0}},       // the smallest level stays
  };
  for (const Case& c : cases) {
    const auto src = grey(c.w, c.h, [](int x, int y) { return 10 * x + 30 * y; });
    const engine::MipLevel out = engine::halveRgba(src.data(), c.w, c.h);
    ASSERT_EQ(out.width, c.outW) << c.w << "x" << c.h;
    ASSERT_EQ(out.height, c.outH) << c.w << "x" << c.h;
    ASSERT_EQ(out.rgba.size(), static_cast<std::size_t>(c.outW * c.outH * 4));
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(out.rgba[i * 4], c.expected[i]) << c.w << "x" << c.h << " texel " << i;
      EXPECT_EQ(out.rgba[i * 4 + 3], c.expected[i]) << "alpha is averaged like colour";
    }
  }
}

TEST(MipChain, AChainEndsAtOneTexelWithTheImageMean) {
  // 8x4 of alternating 0 and 200: every level keeps the mean of 100.
  auto px = grey(8, 4, [](int x, int y) { return ((x + y) % 2) * 200; });
  int w = 8, h = 4, levels = 0;
  while (w > 1 || h > 1) {
    engine::MipLevel next = engine::halveRgba(px.data(), w, h);
    w = next.width;
    h = next.height;
    px = std::move(next.rgba);
    ++levels;
    for (std::size_t i = 0; i < px.size(); i += 4) EXPECT_EQ(px[i], 100) << "level " << levels;
  }
  EXPECT_EQ(levels, 3);  // 4x2, 2x1, 1x1
}

}  // namespace
