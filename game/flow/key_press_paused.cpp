/*
 * Polls four configurable keys on each update and sets the world's time scale from the first one
 * found pressed.
 */
#include "game/flow/key_press_paused.h"

#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace game {

void KeyPressPaused::update() {
  const engine::Input& input = world().input();
  // Built anew on each call, so a key reassigned in scene data or at run time counts from the next
  // update; row order is the priority.
  const std::pair<engine::Key, float> steps[] = {
      {motionSlow0, 0.0f}, {motionSlow1, 0.05f}, {motionMedium, 0.3f}, {motionFast, 1.0f}};
  for (const auto& [key, scale] : steps) {
    if (input.keyDown(key)) {
      world().setTimeScale(scale);
      return;
    }
  }
}

void KeyPressPaused::registerType(engine::TypeRegistry& registry) {
  registry.add<KeyPressPaused>("KeyPressPaused")
      .field("motionSlow0", &KeyPressPaused::motionSlow0)
      .field("motionSlow1", &KeyPressPaused::motionSlow1)
      .field("motionMedium", &KeyPressPaused::motionMedium)
      .field("motionFast", &KeyPressPaused::motionFast);
}

}  // namespace game
