#pragma once
// A picture in plain memory: 8-bit RGBA, rows top to bottom, no padding. Downloads decode into
// it, the renderer uploads it as a texture and reads frames back into it; nothing here knows a
// graphics API.

#include "engine/core/math.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  ///< width * height * 4 bytes

  bool empty() const { return width <= 0 || height <= 0; }
  std::size_t byteSize() const { return rgba.size(); }
  /// The pixel at x, y (top-left origin) as a colour in [0, 1]; outside the picture, clear.
  Color at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0.0f, 0.0f, 0.0f, 0.0f};
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4u;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
  }
};

}  // namespace engine
