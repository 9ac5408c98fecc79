#include "engine/core/math.h"

#include <cmath>

namespace engine {

Quat quatFromEuler(const Vec3& e) {
  const Quat qx = glm::angleAxis(glm::radians(e.x), kRight);
  const Quat qy = glm::angleAxis(glm::radians(e.y), kUp);
  const Quat qz = glm::angleAxis(glm::radians(e.z), kForward);
  return qy * qx * qz;
}

Vec3 eulerFromQuat(const Quat& q) {
  // R = Ry * Rx * Rz gives R[1][2] = -sin(x), R[0][2] = sin(y)cos(x), R[2][2] = cos(y)cos(x),
  // R[1][0] = cos(x)sin(z), R[1][1] = cos(x)cos(z) (row, column). glm stores columns first.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&m](int row, int col) { return m[col][row]; };
  const float sx = glm::clamp(-at(1, 2), -1.0f, 1.0f);
  float x = std::asin(sx);
  float y = 0.0f;
  float z = 0.0f;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    // Looking straight up or down: yaw and roll share an axis, so put it all in yaw.
    y = std::atan2(-at(2, 0), at(0, 0));
  }
  return {wrapAngle360(glm::degrees(x)), wrapAngle360(glm::degrees(y)), wrapAngle360(glm::degrees(z))};
}

float wrapAngle360(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0.0f) a += 360.0f;
  // fmod of a tiny negative number plus 360 rounds to 360 in float.
  if (a >= 360.0f) a = 0.0f;
  // Values within float noise of a whole turn read as 0.
  if (a > 359.9999f) a = 0.0f;
  return a;
}

float wrapAngle180(float degrees) {
  float a = wrapAngle360(degrees);
  if (a > 180.0f) a -= 360.0f;
  return a;
}

float deltaAngle(float current, float target) { return wrapAngle180(target - current); }

}  // namespace engine
