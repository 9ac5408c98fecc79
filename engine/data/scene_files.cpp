/*
 * Formats scene errors, checks scene names and supplies two sources of scene files, one reading a
 * folder on disk and one holding texts in memory. Both sources are reached through SceneFiles and
 * take paths relative to their root with '/' between parts. An unreadable path gives nullopt
 * instead of an exception, and list() comes back sorted in both.
 */
#include "engine/data/scene_files.h"

#include "engine/core/regular_file.h"

#include "engine/data/scene_error.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

// The column appears only when the line is known, so a problem without a position reads "file:
// message".
std::string SceneError::text() const {
  std::string out = file;
  if (line > 0) {
    out += ":" + std::to_string(line);
    if (column > 0) out += ":" + std::to_string(column);
  }
  out += ": ";
  if (!objectPath.empty()) out += objectPath + " ";
  if (!field.empty()) out += field;
  if (!objectPath.empty() || !field.empty()) {
    // An object path without a field leaves a trailing space, dropped here to give "/Canvas: " and
    // not "/Canvas : ".
    if (out.back() == ' ') out.pop_back();
    out += ": ";
  }
  return out + message;
}

bool isSafeSceneName(const std::string& name) {
  if (name.empty()) return false;
  std::size_t start = 0;
  // The bound includes size() so that a trailing slash is seen: "a/" yields "a" and then an empty
  // part, which is refused. A leading or doubled slash fails the same way, and the leading-dot
  // test refuses "..".
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part(name.data() + start, end - start);
    if (part.empty() || part.front() == '.') return false;
    for (char c : part) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '-' || c == '.' || c == ' ';
      if (!ok) return false;
    }
    start = end + 1;
  }
  return true;
}

namespace {

class FolderFiles final : public SceneFiles {
 public:
  // Trailing slashes go so that displayName joins with just one: "scenes//" becomes "scenes". A
  // lone "/" is kept.
  explicit FolderFiles(std::string folder) : folder_(std::move(folder)) {
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
  }
  std::optional<std::string> read(const std::string& path) const override {
    // A scene or prefab of the game is a few kilobytes; a folder or a huge file is not one.
    constexpr std::uintmax_t kMaxSceneFileBytes = 16u << 20;
    // Tested before opening; a non-empty result names a problem, and the caller gets the same
    // nullopt as for a file that cannot be opened. The limit is 16 MiB.
    if (!regularFileProblem(std::filesystem::path(folder_) / path, kMaxSceneFileBytes).empty()) return std::nullopt;
    std::ifstream in(std::filesystem::path(folder_) / path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool exists(const std::string& path) const override {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(folder_) / path, ec);
  }
  std::vector<std::string> list() const override {
    std::vector<std::string> out;
    std::error_code ec;
    const std::filesystem::path root(folder_);
    // With the error code overloads a missing folder yields an empty list and does not throw.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      // generic_string() uses '/' on every platform, which findSceneProblems needs to recognise
      // the "prefabs/" prefix.
      if (it->is_regular_file(ec)) out.push_back(std::filesystem::relative(it->path(), root, ec).generic_string());
    }
    // Directory iteration has no specified order.
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string displayName(const std::string& path) const override { return folder_ + "/" + path; }

 private:
  std::string folder_;
};

class MemoryFiles final : public SceneFiles {
 public:
  explicit MemoryFiles(std::map<std::string, std::string> files) : files_(std::move(files)) {}
  std::optional<std::string> read(const std::string& path) const override {
    auto it = files_.find(path);
    if (it == files_.end()) return std::nullopt;
    return it->second;
  }
  bool exists(const std::string& path) const override { return files_.count(path) != 0; }
  // The map iterates in key order, so no sort is needed.
  std::vector<std::string> list() const override {
    std::vector<std::string> out;
    for (const auto& [path, text] : files_) out.push_back(path);
    return out;
  }
  std::string displayName(const std::string& path) const override { return path; }

 private:
  std::map<std::string, std::string> files_;
};

}  // namespace

std::shared_ptr<SceneFiles> folderSceneFiles(std::string folder) { return std::make_shared<FolderFiles>(std::move(folder)); }

std::shared_ptr<SceneFiles> memorySceneFiles(std::map<std::string, std::string> files) {
  return std::make_shared<MemoryFiles>(std::move(files));
}

}  // namespace engine
