#pragma once
// Keyboard control of the game's time scale, for watching a level in slow motion: the four
// keys set 0, 0.05, 0.3 and 1. When several go down in one frame the first in that order wins.

#include "engine/core/component.h"
#include "engine/core/key.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class KeyPressPaused final : public engine::Behaviour {
 public:
  engine::Key motionSlow0 = engine::Key::Alpha7;
  engine::Key motionSlow1 = engine::Key::Alpha8;
  engine::Key motionMedium = engine::Key::Alpha9;
  engine::Key motionFast = engine::Key::Alpha0;

  void update() override;

  static void registerType(engine::TypeRegistry& registry);
};

}  // namespace game
