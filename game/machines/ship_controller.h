#pragma once
// The ship: moved and turned by setting its own transform from the throttle slider plus the
// "Vertical" axis and the "Horizontal" axis, with smoothed speed and steering, no reverse, an
// engine sound whose pitch follows the speed, a wake above a speed threshold, and probe rays that
// stop it where land or another obstacle lies under one of its probe points.
//
// Each frame while controlledByInput is set, in this order:
//   1. input: y = Throttle slider + "Vertical", x = "Horizontal"
//   2. engine pitch = clamp(2 × speed, 0.5, 2), from last frame's speed
//   3. wake emitters 0 and 1 on while speed > 0.2 (strictly), off otherwise
//   4. probes: a ray from 10 m above each probe point straight down, 10 m long, against
//      raycastMask; the first hit logs its object's name, zeroes the throttle and blocks
//   5. decay: target speed eases to 0 at |target steering| + 0.5, target steering at 3
//   6. throttle: target speed 0 when blocked, else clamp01(target + dt × 1 × input.y)
//   7. speed eases to the target at 8 when blocked, else 5
//   8. target steering += (0.9 × speed + 0.1) × dt × 6 × input.x, clamped to [-1, 1]
//   9. steering eases to its target at 5
//  10. yaw by dt × steering × maxTurningSpeed about its own y
//  11. advance along its new forward by dt × speed × maxMovementSpeed
// Easing is lerp(a, b, dt × rate) with the fraction clamped to [0, 1].
//
// The ship's rigid body sits on the same object and is kinematic, so it follows the transform;
// the parking bay freezes it and clears controlledByInput, and then nothing moves it.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

#include <vector>

namespace engine {
class AudioSource;
class Animation;
class ParticleEmitter;
class Transform;
class GameObject;
namespace ui {
class Slider;
}
}  // namespace engine

namespace game {

class ShipController final : public engine::Behaviour {
 public:
  /// The master switch: while off the ship does nothing at all and keeps its speed and steering.
  bool controlledByInput = false;
  /// Probe points, tested in this order.
  std::vector<engine::Ref<engine::Transform>> raycastPoints;
  /// The layers a probe ray can hit (none by default).
  engine::LayerMask raycastMask{0u};
  float maxMovementSpeed = 7.0f;  ///< metres per second at full speed
  float maxTurningSpeed = 60.0f;  ///< degrees per second at full steering
  /// Wake emitters; elements 0 and 1 are switched.
  std::vector<engine::Ref<engine::ParticleEmitter>> BoatParticle;

 private:
  engine::Vec2 mInput{0.0f, 0.0f};        // x steering, y throttle
  engine::Vec2 mSensitivity{6.0f, 1.0f};  // x steering, y throttle

 public:
  engine::Ref<engine::AudioSource> BoatEngine;  ///< its pitch follows the speed
  engine::Ref<engine::ui::Slider> Throttle;     ///< the on-screen throttle, read every frame

 private:
  float mSpeed = 0.0f;           // 0..1
  float mSteering = 0.0f;        // -1..1
  float mTargetSpeed = 0.0f;     // 0..1
  float mTargetSteering = 0.0f;  // -1..1

 public:
  engine::Ref<engine::Animation> handle;  ///< kept for the scene; nothing drives it

 private:
  engine::Ref<engine::Transform> mTrans;
  /// What the last probe ray hit (empty when it hit nothing).
  struct ProbeHit {
    engine::Ref<engine::GameObject> object;
    engine::Vec3 point{0.0f};
    float distance = 0.0f;
  } HitInfo;

 public:
  float speed() const { return mSpeed; }
  float steering() const { return mSteering; }
  /// The speed and steering being approached (what the input asks for, after decay).
  float targetSpeed() const { return mTargetSpeed; }
  float targetSteering() const { return mTargetSteering; }
  engine::Vec2 input() const { return mInput; }
  void setInput(const engine::Vec2& value) { mInput = value; }

  /// The first ShipController on t or one of its ancestors, or nullptr.
  static ShipController* Find(const engine::Transform* t);

  // Targets for control bindings; they change nothing.
  void Left() {}
  void Right() {}
  void ObjectRessetter() {}

  void start() override;
  void update() override;

  static void registerType(engine::TypeRegistry& registry);

 private:
  void UpdateInput();
  /// Step 4: true when a probe sees an obstacle.
  bool probe();
};

}  // namespace game
