/*
 * Turns the object by the arc that the car's travel this frame makes at the given radius.
 */
#include "game/machines/rolling_drum.h"

#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/car_controller.h"

namespace game {

void RollingDrum::update() {
  if (!car || radius <= 0.0f) return;
  const float distance = car->speed() * world().time().deltaTime;
  // With speed 3, a 0.02 s frame and radius 0.6, the distance is 0.06 and the turn 0.1 rad, about
  // 5.7°.
  transform().rotate(engine::kRight, glm::degrees(distance / radius), engine::Space::Self);
}

void RollingDrum::registerType(engine::TypeRegistry& registry) {
  registry.add<RollingDrum>("RollingDrum").field("car", &RollingDrum::car).field("radius", &RollingDrum::radius);
}

}  // namespace game
