/*
 * Maps each kind of moment to one input pulse, both arguments growing from Drop through Placement
 * to Crash.
 */
#include "game/flow/vibration.h"

#include "engine/core/world.h"

namespace game {

void vibrate(engine::World& world, Vibration kind) {
  switch (kind) {
    case Vibration::Drop:
      world.input().vibrate(0.35f, 0.06f);
      break;
    case Vibration::Placement:
      world.input().vibrate(0.6f, 0.12f);
      break;
    case Vibration::Crash:
      world.input().vibrate(1.0f, 0.4f);
      break;
  }
}

}  // namespace game
