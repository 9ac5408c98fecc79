/*
 * Gathers the task components' registrations into one call, handing the same registry to each
 * class's own registerType().
 */
#include "game/tasks/task_types.h"

#include "engine/core/type_registry.h"
#include "game/tasks/base_detector.h"
#include "game/tasks/effect_burst.h"
#include "game/tasks/grenade_effect.h"
#include "game/tasks/grenade_mechanism.h"
#include "game/tasks/marker_glow.h"
#include "game/tasks/parking.h"
#include "game/tasks/particle_collision.h"
#include "game/tasks/pillar_detector.h"
#include "game/tasks/road_creator_detector.h"
#include "game/tasks/road_patch_detector.h"
#include "game/tasks/roddetector.h"
#include "game/tasks/rod_placing_mech.h"
#include "game/tasks/roller_patch_detector.h"
#include "game/tasks/task_line.h"
#include "game/tasks/water_detector.h"

namespace game {

// Each class describes its own fields and methods, so a change to those stays in that class, while
// a new task component needs its include and a line here. TaskStage has no line because TaskLine
// registers that record along with itself.
void registerTaskTypes(engine::TypeRegistry& registry) {
  Parking::registerType(registry);
  RoadCreatorDetector::registerType(registry);
  WaterDetector::registerType(registry);
  ParticleCollision::registerType(registry);
  RollerPatchDetector::registerType(registry);
  RoadPatchDetector::registerType(registry);
  PillarDetector::registerType(registry);
  BaseDetector::registerType(registry);
  Roddetector::registerType(registry);
  RodPlacingMech::registerType(registry);
  grenadeMechanism::registerType(registry);
  GrenadeEffect::registerType(registry);
  MarkerGlow::registerType(registry);
  EffectBurst::registerType(registry);
  TaskLine::registerType(registry);
}

}  // namespace game
