#include "engine/data/scene_checker.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"

#include <algorithm>
#include <ostream>

namespace engine {
namespace {

bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::vector<SceneError> findSceneProblems(std::shared_ptr<const SceneFiles> files, const CheckedWorldSetup& setUp) {
  std::vector<SceneError> problems;
  std::vector<std::string> scenes, prefabs;
  for (const std::string& path : files->list()) {
    if (!endsWith(path, ".yaml") || path == "build.yaml") continue;
    if (path.rfind("prefabs/", 0) == 0) {
      prefabs.push_back(path.substr(8, path.size() - 8 - 5));
    } else {
      scenes.push_back(path);
    }
  }
  {
    World world;
    if (setUp) setUp(world);
    SceneFileLoader loader(world, files);
    loader.setStrictAssets(true);
    std::vector<std::string> order;
    if (auto e = loader.readBuildOrder(order)) problems.push_back(*e);
  }
  // A fresh world per file: a template cached while checking one file never hides a problem of
  // the prefab's own file, and components' own logging is kept out of the report.
  LogCapture quiet;
  for (const std::string& path : scenes) {
    World world;
    if (setUp) setUp(world);
    SceneFileLoader loader(world, files);
    loader.setStrictAssets(true);
    if (auto e = loader.checkScene(path)) problems.push_back(*e);
  }
  for (const std::string& name : prefabs) {
    World world;
    if (setUp) setUp(world);
    SceneFileLoader loader(world, files);
    loader.setStrictAssets(true);
    if (auto e = loader.checkPrefab(name)) problems.push_back(*e);
  }
  // A broken prefab is reported by its own check and again by every scene placing it: once is enough.
  std::vector<SceneError> unique;
  for (SceneError& e : problems) {
    const std::string text = e.text();
    if (std::none_of(unique.begin(), unique.end(), [&](const SceneError& u) { return u.text() == text; })) {
      unique.push_back(std::move(e));
    }
  }
  return unique;
}

int checkScenes(std::shared_ptr<const SceneFiles> files, std::ostream& out, const CheckedWorldSetup& setUp) {
  const std::vector<SceneError> problems = findSceneProblems(files, setUp);
  for (const SceneError& e : problems) out << e.text() << "\n";
  if (problems.empty()) {
    out << "check-scenes: every scene and prefab loads\n";
    return 0;
  }
  out << "check-scenes: " << problems.size() << (problems.size() == 1 ? " file has a problem\n" : " files have problems\n");
  return 1;
}

int checkScenes(const std::string& scenesFolder, std::ostream& out, const CheckedWorldSetup& setUp) {
  return checkScenes(folderSceneFiles(scenesFolder), out, setUp);
}

}  // namespace engine
