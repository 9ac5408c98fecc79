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

struct PngCheck {
  int width = 0;      ///< from the header, when sound
  int height = 0;
  std::string error;  ///< why the file is not a sound PNG; empty when it is
};

/// Reads a PNG file's size from its header and checks the whole file without decoding it: the
/// signature, a header within the limits, every chunk's length and checksum, and the end chunk.
/// A file that passes decodes unless its compressed pixels themselves are malformed.
PngCheck checkPng(const std::uint8_t* data, std::size_t size, const PngLimits& limits = {});

}  // namespace engine
