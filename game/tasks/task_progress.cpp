/*
 * Maps a game object to a done/goal pair by asking for each known task component in turn, reading
 * live state and storing nothing. The first component found decides the answer.
 */
#include "game/tasks/task_progress.h"

#include "engine/physics/collider.h"
#include "game/tasks/base_detector.h"
#include "game/tasks/parking.h"
#include "game/tasks/particle_collision.h"
#include "game/tasks/pillar_detector.h"
#include "game/tasks/road_creator_detector.h"
#include "game/tasks/roddetector.h"
#include "game/tasks/rod_placing_mech.h"
#include "game/tasks/roller_patch_detector.h"

namespace game {

namespace {

/// A checkpoint is used up once its own trigger is off (it never switches it back on).
TaskCount oneShot(const engine::GameObject& object) {
  // An object without a box collider stays at 0 of 1, so a stage that needs it cannot complete
  // through it.
  const auto* trigger = object.getComponent<engine::BoxCollider>();
  return {trigger && !trigger->enabled() ? 1 : 0, 1, Vibration::Placement};
}

}  // namespace

std::optional<TaskCount> taskCountOf(const engine::GameObject& object) {
  if (const auto* pour = object.getComponent<ParticleCollision>()) {
    return TaskCount{pour->fills(), ParticleCollision::kFillsToComplete, Vibration::Drop};
  }
  if (const auto* roller = object.getComponent<RollerPatchDetector>()) {
    return TaskCount{roller->flattened(), RollerPatchDetector::kFlatPatchesToComplete, Vibration::Drop};
  }
  if (const auto* rods = object.getComponent<RodPlacingMech>()) {
    return TaskCount{rods->finished() ? 1 : 0, 1, Vibration::Placement};
  }
  // These five keep no count that is read here; their shared sign of completion is the
  // switched-off trigger, so one rule serves them all.
  if (object.getComponent<Parking>() || object.getComponent<RoadCreatorDetector>() ||
      object.getComponent<PillarDetector>() || object.getComponent<BaseDetector>() ||
      object.getComponent<Roddetector>()) {
    return oneShot(object);
  }
  // No value differs from 0 done: callers leave the object out of their sums, and
  // TaskLine::start() logs it as an error.
  return std::nullopt;
}

}  // namespace game
