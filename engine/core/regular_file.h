#pragma once
// The check every asset loader makes before it reads a file: a scene field that names a folder
// ("sprite: ui") or a device, or a file far larger than any asset of the game, is refused with
// a reason instead of being read (a folder's "size" can be 2^63-1).

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace engine {

/// Empty when `path` is a regular file of at most maxBytes; otherwise why not, as the end of a
/// sentence that starts with the path ("is a folder, not a file", "is 70000000 bytes (at most ...)").
inline std::string regularFileProblem(const std::filesystem::path& path, std::uintmax_t maxBytes) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) return "does not exist";
  if (std::filesystem::is_directory(status)) return "is a folder, not a file";
  if (!std::filesystem::is_regular_file(status)) return "is not a regular file";
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return "cannot be read (" + ec.message() + ")";
  if (size > maxBytes) return "is " + std::to_string(size) + " bytes (at most " + std::to_string(maxBytes) + ")";
  return {};
}

}  // namespace engine
