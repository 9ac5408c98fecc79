/*
 * Turns a trigger hit by the player into a fade and a delayed call, made by name, that loses the
 * level.
 */
#include "game/tasks/water_detector.h"

#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "game/tasks/scene_pieces.h"

namespace game {

void WaterDetector::onTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  fadeScreen("WaterDetector", kFadeHold);
  invoke("MakeGameOver", kGameOverDelay);
}

void WaterDetector::MakeGameOver() { loseLevel("WaterDetector"); }

void WaterDetector::registerType(engine::TypeRegistry& registry) {
  // onTriggerEnter passes this same string to invoke, so the two must change together.
  registry.add<WaterDetector>("WaterDetector").method("MakeGameOver", &WaterDetector::MakeGameOver);
}

}  // namespace game
