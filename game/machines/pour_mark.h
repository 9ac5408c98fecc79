#pragma once
// PourMark: a mark on the ground where a machine's pour lands, so the driver can aim it at a
// crack. Each frame it follows the middle of the pour (a particle leaving the nozzle straight at
// the emitter's speed, under its gravity and damping) until it meets what the pour collides
// with, and lies flat there. While the emitter is off, inactive or its pour lands nowhere, the
// mark's renderers are off.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class ParticleEmitter;
class TypeRegistry;
}  // namespace engine

namespace game {

class PourMark final : public engine::Behaviour {
 public:
  // Scene data.
  engine::Ref<engine::ParticleEmitter> pour;
  /// Height of the mark over the ground it lies on.
  float lift = 0.04f;

  void lateUpdate() override;

  static void registerType(engine::TypeRegistry& registry);

 private:
  void show(bool on);

  bool shown_ = true;
};

}  // namespace game
