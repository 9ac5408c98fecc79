#pragma once
// Banks a part of the ship into its turns: roll = steering × degrees. Without a ship to follow
// it leaves the rotation alone.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class TypeRegistry;
class Transform;
}  // namespace engine

namespace game {

class ShipController;

class ShipTilt final : public engine::Behaviour {
 public:
  engine::Ref<ShipController> control;  ///< the ship whose steering is followed
  float degrees = 12.0f;                ///< bank at full steering

  void start() override;
  void update() override;

  static void registerType(engine::TypeRegistry& registry);

 private:
  engine::Ref<engine::Transform> mTrans;
};

}  // namespace game
