#pragma once
// EffectBurst: a one-off effect (an explosion): at its start every particle emitter on its
// object and below throws `count` particles at once and stops emitting; `lifetime` seconds
// later (game time) the effect's object removes itself.

#include "engine/core/component.h"

#include <cstdint>

namespace engine {
class TypeRegistry;
}

namespace game {

class EffectBurst final : public engine::Behaviour {
 public:
  // Scene data.
  std::int32_t count = 60;
  float lifetime = 3.0f;

  void start() override;

  static void registerType(engine::TypeRegistry& registry);
};

}  // namespace game
