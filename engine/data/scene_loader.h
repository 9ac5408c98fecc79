#pragma once
// Loading scene and prefab files (YAML, see docs/scene-format.md) into a world.
//
// At start-up the app installs the loader and the build order, then loads build index 0:
//
//   if (auto error = engine::installSceneFiles(world, "scenes")) { print(error->text()); return 1; }
//   if (!world.loadSceneNow(world.buildOrder().front())) return 1;
//
// From then on world.loadScene("MainMenu") and world.loadScene(2) read scenes/<name>.yaml.
// A file with a problem stops the load with one error that names file, line, column, object
// path and field; the world then removes everything the failed load built. The one exception is
// a prefab instance marked `optional: true`: if it cannot be built, that instance alone is left
// out (see LeftOutPrefab). Checking the files (checkScene) treats it like any other instance.
// A picture (sprite or texture) that cannot be loaded does not stop the load either: it is
// drawn as a placeholder, with one error line (see setStrictAssets).

#include "engine/core/world.h"
#include "engine/data/scene_error.h"
#include "engine/data/scene_files.h"

#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {

struct ParsedFile;

/// On the empty, inactive object that stands in for a prefab instance marked `optional: true`
/// whose file could not be built when its scene was loaded (the load logged why, once).
class LeftOutPrefab final : public Component {
 public:
  std::string prefab;  ///< the prefab's name, "levels/level_3"
  std::string error;   ///< the problem, as logged
};

class SceneFileLoader {
 public:
  SceneFileLoader(World& world, std::shared_ptr<const SceneFiles> files);
  SceneFileLoader(const SceneFileLoader&) = delete;
  SceneFileLoader& operator=(const SceneFileLoader&) = delete;

  /// Scene names of build.yaml, in build order.
  std::optional<SceneError> readBuildOrder(std::vector<std::string>& out) const;

  /// Builds the objects of scenes/<name>.yaml in the world's active scene. Call inside a
  /// World::LifecycleBatch (World::loadSceneNow does) so nothing wakes before it is complete.
  std::optional<SceneError> loadScene(const std::string& name);
  /// The same for a scene given as text; `file` names it in messages.
  std::optional<SceneError> loadSceneText(const std::string& text, const std::string& file);

  /// The inert template of prefabs/<name>.yaml for world.instantiate, loaded once per world.
  /// nullptr (after logging the problem) if the prefab cannot be loaded.
  GameObject* prefabTemplate(const std::string& name, SceneError* error = nullptr);

  /// Validates a scene or prefab file by building it as inert templates (no Awake, no Start);
  /// the templates are destroyed at the end of the frame.
  std::optional<SceneError> checkScene(const std::string& path);
  std::optional<SceneError> checkPrefab(const std::string& name);

  /// With strict assets a picture that cannot be loaded fails the load like any other asset
  /// (checking the files); otherwise it is drawn as its kind's stand-in, with one error line
  /// per missing file naming the first field that asked for it.
  void setStrictAssets(bool strict) { strictAssets_ = strict; }

  /// Starts reading and parsing scenes/<name>.yaml and the prefab files it instances on a thread
  /// of its own, for the next load to take instead of parsing them itself: the app asks for it
  /// before it opens the window, which takes about as long. A file the thread could not parse
  /// is parsed, and its error reported, by the load as it would be without.
  void prefetch(const std::string& sceneName);

  /// The error of the last failed load (for the app's exit message).
  const std::optional<SceneError>& lastError() const { return lastError_; }
  /// How many loadScene calls failed so far: a run whose scene failed to load exits non-zero.
  int failedSceneLoads() const { return failedSceneLoads_; }
  const SceneFiles& files() const { return *files_; }
  World& world() const { return *world_; }

 private:
  friend class SceneBuild;
  std::optional<SceneError> loadSceneFile(const std::string& name);
  /// `text` given: that text, named `path` in messages; otherwise the file at `path`, and
  /// `missing` is the message when there is no such file.
  std::optional<SceneError> run(const std::string* text, const std::string& path, bool inert, bool prefab,
                                const std::string& missing = "cannot read the file");
  /// The parsed file, read once per loader and parsed once per load; nullptr if there is none.
  /// A syntax error throws.
  std::shared_ptr<const ParsedFile> parsed(const std::string& path);
  /// What prefetch read and parsed, taken by the first load once it needs a file.
  struct Prefetched {
    std::map<std::string, std::string> texts;
    std::map<std::string, std::shared_ptr<const ParsedFile>> parsed;
  };
  std::future<Prefetched> prefetched_;
  void adoptPrefetched();
  /// Keeps parsed files while a load is under way (one prefab file may be instanced dozens of
  /// times in a scene) and drops them when the outermost load ends: the texts and the prefab
  /// templates stay, and the parse trees of a level would otherwise hold some 9 MB (thirty times
  /// their text) for the rest of the run.
  class ParseScope {
   public:
    explicit ParseScope(SceneFileLoader& loader) : loader_(loader) { ++loader_.loadDepth_; }
    ~ParseScope() {
      if (--loader_.loadDepth_ == 0) loader_.parsed_.clear();
    }
    ParseScope(const ParseScope&) = delete;
    ParseScope& operator=(const ParseScope&) = delete;

   private:
    SceneFileLoader& loader_;
  };

  World* world_;
  std::shared_ptr<const SceneFiles> files_;
  std::map<std::string, Ref<GameObject>> templates_;
  std::map<std::string, std::string> texts_;
  std::map<std::string, std::shared_ptr<const ParsedFile>> parsed_;
  int loadDepth_ = 0;
  std::optional<SceneError> lastError_;
  int failedSceneLoads_ = 0;
  bool strictAssets_ = false;
  // Kind and name of each missing picture already reported: one line per file for as long as
  // this loader (the game's, for the whole run) lives.
  std::set<std::pair<std::string, std::string>> standInsReported_;
};

/// Reads build.yaml of the files, installs a loader of them into the world (scene loader and
/// build order) and provides it as a world service. On error nothing is installed.
std::optional<SceneError> installSceneFiles(World& world, std::shared_ptr<const SceneFiles> files);
std::optional<SceneError> installSceneFiles(World& world, const std::string& scenesFolder = "scenes");

}  // namespace engine
