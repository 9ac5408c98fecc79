/*
 * Places a camera once per frame in one of two ways, picked by Switch: zero trails the target, k
 * takes fixed view k. Following settles the rotation first, because the line-of-sight ray runs
 * along the backward direction that rotation gives, and the distance found then fixes the
 * position. CameraSwitch changes only the mode; the next lateUpdate applies it.
 */
#include "game/cameras/follow_camera.h"

#include "engine/core/gameplay_math.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"

namespace game {

void FollowCamera::lateUpdate() {
  const float dt = world().time().deltaTime;
  if (Switch != 0) {
    holdView(dt);
  } else {
    follow(dt);
  }
}

void FollowCamera::follow(float dt) {
  if (!target) return;
  engine::Transform& camera = transform();
  // The current yaw is read back from the camera, so yVelocity is the only easing state kept
  // between frames.
  const float yaw = engine::smoothDampAngle(camera.eulerAngles().y, target->eulerAngles().y, yVelocity, smooth, dt);
  camera.setEulerAngles({Angle, yaw, 0.0f});
  // Local -Z is backward. With Angle 20 and yaw 0 this is about (0, 0.34, -0.94), so the camera
  // sits above and behind the pivot.
  const engine::Vec3 direction = camera.rotation() * engine::Vec3{0.0f, 0.0f, -1.0f};
  const engine::Vec3 pivot = target->position() + engine::Vec3{0.0f, height, 0.0f};
  camera.setPosition(pivot + direction * AdjustLineOfSight(pivot, direction));
}

void FollowCamera::holdView(float dt) {
  const std::size_t index = static_cast<std::size_t>(Switch) - 1;
  // Switch 1 is index 0. An index past the list or an empty entry leaves the camera as it is.
  if (index >= cameraSwitchView.size() || !cameraSwitchView[index]) return;
  const engine::Transform& view = *cameraSwitchView[index];
  engine::Transform& camera = transform();
  camera.setPosition(view.position());
  // At a frame time of 0.02 s the factor is 0.1, so about a tenth of the remaining turn is covered
  // each frame.
  camera.setRotation(engine::nlerp(camera.rotation(), view.rotation(), dt * 5.0f));
}

float FollowCamera::AdjustLineOfSight(const engine::Vec3& pivot, const engine::Vec3& direction) const {
  if (lineOfSightMask.bits == 0u) return distance;
  const auto* physics = world().get<engine::PhysicsSystem>();
  if (!physics) return distance;
  // The ray is no longer than `distance`, so a hit can only bring the camera nearer.
  if (const auto hit = physics->raycast(pivot, direction, distance, lineOfSightMask)) {
    return hit->distance;
  }
  return distance;
}

void FollowCamera::CameraSwitch() {
  ++Switch;
  // Two views give 0, 1, 2, 0. With no views, 1 already exceeds the size and the mode stays 0.
  if (Switch > static_cast<std::int32_t>(cameraSwitchView.size())) Switch = 0;
}

void FollowCamera::registerType(engine::TypeRegistry& registry) {
  registry.add<FollowCamera>("FollowCamera")
      .field("target", &FollowCamera::target)
      .field("smooth", &FollowCamera::smooth)
      .field("distance", &FollowCamera::distance)
      .field("height", &FollowCamera::height)
      .field("Angle", &FollowCamera::Angle)
      .field("cameraSwitchView", &FollowCamera::cameraSwitchView)
      .field("lineOfSightMask", &FollowCamera::lineOfSightMask)
      .method("CameraSwitch", &FollowCamera::CameraSwitch)
      .executionOrder(kExecutionOrder);
}

}  // namespace game
