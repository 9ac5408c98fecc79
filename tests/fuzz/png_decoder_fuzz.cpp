// Thumbnail bytes as a server might send them, decoded within the game's limits.
#include "engine/image/png_decoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::PngLimits limits;
  limits.maxWidth = 512;  // keeps each run quick; the checks are the same at any bound
  limits.maxHeight = 512;
  engine::decodePng(data, size, limits);
  return 0;
}
