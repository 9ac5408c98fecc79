/*
 * Holds a body's settings and passes them, with velocities and forces, to the Bullet body behind
 * state_. Settings are stored in the component first and pushed through applyBodySettings only if
 * state_ is set, so they can be changed while the body is out of the simulation. Velocities and
 * forces aren't stored: without state_, or on a kinematic body, those calls do nothing. Pose and
 * velocity are read back from Bullet, with the transform or zero as the fallback.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/check.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_state.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The enum is registered ahead of the class whose constraints field uses it. Common combinations
// get names of their own: FreezePositionXZ is 2 | 8 = 10, FreezeRotationXZ is 16 | 64 = 80, and
// both together are 90.
void RigidBody::registerType(TypeRegistry& registry) {
  using C = RigidbodyConstraints;
  registry.addEnum<RigidbodyConstraints>("RigidbodyConstraints",
                                         {{"None", C::None},
                                          {"FreezePositionX", C::FreezePositionX},
                                          {"FreezePositionY", C::FreezePositionY},
                                          {"FreezePositionZ", C::FreezePositionZ},
                                          {"FreezeRotationX", C::FreezeRotationX},
                                          {"FreezeRotationY", C::FreezeRotationY},
                                          {"FreezeRotationZ", C::FreezeRotationZ},
                                          {"FreezePosition", C::FreezePosition},
                                          {"FreezeRotation", C::FreezeRotation},
                                          {"FreezeAll", C::FreezeAll},
                                          {"FreezePositionXZ", C::FreezePositionX | C::FreezePositionZ},
                                          {"FreezeRotationXZ", C::FreezeRotationX | C::FreezeRotationZ},
                                          {"FreezePositionAndRotationXZ",
                                           C::FreezePositionX | C::FreezePositionZ | C::FreezeRotationX | C::FreezeRotationZ}});
  registry.add<RigidBody>("RigidBody")
      .field("mass", &RigidBody::mass_)
      .field("drag", &RigidBody::drag_)
      .field("angularDrag", &RigidBody::angularDrag_)
      .field("useGravity", &RigidBody::useGravity_)
      .field("isKinematic", &RigidBody::isKinematic_)
      .field("constraints", &RigidBody::constraints_)
      .method("wakeUp", &RigidBody::wakeUp);
}

using namespace physics_detail;

// Defined here, where bullet_state.h is included, because the header only forward-declares the
// BodyState that state_ holds.
RigidBody::~RigidBody() = default;

void RigidBody::onEnable() {
  // A world without physics (tools, some tests) simply has none.
  if (auto* p = world().get<PhysicsSystem>()) p->impl().addBody(*this);
}

// onDestroy comes through here as well, so a body that isn't in the simulation must be let pass.
void RigidBody::onDisable() {
  if (state_) state_->sys->removeBody(*this);
}

// A refused value leaves the old mass in place. Zero is accepted but stored as 0.0001, because
// Bullet takes a mass of zero to mean an immovable body.
void RigidBody::setMass(float kg) {
  if (!acceptInput(std::isfinite(kg) && kg >= 0.0f, "RigidBody.setMass: a negative or NaN mass was refused")) return;
  mass_ = std::max(kg, 1.0e-4f);
  if (state_) state_->sys->applyBodySettings(*state_.get());
}

// A negative drag is raised to zero rather than refused.
void RigidBody::setDrag(float drag) {
  drag_ = std::max(drag, 0.0f);
  if (state_) state_->sys->applyBodySettings(*state_.get());
}

void RigidBody::setAngularDrag(float drag) {
  angularDrag_ = std::max(drag, 0.0f);
  if (state_) state_->sys->applyBodySettings(*state_.get());
}

void RigidBody::setUseGravity(bool on) {
  useGravity_ = on;
  if (state_) {
    state_->sys->applyBodySettings(*state_.get());
    // A sleeping body isn't moved by the solver; without this, one that had come to rest would
    // stay hanging when gravity is turned on.
    state_->rb->activate(true);
  }
}

void RigidBody::setIsKinematic(bool on) {
  isKinematic_ = on;
  if (state_) state_->sys->applyBodySettings(*state_.get());
}

void RigidBody::setConstraints(RigidbodyConstraints c) {
  constraints_ = c;
  if (state_) state_->sys->applyBodySettings(*state_.get());
}

Vec3 RigidBody::velocity() const { return state_ ? toVec(state_->rb->getLinearVelocity()) : Vec3(0.0f); }

void RigidBody::setVelocity(const Vec3& v) {
  if (!state_ || isKinematic_) return;
  // Bullet applies the linear factor to forces and impulses but not to a velocity set directly, so
  // it is multiplied in here: a factor of (0, 1, 1) turns (3, 2, 1) into (0, 2, 1).
  state_->rb->setLinearVelocity(toBt(v) * state_->rb->getLinearFactor());
  state_->rb->activate(true);
}

Vec3 RigidBody::angularVelocity() const {
  // Bullet works in radians per second, this interface in degrees; setAngularVelocity converts the
  // other way.
  return state_ ? glm::degrees(toVec(state_->rb->getAngularVelocity())) : Vec3(0.0f);
}

void RigidBody::setAngularVelocity(const Vec3& degreesPerSecond) {
  if (!state_ || isKinematic_) return;
  state_->rb->setAngularVelocity(toBt(glm::radians(degreesPerSecond)) * state_->rb->getAngularFactor());
  state_->rb->activate(true);
}

void RigidBody::addForce(const Vec3& force, ForceMode mode) {
  if (!state_ || isKinematic_) return;
  btRigidBody& rb = *state_->rb;
  const btVector3 f = toBt(force);
  // Bullet divides by the mass, so the two modes that disregard it multiply it in first: at 4 kg
  // an acceleration of 3 becomes a force of 12, which moves the body at 3 again. An inverse mass
  // of zero gives 0, and those modes then add nothing.
  const float mass = rb.getInvMass() > 0.0f ? 1.0f / rb.getInvMass() : 0.0f;
  switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(f); break;
    case ForceMode::Acceleration: rb.applyCentralForce(f * mass); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: rb.applyCentralImpulse(f * mass); break;
  }
  rb.activate(true);
}

void RigidBody::addTorque(const Vec3& torque, ForceMode mode) {
  if (!state_ || isKinematic_) return;
  btRigidBody& rb = *state_->rb;
  const btVector3 t = toBt(torque);
  switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: rb.applyTorque(t); break;
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: rb.applyTorqueImpulse(t); break;
  }
  rb.activate(true);
}

void RigidBody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
  if (!state_ || isKinematic_) return;
  btRigidBody& rb = *state_->rb;
  // Bullet wants the point as a world-space offset from the centre of mass; a force whose line
  // passes beside that centre also turns the body.
  const btVector3 rel = toBt(worldPoint) - rb.getCenterOfMassPosition();
  const btVector3 f = toBt(force);
  if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange) rb.applyImpulse(f, rel);
  else rb.applyForce(f, rel);
  rb.activate(true);
}

void RigidBody::addExplosionForce(float strength, const Vec3& centre, float radius, ForceMode mode) {
  if (!state_ || isKinematic_) return;
  const Vec3 toBody = position() - centre;
  const float distance = glm::length(toBody);
  float falloff = 1.0f;
  if (radius > 0.0f) {
    // Returns before addForce, so a body out of reach isn't woken either.
    if (distance >= radius) return;
    // At distance 4 with radius 10 the falloff is 0.6, so a strength of 100 pushes with 60.
    falloff = 1.0f - distance / radius;
  }
  const Vec3 dir = distance > 1.0e-6f ? toBody / distance : kUp;
  addForce(dir * (strength * falloff), mode);
}

Vec3 RigidBody::position() const {
  // This is Bullet's own pose, which can differ from the transform until the body's pose is
  // written there after a step.
  return state_ ? toVec(state_->rb->getWorldTransform().getOrigin()) : transform().position();
}

Quat RigidBody::rotation() const {
  return state_ ? toQuat(state_->rb->getWorldTransform().getRotation()) : transform().rotation();
}

// A body outside the simulation counts as not sleeping.
bool RigidBody::isSleeping() const { return state_ && !state_->rb->isActive(); }

void RigidBody::wakeUp() {
  if (state_) state_->rb->activate(true);
}

}  // namespace engine
