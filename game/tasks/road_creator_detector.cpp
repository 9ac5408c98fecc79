/*
 * Uses the checkpoint up on arrival, remembers the machine's root and leaves the move or the
 * level's end to a delayed NextTask.
 */
#include "game/tasks/road_creator_detector.h"

#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"

namespace game {

void RoadCreatorDetector::onTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  engine::BoxCollider* trigger = pieces_.boxCollider(gameObject());
  if (!trigger) return;
  trigger->setEnabled(false);
  fadeScreen("RoadCreatorDetector", kFadeHold);
  // Climbs three parents from the tagged collider. Without a root nothing is scheduled, so the
  // chain ends here although the screen has already faded.
  Vehicle = pieces_.ancestor(other.gameObject(), 3);
  if (!Vehicle) return;
  invoke("NextTask", kNextTaskDelay);
}

void RoadCreatorDetector::NextTask() {
  if (!NextDetector) {
    completeLevel("RoadCreatorDetector");
    return;
  }
  // The next checkpoint appears before the machine is tested, so it shows even if the machine was
  // destroyed during the delay.
  NextDetector->setActive(true);
  if (!Vehicle || !NewPos) return;  // gone since it arrived (NewPos is required where NextDetector is set)
  engine::Transform& t = Vehicle->transform();
  t.setPosition(NewPos->position());
  t.setRotation(NewPos->rotation());
}

void RoadCreatorDetector::registerType(engine::TypeRegistry& registry) {
  registry.add<RoadCreatorDetector>("RoadCreatorDetector")
      .field("NextDetector", &RoadCreatorDetector::NextDetector)
      .field("NewPos", &RoadCreatorDetector::NewPos).requiredIfSet("NextDetector")
      .method("NextTask", &RoadCreatorDetector::NextTask);
}

}  // namespace game
