/*
 * Turns in-memory PNG bytes into RGBA8 pixels through libpng, and separately validates a file's
 * chunk structure without inflating it. Both paths start with the signature test. Decoding runs on
 * one state object that libpng reaches through its read and error pointers: reads advance its
 * cursor, errors leave their text there and jump back, and finished pixels move from it into the
 * image. The structural check uses no libpng reader, just a byte walk with zlib's CRC.
 */
#include "engine/image/png_decoder.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// Everything the libpng callbacks and the jump target share lives here, in memory whose address
// libpng holds, so nothing the decoder changes after setjmp sits only in a register.
struct DecodeState {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;
  // Zero-filled, and copies stop at 159 characters, so the text stays terminated even when cut
  // short.
  char message[160] = {};
  std::vector<std::uint8_t> pixels;
  std::vector<png_bytep> rows;
};

// Feeds libpng from the buffer. Since pos never exceeds size, comparing n with the remainder
// cannot wrap as pos + n could; png_error does not return, so the copy runs only when enough bytes
// remain.
void readBytes(png_structp png, png_bytep out, png_size_t n) {
  auto* s = static_cast<DecodeState*>(png_get_io_ptr(png));
  if (n > s->size - s->pos) png_error(png, "truncated PNG data");
  std::memcpy(out, s->data + s->pos, n);
  s->pos += n;
}

// Must not return to libpng, hence the jump; the message is saved first because the caller reads
// it after the read struct is gone.
void onError(png_structp png, png_const_charp msg) {
  auto* s = static_cast<DecodeState*>(png_get_error_ptr(png));
  std::strncpy(s->message, msg ? msg : "PNG error", sizeof(s->message) - 1);
  std::longjmp(png_jmpbuf(png), 1);
}

void onWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp back here. The frames it unwinds are its own and the two
// callbacks above, none of which hold C++ objects, and every value read after the jump lives
// in `s`, so the jump is well defined.
bool decodeInto(DecodeState& s, const PngLimits& limits, Image& out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, onError, onWarning);
  if (!png) {
    std::strncpy(s.message, "cannot start PNG decoder", sizeof(s.message) - 1);
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::strncpy(s.message, "cannot start PNG decoder", sizeof(s.message) - 1);
    return false;
  }
  // A libpng error makes setjmp return a second time, non-zero, so this branch is the shared
  // cleanup for every png_error below.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &s, readBytes);
  // The header's claimed size is refused inside png_read_info, before any row memory exists.
  png_set_user_limits(png, limits.maxWidth, limits.maxHeight);
  png_set_chunk_malloc_max(png, limits.maxChunkBytes);
  png_read_info(png, info);

  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colorType = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
  if (width == 0 || height == 0 || width > limits.maxWidth || height > limits.maxHeight) {
    png_error(png, "PNG size out of bounds");
  }

  // These transforms bring each colour type to 8-bit RGBA and must precede png_read_update_info,
  // which makes the row size reflect them. The filler supplies opaque alpha only to rows that
  // still lack it after tRNS expansion.
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (!(colorType & PNG_COLOR_MASK_ALPHA)) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  const std::size_t rowBytes = png_get_rowbytes(png, info);
  // Guards the row pointers below: a width of 100 must give 400 bytes.
  if (rowBytes != static_cast<std::size_t>(width) * 4u) png_error(png, "unexpected PNG row layout");

  s.pixels.resize(rowBytes * height);
  s.rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) s.rows[y] = s.pixels.data() + rowBytes * y;
  png_read_image(png, s.rows.data());
  png_destroy_read_struct(&png, &info, nullptr);

  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.rgba = std::move(s.pixels);
  return true;
}

}  // namespace

bool hasPngSignature(const std::uint8_t* data, std::size_t size) {
  return data && size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

PngCheck checkPng(const std::uint8_t* data, std::size_t size, const PngLimits& limits) {
  PngCheck out;
  // Resets the result so a failure after the header was read does not report its size.
  auto fail = [&](const char* why) {
    out = PngCheck{};
    out.error = std::string("bad PNG image: ") + why;
    return out;
  };
  if (!hasPngSignature(data, size)) return fail("not a PNG image");
  auto word = [&](std::size_t at) {
    return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) | (std::uint32_t{data[at + 2]} << 8) |
           std::uint32_t{data[at + 3]};
  };
  bool header = false;
  for (std::size_t at = 8;;) {
    if (size - at < 12) return fail("truncated PNG data");
    const std::uint32_t length = word(at);
    // The previous check keeps size - at - 12 from wrapping, and the cap keeps length + 4 within
    // 32 bits for the CRC call.
    if (length > 0x7FFFFFFFu || length > size - at - 12) return fail("truncated PNG data");
    const std::uint8_t* type = data + at + 4;
    // The checksum covers the four type bytes plus the data, not the length field.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), type, static_cast<uInt>(length + 4));
    if (crc != word(at + 8 + length)) return fail("a chunk's checksum does not match");
    const bool isHeader = std::memcmp(type, "IHDR", 4) == 0;
    // The first chunk must be IHDR and no later one may be.
    if (isHeader != !header) return fail(header ? "a second header" : "no header first");
    if (isHeader) {
      if (length != 13) return fail("bad header length");
      const std::uint32_t w = word(at + 8), h = word(at + 12);
      if (w == 0 || h == 0 || w > limits.maxWidth || h > limits.maxHeight) return fail("PNG size out of bounds");
      out.width = static_cast<int>(w);
      out.height = static_cast<int>(h);
      header = true;
    }
    // Steps over length, type, data and checksum: a 13-byte header at 8 puts the next chunk at 33.
    // Running out of bytes before IEND fails as truncated; bytes after IEND are ignored.
    at += 12 + length;
    if (std::memcmp(type, "IEND", 4) == 0) return out;
  }
}

PngResult decodePng(const std::uint8_t* data, std::size_t size, const PngLimits& limits) {
  PngResult result;
  if (!hasPngSignature(data, size)) {
    result.error = "not a PNG image";
    return result;
  }
  DecodeState state;
  state.data = data;
  state.size = size;
  Image image;
  if (!decodeInto(state, limits, image)) {
    result.error = std::string("bad PNG image: ") + state.message;
    return result;
  }
  result.image = std::move(image);
  return result;
}

}  // namespace engine
