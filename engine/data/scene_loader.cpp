/*
 * Turns scene, prefab and build-order text into YAML trees, hands the trees to data::buildFile or
 * data::buildTemplate, and returns failures as SceneError values. Scene loads and scene checks go
 * through run(), prefabs through prefabTemplate(); both fetch trees from parsed(), which keeps
 * texts for the loader's life and trees until the outermost load ends. prefetch() collects texts
 * and trees on another thread, and the next parsed() call moves them into the same two caches.
 * installSceneFiles() connects a loader to a world, so that loading a scene by name ends up here.
 */
#include "engine/data/scene_loader.h"

#include "engine/core/log.h"
#include "engine/data/scene_build.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>

namespace engine {

using data::errorAt;
using data::LoadFailure;
using data::markOf;
using data::parseFile;

// --- SceneFileLoader --------------------------------------------------------------------------

SceneFileLoader::SceneFileLoader(World& world, std::shared_ptr<const SceneFiles> files)
    : world_(&world), files_(std::move(files)) {}

// Checks run in file order and stop at the first problem. Use `out` only when nullopt comes back:
// names are appended as they pass, before the rest of the list has been looked at.
std::optional<SceneError> SceneFileLoader::readBuildOrder(std::vector<std::string>& out) const {
  out.clear();
  const std::string display = files_->displayName("build.yaml");
  std::optional<std::string> text = files_->read("build.yaml");
  if (!text) return SceneError{display, 0, 0, {}, {}, "no build order (the file is missing)"};
  try {
    std::shared_ptr<ParsedFile> doc = parseFile(*text, display);
    const YAML::Node& root = doc->root;
    auto fail = [&](const YAML::Node& at, std::string message) {
      return errorAt(display, markOf(at), {}, {}, std::move(message));
    };
    if (!root.IsMap()) return fail(root, "expected 'scenes:' with a list of scene names");
    for (const auto& kv : root) {
      if (!kv.first.IsScalar() || kv.first.Scalar() != "scenes") return fail(kv.first, "unknown key (expected scenes)");
    }
    const YAML::Node scenes = root["scenes"];
    // An empty list is refused because the app starts with the first entry, and front() of an
    // empty order would be undefined.
    if (!scenes || !scenes.IsSequence() || scenes.size() == 0) return fail(root, "'scenes' lists at least the launch scene");
    for (const auto& s : scenes) {
      if (!s.IsScalar() || !isSafeSceneName(s.Scalar())) return fail(s, "a scene name is letters, digits, '_', '-', '.' and '/'");
      // The search covers the names accepted so far, so the error points at the second mention,
      // not the first.
      if (std::find(out.begin(), out.end(), s.Scalar()) != out.end()) return fail(s, "scene '" + s.Scalar() + "' is listed twice");
      // Only presence is tested here; a scene with broken content passes and fails when it is
      // loaded.
      if (!files_->exists(s.Scalar() + ".yaml")) {
        return fail(s, "no scene file " + files_->displayName(s.Scalar() + ".yaml"));
      }
      out.push_back(s.Scalar());
    }
  } catch (const LoadFailure& f) {
    out.clear();
    return f.error;
  }
  return std::nullopt;
}

namespace {

/// Adds the names of the prefabs the tree instances ("prefab: levels/level_1" at any depth).
void collectPrefabs(const YAML::Node& node, std::vector<std::string>& out) {
  if (node.IsMap()) {
    for (const auto& kv : node) {
      // A plain `prefab` value is a name and has nothing below it to walk. Names may repeat in
      // `out`; prefetch drops repeats by path.
      if (kv.first.IsScalar() && kv.first.Scalar() == "prefab" && kv.second.IsScalar()) out.push_back(kv.second.Scalar());
      else collectPrefabs(kv.second, out);
    }
  } else if (node.IsSequence()) {
    for (const auto& item : node) collectPrefabs(item, out);
  }
}

}  // namespace

void SceneFileLoader::prefetch(const std::string& sceneName) {
  if (!isSafeSceneName(sceneName) || prefetched_.valid()) return;
  // The thread gets its own copies of the file source and the path and never touches the loader,
  // so no lock is needed. The future comes from std::async, so destroying the loader waits for the
  // thread.
  prefetched_ = std::async(std::launch::async, [files = files_, first = sceneName + ".yaml"] {
    Prefetched out;
    std::vector<std::string> queue{first};
    while (!queue.empty()) {
      const std::string path = queue.back();
      queue.pop_back();
      // Each file is taken once, which also ends the loop when prefabs instance each other in a
      // circle.
      if (out.texts.count(path) != 0) continue;
      std::optional<std::string> text = files->read(path);
      if (!text) continue;
      const std::string& kept = out.texts.emplace(path, std::move(*text)).first->second;
      try {
        std::shared_ptr<const ParsedFile> doc = parseFile(kept, files->displayName(path));
        std::vector<std::string> prefabs;
        collectPrefabs(doc->root, prefabs);
        for (const std::string& name : prefabs) {
          if (isSafeSceneName(name)) queue.push_back("prefabs/" + name + ".yaml");
        }
        out.parsed.emplace(path, std::move(doc));
      } catch (const LoadFailure&) {
        // the load parses it again and says what is wrong
      }
    }
    return out;
  });
}

void SceneFileLoader::adoptPrefetched() {
  // get() blocks until the thread is done and leaves the future invalid, so the result is adopted
  // once and prefetch may be used again.
  Prefetched ahead = prefetched_.get();
  // try_emplace leaves entries the loader already has untouched.
  for (auto& [path, text] : ahead.texts) texts_.try_emplace(path, std::move(text));
  for (auto& [path, doc] : ahead.parsed) parsed_.try_emplace(path, std::move(doc));
}

// Looks for a tree, then a kept text, then the file itself. Call it inside a ParseScope, whose end
// is what empties parsed_. A missing file is not remembered, so the next call asks for it again.
std::shared_ptr<const ParsedFile> SceneFileLoader::parsed(const std::string& path) {
  if (prefetched_.valid()) adoptPrefetched();  // kept like the load's own, until it ends
  if (auto it = parsed_.find(path); it != parsed_.end()) return it->second;
  auto text = texts_.find(path);
  if (text == texts_.end()) {
    std::optional<std::string> read = files_->read(path);
    if (!read) return nullptr;
    text = texts_.emplace(path, std::move(*read)).first;
  }
  std::shared_ptr<const ParsedFile> doc = parseFile(text->second, files_->displayName(path));  // a syntax error throws
  parsed_[path] = doc;
  return doc;
}

// A given `text` is parsed directly and enters neither cache; a path goes through parsed().
std::optional<SceneError> SceneFileLoader::run(const std::string* text, const std::string& path, bool inert, bool prefab,
                                               const std::string& missing) {
  const ParseScope scope(*this);  // outlives the batch: what wakes may instantiate prefabs
  World::LifecycleBatch batch(*world_);
  const std::string display = text ? path : files_->displayName(path);
  try {
    std::shared_ptr<const ParsedFile> doc = text ? parseFile(*text, display) : parsed(path);
    if (!doc) {
      lastError_ = SceneError{display, 0, 0, {}, {}, missing};
      return lastError_;
    }
    data::buildFile(*this, doc, inert, prefab);
  } catch (const LoadFailure& f) {
    lastError_ = f.error;
    return f.error;
  } catch (const YAML::Exception& ex) {
    // Catches what yaml-cpp throws without it having been made a LoadFailure. Its mark is the only
    // position known, so object path and field stay empty.
    lastError_ = errorAt(display, ex.mark, {}, {}, ex.msg);
    return lastError_;
  }
  lastError_.reset();
  return std::nullopt;
}

std::optional<SceneError> SceneFileLoader::loadScene(const std::string& name) {
  std::optional<SceneError> error = loadSceneFile(name);
  if (error) ++failedSceneLoads_;
  return error;
}

// The name is checked before any file is read: "../x" is refused, and its path serves only the
// message.
std::optional<SceneError> SceneFileLoader::loadSceneFile(const std::string& name) {
  const std::string path = name + ".yaml";
  if (!isSafeSceneName(name)) {
    lastError_ = SceneError{files_->displayName(path), 0, 0, {}, {}, "'" + name + "' is not a scene name"};
    return lastError_;
  }
  return run(nullptr, path, false, false, "no scene named '" + name + "'");
}

std::optional<SceneError> SceneFileLoader::loadSceneText(const std::string& text, const std::string& file) {
  return run(&text, file, false, false);
}

// Takes a path with its extension, such as "MainMenu.yaml", where loadScene takes the bare name.
std::optional<SceneError> SceneFileLoader::checkScene(const std::string& path) { return run(nullptr, path, true, false); }

// Goes through prefabTemplate, so a problem is logged as well as returned, and a template that is
// already cached passes without being built again.
std::optional<SceneError> SceneFileLoader::checkPrefab(const std::string& name) {
  SceneError error;
  if (!prefabTemplate(name, &error)) return error;
  return std::nullopt;
}

GameObject* SceneFileLoader::prefabTemplate(const std::string& name, SceneError* error) {
  // An entry whose Ref no longer yields an object is passed over, and the prefab is built anew.
  if (auto it = templates_.find(name); it != templates_.end() && it->second) return it->second.get();
  const std::string path = "prefabs/" + name + ".yaml";
  auto failWith = [&](SceneError e) -> GameObject* {
    Log::error(e.text());
    lastError_ = e;
    if (error) *error = std::move(e);
    return nullptr;
  };
  if (!isSafeSceneName(name)) return failWith(SceneError{files_->displayName(path), 0, 0, {}, {}, "'" + name + "' is not a prefab name"});
  // Inside a scene load this raises loadDepth_ from 1 to 2, so the trees survive the return;
  // called on its own it goes from 0 to 1, and they are dropped on return.
  const ParseScope scope(*this);
  World::LifecycleBatch batch(*world_);
  try {
    std::shared_ptr<const ParsedFile> doc = parsed(path);
    if (!doc) return failWith(SceneError{files_->displayName(path), 0, 0, {}, {}, "no prefab named '" + name + "'"});
    return &data::buildTemplate(*this, name, doc);
  } catch (const LoadFailure& f) {
    return failWith(f.error);
  } catch (const YAML::Exception& ex) {
    return failWith(errorAt(files_->displayName(path), ex.mark, {}, {}, ex.msg));
  }
}

std::optional<SceneError> installSceneFiles(World& world, std::shared_ptr<const SceneFiles> files) {
  auto loader = std::make_shared<SceneFileLoader>(world, std::move(files));
  std::vector<std::string> order;
  // Comes before the first change to the world, so a bad build order leaves the world as it was.
  if (auto error = loader->readBuildOrder(order)) return error;
  world.setBuildOrder(std::move(order));
  // The lambda's shared_ptr keeps the loader alive; provide() below is handed only a reference, so
  // the service depends on this function staying installed.
  world.setSceneLoader([loader](World&, const std::string& name, SceneId) {
    if (auto error = loader->loadScene(name)) {
      Log::error(error->text());
      return false;
    }
    return true;
  });
  world.provide<SceneFileLoader>(*loader);
  return std::nullopt;
}

std::optional<SceneError> installSceneFiles(World& world, const std::string& scenesFolder) {
  return installSceneFiles(world, folderSceneFiles(scenesFolder));
}

}  // namespace engine
