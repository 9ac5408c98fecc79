#pragma once
// The scene checker behind `rebuild-city check-scenes`: loads the build order and every scene and
// prefab file below the scenes folder, each into a fresh headless world as inert templates (no
// component wakes up), and reports every problem found, one per file.
//
// Register every component type and asset loader before calling it, as the game does at start-up,
// and give each checked world the systems that load its assets (the audio system and its sound
// folder) through `setUp`.

#include "engine/data/scene_error.h"
#include "engine/data/scene_files.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;

/// Prepares each fresh world a file is checked in, as the game prepares its own.
using CheckedWorldSetup = std::function<void(World&)>;

/// Every problem of the files: build order first, then scenes, then prefabs, each sorted by path.
/// Every *.yaml file is a scene, except build.yaml and those below prefabs/ (prefabs).
std::vector<SceneError> findSceneProblems(std::shared_ptr<const SceneFiles> files, const CheckedWorldSetup& setUp = {});

/// Prints each problem as one line to `out` and a summary line; returns 0 when there is none,
/// 1 otherwise (the process exit code of check-scenes).
int checkScenes(const std::string& scenesFolder, std::ostream& out, const CheckedWorldSetup& setUp = {});
int checkScenes(std::shared_ptr<const SceneFiles> files, std::ostream& out, const CheckedWorldSetup& setUp = {});

}  // namespace engine
