/*
 * Decides which level is played and sets it up in the scene. choose() turns the stored level and
 * unlock into values within range and words what it had to mend; decide() feeds it from the store,
 * logs the mending and hands the result to Preferences. start() then lets the test switch override
 * the level, moves the player to its spawn point and activates the level's root.
 */
#include "game/flow/level_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "game/flow/preferences.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace game {
namespace {

/// A stored value as the log shows it: numbers bare, texts quoted.
std::string shown(const engine::KeyValueStore::Value& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  return "\"" + std::get<std::string>(value) + "\"";
}

}  // namespace

LevelChoice LevelManager::choose(const std::optional<engine::KeyValueStore::Value>& storedLevel,
                                 const std::optional<engine::KeyValueStore::Value>& storedUnlock, int levelCount) {
  // At least 1, so the range 1 to levels is not empty even for a scene without level roots.
  const std::int64_t levels = std::max(levelCount, 1);
  LevelChoice choice;
  std::vector<std::string> notes;

  // A missing value is a fresh store, not an error: nothing is noted.
  if (storedUnlock) {
    const auto* n = std::get_if<std::int64_t>(&*storedUnlock);
    if (!n) {
      notes.push_back("levelUnlock " + shown(*storedUnlock) + " is not a number, 1 level unlocked");
    } else if (*n < 1) {
      // The ranges are compared in 64 bits before the cast, so a huge stored number cannot wrap
      // into a valid level.
      notes.push_back("levelUnlock " + shown(*storedUnlock) + " is below 1, 1 level unlocked");
    } else if (*n > levels) {
      choice.unlocked = static_cast<std::int32_t>(levels);
      notes.push_back("levelUnlock " + shown(*storedUnlock) + " is above the " + std::to_string(levels) + " levels, all unlocked");
    } else {
      choice.unlocked = static_cast<std::int32_t>(*n);
    }
  }
  // With no level stored play begins at 1, whereas a bad stored level falls back to the highest
  // unlocked one.
  choice.level = 1;
  if (storedLevel) {
    const auto* n = std::get_if<std::int64_t>(&*storedLevel);
    const std::string playing = ", playing level " + std::to_string(choice.unlocked);
    if (!n) {
      // The unlock must be settled first, since it bounds the level: with 10 levels, a stored
      // unlock of 14 and level of 12 become 10 and 10, with two notes.
      choice.level = choice.unlocked;
      notes.push_back("level " + shown(*storedLevel) + " is not a number" + playing);
    } else if (*n < 1 || *n > choice.unlocked) {
      choice.level = choice.unlocked;
      notes.push_back("level " + shown(*storedLevel) + " is outside the unlocked levels 1 to " + std::to_string(choice.unlocked) + playing);
    } else {
      choice.level = static_cast<std::int32_t>(*n);
    }
  }
  // Notes are joined with semicolons; an empty mended text means nothing was changed, and decide()
  // relies on that.
  for (const std::string& note : notes) choice.mended += (choice.mended.empty() ? "" : "; ") + note;
  return choice;
}

LevelChoice LevelManager::decide(int levelCount) {
  const engine::KeyValueStore& store = engine::KeyValueStore::current();
  LevelChoice choice = choose(store.value(Preferences::kLevelKey), store.value(Preferences::kLevelUnlockKey), levelCount);
  // Said once per store: the level list and the level after it find the same values.
  static std::uint64_t saidFor = 0;
  static std::string said;
  // Logged again only when the store is another one or the text differs.
  if (!choice.mended.empty() && (saidFor != engine::KeyValueStore::currentGeneration() || said != choice.mended)) {
    engine::Log::error("stored progress mended: " + choice.mended);
    saidFor = engine::KeyValueStore::currentGeneration();
    said = choice.mended;
  }
  // Done whether or not anything was mended, so Preferences and the returned choice agree.
  Preferences::Instance().adoptLevels(choice.level, choice.unlocked);
  return choice;
}

const LevelManager* LevelManager::in(const engine::World& world) { return world.findObjectOfType<LevelManager>(); }

std::int32_t LevelManager::levelOf(const engine::World& world) {
  if (const LevelManager* manager = in(world)) return manager->currentLevel();
  // A scene without a level manager falls back to the level Preferences holds.
  return Preferences::Instance().Level();
}

void LevelManager::start() {
  choice_ = decide(levelCount());
  if (testLevel) {
    // Not held to the unlocked levels or to the roots in the scene; placeLevel() copes with a
    // number that has no root.
    choice_.level = testLevelNum;
    Preferences::Instance().setLevel(testLevelNum);
  }
  placeLevel();
  engine::Log::info("level " + std::to_string(choice_.level));
}

void LevelManager::placeLevel() {
  // Level k is element k - 1; the test switch may name a level the scene does not have.
  const std::int32_t level = choice_.level;
  // Level 0 or below becomes SIZE_MAX, which fails the size check below instead of wrapping round.
  const std::size_t index = level >= 1 ? static_cast<std::size_t>(level) - 1 : SIZE_MAX;
  engine::GameObject* root = index < Levels.size() ? Levels[index].get() : nullptr;
  if (!root) {
    engine::Log::error("no level root for level " + std::to_string(level));
    return;
  }
  // A level whose prefab was left out of the scene (its file missing or broken) has a stand-in
  // root: the loader has said why, once, and nothing of that level is there to set up.
  if (root->getComponent<engine::LeftOutPrefab>()) return;
  // Reached only with a real root, so it stays unset after either return above.
  hasLevel_ = true;
  // The player is moved while the root is still inactive, so whatever wakes with the level finds
  // the player at the spawn point.
  if (Player && respawnPlayer) {
    if (index < playerSpawns.size() && playerSpawns[index]) {
      const engine::Transform& spawn = playerSpawns[index]->transform();
      Player->transform().setPositionAndRotation(spawn.position(), spawn.rotation());
    } else {
      // Not fatal: the player stays where the scene put it and the level still starts.
      engine::Log::error("no spawn point for level " + std::to_string(level));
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
