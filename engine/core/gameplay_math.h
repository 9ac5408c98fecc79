#pragma once
// Small numeric helpers that game components share, so that every machine, camera and task
// eases, wraps and clamps the same way. Angles are degrees.

#include "engine/core/math.h"

namespace engine {

/// value clamped to [0, 1].
float clamp01(float value);

/// a + (b - a) * t with t clamped to [0, 1].
float lerp(float a, float b, float t);

/// t wrapped into [0, length): repeat(-1, 3) is 2. A length of zero or less gives 0.
float repeat(float t, float length);

/// Interpolates from a to b along the shorter arc, t clamped to [0, 1]; the result is not wrapped.
float lerpAngle(float a, float b, float t);

/// current moved toward target by at most maxDelta, never past it.
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);

/// A critically damped spring from current toward target (smoothing time in seconds, no speed
/// limit). velocity is carried by the caller from frame to frame. A step that would overshoot the
/// target ends on it with the velocity reset. dt of zero or less changes nothing.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

/// smoothDamp on angles in degrees: the target is first brought to within (-180, 180] of
/// current, so a turn through the 0/360 seam takes the shorter arc.
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt);

/// Normalised linear interpolation of rotations, t clamped to [0, 1], along the shorter way.
Quat nlerp(const Quat& from, const Quat& to, float t);

/// Spherical interpolation of rotations, t clamped to [0, 1], along the shorter way.
Quat slerp(const Quat& from, const Quat& to, float t);

}  // namespace engine
