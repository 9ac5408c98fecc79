#include "app/scene_check_command.h"

#include "app/register_types.h"
#include "engine/audio/audio.h"
#include "engine/core/type_registry.h"
#include "engine/data/scene_checker.h"
#include "engine/platform/paths.h"

#include <iostream>

namespace app {

int runSceneCheck() {
  registerAllTypes(engine::registry());
  // Clips named in scenes are looked up where the game plays them from, whatever the directory.
  engine::Audio::setSoundDirectory((engine::paths::gameRoot() / "assets" / "sounds").string());
  return engine::checkScenes((engine::paths::gameRoot() / "scenes").string(), std::cout);
}

}  // namespace app
