#pragma once
// A camera that trails its target from behind and above. Its yaw eases toward the target's
// heading with a critically damped spring (the shorter way round), its pitch stays at `Angle`,
// and it sits `distance` behind a pivot `height` above the target — closer when something on a
// `lineOfSightMask` layer lies in between, so the target never disappears behind a wall.
// CameraSwitch (an on-screen button) cycles follow -> fixed view 1 .. N -> follow; a fixed
// view puts the camera at the view's position at once and turns it there exponentially.
//
// It places the camera in LateUpdate, late in the order, so it sees the target's final pose of
// the frame. An empty target or view leaves the camera where it is.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

#include <cstdint>
#include <vector>

namespace engine {
class Transform;
}

namespace game {

class FollowCamera final : public engine::Behaviour {
 public:
  static constexpr int kExecutionOrder = 1000;

  engine::Ref<engine::Transform> target;
  /// Seconds the yaw easing takes.
  float smooth = 0.3f;
  /// Distance behind the pivot when nothing blocks the view.
  float distance = 5.0f;
  /// Pivot height above the target's origin.
  float height = 1.0f;
  /// Fixed pitch in degrees (positive looks down).
  float Angle = 20.0f;
  /// Fixed viewpoints 1..N.
  std::vector<engine::Ref<engine::Transform>> cameraSwitchView;
  /// Layers that block the line of sight; none by default.
  engine::LayerMask lineOfSightMask{0u};

  void lateUpdate() override;

  /// Follow -> view 1 -> ... -> view N -> follow.
  void CameraSwitch();
  /// The usable camera distance from the pivot along a unit direction.
  float AdjustLineOfSight(const engine::Vec3& pivot, const engine::Vec3& direction) const;

  /// 0 in follow mode, k for fixed view k.
  std::int32_t mode() const { return Switch; }
  float yawVelocity() const { return yVelocity; }

  static void registerType(engine::TypeRegistry& registry);

 private:
  void follow(float dt);
  void holdView(float dt);

  float yVelocity = 0.0f;
  std::int32_t Switch = 0;
};

}  // namespace game
