#include "engine/render/mip_chain.h"

#include <algorithm>
#include <cstddef>

namespace engine {

MipLevel halveRgba(const std::uint8_t* rgba, int width, int height) {
  MipLevel out;
  out.width = std::max(1, width / 2);
  out.height = std::max(1, height / 2);
  out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4u);
  // Source columns (and rows) of each output texel: two, or three for the last one of an odd
  // side, or the single one of a side that is already 1.
  auto span = [](int outIndex, int outSize, int inSize, int& first, int& count) {
    first = std::min(outIndex * 2, inSize - 1);
    count = inSize == 1 ? 1 : 2;
    if (outIndex == outSize - 1 && inSize > 1 && inSize % 2 == 1) count = 3;
  };
  for (int y = 0; y < out.height; ++y) {
    int y0 = 0, ny = 0;
    span(y, out.height, height, y0, ny);
    for (int x = 0; x < out.width; ++x) {
      int x0 = 0, nx = 0;
      span(x, out.width, width, x0, nx);
      unsigned sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y0 + ny; ++sy) {
        const std::uint8_t* row = rgba + (static_cast<std::size_t>(sy) * static_cast<std::size_t>(width)) * 4u;
        for (int sx = x0; sx < x0 + nx; ++sx) {
          for (int c = 0; c < 4; ++c) sum[c] += row[static_cast<std::size_t>(sx) * 4u + static_cast<std::size_t>(c)];
        }
      }
      const unsigned n = static_cast<unsigned>(nx * ny);
      std::uint8_t* dst = out.rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)) * 4u;
      for (int c = 0; c < 4; ++c) dst[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
    }
  }
  return out;
}

}  // namespace engine
