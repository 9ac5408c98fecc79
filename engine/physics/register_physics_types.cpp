/*
 * Registers this module's components by handing the registry to each one's own registerType, with
 * RigidBody first and Collider ahead of the box, sphere, capsule, mesh and plane colliders; a
 * component without a call here isn't registered by this function.
 */
#include "engine/physics/ball_joint.h"
#include "engine/physics/car_controller.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/rope.h"

namespace engine {

void registerPhysicsTypes(TypeRegistry& registry) {
  // One registerType line per component of this module.
  RigidBody::registerType(registry);
  Collider::registerType(registry);
  BoxCollider::registerType(registry);
  SphereCollider::registerType(registry);
  CapsuleCollider::registerType(registry);
  MeshCollider::registerType(registry);
  PlaneCollider::registerType(registry);
  CharacterController::registerType(registry);
  BallJoint::registerType(registry);
  CarController::registerType(registry);
  Rope::registerType(registry);
  RopeCursor::registerType(registry);
}

}  // namespace engine
