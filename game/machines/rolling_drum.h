#pragma once
// A roller drum or track wheel that turns about its own x axis as its machine rolls: the angle
// follows the distance covered (speed × time / radius), so it stands still when the machine
// does and turns backwards in reverse. The visual wheels of a car are turned by the car itself;
// this is for parts that are not among its wheels.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class CarController;
class TypeRegistry;
}  // namespace engine

namespace game {

class RollingDrum final : public engine::Behaviour {
 public:
  engine::Ref<engine::CarController> car;
  float radius = 0.6f;  ///< metres

  void update() override;

  static void registerType(engine::TypeRegistry& registry);
};

}  // namespace game
