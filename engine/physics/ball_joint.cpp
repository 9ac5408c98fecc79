/*
 * Hands the joint's settings to the physics system, which owns the constraint: enabling registers
 * the joint, disabling withdraws it, and each setter stores its value before registering it
 * afresh.
 */
#include "engine/physics/ball_joint.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_state.h"
#include "engine/physics/rigid_body.h"

namespace engine {

void BallJoint::registerType(TypeRegistry& registry) {
  registry.add<BallJoint>("BallJoint")
      .field("connectedBody", &BallJoint::connectedBody_)
      .field("anchor", &BallJoint::anchor_)
      .field("autoConfigureConnectedAnchor", &BallJoint::autoConfigureConnectedAnchor_)
      .field("connectedAnchor", &BallJoint::connectedAnchor_);
}

BallJoint::~BallJoint() = default;

void BallJoint::onEnable() {
  // A world without physics (tools, some tests) simply has none.
  if (auto* p = world().get<PhysicsSystem>()) p->impl().addJoint(*this);
}

void BallJoint::onDisable() {
  // onDestroy comes through here too, so a joint without state is skipped.
  if (auto* p = world().get<PhysicsSystem>(); p && state_) p->impl().removeJoint(*this);
}

void BallJoint::relink() {
  auto* p = world().get<PhysicsSystem>();
  // Before the joint is registered a setter only stores its value, which the next onEnable passes
  // on.
  if (!p || !state_) return;
  p->impl().removeJoint(*this);
  p->impl().addJoint(*this);
  // Flushing now spares the caller waiting for the next step's flush.
  p->impl().flush();
}

void BallJoint::setConnectedBody(RigidBody* body) {
  connectedBody_ = body;
  relink();
}

void BallJoint::setAnchor(const Vec3& a) {
  anchor_ = a;
  relink();
}

void BallJoint::setConnectedAnchor(const Vec3& a) {
  connectedAnchor_ = a;
  // Left on, auto-configure would override the anchor just given.
  autoConfigureConnectedAnchor_ = false;
  relink();
}

// A registered joint can still lack a constraint, which starts out null.
bool BallJoint::linked() const { return state_ && state_->constraint != nullptr; }

}  // namespace engine
