#pragma once
// PNG decoding for pictures that come from outside (downloads): the signature is checked first,
// and the size the header claims is bounded before any pixel memory is taken.

#include "engine/core/image.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct PngLimits {
  std::uint32_t maxWidth = 2048;
  std::uint32_t maxHeight = 2048;
  /// Memory one ancillary chunk (text, colour profile) may take while decoding.
  std::size_t maxChunkBytes = 1u << 20;
};

struct PngResult {
  std::optional<Image> image;  ///< set on success
  std::string error;           ///< why decoding failed; empty on success
};

/// True when the bytes start with the eight-byte PNG signature.
bool hasPngSignature(const std::uint8_t* data, std::size_t size);

/// Decodes a whole PNG file held in memory to RGBA8. Never throws; failures come back as text.
PngResult decodePng(const std::uint8_t* data, std::size_t size, const PngLimits& limits = {});

}  // namespace engine
