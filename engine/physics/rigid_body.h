#pragma once
// A rigid body: gives its object (and the solid colliders on it and on its children that have
// no body of their own) mass, velocity and a part in the simulation. Dynamic bodies write their
// pose to the transform after every physics step; kinematic bodies follow their transform and
// push dynamic ones out of the way.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_system.h"

#include <cstdint>

namespace engine {

namespace physics_detail {
struct BodyState;
}

/// Axes a body may not move along or turn about (world axes). Flags combine.
enum class RigidbodyConstraints : std::int32_t {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
  FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr bool hasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<std::int32_t>(set) & static_cast<std::int32_t>(flag)) == static_cast<std::int32_t>(flag);
}

enum class ForceMode {
  Force,           ///< newtons, over this step
  Acceleration,    ///< m/s², over this step, whatever the mass
  Impulse,         ///< N·s, at once
  VelocityChange,  ///< m/s, at once, whatever the mass
};

class RigidBody : public Behaviour {
 public:
  RigidBody() = default;
  RigidBody(const RigidBody& other) = default;
  ~RigidBody() override;

  // Settings (scene data).
  float mass() const { return mass_; }
  void setMass(float kg);
  /// Linear drag: velocity loses drag × velocity per second.
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool on);
  RigidbodyConstraints constraints() const { return constraints_; }
  /// Frozen axes stop at once (their velocity is cleared); RigidbodyConstraints::None frees all.
  void setConstraints(RigidbodyConstraints c);

  // Motion. Velocities are world space; angular velocity in degrees per second.
  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& degreesPerSecond);
  void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  /// A push away from centre of strength × (1 − distance / radius), zero at and beyond the
  /// radius (a radius of 0 reaches everywhere at full strength). Distance is measured to the
  /// body's position; a body exactly at the centre is pushed up. No upward modifier.
  void addExplosionForce(float strength, const Vec3& centre, float radius, ForceMode mode = ForceMode::Force);
  /// World position and rotation of the body as simulated.
  Vec3 position() const;
  Quat rotation() const;
  bool isSleeping() const;
  void wakeUp();
  /// The body is in the physics world (enabled, active, a physics system installed).
  bool simulated() const { return state_.get() != nullptr; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override { onDisable(); }

  static void registerType(TypeRegistry& registry);

 private:
  friend struct PhysicsSystem::Impl;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  physics_detail::Hidden<physics_detail::BodyState> state_;
};

}  // namespace engine
