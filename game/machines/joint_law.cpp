/*
 * Converts axis values to whole commands and steps a joint by a fixed Euler vector within signed
 * limits.
 */
#include "game/machines/joint_law.h"

#include "engine/core/transform.h"

#include <cmath>

namespace game {

std::int32_t jointCommand(float axisValue) {
  // Values beyond the int32 range cannot come from a control; clamp so the cast stays defined.
  if (!std::isfinite(axisValue)) return 0;
  // The bound of 2.0e9 lies inside the int32 maximum of 2147483647.
  const float clamped = std::fmax(std::fmin(axisValue, 2.0e9f), -2.0e9f);
  return static_cast<std::int32_t>(clamped);
}

float signedJointAngle(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

void stepJoint(engine::Transform& joint, JointAxis axis, std::int32_t command, float minAngle, float maxAngle,
               const engine::Vec3& step, float& angle) {
  if (command != -1 && command != 1) return;
  const engine::Vec3 euler = joint.localEulerAngles();
  // A reading of 350 becomes -10. With minAngle -10.5 and a step of 2, command -1 still passes and
  // leaves the joint at -12.
  angle = signedJointAngle(euler[static_cast<int>(axis)]);
  if (command == -1 && angle > minAngle) joint.setLocalEulerAngles(euler - step);
  if (command == 1 && angle < maxAngle) joint.setLocalEulerAngles(euler + step);
}

}  // namespace game
