/*
 * Deactivates the whole object of a touched patch, so its surface, collider and children go
 * together; other tags are left alone.
 */
#include "game/tasks/road_patch_detector.h"

#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"

namespace game {

void RoadPatchDetector::onTriggerEnter(engine::Collider& other) {
  if (other.gameObject().compareTag("Patch")) other.gameObject().setActive(false);
}

void RoadPatchDetector::registerType(engine::TypeRegistry& registry) {
  registry.add<RoadPatchDetector>("RoadPatchDetector");
}

}  // namespace game
