#pragma once
// Decides which level is played and which are unlocked, once per scene, from the player's store,
// and switches on the root object of that level; when asked, it also puts the player at the
// level's spawn point. All levels share one scene; element k of Levels (and of playerSpawns)
// belongs to level k + 1, and the number of levels is the length of Levels. Every other
// component asks it (LevelManager::in(world)) rather than reading the store.
//
// Stored values the game could not have written are mended, not trusted: a levelUnlock below 1
// or not a number counts as 1, one above the number of levels as that number; a stored level
// outside 1..unlocked, or not a number, plays the highest unlocked level. One line names what
// was found. Nothing is written back: the store keeps its values until the player's own progress
// (a completed level, a tap in the level list) writes.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/store/key_value_store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class TypeRegistry;
class World;
}  // namespace engine

namespace game {

/// What LevelManager decided from the stored level and levelUnlock.
struct LevelChoice {
  std::int32_t level = 1;     ///< the level played, 1..unlocked
  std::int32_t unlocked = 1;  ///< levels 1..unlocked are open, 1..the number of levels
  std::string mended;         ///< what was wrong with the stored values; empty when they were sound
};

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

  /// The rule for stored values (absent keys read as level 1 of 1 unlocked).
  static LevelChoice choose(const std::optional<engine::KeyValueStore::Value>& storedLevel,
                            const std::optional<engine::KeyValueStore::Value>& storedUnlock, int levelCount);
  /// The choice for the current store among levelCount levels (the level list, which has no
  /// LevelManager, asks with the number of its tiles): the line naming mended values is logged
  /// once per store, and the choice is adopted into Preferences' working copy, unsaved.
  static LevelChoice decide(int levelCount);

  /// The scene's level manager, or nullptr.
  static const LevelManager* in(const engine::World& world);
  /// The level the world's scene plays: its level manager's choice; a scene without one (a
  /// test's small scene) plays the stored level as it is.
  static std::int32_t levelOf(const engine::World& world);

  void start() override;

  /// After start (which runs before the level's own components start): the level this scene
  /// plays.
  std::int32_t currentLevel() const { return choice_.level; }
  /// The highest unlocked level.
  std::int32_t unlockedLevels() const { return choice_.unlocked; }
  /// How many levels the scene has.
  int levelCount() const { return static_cast<int>(Levels.size()); }
  /// After start: whether the level's root is in this scene. False when its root is missing or
  /// was left out by the loader; the level's setup then stays quiet, as the one error line has
  /// been logged.
  bool hasLevel() const { return hasLevel_; }

  static void registerType(engine::TypeRegistry& registry);

 private:
  void placeLevel();

  LevelChoice choice_;
  bool hasLevel_ = false;
};

}  // namespace game
