#pragma once
// Mipmap levels made on the CPU. The software renderer builds mipmaps with a blit that compiles
// several shader variants its disk cache does not keep, which cost a windowed start about
// 150 ms before the first menu frame; halving the image here costs a few milliseconds and does
// the same on every driver.

#include <cstdint>
#include <vector>

namespace engine {

/// One mipmap level: straight RGBA8, row 0 at the top.
struct MipLevel {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

/// The next smaller level of a width x height RGBA8 image: each side halved (rounded down,
/// at least 1), each texel the average of the up to 2x2 texels it covers. An odd last column
/// or row is folded into its neighbour, so no texel of the source is lost.
MipLevel halveRgba(const std::uint8_t* rgba, int width, int height);

}  // namespace engine
