#pragma once
// A walking character that waits until the player comes within `followRange`, then turns
// toward them on the ground plane and walks after them (Walk clip), and once it has come within
// 3 units (with the player within 5) stands idle for good (Idle clip): `isNear` is never
// cleared. It moves through its character controller once per physics step, under gravity
// while it follows; outside both cases it does not move at all.
//
// Its per-step distance line goes to the debug log only, and its branch lines come once per
// stretch of walking (and per landing), so a level with followers does not write a line every
// physics step.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

#include <cstdint>
#include <string>

namespace engine {
class CharacterController;
class Transform;
}  // namespace engine

namespace game {

class PlayerFollower final : public engine::Behaviour {
 public:
  float maxForwardSpeed = 6.0f;
  float gravity = 20.0f;
  /// Clip names of the object's animation player.
  std::string Idle;
  std::string Walk;
  engine::Ref<engine::Transform> targetPlayer;
  std::int32_t followRange = 20;

  void start() override;
  void fixedUpdate() override;

  bool arrived() const { return isNear; }
  engine::Vec3 velocity() const { return moveDirection; }

  /// Also writes the per-step distance line to the log (off: debug builds and tools only).
  static void setDistanceLog(bool on);

  static void registerType(engine::TypeRegistry& registry);

 private:
  void playClip(const std::string& clip, bool loop);

  engine::Ref<engine::CharacterController> controller;
  engine::Vec3 moveDirection{0.0f};
  bool isNear = false;
  bool following = false;        // the last step walked after the player
  bool walkingGrounded = false;  // and had the controller on the ground
};

}  // namespace game
