#pragma once
// A ball-and-socket joint: holds a point of this object's rigid body to a point of the
// connected body (or to where that point is in the world, with no connected body), leaving
// every rotation free. The two bodies do not collide with each other. Destroying the component
// removes the joint.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/physics_system.h"

namespace engine {

class RigidBody;
namespace physics_detail {
struct JointState;
}

class BallJoint : public Behaviour {
 public:
  BallJoint() = default;
  BallJoint(const BallJoint& other) = default;
  ~BallJoint() override;

  RigidBody* connectedBody() const { return connectedBody_.get(); }
  /// Re-links the joint at once (nullptr: to the world).
  void setConnectedBody(RigidBody* body);
  /// The joint point in this object's local space.
  Vec3 anchor() const { return anchor_; }
  void setAnchor(const Vec3& a);
  /// With auto-configure (the default) the connected anchor is taken from where the joint point
  /// is when the joint links up; otherwise connectedAnchor is used (in the connected body's
  /// local space, or world space without one).
  bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
  Vec3 connectedAnchor() const { return connectedAnchor_; }
  void setConnectedAnchor(const Vec3& a);
  /// The joint is linked in the physics world.
  bool linked() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override { onDisable(); }

  static void registerType(TypeRegistry& registry);

 private:
  friend struct PhysicsSystem::Impl;
  void relink();
  Ref<RigidBody> connectedBody_;
  Vec3 anchor_{0.0f};
  bool autoConfigureConnectedAnchor_ = true;
  Vec3 connectedAnchor_{0.0f};
  physics_detail::Hidden<physics_detail::JointState> state_;
};

}  // namespace engine
