// Collide and slide: sweep the capsule along what is left of the move, stop a skin width short
// of the first thing hit, and carry on along that surface with the rest, a few times at most.
// Before moving, the capsule is pushed out of anything it was left overlapping (a body that
// moved into it, or game code placing it badly), so a sweep never starts inside a wall.

#include "engine/physics/character_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_state.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CharacterController::registerType(TypeRegistry& registry) {
  registry.add<CharacterController>("CharacterController")
      .inherits<Collider>()
      .field("radius", &CharacterController::radius_)
      .field("height", &CharacterController::height_)
      .field("slopeLimit", &CharacterController::slopeLimit_)
      .field("skinWidth", &CharacterController::skinWidth_);
}

using namespace physics_detail;

namespace {

constexpr int kMaxSlides = 4;

struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btCollisionObject* s, const PhysicsLayers& l, int layer, const btVector3& dir)
      : ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)), self(s), layers(l), ownLayer(layer), motion(dir) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return blocks(self, static_cast<const btCollisionObject*>(proxy->m_clientObject), layers, ownLayer);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    const btVector3 n = normalInWorld ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(motion) >= 0.0f) return btScalar(1.0f);  // moving away from this surface
    r.m_hitNormalLocal = n;
    return ClosestConvexResultCallback::addSingleResult(r, true);
  }
  const btCollisionObject* self;
  const PhysicsLayers& layers;
  int ownLayer;
  btVector3 motion;
};

struct PenetrationCallback final : btCollisionWorld::ContactResultCallback {
  PenetrationCallback(const btCollisionObject* s, const PhysicsLayers& l, int layer) : self(s), layers(l), ownLayer(layer) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return blocks(self, static_cast<const btCollisionObject*>(proxy->m_clientObject), layers, ownLayer);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    const float depth = cp.getDistance();
    if (depth >= -1.0e-4f) return 0.0f;
    // The normal points from the second object to the first.
    const btVector3 n = w0->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    push += n * -depth;
    ++count;
    return 0.0f;
  }
  const btCollisionObject* self;
  const PhysicsLayers& layers;
  int ownLayer;
  btVector3 push{0, 0, 0};
  int count = 0;
};

}  // namespace

void CharacterController::setRadius(float r) {
  radius_ = std::max(r, 0.01f);
  refresh();
}

void CharacterController::setHeight(float h) {
  height_ = std::max(h, 0.0f);
  refresh();
}

std::uint32_t CharacterController::move(const Vec3& delta) {
  grounded_ = false;
  flags_ = kCollidedNone;
  Transform& t = transform();
  const Vec3 start = t.position();
  if (!state_) {
    t.setPosition(start + delta);
    return flags_;
  }
  PhysicsSystem::Impl& sys = *state_->sys;
  sys.flush();
  ColliderState& s = *state_.get();
  if (!s.object) {
    t.setPosition(start + delta);
    return flags_;
  }
  btCollisionObject& obj = *s.object;
  auto* shape = static_cast<btConvexShape*>(s.shape.get());
  const btQuaternion rot = toBt(t.rotation());
  const btVector3 centre = toBt(t.rotation() * (center_ * glm::abs(t.lossyScale())));
  const int layer = gameObject().layer();
  const float groundDot = std::cos(glm::radians(std::clamp(slopeLimit_, 0.0f, 89.9f)));

  btVector3 pos = toBt(start);
  auto place = [&](const btVector3& p) {
    obj.setWorldTransform(btTransform(rot, p + centre));
    sys.dynamics->updateSingleAabb(&obj);
  };
  place(pos);
  for (int i = 0; i < 3; ++i) {
    PenetrationCallback pen(&obj, sys.layers, layer);
    sys.dynamics->contactTest(&obj, pen);
    if (pen.count == 0) break;
    pos += pen.push + pen.push.normalized() * 1.0e-3f;
    place(pos);
  }

  btVector3 remaining = toBt(delta);
  const bool fallingOrResting = delta.y <= 0.0f;
  for (int i = 0; i < kMaxSlides && remaining.length2() > 1.0e-12f; ++i) {
    const float length = remaining.length();
    const btVector3 dir = remaining / length;
    const btTransform from(rot, pos + centre);
    const btTransform to(rot, pos + centre + remaining);
    SweepCallback sweep(&obj, sys.layers, layer, dir);
    sys.dynamics->convexSweepTest(shape, from, to, sweep, 0.0f);
    if (!sweep.hasHit()) {
      pos += remaining;
      break;
    }
    const float travel = std::max(sweep.m_closestHitFraction * length - skinWidth_, 0.0f);
    pos += dir * travel;
    const btVector3 n = sweep.m_hitNormalWorld.normalized();
    if (n.y() >= groundDot) {
      flags_ |= kCollidedBelow;
    } else if (n.y() <= -groundDot) {
      flags_ |= kCollidedAbove;
    } else {
      flags_ |= kCollidedSides;
    }
    btVector3 rest = remaining - dir * travel;
    rest -= n * rest.dot(n);  // slide along the surface
    // Standing on ground, the part of gravity pressing into it is spent, not slid down.
    if (n.y() >= groundDot && rest.y() < 0.0f) rest.setY(0.0f);
    remaining = rest;
  }
  grounded_ = fallingOrResting && (flags_ & kCollidedBelow) != 0;
  const Vec3 end = toVec(pos);
  const float dt = world().time().inFixedStep ? world().time().fixedDeltaTime : world().time().deltaTime;
  velocity_ = dt > 0.0f ? (end - start) / dt : Vec3(0.0f);
  t.setPosition(end);
  place(pos);
  s.version = t.changeCount();
  return flags_;
}

}  // namespace engine
