#pragma once
// Switches on the root object of the level being played and, when asked, puts the player at
// that level's spawn point. All ten levels share one scene; element k of Levels (and of
// playerSpawns) belongs to level k + 1.

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
class TypeRegistry;
}  // namespace engine

namespace game {

class LevelManager final : public engine::Behaviour {
 public:
  /// After the game manager, before everything that sets up the level's machine.
  static constexpr int kExecutionOrder = -90;

  std::vector<engine::Ref<engine::GameObject>> Levels;
  engine::Ref<engine::GameObject> Player;  ///< may be empty
  bool respawnPlayer = false;
  std::vector<engine::Ref<engine::GameObject>> playerSpawns;
  /// Test switch: play testLevelNum (and store it as the level) instead of the stored level.
  bool testLevel = false;
  std::int32_t testLevelNum = 1;

  void start() override;

  /// The level this scene plays (0 before start).
  std::int32_t currentLevel() const { return curLevel; }
  /// After start: whether that level is in this scene. False when the stored level has no root
  /// or its root was left out by the loader; the level's setup then stays quiet, as the one
  /// error line has been logged.
  bool hasLevel() const { return hasLevel_; }

  static void registerType(engine::TypeRegistry& registry);

 private:
  void placeLevel();

  std::int32_t curLevel = 0;
  bool hasLevel_ = false;
};

}  // namespace game
