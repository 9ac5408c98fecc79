#pragma once
// Colliders: the shapes objects collide and overlap with. A solid collider on an object with a
// rigid body, or on a child of one (with no nearer body), becomes part of that body's shape;
// any other collider is static and follows its transform. A trigger collider never pushes:
// it reports overlaps (see the trigger rule in physics_system.h). Sizes are in the object's
// local units and scale with the object's world scale when the collider is enabled.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_system.h"

#include <cstdint>
#include <vector>

namespace engine {

class RigidBody;
namespace physics_detail {
struct ColliderState;
}

class Collider : public Behaviour {
 public:
  Collider() = default;
  Collider(const Collider& other) = default;
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool on);
  /// Offset of the shape's centre from the object's origin, in local units.
  Vec3 center() const { return center_; }
  void setCenter(const Vec3& c);
  float friction() const { return friction_; }
  void setFriction(float f);
  float bounciness() const { return bounciness_; }
  void setBounciness(float b);

  /// The body this collider belongs to (its own object's or the nearest parent's), or nullptr.
  RigidBody* attachedRigidbody() const;
  /// The collider takes part in physics (enabled, active, a physics system installed).
  bool simulated() const { return state_.get() != nullptr; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override { onDisable(); }

  static void registerType(TypeRegistry& registry);

 protected:
  friend struct PhysicsSystem::Impl;
  /// Rebuilds the Bullet side after a setting changed.
  void refresh();
  bool isTrigger_ = false;
  Vec3 center_{0.0f};
  float friction_ = 0.6f;
  float bounciness_ = 0.0f;
  physics_detail::Hidden<physics_detail::ColliderState> state_;
};

class BoxCollider : public Collider {
 public:
  Vec3 size() const { return size_; }
  void setSize(const Vec3& s);

  static void registerType(TypeRegistry& registry);

 private:
  friend struct PhysicsSystem::Impl;
  Vec3 size_{1.0f};
};

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float r);

  static void registerType(TypeRegistry& registry);

 private:
  friend struct PhysicsSystem::Impl;
  float radius_ = 0.5f;
};

/// The axis a capsule's length runs along.
enum class CapsuleDirection : std::int32_t { X = 0, Y = 1, Z = 2 };

class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float r);
  /// Full height, caps included; never less than twice the radius.
  float height() const { return height_; }
  void setHeight(float h);
  CapsuleDirection direction() const { return direction_; }
  void setDirection(CapsuleDirection d);

  static void registerType(TypeRegistry& registry);

 private:
  friend struct PhysicsSystem::Impl;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  CapsuleDirection direction_ = CapsuleDirection::Y;
};

/// A static triangle mesh (terrain, roads). It cannot be part of a dynamic body; on one it is
/// logged and left out.
class MeshCollider : public Collider {
 public:
  /// Vertices in local units and three indices per triangle.
  void setMesh(std::vector<Vec3> vertices, std::vector<std::int32_t> triangles);
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<std::int32_t>& triangles() const { return triangles_; }

  static void registerType(TypeRegistry& registry);

 private:
  friend struct PhysicsSystem::Impl;
  std::vector<Vec3> vertices_;
  std::vector<std::int32_t> triangles_;
};

/// An endless flat ground through the collider's centre, facing the object's up (its local +Y):
/// what lies below it is pushed out above. Like a mesh it is static only; on a dynamic body it
/// is logged and left out.
class PlaneCollider : public Collider {
 public:
  static void registerType(TypeRegistry& registry);
};

/// Colliders that never become part of a dynamic body's shape.
bool isStaticOnly(const Collider& c);

}  // namespace engine
