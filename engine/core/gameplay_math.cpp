/*
 * Stateless easing, wrapping and clamping helpers; the only state carried between calls is the
 * velocity that the caller passes to the damping functions.
 */
#include "engine/core/gameplay_math.h"

#include <algorithm>
#include <cmath>

namespace engine {

float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

float repeat(float t, float length) {
  // Written as a negated test so that a NaN length also gives 0.
  if (!(length > 0.0f)) return 0.0f;
  const float r = t - std::floor(t / length) * length;
  // Rounding can land on length itself: for t = -1e-9 and length 3, r comes out as 3, and the
  // clamp brings it just below.
  return std::clamp(r, 0.0f, std::nextafter(length, 0.0f));
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + std::copysign(maxDelta, target - current);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  const Vec3 offset = target - current;
  const float distance = glm::length(offset);
  // The zero test keeps a negative maxDelta from leading to a division by zero.
  if (distance <= maxDelta || distance == 0.0f) return target;
  return current + offset / distance * maxDelta;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  if (!(dt > 0.0f)) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // A cheap, accurate stand-in for exp(-x) on the spring's step.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  // From 0 toward 10 at rest, with smoothTime 1 and dt 0.5: omega is 2, e about 0.368, change -10
  // and temp -10, so the result is about 2.63 and velocity about 7.37.
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float result = target + (change + temp) * e;
  // Never pass the target: a spring that would cross it stops on it.
  if ((target - current > 0.0f) == (result > target)) {
    result = target;
    velocity = 0.0f;
  }
  return result;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
  // From 350 to 10 the spring aims at 370, so the result can pass 360 and is not wrapped.
  return smoothDamp(current, current + deltaAngle(current, target), velocity, smoothTime, dt);
}

Quat nlerp(const Quat& from, const Quat& to, float t) {
  t = clamp01(t);
  // A quaternion and its negative are the same rotation; flipping the end when the dot product is
  // negative selects the shorter way.
  const Quat end = glm::dot(from, to) < 0.0f ? -to : to;
  return glm::normalize(Quat{from.w + (end.w - from.w) * t, from.x + (end.x - from.x) * t,
                             from.y + (end.y - from.y) * t, from.z + (end.z - from.z) * t});
}

Quat slerp(const Quat& from, const Quat& to, float t) {
  t = clamp01(t);
  const Quat end = glm::dot(from, to) < 0.0f ? -to : to;
  return glm::normalize(glm::slerp(from, end, t));
}

}  // namespace engine
