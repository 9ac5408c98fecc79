#pragma once
// The joint law the excavator and the crane share: a held axis becomes a command by truncation
// toward zero (only exactly -1 and +1 move anything), and a joint steps by a fixed Euler vector
// per physics step while its signed angle is strictly inside its limit. The limit is tested
// before the step and the step is applied whole, so a joint may end up to one step past it.

#include "engine/core/math.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace engine {
class Transform;
}

namespace game {

/// The command of an axis value: truncated toward zero (0.9 -> 0, -1.5 -> -1, 2 -> 2).
std::int32_t jointCommand(float axisValue);

/// A local Euler angle in [0, 360) as the signed angle the limits are written in, (-180, 180].
float signedJointAngle(float degrees);

/// Which local Euler component a joint's limits are tested on.
enum class JointAxis { X = 0, Y = 1, Z = 2 };

/// One physics step of a joint: command -1 subtracts `step` from all three local Euler angles
/// when the signed angle is above `minAngle`, +1 adds it when below `maxAngle`, anything else
/// holds. `angle` receives the signed angle read (left alone when the joint holds).
void stepJoint(engine::Transform& joint, JointAxis axis, std::int32_t command, float minAngle, float maxAngle,
               const engine::Vec3& step, float& angle);

}  // namespace game

