/*
 * Turns a tagged collider entering the volume into a crash pulse, a screen fade and a delayed loss
 * that names the machine.
 */
#include "game/tasks/water_detector.h"

#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/flow/vibration.h"
#include "game/machines/machine_name.h"
#include "game/tasks/scene_pieces.h"

namespace game {

void WaterDetector::onTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  // Filled only while empty, so later falls keep the first machine's name; "truck" stands in when
  // no name is found.
  if (fallen_.empty()) fallen_ = MachineName::of(other.gameObject());
  if (fallen_.empty()) fallen_ = "truck";
  vibrate(world(), Vibration::Crash);
  fadeScreen("WaterDetector", kFadeHold);
  // The string has to match the method name given in registerType().
  invoke("MakeGameOver", kGameOverDelay);
}

void WaterDetector::MakeGameOver() { loseLevel("WaterDetector", LossKind::FellIntoRiver, fallen_); }

void WaterDetector::registerType(engine::TypeRegistry& registry) {
  registry.add<WaterDetector>("WaterDetector").method("MakeGameOver", &WaterDetector::MakeGameOver);
}

}  // namespace game
