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

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>

namespace engine {

using namespace physics_detail;

void installContactCallbacks();  // contacts.cpp

// --- the Bullet world ----------------------------------------------------------------------

namespace {

/// Pairs worth a narrow-phase test: the layer matrix allows them and something can move.
struct LayerFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    // Both sides must agree: each object's group has to appear in the other's mask.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
      return false;
    }
    const Owner* a = ownerOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Owner* b = ownerOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;
    auto moves = [](const Owner* o) {
      if (o->kind == Owner::Kind::Body) return true;
      const auto* c = static_cast<const ColliderState*>(o);
      // A collider counts as movable when it is attached to a body or serves a character, so two
      // pieces of plain scenery never form a pair.
      return c->attached != nullptr || c->character != nullptr;
    };
    return moves(a) || moves(b);
  }
};

/// Bullet's world, but each step computes the bounds of the bodies it moves and no others. By
/// default it computes every object's, the static city's included, every step; the colliders
/// that game code moves get theirs when they move (syncFromTransforms).
struct SteppedWorld final : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void updateAabbs() override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->isActive()) updateSingleAabb(body);
    }
  }
};

}  // namespace

// Records the pose and queues the body; the transform itself is left alone until writeBack drains
// the queue after the step.
void BodyState::setWorldTransform(const btTransform& t) {
  pose = t;
  sys->moved.push_back(this);
}

PhysicsSystem::Impl::Impl() {
  installContactCallbacks();
  // Bullet's default pools hold 4,096 contact manifolds and as many pair algorithms, over 4 MB
  // written through at start; a level has a handful of touching pairs at once. Past the pools
  // Bullet allocates from the heap, so a pile of hundreds of bodies still works.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 512;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  config = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<CountedBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics = std::make_unique<SteppedWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  dynamics->setGravity(btVector3(0.0f, PhysicsSystem::kGravity, 0.0f));
  filter = std::make_unique<LayerFilter>();
  dynamics->getPairCache()->setOverlapFilterCallback(filter.get());
  appliedLayers = layers.revision();
}

// Takes dependents out first: vehicles and constraints refer to bodies, so they leave the world
// before the bodies do. Each component's state pointer is cleared as well, because a component may
// outlive this object and would otherwise point at freed state.
PhysicsSystem::Impl::~Impl() {
  for (auto& c : cars) {
    if (c->vehicle) dynamics->removeVehicle(c->vehicle.get());
    if (c->car) c->car->state_.set(nullptr);
  }
  for (auto& j : joints) {
    if (j->constraint) dynamics->removeConstraint(j->constraint.get());
    if (j->joint) j->joint->state_.set(nullptr);
  }
  for (auto& b : bodies) {
    if (b->inWorld) dynamics->removeRigidBody(b->rb.get());
    if (b->body) b->body->state_.set(nullptr);
  }
  for (auto& c : colliders) {
    if (c->object) dynamics->removeCollisionObject(c->object.get());
    if (c->collider) c->collider->state_.set(nullptr);
  }
  for (Rope* r : ropes) r->registered_ = false;
  cars.clear();
  joints.clear();
  bodies.clear();
  colliders.clear();
  // Destroyed explicitly while the dispatcher, broadphase, solver and configuration it points to
  // are still alive.
  dynamics.reset();
}

// --- stepping ---------------------------------------------------------------------------

void PhysicsSystem::Impl::syncFromTransforms() {
  for (auto& bp : bodies) {
    BodyState& b = *bp;
    if (!b.inWorld) continue;
    const Transform& t = b.go->transform();
    const int layer = b.go->layer();
    if (layer != b.layer) {
      b.layer = layer;
      updateFilter(*b.rb, layer);
    }
    if (t.changeCount() != b.version) {
      const btTransform pose = poseOf(t);
      b.version = t.changeCount();
      b.pose = pose;
      btRigidBody& rb = *b.rb;
      rb.setWorldTransform(pose);
      if (!b.body->isKinematic_) {
        // Game code moved a dynamic body: teleport it there.
        rb.setInterpolationWorldTransform(pose);
        rb.activate(true);
      }
      dynamics->updateSingleAabb(&rb);
    }
    if (b.foreignMembers && b.compound) {
      const btTransform inv = b.pose.inverse();
      for (ColliderState* m : b.members) {
        const Transform& mt = *transformOf(*m);
        if (&mt == &t || mt.changeCount() == m->version) continue;
        m->version = mt.changeCount();
        if (nearestBody(m->collider->gameObject()) != &b) {
          m->pending = true;  // re-parented away from this body
          structureDirty = true;
          continue;
        }
        b.compound->updateChildTransform(m->childIndex, inv * poseOf(mt) * m->offset, true);
      }
    }
  }
  for (std::size_t i = 0; i < standalone.size(); ++i) {
    ColliderState& s = *standalone[i];
    if (s.pending) continue;
    const Transform& t = s.go->transform();
    const int layer = s.go->layer();
    if (layer != s.layer) {
      s.layer = layer;
      updateFilter(*s.object, layer);
    }
    if (t.changeCount() == s.version) continue;
    s.version = t.changeCount();
    if (!isStaticOnly(*s.collider)) {
      BodyState* body = nearestBody(s.collider->gameObject());
      if (body != s.attached) {
        if (body && !s.trigger && !s.character) {
          s.pending = true;  // joined a body's subtree: becomes part of its shape
          structureDirty = true;
          continue;
        }
        s.attached = body;
        s.object->forceActivationState(body || s.trigger || s.character ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
      }
    }
    s.object->setWorldTransform(poseOf(t) * s.offset);
    dynamics->updateSingleAabb(s.object.get());
  }
  if (structureDirty) flush();
}

void PhysicsSystem::Impl::writeBack() {
  for (BodyState* b : moved) {
    // Kinematic bodies take their pose from the transform, so writing back would reverse the
    // direction of control.
    if (!b || !b->inWorld || b->body->isKinematic_) continue;
    Transform& t = b->body->transform();
    t.setPositionAndRotation(toVec(b->pose.getOrigin()), toQuat(b->pose.getRotation()));
    // If the write raises the count from 7 to 8, storing 8 stops the next sync from treating it as
    // a teleport.
    b->version = t.changeCount();
  }
  moved.clear();
  for (auto& c : cars) {
    if (!c->vehicle) continue;
    btRaycastVehicle& v = *c->vehicle;
    const Quat chassis = toQuat(c->chassis->pose.getRotation());
    for (int i = 0; i < v.getNumWheels() && i < static_cast<int>(c->car->wheels.size()); ++i) {
      Transform* visual = c->car->wheels[static_cast<std::size_t>(i)].visual.get();
      if (!visual) continue;
      v.updateWheelTransform(i, false);
      const btWheelInfo& w = v.getWheelInfo(i);
      const Quat steer = glm::angleAxis(w.m_steering, kUp);
      const Quat spin = glm::angleAxis(w.m_rotation, kRight);
      // Rotations apply from right to left: the wheel's rest pose, rolling, steering, then the
      // chassis. Only the position comes from Bullet's wheel transform.
      visual->setPositionAndRotation(toVec(w.m_worldTransform.getOrigin()),
                                     chassis * steer * spin * c->wheelRest[static_cast<std::size_t>(i)]);
    }
  }
}

// --- the System ----------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {}
PhysicsSystem::~PhysicsSystem() = default;

PhysicsLayers& PhysicsSystem::layers() { return impl_->layers; }
const PhysicsLayers& PhysicsSystem::layers() const { return impl_->layers; }

Vec3 PhysicsSystem::gravity() const { return toVec(impl_->dynamics->getGravity()); }

void PhysicsSystem::setGravity(const Vec3& g) {
  impl_->dynamics->setGravity(toBt(g));
  // Bullet stores gravity per body as well as on the world, so each body's settings are applied
  // again.
  for (auto& b : impl_->bodies) impl_->applyBodySettings(*b);
}

bool PhysicsSystem::sleepingAllowed() const { return impl_->sleeping; }

void PhysicsSystem::setSleepingAllowed(bool on) {
  impl_->sleeping = on;
  // Islands are solved one by one so that sleeping ones can be left out. With no body asleep
  // every island is solved anyway: all of them in one batch saves the setup of each (a tenth
  // of a step with 500 boxes awake), and islands share no body, so each moves as before.
  impl_->dynamics->getSimulationIslandManager()->setSplitIslands(on);
  for (auto& b : impl_->bodies) {
    if (b->body->isKinematic()) continue;
    b->rb->forceActivationState(on ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    b->rb->activate(true);
  }
  for (auto& c : impl_->cars) {
    if (c->vehicle) c->chassis->rb->forceActivationState(DISABLE_DEACTIVATION);  // cars never sleep
  }
}

PhysicsStats PhysicsSystem::stats() const {
  PhysicsStats s;
  s.bodies = static_cast<int>(impl_->bodies.size());
  s.colliders = static_cast<int>(impl_->colliders.size());
  s.joints = static_cast<int>(std::count_if(impl_->joints.begin(), impl_->joints.end(),
                                            [](const auto& j) { return j->constraint != nullptr; }));
  s.steps = impl_->steps;
  s.stepSeconds = impl_->stepSeconds;
  s.bulletSeconds = impl_->bulletSeconds;
  return s;
}

void PhysicsSystem::fixedStep(World& world, float dt) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  Impl& m = *impl_;
  m.world = &world;
  m.dt = dt;
  m.flush();
  const Vec3 g = gravity();
  for (std::size_t i = 0; i < m.ropes.size(); ++i) m.ropes[i]->simulate(dt, g);
  m.syncFromTransforms();
  const Clock::time_point bulletStart = Clock::now();
  m.dynamics->stepSimulation(dt, 0, dt);
  const Clock::time_point bulletEnd = Clock::now();
  ++m.steps;
  m.writeBack();
  m.processContacts();
  m.dispatchEvents();
  m.bulletSeconds += std::chrono::duration<double>(bulletEnd - bulletStart).count();
  m.stepSeconds += std::chrono::duration<double>(Clock::now() - start).count();
}

PhysicsSystem& installPhysics(World& world) {
  if (auto* existing = world.get<PhysicsSystem>()) return *existing;
  PhysicsSystem& p = world.addSystem<PhysicsSystem>();
  // Set here so that the world is known before the first fixedStep.
  p.impl().world = &world;
  return p;
}

}  // namespace engine
