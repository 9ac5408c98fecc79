#pragma once
// Where scene, prefab and build-order files come from: the scenes folder on disk, or (tests and
// tools) a set of texts in memory. Paths are relative to the scenes folder, with "/" between
// parts: "build.yaml", "MainMenu.yaml", "prefabs/crane_truck.yaml".

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class SceneFiles {
 public:
  virtual ~SceneFiles() = default;
  /// The text of a file, or nullopt if there is none.
  virtual std::optional<std::string> read(const std::string& path) const = 0;
  /// Whether the file is there, without reading it.
  virtual bool exists(const std::string& path) const { return read(path).has_value(); }
  /// Every file, sorted.
  virtual std::vector<std::string> list() const = 0;
  /// How a file is named in messages.
  virtual std::string displayName(const std::string& path) const = 0;
};

/// Files below a folder on disk; messages name them as "<folder>/<path>".
std::shared_ptr<SceneFiles> folderSceneFiles(std::string folder);
/// Files given as texts; messages name them by their path as given.
std::shared_ptr<SceneFiles> memorySceneFiles(std::map<std::string, std::string> files);

/// True for names safe to turn into a file path: parts of letters, digits, '_', '-', '.' and
/// ' ', separated by '/', none empty or starting with '.'.
bool isSafeSceneName(const std::string& name);

}  // namespace engine
