#pragma once
// Rocks a part of the ship (its visible hull) about x and z, wider and faster the faster the
// ship goes: ±0.75° pitch and ±1.5° roll at rest, twice that at full speed. The phases start
// at random from the run's seed, so two ships never rock in step.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class TypeRegistry;
class Transform;
}  // namespace engine

namespace game {

class ShipController;

class ShipBobble final : public engine::Behaviour {
 public:
  /// The ship whose speed scales the motion; may be empty (rocks as at rest).
  engine::Ref<ShipController> control;

  void start() override;
  void update() override;

  static void registerType(engine::TypeRegistry& registry);

 private:
  engine::Ref<engine::Transform> mTrans;
  engine::Vec3 mOffset{0.0f};  // phase offsets; z stays 0
  engine::Vec2 mTime{0.0f};    // phase accumulators
};

}  // namespace game
