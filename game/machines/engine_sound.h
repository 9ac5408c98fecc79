#pragma once
// A land machine's engine note: the pitch of its engine sound rises with the speed of its car,
// from idlePitch standing still to topPitch at topSpeed (forwards or backwards).

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class AudioSource;
class CarController;
class TypeRegistry;
}  // namespace engine

namespace game {

class EngineSound final : public engine::Behaviour {
 public:
  engine::Ref<engine::CarController> car;
  engine::Ref<engine::AudioSource> source;
  float idlePitch = 0.7f;
  float topPitch = 1.6f;
  float topSpeed = 10.0f;  ///< metres per second

  void update() override;

  static void registerType(engine::TypeRegistry& registry);
};

}  // namespace game
