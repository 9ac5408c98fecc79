/*
 * Hangs a load on the first hook that touches it while one of its own colliders is enabled.
 */
#include "game/machines/hook_detector.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"

namespace game {

// One enabled collider is enough; a load with none on its own object is never picked up.
bool HookDetector::armed() const {
  for (const engine::Collider* own : gameObject().getComponents<engine::Collider>()) {
    if (own->enabled()) return true;
  }
  return false;
}

void HookDetector::onTriggerEnter(engine::Collider& other) {
  // Once Picked is set, later contacts cannot re-parent the load until start runs again.
  if (Picked || !other.gameObject().compareTag("Hook") || !armed()) return;
  Picked = true;
  transform().setParent(&other.gameObject().transform(), true);
  if (engine::Transform* marker = transform().child(0)) marker->gameObject().setActive(false);
}

void HookDetector::registerType(engine::TypeRegistry& registry) { registry.add<HookDetector>("HookDetector"); }

}  // namespace game
