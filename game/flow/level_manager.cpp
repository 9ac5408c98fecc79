#include "game/flow/level_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/data/scene_loader.h"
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
  placeLevel();
  engine::Log::info("level " + std::to_string(prefs.Level()));
}

void LevelManager::placeLevel() {
  // A stored level outside the scene's levels (a damaged or hand-edited store, down to the
  // lowest int) must not read past the arrays: one line says so and the level's setup is
  // skipped. Level k is element k - 1; a level below 1 has none.
  const std::size_t index = curLevel >= 1 ? static_cast<std::size_t>(curLevel) - 1 : SIZE_MAX;
  engine::GameObject* root = index < Levels.size() ? Levels[index].get() : nullptr;
  if (!root) {
    engine::Log::error("no level root for level " + std::to_string(curLevel));
    return;
  }
  // A level whose prefab was left out of the scene (its file missing or broken) has a stand-in
  // root: the loader has said why, once, and nothing of that level is there to set up.
  if (root->getComponent<engine::LeftOutPrefab>()) return;
  hasLevel_ = true;
  if (Player && respawnPlayer) {
    if (index < playerSpawns.size() && playerSpawns[index]) {
      const engine::Transform& spawn = playerSpawns[index]->transform();
      Player->transform().setPositionAndRotation(spawn.position(), spawn.rotation());
    } else {
      engine::Log::error("no spawn point for level " + std::to_string(curLevel));
    }
  }
  root->setActive(true);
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
