#pragma once
// A character controller: an upright capsule moved by code, not by forces. move(delta) goes as
// far as it can, sliding along what it meets, and never ends inside solid colliders; it does
// not fall by itself, so callers add gravity to delta. Dynamic bodies are not pushed, triggers
// are passed through (and see the controller like a kinematic body).

#include "engine/physics/collider.h"

#include <cstdint>

namespace engine {

enum CollisionFlags : std::uint32_t {
  kCollidedNone = 0,
  kCollidedSides = 1u << 0,
  kCollidedAbove = 1u << 1,
  kCollidedBelow = 1u << 2,
};

class CharacterController : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float r);
  float height() const { return height_; }
  void setHeight(float h);
  /// Steepest slope, in degrees, that counts as ground.
  float slopeLimit() const { return slopeLimit_; }
  void setSlopeLimit(float degrees) { slopeLimit_ = degrees; }
  /// Gap kept between the capsule and what it touches.
  float skinWidth() const { return skinWidth_; }
  void setSkinWidth(float w) { skinWidth_ = w; }

  /// Moves by delta (world units) with collision and sliding; returns where it was touched.
  std::uint32_t move(const Vec3& delta);
  /// The last move touched ground below.
  bool isGrounded() const { return grounded_; }
  /// Velocity of the last move (distance actually moved / fixed step or frame time).
  Vec3 velocity() const { return velocity_; }
  std::uint32_t collisionFlags() const { return flags_; }

  static void registerType(TypeRegistry& registry);

 private:
  friend struct PhysicsSystem::Impl;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  float slopeLimit_ = 45.0f;
  float skinWidth_ = 0.02f;
  bool grounded_ = false;
  std::uint32_t flags_ = kCollidedNone;
  Vec3 velocity_{0.0f};
};

}  // namespace engine
