/*
 * Chases a target in physics steps. start looks up the controller that fixedUpdate needs; each
 * step then measures the distance to the target and either turns, sets a velocity and moves, or
 * stands still. moveDirection carries the velocity from one step to the next, and once isNear is
 * set the walking branch is closed.
 */
#include "game/cameras/player_follower.h"

#include "engine/core/gameplay_math.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/render/animation.h"

#include <cmath>
#include <numbers>

namespace game {

namespace {
bool& distanceLog() {
  static bool on = false;
  return on;
}
}  // namespace

void PlayerFollower::setDistanceLog(bool on) { distanceLog() = on; }

void PlayerFollower::start() {
  controller = getComponent<engine::CharacterController>();
  playClip(Idle, true);
}

void PlayerFollower::fixedUpdate() {
  if (!targetPlayer || !controller) return;
  engine::Transform& self = transform();
  const engine::Vec3 toPlayer = targetPlayer->position() - self.position();
  const float dist = std::sqrt(toPlayer.x * toPlayer.x + toPlayer.y * toPlayer.y + toPlayer.z * toPlayer.z);
  if (distanceLog()) engine::Log::info("Distance: " + std::to_string(dist));
  const float step = world().time().fixedDeltaTime;

  // With followRange 20 the follower walks at distance 12 and still at 4, because the test against
  // 5 below is reached only when this branch fails. At 2.9 isNear latches, and a player who goes
  // back to 12 is no longer followed.
  if (dist <= static_cast<float>(followRange) && dist > 3.0f && !isNear) {
    // A player directly above or below gives no heading, so the rotation stays.
    if (toPlayer.x != 0.0f || toPlayer.z != 0.0f) {
      const float yaw = std::atan2(toPlayer.x, toPlayer.z) * 180.0f / std::numbers::pi_v<float>;
      self.setRotation(engine::slerp(self.rotation(), engine::quatFromEuler({0.0f, yaw, 0.0f}), step * 10.0f));
    }
    // The branch lines come once when the follower sets off and once each time it has its feet
    // on the ground again, not every physics step of the walk.
    if (!following) engine::Log::info("InSide Outer IF");
    following = true;
    const bool grounded = controller->isGrounded();
    // In the air it keeps the velocity it left the ground with while gravity adds up. Each
    // grounded step overwrites the whole of moveDirection, so fall speed does not build up while
    // walking.
    if (grounded) {
      if (!walkingGrounded) engine::Log::info("Inside Inner IF");
      moveDirection = self.rotation() * engine::Vec3{0.0f, 0.0f, 10.0f} * maxForwardSpeed;
    }
    walkingGrounded = grounded;
    moveDirection.y -= gravity * step;
    controller->move(moveDirection * step);
    playClip(Walk, false);
  } else {
    following = false;
    walkingGrounded = false;
    if (dist <= 5.0f) {
      isNear = true;
      playClip(Idle, false);
    }
  }
}

void PlayerFollower::playClip(const std::string& clip, bool loop) {
  auto* player = getComponent<engine::Animation>();
  // An object without an animation player still walks.
  if (!player) return;
  player->clip = clip;
  player->setWrapMode(loop ? engine::WrapMode::Loop : engine::WrapMode::Once);
  player->play();
}

void PlayerFollower::registerType(engine::TypeRegistry& registry) {
  registry.add<PlayerFollower>("PlayerFollower")
      .field("maxForwardSpeed", &PlayerFollower::maxForwardSpeed)
      .field("gravity", &PlayerFollower::gravity)
      .field("Idle", &PlayerFollower::Idle)
      .field("Walk", &PlayerFollower::Walk)
      .field("targetPlayer", &PlayerFollower::targetPlayer)
      .field("followRange", &PlayerFollower::followRange);
}

}  // namespace game
