/*
 * Saves linked GL programs to disk and turns them back into program objects. Both directions go
 * through fileFor, which hashes the driver's description together with the sources, so load finds
 * only what store wrote under the same driver and text. fileFor, load and store query GL and need
 * a current context. Failures are quiet: load returns 0 so the caller compiles, and store simply
 * leaves no file.
 */
#include "engine/render/program_cache.h"

#include "engine/core/log.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace engine::gl {
namespace {

// File layout: these 4 bytes, the 4-byte binary format, then the driver's binary from offset 8.
// load and store must agree on it.
constexpr std::array<char, 4> kMagic{'R', 'C', 'P', 'B'};
// A program's binary is tens of kilobytes; anything far larger is not one of ours.
constexpr std::uintmax_t kMaxFileBytes = 8u << 20;

/// FNV-1a, 64 bits: stable across runs and builds (std::hash is not promised to be).
std::uint64_t fnv1a(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;
  // Unsigned, so bytes above 127 are not sign-extended into the upper bits of the hash.
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string glText(GLenum name) {
  const auto* s = reinterpret_cast<const char*>(glGetString(name));
  // glGetString gives null on an error, and a std::string cannot be built from null.
  return s ? s : "";
}

}  // namespace

bool ProgramCache::supported() {
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  return formats > 0;
}

std::filesystem::path ProgramCache::fileFor(const std::string& sources) const {
  // The driver as it describes itself and the binary formats it takes, then the sources.
  std::string driver = glText(GL_VENDOR) + '\n' + glText(GL_RENDERER) + '\n' + glText(GL_VERSION) + '\n';
  GLint count = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &count);
  std::vector<GLint> formats(static_cast<std::size_t>(std::clamp(count, 0, 64)));
  if (!formats.empty()) glGetIntegerv(GL_PROGRAM_BINARY_FORMATS, formats.data());
  for (GLint f : formats) driver += std::to_string(f) + ' ';
  const std::uint64_t key = fnv1a(driver + '\n' + sources);
  char name[32];
  // Zero-padded to 16 hex digits: with ".bin" and the terminator that is 21 bytes of the 32.
  std::snprintf(name, sizeof(name), "%016llx.bin", static_cast<unsigned long long>(key));
  return folder_ / name;
}

GLuint ProgramCache::load(const std::string& sources) const {
  if (!enabled()) return 0;
  const std::filesystem::path file = fileFor(sources);
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  // A missing file is an ordinary miss, so it returns before the log line and removal below.
  if (ec || !std::filesystem::is_regular_file(file, ec)) return 0;
  std::vector<char> bytes;
  // A size out of range leaves bytes empty, which falls through to the removal. Exactly 8 bytes is
  // read but refused below, as a header without a binary.
  if (size >= kMagic.size() + sizeof(std::uint32_t) && size <= kMaxFileBytes) {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  GLuint program = 0;
  const std::size_t head = kMagic.size() + sizeof(std::uint32_t);
  if (bytes.size() > head && std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) == 0) {
    std::uint32_t format = 0;
    std::memcpy(&format, bytes.data() + kMagic.size(), sizeof(format));
    program = glCreateProgram();
    glProgramBinary(program, format, bytes.data() + head, static_cast<GLsizei>(bytes.size() - head));
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
      glDeleteProgram(program);
      program = 0;
      while (glGetError() != GL_NO_ERROR) {
      }  // a format the driver does not know is also an error: not left for later checks
    }
  }
  if (!program) {
    Log::info("renderer: stored program {} refused, compiling it again", file.filename().string());
    std::filesystem::remove(file, ec);
    return 0;
  }
  ++loaded_;
  return program;
}

void ProgramCache::store(GLuint program, const std::string& sources) const {
  if (!enabled() || !program) return;
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return;
  std::vector<char> binary(static_cast<std::size_t>(length));
  GLenum format = 0;
  GLsizei written = 0;
  glGetProgramBinary(program, length, &written, &format, binary.data());
  // Only the bytes the driver reports as written are stored, not the whole buffer.
  if (written <= 0) return;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  const std::filesystem::path file = fileFor(sources);
  // Written beside it and renamed: a reader never sees half a file.
  const std::filesystem::path part = file.string() + "." + std::to_string(::getpid()) + ".part";
  {
    // The enclosing block closes the stream, flushing its buffer, before the rename.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    // Fixed at 32 bits to match what load copies out.
    const std::uint32_t f = format;
    out.write(kMagic.data(), kMagic.size());
    out.write(reinterpret_cast<const char*>(&f), sizeof(f));
    out.write(binary.data(), written);
    if (!out) {
      out.close();
      std::filesystem::remove(part, ec);
      return;
    }
  }
  std::filesystem::rename(part, file, ec);
  if (ec) std::filesystem::remove(part, ec);
}

}  // namespace engine::gl
