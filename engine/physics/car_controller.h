#pragma once
// A wheeled car on a raycast suspension: sits on the object's dynamic rigid body, drives with
// the virtual axes "Vertical" (throttle, negative reverses) and "Horizontal" (steering, positive
// to the right), and moves its visual wheels to where the suspension puts them. With
// canControl off the car ignores input and holds its brakes.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/physics_system.h"

#include <string>
#include <vector>

namespace engine {

namespace physics_detail {
struct CarState;
}

/// One wheel: its visual transform (which also gives where it sits on the car when the car is
/// enabled) and what it does.
struct CarWheel {
  Ref<Transform> visual;
  bool steer = false;
  bool drive = true;
};

class CarController : public Behaviour {
 public:
  CarController() = default;
  CarController(const CarController& other) = default;
  ~CarController() override;

  // Settings (scene data).
  std::vector<CarWheel> wheels;
  float wheelRadius = 0.4f;
  float suspensionRestLength = 0.3f;
  float suspensionStiffness = 30.0f;
  float suspensionCompression = 4.4f;
  float suspensionDamping = 2.3f;
  float frictionSlip = 2.0f;
  float rollInfluence = 0.1f;
  float maxEngineForce = 1500.0f;  ///< newtons, shared by the driven wheels
  float maxBrakeForce = 60.0f;
  float maxSteerAngle = 30.0f;     ///< degrees
  /// Forward and reverse speed limits in metres per second (0: no limit); the engine's force
  /// fades out over the last metre per second below a limit.
  float maxSpeed = 0.0f;
  float maxReverseSpeed = 0.0f;
  /// Brake held while the throttle is released (engine braking), so a car stops within a few
  /// metres instead of coasting; 0 lets it roll.
  float idleBrakeForce = 0.0f;
  std::string throttleAxis = "Vertical";
  std::string steerAxis = "Horizontal";
  /// The can-control switch: off ignores input and brakes.
  bool canControl = true;

  /// What the car does this step: the throttle and steering axes as fixedUpdate read them
  /// (both zero while canControl is off).
  float throttle() const { return throttle_; }
  float steering() const { return steering_; }
  /// Forward speed in metres per second (negative when reversing).
  float speed() const;
  bool simulated() const { return state_.get() != nullptr; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override { onDisable(); }
  void fixedUpdate() override;

  static void registerType(TypeRegistry& registry);

 private:
  friend struct PhysicsSystem::Impl;
  float throttle_ = 0.0f;
  float steering_ = 0.0f;
  physics_detail::Hidden<physics_detail::CarState> state_;
};

}  // namespace engine
