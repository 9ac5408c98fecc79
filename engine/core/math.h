#pragma once
// Math types of the engine's public interface. Left-handed, Y up, +Z forward, +X right.
// Angles are degrees at every public interface; radians only inside math code.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Linear RGBA colour, each channel in [0, 1].
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
  friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

/// Rotation from Euler angles in degrees, applied Z, then X, then Y (R = Ry * Rx * Rz).
Quat quatFromEuler(const Vec3& eulerDegrees);

/// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 eulerFromQuat(const Quat& rotation);

/// An angle in degrees wrapped into [0, 360).
float wrapAngle360(float degrees);

/// An angle in degrees wrapped into (-180, 180].
float wrapAngle180(float degrees);

/// Shortest signed difference target - current in degrees, in (-180, 180].
float deltaAngle(float current, float target);

}  // namespace engine
