/*
 * Rocks its object with two sine waves of different rates, replacing the local rotation every
 * frame.
 */
#include "game/machines/ship_bobble.h"

#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "game/machines/ship_controller.h"

#include <cmath>

namespace game {

void ShipBobble::start() {
  mTrans = &transform();
  engine::Random& random = world().random();
  mOffset.x = random.range(0.0f, 10.0f);
  mOffset.y = random.range(0.0f, 10.0f);
}

void ShipBobble::update() {
  if (!mTrans) return;
  const float dt = world().time().deltaTime;
  // Runs from 1 at rest to 2 at full speed and scales both the swing and its rate.
  const float f = control ? control->speed() + 1.0f : 1.0f;
  // Summing the phase per frame lets the rate change with speed without a jump in the angle.
  mTime.x += f * dt * 0.7326f;
  mTime.y += f * dt * 1.2265f;
  mTrans->setLocalEulerAngles(
      {f * 0.75f * std::sin(mOffset.x + mTime.x), 0.0f, f * 1.5f * std::sin(mOffset.y + mTime.y)});
}

void ShipBobble::registerType(engine::TypeRegistry& registry) {
  registry.add<ShipBobble>("ShipBobble").field("control", &ShipBobble::control);
}

}  // namespace game
