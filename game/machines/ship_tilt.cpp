/*
 * Copies the followed ship's steering into this object's roll every frame.
 */
#include "game/machines/ship_tilt.h"

#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "game/machines/ship_controller.h"

namespace game {

void ShipTilt::start() { mTrans = &transform(); }

void ShipTilt::update() {
  if (!control || !mTrans) return;
  // Replaces the whole local rotation, so pitch and yaw are held at 0. Steering -0.5 with 12
  // degrees gives a roll of -6.
  mTrans->setLocalEulerAngles({0.0f, 0.0f, control->steering() * degrees});
}

void ShipTilt::registerType(engine::TypeRegistry& registry) {
  registry.add<ShipTilt>("ShipTilt").field("control", &ShipTilt::control).field("degrees", &ShipTilt::degrees);
}

}  // namespace game
