#pragma once
// Spins its object (a wheel, drum or roller) a fixed angle every frame about its own axes, x
// first, then y, then z. The turn is per frame, not per second, so it keeps spinning while the
// game is paused and its rate follows the frame rate (10° a frame is 600°/s at 60 frames).

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class WheelMover final : public engine::Behaviour {
 public:
  float turnSpeed = 10.0f;  ///< degrees per frame
  bool X = false;
  bool Y = false;
  bool Z = false;
  float direction = 1.0f;   ///< multiplier of the turn; -1 reverses it

  void update() override;

  static void registerType(engine::TypeRegistry& registry);
};

}  // namespace game
