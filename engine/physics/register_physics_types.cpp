/*
 * Gives the type registry the names under which the physics components, their enums and their
 * settings can be looked up. One function does it in a single pass: enums first, then the rigid
 * body, the colliders with their shared base ahead of the shapes, the joint, the car and the rope.
 * Each entry ties a string to a member pointer, so the string is independent of the C++ name and a
 * member can be renamed without changing it. State built while the simulation runs, such as a
 * body's state_ or a rope's particles, is left out.
 */
#include "engine/core/type_registry.h"
#include "engine/physics/ball_joint.h"
#include "engine/physics/car_controller.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/rope.h"

namespace engine {

void registerPhysicsTypes(TypeRegistry& r) {
  using C = RigidbodyConstraints;
  // The last three names have no enumerator of their own; they are built here with the flag
  // operator. FreezePositionXZ is 2 | 8 = 10, FreezeRotationXZ is 16 | 64 = 80, and the two
  // together give 90. A new combination needs only another line here, while a new single flag
  // needs its own bit in the enum first.
  r.addEnum<RigidbodyConstraints>("RigidbodyConstraints",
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
  r.addEnum<CapsuleDirection>("CapsuleDirection",
                              {{"X", CapsuleDirection::X}, {"Y", CapsuleDirection::Y}, {"Z", CapsuleDirection::Z}});

  // These pointers reach private members, which works because RigidBody declares this function a
  // friend. They name the fields and not the setters, so a value written through them skips the
  // clamping and the push to Bullet that setMass and its siblings do.
  r.add<RigidBody>("RigidBody")
      .field("mass", &RigidBody::mass_)
      .field("drag", &RigidBody::drag_)
      .field("angularDrag", &RigidBody::angularDrag_)
      .field("useGravity", &RigidBody::useGravity_)
      .field("isKinematic", &RigidBody::isKinematic_)
      .field("constraints", &RigidBody::constraints_)
      .method("wakeUp", &RigidBody::wakeUp);

  // The settings shared by every shape are listed once here; the types below name Collider as
  // their base instead of repeating them.
  r.add<Collider>("Collider")
      .field("isTrigger", &Collider::isTrigger_)
      .field("center", &Collider::center_)
      .field("friction", &Collider::friction_)
      .field("bounciness", &Collider::bounciness_);
  r.add<BoxCollider>("BoxCollider").inherits<Collider>().field("size", &BoxCollider::size_);
  r.add<SphereCollider>("SphereCollider").inherits<Collider>().field("radius", &SphereCollider::radius_);
  r.add<CapsuleCollider>("CapsuleCollider")
      .inherits<Collider>()
      .field("radius", &CapsuleCollider::radius_)
      .field("height", &CapsuleCollider::height_)
      .field("direction", &CapsuleCollider::direction_);
  r.add<MeshCollider>("MeshCollider")
      .inherits<Collider>()
      .field("vertices", &MeshCollider::vertices_)
      .field("triangles", &MeshCollider::triangles_);
  // The character controller counts as a Collider too, with a radius and height of its own rather
  // than those of CapsuleCollider.
  r.add<CharacterController>("CharacterController")
      .inherits<Collider>()
      .field("radius", &CharacterController::radius_)
      .field("height", &CharacterController::height_)
      .field("slopeLimit", &CharacterController::slopeLimit_)
      .field("skinWidth", &CharacterController::skinWidth_);

  r.add<BallJoint>("BallJoint")
      .field("connectedBody", &BallJoint::connectedBody_)
      .field("anchor", &BallJoint::anchor_)
      .field("autoConfigureConnectedAnchor", &BallJoint::autoConfigureConnectedAnchor_)
      .field("connectedAnchor", &BallJoint::connectedAnchor_);

  // CarWheel goes in through addRecord, unlike the components around it, and comes before the
  // controller that holds the wheels.
  r.addRecord<CarWheel>("CarWheel")
      .field("visual", &CarWheel::visual)
      .field("steer", &CarWheel::steer)
      .field("drive", &CarWheel::drive);
  r.add<CarController>("CarController")
      .field("wheels", &CarController::wheels)
      .field("wheelRadius", &CarController::wheelRadius)
      .field("suspensionRestLength", &CarController::suspensionRestLength)
      .field("suspensionStiffness", &CarController::suspensionStiffness)
      .field("suspensionCompression", &CarController::suspensionCompression)
      .field("suspensionDamping", &CarController::suspensionDamping)
      .field("frictionSlip", &CarController::frictionSlip)
      .field("rollInfluence", &CarController::rollInfluence)
      .field("maxEngineForce", &CarController::maxEngineForce)
      .field("maxBrakeForce", &CarController::maxBrakeForce)
      .field("maxSteerAngle", &CarController::maxSteerAngle)
      .field("maxSpeed", &CarController::maxSpeed)
      .field("maxReverseSpeed", &CarController::maxReverseSpeed)
      .field("idleBrakeForce", &CarController::idleBrakeForce)
      .field("throttleAxis", &CarController::throttleAxis)
      .field("steerAxis", &CarController::steerAxis)
      .field("canControl", &CarController::canControl);

  // The name "length" stands for restLength_, the unstretched length, not the measured
  // currentLength. Rope::onEnable raises it to at least kMinLength and then lays out the
  // particles: a length of 5 with a segmentLength of 0.25 gives 20 segments and 21 particles.
  r.add<Rope>("Rope")
      .field("anchor", &Rope::anchor)
      .field("hook", &Rope::hook)
      .field("length", &Rope::restLength_)
      .field("segmentLength", &Rope::segmentLength)
      .field("iterations", &Rope::iterations)
      .field("damping", &Rope::damping);
  // The reference may stay empty; the cursor then looks for a Rope on its own object or its
  // parents.
  r.add<RopeCursor>("RopeCursor").field("rope", &RopeCursor::rope);
}

}  // namespace engine
