#pragma once
// WaterDetector: a water volume. A player vehicle (collider tagged "Player") that falls in
// fades the screen (held 2 s) and loses the level 2 s later. The water stays armed: every
// further fall fades again and asks for another game over, which the game manager ignores.
// The game over names what fell in ("The road roller fell into the river"), and the fall is
// felt as a crash pulse.

#include "engine/core/component.h"

#include <string>

namespace engine {
class TypeRegistry;
}

namespace game {

class WaterDetector final : public engine::Behaviour {
 public:
  static constexpr double kGameOverDelay = 2.0;
  static constexpr float kFadeHold = 2.0f;

  void onTriggerEnter(engine::Collider& other) override;
  void MakeGameOver();

  static void registerType(engine::TypeRegistry& registry);

 private:
  std::string fallen_;  ///< the machine of the first fall
};

}  // namespace game
