#pragma once
// Linked shader programs kept as the driver's own binaries in a folder, so a later run (or a
// rebuilt context) loads them instead of compiling GLSL. Besides the time, this saves memory: a
// driver that compiles keeps its compiler's state for the life of the process (several MiB in
// Mesa). Private to engine/render (it includes GL).
//
// A file is named by a hash of the driver (vendor, renderer, version, the binary formats it
// takes) and the program's sources, so a new driver or changed sources miss and compile again.
// Files are written whole and renamed into place. A file that cannot be used (short, damaged,
// of another format, refused by the driver) is removed and the program compiled and stored
// afresh.

#include <epoxy/gl.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine::gl {

class ProgramCache {
 public:
  /// No folder: nothing is loaded or stored.
  explicit ProgramCache(std::filesystem::path folder = {}) : folder_(std::move(folder)) {}
  /// Starts keeping programs in `folder` (set once, before any thread uses the cache).
  void useFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
  /// Whether the current context can load binaries at all (asks GL; call with it current).
  static bool supported();

  /// A linked program made from the binary stored for these sources; 0 when none is stored or
  /// the driver refuses it (the file is then removed).
  GLuint load(const std::string& sources) const;
  /// Stores the linked program's binary for these sources (written whole, then renamed).
  void store(GLuint program, const std::string& sources) const;

  bool enabled() const { return !folder_.empty(); }
  int loaded() const { return loaded_.load(); }
  const std::filesystem::path& folder() const { return folder_; }
  /// The file the sources' binary is stored in (under this context's renderer and version).
  std::filesystem::path fileFor(const std::string& sources) const;

 private:
  std::filesystem::path folder_;
  mutable std::atomic<int> loaded_{0};  // the presenting thread loads too
};

}  // namespace engine::gl
