/*
 * Forwards the registry to each flow component's own registerType, so this list changes only when
 * a component is added or removed.
 */
#include "game/flow/flow_types.h"

#include "game/flow/game_manager.h"
#include "game/flow/key_press_paused.h"
#include "game/flow/level_manager.h"

namespace game {

void registerFlowTypes(engine::TypeRegistry& registry) {
  GameManager::registerType(registry);
  LevelManager::registerType(registry);
  KeyPressPaused::registerType(registry);
}

}  // namespace game
