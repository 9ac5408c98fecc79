/*
 * Adds a fixed turn per update() about the axes that are switched on.
 */
#include "game/machines/wheel_mover.h"

#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace game {

void WheelMover::update() {
  const float a = turnSpeed * direction;
  engine::Transform& t = transform();
  // Each turn uses the axes as the previous one left them, so with several flags set the order
  // affects the result. No delta time enters.
  if (X) t.rotate(engine::kRight, a, engine::Space::Self);
  if (Y) t.rotate(engine::kUp, a, engine::Space::Self);
  if (Z) t.rotate(engine::kForward, a, engine::Space::Self);
}

void WheelMover::registerType(engine::TypeRegistry& registry) {
  registry.add<WheelMover>("WheelMover")
      .field("turnSpeed", &WheelMover::turnSpeed)
      .field("X", &WheelMover::X)
      .field("Y", &WheelMover::Y)
      .field("Z", &WheelMover::Z)
      .field("direction", &WheelMover::direction);
}

}  // namespace game
