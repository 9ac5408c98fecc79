#include "game/flow/level_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "game/flow/preferences.h"

#include <cstdint>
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
  // A stored level outside the scene's levels (a damaged or hand-edited store, down to the
  // lowest int) must not read past the arrays: the step that needs the missing element is
  // skipped and logged. Level k is element k - 1; a level below 1 has none.
  const std::size_t index = curLevel >= 1 ? static_cast<std::size_t>(curLevel) - 1 : SIZE_MAX;
  if (Player && respawnPlayer) {
    if (index < playerSpawns.size() && playerSpawns[index]) {
      const engine::Transform& spawn = playerSpawns[index]->transform();
      Player->transform().setPositionAndRotation(spawn.position(), spawn.rotation());
    } else {
      engine::Log::error("no spawn point for level " + std::to_string(curLevel));
    }
  }
  if (index < Levels.size() && Levels[index]) {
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
