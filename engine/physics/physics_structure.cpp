// Who is in the physics world and how: components join and leave, colliders find the body
// they belong to (or stay static), bodies build their shapes, joints and cars link up. Joining
// is deferred to flush() (run before each step and each query), so a scene's objects can be
// created in any order; leaving is immediate, since the component may be about to go.

#include "engine/physics/physics_system.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/ball_joint.h"
#include "engine/physics/bullet_state.h"
#include "engine/physics/car_controller.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/rope.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

using namespace physics_detail;

// --- registration ----------------------------------------------------------------------

void PhysicsSystem::Impl::addCollider(Collider& c) {
  auto s = std::make_unique<ColliderState>();
  s->sys = this;
  s->collider = &c;
  s->go = &c.gameObject();
  s->character = dynamic_cast<CharacterController*>(&c);
  // A character stays solid whatever isTrigger says; rebuildCollider applies the same rule.
  s->trigger = c.isTrigger_ && !s->character;
  // Numbers grow with each enable and are shared with bodies. They order a body's members and the
  // two sides of a pair, and a queued event whose number no longer matches the collider's state is
  // dropped.
  s->sequence = nextSequence++;
  s->layer = c.gameObject().layer();
  s->index = colliders.size();
  // The component gets a plain pointer while the vector owns the state. Growing or reordering the
  // vector moves the unique_ptr, not the state, so the pointer stays valid.
  c.state_.set(s.get());
  colliders.push_back(std::move(s));
  structureDirty = true;
}

void PhysicsSystem::Impl::removeCollider(Collider& c) {
  ColliderState* s = c.state_.get();
  if (!s) return;
  // Pair keys hold this state's address, so they must go before it is destroyed. Doing it first
  // also means the manifolds that end below find no entry for this collider and queue no exit.
  forgetPairs(*s);
  if (s->member) {
    BodyState& b = *s->member;
    removeFromWorld(b);  // its shape holds this collider's shape
    std::erase(b.members, s);
    // The body stays out of the world until flush() rebuilds it. The flag also keeps
    // applyBodySettings from asking the old shape, which may be gone by then, for its inertia.
    b.shapeDirty = true;
    s->member = nullptr;
  }
  if (s->object) {
    dynamics->removeCollisionObject(s->object.get());
    dropStandalone(*s);
  }
  const std::size_t i = s->index;
  c.state_.set(nullptr);
  // Swap with the last and pop: removing B from A, B, C, D leaves A, D, C, and D's index becomes
  // 1. The pop destroys the removed state, so s must not be used after it.
  std::swap(colliders[i], colliders.back());
  colliders[i]->index = i;
  colliders.pop_back();
  structureDirty = true;
}

void PhysicsSystem::Impl::rebuildCollider(Collider& c) {
  ColliderState* s = c.state_.get();
  if (!s) return;
  // Taking the old shape out of the world ends its contacts, and each pair it was in waits for
  // the end of the next step (see contacts.cpp): the new shape re-establishes the pairs it still
  // overlaps, without a second enter, and the others exit. Switched off and on instead, it would
  // be a new collider and enter again without ever having exited.
  detach(*s);
  // Bullet holds a plain pointer to the shape, so it may go only now that the collider is out of
  // the world. The empty slot makes flush() call buildShape again.
  s->shape.reset();
  s->trigger = c.isTrigger_ && !s->character;
  s->pending = true;
  structureDirty = true;
}

void PhysicsSystem::Impl::addBody(RigidBody& r) {
  auto s = std::make_unique<BodyState>();
  s->sys = this;
  s->body = &r;
  s->go = &r.gameObject();
  s->sequence = nextSequence++;
  s->layer = r.gameObject().layer();
  s->pose = poseOf(r.transform());
  // Bullet takes a mass of zero to mean that forces cannot move the body. The state itself serves
  // as the motion state, and the empty shape stands in until rebuildBody has the members.
  btRigidBody::btRigidBodyConstructionInfo info(r.isKinematic_ ? 0.0f : r.mass_, s.get(), &s->empty);
  s->rb = std::make_unique<btRigidBody>(info);
  // The cast matters: the state is both an Owner and a motion state, so the address of its Owner
  // part may differ, and a void pointer cannot correct that later.
  s->rb->setUserPointer(static_cast<Owner*>(s.get()));
  s->index = bodies.size();
  r.state_.set(s.get());
  applyBodySettings(*s);
  bodies.push_back(std::move(s));
  // Solid colliders below that had no nearer body now belong to this one.
  for (Collider* c : r.gameObject().getComponentsInChildren<Collider>()) {
    if (ColliderState* cs = c->state_.get()) cs->pending = true;
  }
  structureDirty = true;
}

void PhysicsSystem::Impl::removeBody(RigidBody& r) {
  BodyState* s = r.state_.get();
  if (!s) return;
  // This comes before the pointers below are cleared, because dropJointsOf and dropCarsOf find
  // what hangs on the body by comparing them.
  removeFromWorld(*s);
  for (auto& c : colliders) {
    if (c->member == s || c->attached == s) {
      // These pairs end without exit events. Being pending, the collider is then given to the next
      // body above by flush(), or becomes static if there is none.
      forgetPairs(*c);
      if (c->member == s) c->member = nullptr;
      c->attached = nullptr;
      c->pending = true;
    }
  }
  for (auto& c : cars) {
    if (c->chassis == s) c->chassis = nullptr;
  }
  for (auto& j : joints) {
    if (j->a == s) j->a = nullptr;
    if (j->b == s) j->b = nullptr;
    // Pivots are tied to their bodies by address, and a later body could be allocated at the same
    // one; clearing the flag keeps it from inheriting them.
    if (j->pivotsA == s || j->pivotsB == s) j->hasPivots = false;
  }
  std::erase(moved, s);
  const std::size_t i = s->index;
  r.state_.set(nullptr);
  std::swap(bodies[i], bodies.back());
  bodies[i]->index = i;
  bodies.pop_back();
  structureDirty = true;
}

void PhysicsSystem::Impl::addJoint(BallJoint& j) {
  auto s = std::make_unique<JointState>();
  s->joint = &j;
  j.state_.set(s.get());
  joints.push_back(std::move(s));
  structureDirty = true;
}

void PhysicsSystem::Impl::removeJoint(BallJoint& j) {
  JointState* s = j.state_.get();
  if (!s) return;
  // Bullet keeps a plain pointer to the constraint, so it must leave the world before the state
  // that owns it is destroyed.
  if (s->constraint) dynamics->removeConstraint(s->constraint.get());
  j.state_.set(nullptr);
  std::erase_if(joints, [s](const auto& p) { return p.get() == s; });
}

void PhysicsSystem::Impl::addCar(CarController& c) {
  auto s = std::make_unique<CarState>();
  s->car = &c;
  c.state_.set(s.get());
  cars.push_back(std::move(s));
  structureDirty = true;
}

void PhysicsSystem::Impl::removeCar(CarController& c) {
  CarState* s = c.state_.get();
  if (!s) return;
  // The vehicle leaves the world before its owner is destroyed. The chassis body stays as it is,
  // so the structure is not marked dirty.
  if (s->vehicle) dynamics->removeVehicle(s->vehicle.get());
  c.state_.set(nullptr);
  std::erase_if(cars, [s](const auto& p) { return p.get() == s; });
}

void PhysicsSystem::Impl::addRope(Rope& r) {
  // Ropes have no separate state: the list points at the components themselves, so a rope must be
  // taken out before it is destroyed.
  ropes.push_back(&r);
  r.registered_ = true;
}

void PhysicsSystem::Impl::removeRope(Rope& r) {
  std::erase(ropes, &r);
  r.registered_ = false;
}

// Copies the component's settings to the Bullet body in place. A switch between kinematic and
// dynamic is left to rebuildBody, which calls this again at its end, when the flags already agree.
void PhysicsSystem::Impl::applyBodySettings(BodyState& s) {
  RigidBody& r = *s.body;
  btRigidBody& rb = *s.rb;
  const bool kinematic = (rb.getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT) != 0;
  if (kinematic != r.isKinematic_) {
    s.shapeDirty = true;  // mass, flags and world membership change together in rebuildBody
    structureDirty = true;
  }
  rb.setDamping(bulletDamping(r.drag_, dt), bulletDamping(r.angularDrag_, dt));
  const auto c = r.constraints_;
  const btVector3 lin(hasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                      hasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                      hasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f);
  const btVector3 ang(hasFlag(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                      hasFlag(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                      hasFlag(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f);
  // Comparing first means that unchanged constraints do not wake a sleeping body.
  if (rb.getLinearFactor() != lin || rb.getAngularFactor() != ang) {
    rb.setLinearFactor(lin);
    rb.setAngularFactor(ang);
    // A frozen axis stops at once.
    rb.setLinearVelocity(rb.getLinearVelocity() * lin);
    rb.setAngularVelocity(rb.getAngularVelocity() * ang);
    rb.activate(true);
  }
  if (r.useGravity_) {
    // The flag decides whether addRigidBody hands the body the world's gravity; setGravity covers
    // a body that is already in the world.
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(dynamics->getGravity());
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0.0f, 0.0f, 0.0f));
  }
  // Skipped while a rebuild is due, since rebuildBody sets the mass itself and the current shape
  // may no longer exist.
  if (!r.isKinematic_ && !s.shapeDirty) {
    const float mass = std::max(r.mass_, 1.0e-4f);
    // The exact comparison works because setMassProps stores this same quotient, so an unchanged
    // mass neither recomputes the inertia nor wakes the body.
    if (rb.getInvMass() != 1.0f / mass) {
      btVector3 inertia = btVector3(1.0f, 1.0f, 1.0f) * (mass * 0.1f);  // a body with no shape
      if (rb.getCollisionShape() != &s.empty) rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
      rb.setMassProps(mass, inertia);
      rb.updateInertiaTensor();
      rb.activate(true);
    }
  }
}

// --- structure ----------------------------------------------------------------------------

PhysicsSystem::Impl::BodyState* PhysicsSystem::Impl::nearestBody(const GameObject& go) const {
  // The search starts at the object itself and climbs. A body component without a state is passed
  // over, so the collider goes to the next simulated body above it.
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    for (const auto& c : t->gameObject().components()) {
      if (auto* r = dynamic_cast<RigidBody*>(c.get()); r && r->state_.get()) return r->state_.get();
    }
  }
  return nullptr;
}

// Bakes the world scale into the shape's dimensions and offset. Solid sizes have a floor, so a box
// with size 0 on one axis still gets a half extent of 0.001 there.
void PhysicsSystem::Impl::buildShape(ColliderState& s) {
  Collider& c = *s.collider;
  const Vec3 scale = glm::abs(c.transform().lossyScale());
  const float maxScale = std::max({scale.x, scale.y, scale.z});
  s.offset = btTransform(btQuaternion::getIdentity(), toBt(c.center_ * scale));
  s.mesh.reset();
  if (auto* cc = dynamic_cast<CharacterController*>(&c)) {
    const float r = std::max(cc->radius_ * std::max(scale.x, scale.z), 1.0e-3f);
    // Bullet's capsule height leaves out the caps: height 2 with radius 0.5 gives a straight part
    // of 1.
    const float h = std::max(cc->height_ * scale.y - 2.0f * r, 0.0f);
    s.shape = std::make_unique<btCapsuleShape>(r, h);
  } else if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
    const Vec3 half = glm::max(glm::abs(box->size_) * scale * 0.5f, Vec3(1.0e-3f));
    s.shape = std::make_unique<btBoxShape>(toBt(half));
  } else if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
    s.shape = std::make_unique<btSphereShape>(std::max(sphere->radius_ * maxScale, 1.0e-3f));
  } else if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
    const int axis = static_cast<int>(cap->direction_);
    const float along = scale[axis];
    // The larger of the two other axes scales the radius. Along X with scale (2, 1, 3), radius 0.5
    // becomes 1.5 and height 2 becomes 4, leaving a straight part of 1.
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float r = std::max(cap->radius_ * across, 1.0e-3f);
    const float h = std::max(cap->height_ * along - 2.0f * r, 0.0f);
    if (axis == 0) s.shape = std::make_unique<btCapsuleShapeX>(r, h);
    else if (axis == 2) s.shape = std::make_unique<btCapsuleShapeZ>(r, h);
    else s.shape = std::make_unique<btCapsuleShape>(r, h);
  } else if (auto* mesh = dynamic_cast<MeshCollider*>(&c)) {
    auto tm = std::make_unique<btTriangleMesh>();
    const auto& v = mesh->vertices_;
    const auto& t = mesh->triangles_;
    // A triangle with a bad index is skipped and the rest are kept. Leftover indices are reported
    // too: seven indices give two triangles and an error.
    bool bad = t.size() % 3 != 0;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
      const auto in = [&](std::int32_t k) { return k >= 0 && static_cast<std::size_t>(k) < v.size(); };
      if (!in(t[i]) || !in(t[i + 1]) || !in(t[i + 2])) {
        bad = true;
        continue;
      }
      tm->addTriangle(toBt(v[static_cast<std::size_t>(t[i])] * scale), toBt(v[static_cast<std::size_t>(t[i + 1])] * scale),
                      toBt(v[static_cast<std::size_t>(t[i + 2])] * scale));
    }
    if (bad) Log::error("MeshCollider on {}: triangle indices out of range were left out", c.gameObject().path());
    if (tm->getNumTriangles() > 0) {
      // The shape reads the triangles from tm instead of copying them, so the state has to keep tm
      // alive in s.mesh.
      s.shape = std::make_unique<btBvhTriangleMeshShape>(tm.get(), true);
      s.mesh = std::move(tm);
    } else {
      // With no usable triangle the collider still gets a shape, so it can be placed like the
      // others, but it touches nothing.
      s.shape = std::make_unique<btEmptyShape>();
    }
  } else if (dynamic_cast<PlaneCollider*>(&c)) {
    s.shape = std::make_unique<btStaticPlaneShape>(btVector3(0.0f, 1.0f, 0.0f), 0.0f);
  } else {
    s.shape = std::make_unique<btEmptyShape>();
  }
}

void PhysicsSystem::Impl::updateFilter(btCollisionObject& obj, int layer) {
  btBroadphaseProxy* proxy = obj.getBroadphaseHandle();
  // Without a proxy the object is not in the world; it gets its filter when it is added.
  if (!proxy) return;
  proxy->m_collisionFilterGroup = filterGroup(layer);
  proxy->m_collisionFilterMask = filterMask(layer);
  // Bullet filters pairs only when they are first found, and cleaning a proxy's pairs keeps the
  // pairs themselves: a contact that was already there would go on. A fresh proxy has every
  // pair looked at again under the new filter; pairs that still collide come back within the
  // step, so their contacts neither exit nor enter again.
  dynamics->refreshBroadphaseProxy(&obj);
  // A body resting on something it no longer meets must not sleep on in mid-air.
  if (auto* rb = btRigidBody::upcast(&obj)) rb->activate(true);
}

void PhysicsSystem::Impl::placeStandalone(ColliderState& s) {
  if (!s.object) {
    s.object = std::make_unique<btCollisionObject>();
    s.standaloneIndex = standalone.size();
    standalone.push_back(&s);
    s.object->setUserPointer(static_cast<Owner*>(&s));
  } else {
    // An object already in the world is taken out first, so it is not added twice and the new
    // shape, flags and filter start with fresh pairs.
    dynamics->removeCollisionObject(s.object.get());
  }
  btCollisionObject& o = *s.object;
  o.setCollisionShape(s.shape.get());
  o.setWorldTransform(poseOf(*transformOf(s)) * s.offset);
  o.setFriction(s.collider->friction_);
  o.setRestitution(s.collider->bounciness_);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  // A character is moved by code, so it is kinematic instead of static.
  if (s.character) flags = btCollisionObject::CF_KINEMATIC_OBJECT;
  if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  // Triggers and moving colliders stay awake so resting bodies keep reporting; truly static
  // ones sleep like Bullet's static bodies, so resting bodies cost nothing.
  if (s.trigger || s.character || s.attached) o.forceActivationState(DISABLE_DEACTIVATION);
  else o.forceActivationState(ISLAND_SLEEPING);
  s.layer = s.collider->gameObject().layer();
  dynamics->addCollisionObject(&o, filterGroup(s.layer), filterMask(s.layer));
  // Records which state of the transform this pose was taken from; move() does the same after
  // placing the capsule.
  s.version = transformOf(s)->changeCount();
}

// Takes the collider out of its body or out of the world but, unlike removeCollider, keeps its
// pairs, so those re-established within the step do not enter twice.
void PhysicsSystem::Impl::detach(ColliderState& s) {
  if (s.member) {
    removeFromWorld(*s.member);
    std::erase(s.member->members, &s);
    s.member->shapeDirty = true;
    s.member = nullptr;
  }
  if (s.object) {
    dynamics->removeCollisionObject(s.object.get());
    s.object.reset();
    dropStandalone(s);
  }
}

void PhysicsSystem::Impl::dropStandalone(ColliderState& s) {
  const std::size_t i = s.standaloneIndex;
  // A state that is not in the list is left alone. Otherwise the last entry fills the gap and
  // takes over its index.
  if (i >= standalone.size() || standalone[i] != &s) return;
  standalone[i] = standalone.back();
  standalone[i]->standaloneIndex = i;
  standalone.pop_back();
}

void PhysicsSystem::Impl::removeFromWorld(BodyState& b) {
  if (!b.inWorld) return;
  // Constraints and vehicles refer to the rigid body, so they go before it. They are marked dirty,
  // and flush() builds them again once the body is back.
  dropJointsOf(b);
  dropCarsOf(b);
  dynamics->removeRigidBody(b.rb.get());
  b.inWorld = false;
  structureDirty = true;
}

void PhysicsSystem::Impl::dropJointsOf(BodyState& b) {
  for (auto& j : joints) {
    if (j->constraint && (j->a == &b || j->b == &b)) {
      dynamics->removeConstraint(j->constraint.get());
      j->constraint.reset();
      // The stored pivots are kept, so the rebuilt joint holds the same points instead of taking
      // new ones from where the bodies are now.
      j->dirty = true;
    }
  }
}

void PhysicsSystem::Impl::dropCarsOf(BodyState& b) {
  for (auto& c : cars) {
    if (c->vehicle && c->chassis == &b) {
      dynamics->removeVehicle(c->vehicle.get());
      c->vehicle.reset();
      c->raycaster.reset();
      c->dirty = true;
    }
  }
}

void PhysicsSystem::Impl::rebuildBody(BodyState& b) {
  // Shape, mass and kinematic flags are changed outside the world; adding the body again below
  // makes Bullet sort it in by its new flags and filter.
  removeFromWorld(b);
  RigidBody& r = *b.body;
  btRigidBody& rb = *b.rb;
  const btTransform bodyPose = poseOf(r.transform());
  const btTransform inv = bodyPose.inverse();
  b.compound.reset();
  b.foreignMembers = false;
  b.memberLayers = 0;
  // Sorting by sequence puts the collider enabled first at the front, whatever order the members
  // joined in. Child indices follow this order, and the first member supplies the surface settings
  // below.
  std::sort(b.members.begin(), b.members.end(), [](const ColliderState* x, const ColliderState* y) { return x->sequence < y->sequence; });
  btCollisionShape* shape = &b.empty;
  // The shape can be used directly only if it sits exactly at the body's origin. An offset of (0,
  // 0.5, 0) or a collider on a child object needs a compound to hold its pose.
  if (b.members.size() == 1 && &b.members[0]->collider->gameObject() == &r.gameObject() &&
      b.members[0]->offset.getOrigin().isZero()) {
    shape = b.members[0]->shape.get();  // the common case: one collider, no compound
    b.members[0]->childIndex = 0;
  } else if (!b.members.empty()) {
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.members.size()));
    for (std::size_t i = 0; i < b.members.size(); ++i) {
      ColliderState& m = *b.members[i];
      const Transform& t = *transformOf(m);
      if (&t != &r.transform()) b.foreignMembers = true;
      // The child's pose is relative to the body: without rotation, a body at x = 10 and a child
      // at x = 12 with offset 0.5 give 2.5.
      b.compound->addChildShape(inv * poseOf(t) * m.offset, m.shape.get());
      // Must match the position in members, because colliderAt uses Bullet's child index to find
      // the collider that was touched.
      m.childIndex = static_cast<int>(i);
      m.version = t.changeCount();
    }
    shape = b.compound.get();
  }
  // Collects the layers of all members, which may differ from the body's own layer used for its
  // broadphase filter. A body without members counts with its own.
  for (ColliderState* m : b.members) b.memberLayers |= layerBit(m->collider->gameObject().layer());
  if (b.members.empty()) b.memberLayers = layerBit(r.gameObject().layer());
  rb.setCollisionShape(shape);
  if (!b.members.empty()) {
    // The Bullet body has a single friction and bounciness, so the first member's values apply to
    // the whole compound.
    rb.setFriction(b.members[0]->collider->friction_);
    rb.setRestitution(b.members[0]->collider->bounciness_);
  }
  if (r.isKinematic_) {
    rb.setCollisionFlags((rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) & ~btCollisionObject::CF_STATIC_OBJECT);
    // Forces cannot move a body of zero mass. Any speed left from its time as a dynamic body is
    // cleared as well, and it is kept from falling asleep.
    rb.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
    rb.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    rb.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    rb.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rb.setCollisionFlags(rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
    const float mass = std::max(r.mass_, 1.0e-4f);
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (shape == &b.empty) inertia = btVector3(1.0f, 1.0f, 1.0f) * (mass * 0.1f);
    else shape->calculateLocalInertia(mass, inertia);
    rb.setMassProps(mass, inertia);
    // With sleeping on, the body starts awake and may doze off later; with it off, it never does.
    rb.forceActivationState(sleeping ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    rb.setDeactivationTime(0.0f);
  }
  rb.updateInertiaTensor();
  b.pose = bodyPose;
  rb.setWorldTransform(bodyPose);
  // Bullet interpolates from this transform, so it must jump along with the body or the next poses
  // would start from the old place.
  rb.setInterpolationWorldTransform(bodyPose);
  b.version = r.transform().changeCount();
  b.layer = r.gameObject().layer();
  dynamics->addRigidBody(&rb, filterGroup(b.layer), filterMask(b.layer));
  b.inWorld = true;
  b.shapeDirty = false;
  applyBodySettings(b);  // gravity is reset by addRigidBody
  // Joints and cars that are not built yet may have been waiting for this body, so they get
  // another try later in the same flush().
  for (auto& j : joints) {
    if (!j->constraint) j->dirty = true;
  }
  for (auto& c : cars) {
    if (!c->vehicle) c->dirty = true;
  }
}

void PhysicsSystem::Impl::buildJoint(JointState& j) {
  j.dirty = false;
  BallJoint& joint = *j.joint;
  auto* own = joint.gameObject().getComponent<RigidBody>();
  BodyState* a = own ? own->state_.get() : nullptr;
  if (!a || !a->inWorld) {
    if (!own) Log::error("BallJoint on {} needs a RigidBody on its object", joint.gameObject().path());
    // If the body exists but is not in the world yet, the joint stays dirty and is tried again.
    // Without a RigidBody there is nothing to wait for.
    j.dirty = own != nullptr;  // waits for its body
    return;
  }
  BodyState* b = nullptr;
  if (RigidBody* other = joint.connectedBody_.get()) {
    b = other->state_.get();
    if (!b || !b->inWorld || b == a) {
      // A joint that connects a body to itself is given up; one whose other body is not ready
      // stays dirty.
      j.dirty = b != a;  // waits for the connected body
      return;
    }
  }
  // Pivots are worked out once for a given pair of bodies and reused when the constraint is
  // rebuilt, so bodies that have drifted apart are pulled back to the same points.
  if (!j.hasPivots || j.pivotsA != a || j.pivotsB != b) {
    const Vec3 scale = joint.transform().lossyScale();
    j.pivotA = toBt(joint.anchor_ * scale);
    const btVector3 pivotWorld = a->rb->getWorldTransform() * j.pivotA;
    if (b) {
      // Expresses the joint's world point in the other body's space: without rotation, a point at
      // x = 1 and a body at x = 3 give a pivot of -2.
      j.pivotB = joint.autoConfigureConnectedAnchor_ ? b->rb->getWorldTransform().inverse() * pivotWorld
                                                      : toBt(joint.connectedAnchor_ * b->body->transform().lossyScale());
    } else {
      // With no connected body, the pivot is a fixed point in the world.
      j.pivotB = joint.autoConfigureConnectedAnchor_ ? pivotWorld : toBt(joint.connectedAnchor_);
    }
    j.hasPivots = true;
    j.pivotsA = a;
    j.pivotsB = b;
  }
  if (b) {
    j.constraint = std::make_unique<btPoint2PointConstraint>(*a->rb, *b->rb, j.pivotA, j.pivotB);
  } else {
    j.constraint = std::make_unique<btPoint2PointConstraint>(*a->rb, j.pivotA);
    // The constructor takes the world point from the body's present pose, so the stored one has to
    // be put back over it.
    j.constraint->setPivotB(j.pivotB);
  }
  j.a = a;
  j.b = b;
  // The second argument turns off collisions between the two linked bodies.
  dynamics->addConstraint(j.constraint.get(), true);
  a->rb->activate(true);
  if (b) b->rb->activate(true);
}

void PhysicsSystem::Impl::flush() {
  // A changed layer matrix shows in its revision, so handing out the layers marks nothing.
  if (!structureDirty && appliedLayers == layers.revision()) return;
  // Work queued so far is done below, in the order it depends on: colliders choose bodies, bodies
  // build their shapes, then joints and cars attach to bodies that are in the world.
  structureDirty = false;
  if (appliedLayers != layers.revision()) {
    appliedLayers = layers.revision();
    for (auto& c : colliders) {
      // A collider that is part of a body has no object of its own; the next loop updates the
      // body's filter for it.
      if (c->object) updateFilter(*c->object, c->layer);
    }
    for (auto& b : bodies) {
      if (b->inWorld) updateFilter(*b->rb, b->layer);
    }
  }
  for (std::size_t i = 0; i < colliders.size(); ++i) {
    ColliderState& s = *colliders[i];
    if (!s.pending) continue;
    s.pending = false;
    // A collider that merely changed bodies keeps its shape; rebuildCollider clears it when a
    // setting changed.
    if (!s.shape) buildShape(s);
    BodyState* body = nearestBody(s.collider->gameObject());
    const bool staticOnly = isStaticOnly(*s.collider);
    // Triggers and characters never join a body's shape. A mesh or plane joins a kinematic body
    // but not a dynamic one.
    const bool solidMember = body && !s.trigger && !s.character && !(staticOnly && !body->body->isKinematic_);
    if (staticOnly && body && !solidMember && !s.trigger) {
      Log::error("{} on {} cannot be part of a dynamic body; it stays where the body was",
                 dynamic_cast<PlaneCollider*>(s.collider) ? "PlaneCollider" : "MeshCollider", s.collider->gameObject().path());
    }
    if (solidMember) {
      // A collider that stays with its body is left in place, so being pending does not by itself
      // force a rebuild of that body.
      if (s.member != body) {
        detach(s);
        s.member = body;
        body->members.push_back(&s);
        body->shapeDirty = true;
      }
      s.attached = body;
    } else {
      if (s.member) detach(s);
      // A trigger or character under a body stands alone in the world but still counts as
      // attached, which lets attachedRigidbody() name the body. Meshes and planes do not.
      s.attached = staticOnly ? nullptr : body;
      placeStandalone(s);
    }
  }
  for (auto& b : bodies) {
    if (b->shapeDirty || !b->inWorld) rebuildBody(*b);
  }
  for (auto& j : joints) {
    // A joint still waiting for a body stays dirty, but is tried again only when a later flush()
    // has work to do.
    if (j->dirty && !j->constraint) buildJoint(*j);
  }
  for (auto& c : cars) {
    if (c->dirty && !c->vehicle) buildCar(*c);
  }
  // Cleared a second time because removeFromWorld sets the flag during the loops above; left set,
  // it would make the next flush() go through everything again.
  structureDirty = false;
}

}  // namespace engine
