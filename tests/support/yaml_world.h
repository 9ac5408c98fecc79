#pragma once
// Scene files for the headless test world: inline YAML loaded into the active scene, and sets of
// in-memory scene files installed as the world's scenes.
//
//   TestWorld w;
//   auto error = loadYaml(w, R"(objects: [{name: Crate}])");
//   installYamlScenes(w, {{"build.yaml", "scenes: [A, B]"}, {"A.yaml", ...}, {"B.yaml", ...}});

#include "engine/data/scene_loader.h"
#include "tests/support/test_world.h"

#include <map>
#include <optional>
#include <string>

namespace testing_support {

/// Loads a scene given as text into the world's active scene; prefabs by name ("bomb" for
/// prefabs/bomb.yaml). Awake and OnEnable run when it returns, as after a scene load.
inline std::optional<engine::SceneError> loadYaml(TestWorld& w, const std::string& yaml,
                                                  const std::map<std::string, std::string>& prefabs = {},
                                                  const std::string& file = "test.yaml") {
  std::map<std::string, std::string> files;
  for (const auto& [name, text] : prefabs) files["prefabs/" + name + ".yaml"] = text;
  engine::SceneFileLoader loader(w.world, engine::memorySceneFiles(std::move(files)));
  return loader.loadSceneText(yaml, file);
}

/// Installs files (paths relative to the scenes folder, "build.yaml" among them) as the world's
/// scenes and build order.
inline std::optional<engine::SceneError> installYamlScenes(TestWorld& w, std::map<std::string, std::string> files) {
  return engine::installSceneFiles(w.world, engine::memorySceneFiles(std::move(files)));
}

}  // namespace testing_support
