#pragma once
// The scene checker behind `rebuild-city check-scenes`: loads the build order and every scene and
// prefab file below the scenes folder, each into a fresh headless world as inert templates (no
// component wakes up), and reports every problem found, one per file.
//
// Register every component type and asset loader before calling it, as the game does at start-up.

#include "engine/data/scene_error.h"
#include "engine/data/scene_files.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Every problem of the files: build order first, then scenes, then prefabs, each sorted by path.
/// Every *.yaml file is a scene, except build.yaml and those below prefabs/ (prefabs).
std::vector<SceneError> findSceneProblems(std::shared_ptr<const SceneFiles> files);

/// Prints each problem as one line to `out` and a summary line; returns 0 when there is none,
/// 1 otherwise (the process exit code of check-scenes).
int checkScenes(const std::string& scenesFolder, std::ostream& out);
int checkScenes(std::shared_ptr<const SceneFiles> files, std::ostream& out);

}  // namespace engine
