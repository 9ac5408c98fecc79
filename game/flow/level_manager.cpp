#include "game/flow/level_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "game/flow/preferences.h"

#include <string>

namespace game {

void LevelManager::start() {
  Preferences& prefs = Preferences::Instance();
  if (testLevel) {
    curLevel = testLevelNum;
    prefs.setLevel(testLevelNum);
  } else {
    curLevel = prefs.Level();
  }
  const std::size_t index = static_cast<std::size_t>(curLevel - 1);
  // A stored level outside the scene's levels (a damaged or hand-edited store) must not read
  // past the arrays: the step that needs the missing element is skipped and logged.
  if (Player && respawnPlayer) {
    if (curLevel >= 1 && index < playerSpawns.size() && playerSpawns[index]) {
      const engine::Transform& spawn = playerSpawns[index]->transform();
      Player->transform().setPositionAndRotation(spawn.position(), spawn.rotation());
    } else {
      engine::Log::error("no spawn point for level " + std::to_string(curLevel));
    }
  }
  if (curLevel >= 1 && index < Levels.size() && Levels[index]) {
    Levels[index]->setActive(true);
  } else {
    engine::Log::error("no level root for level " + std::to_string(curLevel));
  }
  engine::Log::info("level " + std::to_string(prefs.Level()));
}

void LevelManager::registerType(engine::TypeRegistry& registry) {
  registry.add<LevelManager>("LevelManager")
      .field("Levels", &LevelManager::Levels)
      .field("Player", &LevelManager::Player)
      .field("respawnPlayer", &LevelManager::respawnPlayer)
      .field("playerSpawns", &LevelManager::playerSpawns)
      .field("testLevel", &LevelManager::testLevel)
      .field("testLevelNum", &LevelManager::testLevelNum)
      .executionOrder(kExecutionOrder);
}

}  // namespace game
