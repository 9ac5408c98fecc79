#pragma once
// A decoded picture in plain memory: 8-bit RGBA, rows top to bottom, no padding.
// The renderer uploads it as a texture; nothing here knows a graphics API.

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
};

}  // namespace engine
