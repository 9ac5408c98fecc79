#include "app/scene_check_command.h"

#include "app/register_types.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/data/scene_checker.h"
#include "engine/data/scene_files.h"
#include "engine/data/scene_loader.h"
#include "engine/platform/paths.h"
#include "game/machines/axes.h"
#include "game/tasks/task_scene_rules.h"

#include <iostream>

namespace app {

namespace {

// The mission triggers' rules (game/tasks/task_scene_rules.h) on every prefab that loads: the
// levels, the machines and the props are prefabs, so a bay or a vehicle authored without a part
// the tasks need is named here; so is an on-screen control feeding an axis no machine reads (a
// typo in a HUD prefab would leave a button that does nothing). Returns the number of problems printed.
int checkTaskRules(const std::shared_ptr<const engine::SceneFiles>& files, std::ostream& out) {
  int problems = 0;
  engine::LogCapture quiet;
  for (const std::string& path : files->list()) {
    if (path.rfind("prefabs/", 0) != 0 || path.size() < 13 || path.compare(path.size() - 5, 5, ".yaml") != 0) continue;
    engine::World world;
    engine::SceneFileLoader loader(world, files);
    const engine::GameObject* root = loader.prefabTemplate(path.substr(8, path.size() - 8 - 5));
    if (!root) continue;  // its load problem is reported by the scene check
    std::vector<std::string> lines = game::taskSceneProblems(*root);
    for (std::string& line : game::axes::controlAxisProblems(*root)) lines.push_back(std::move(line));
    for (const std::string& line : lines) {
      out << "scenes/" << path << ": " << line << "\n";
      ++problems;
    }
  }
  return problems;
}

}  // namespace

int runSceneCheck() {
  registerAllTypes(engine::registry());
  // Clips named in scenes are looked up where the game plays them from, whatever the directory.
  const std::string sounds = (engine::paths::gameRoot() / "assets" / "sounds").string();
  const auto files = engine::folderSceneFiles((engine::paths::gameRoot() / "scenes").string());
  const int loads = engine::checkScenes(files, std::cout, [&sounds](engine::World& world) {
    world.addSystem<engine::AudioSystem>(engine::AudioOutput::None, sounds);
  });
  const int rules = checkTaskRules(files, std::cout);
  if (rules > 0) std::cout << "check-scenes: " << rules << (rules == 1 ? " mission part is" : " mission parts are") << " missing\n";
  return loads != 0 || rules > 0 ? 1 : 0;
}

}  // namespace app
