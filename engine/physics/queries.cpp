// Raycasts, overlap tests and the particle segment cast.

#include "engine/core/game_object.h"
#include "engine/physics/bullet_state.h"
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace physics_detail;

namespace {

/// Whether a collision object can be hit at all by a query with this mask.
bool queryable(const btCollisionObject* obj, LayerMask mask, QueryTriggers triggers) {
  // An object with no owner record can't be hit by a query at all.
  const Owner* o = ownerOf(obj);
  if (!o) return false;
  // A body may carry colliders on several layers, so one shared bit in memberLayers is enough to
  // let the object through. This is only the coarse test: the callbacks check layer and trigger
  // again for the one collider that was met.
  if (o->kind == Owner::Kind::Body) return (static_cast<const BodyState*>(o)->memberLayers & mask.bits) != 0;
  const auto* c = static_cast<const ColliderState*>(o);
  if (c->trigger && triggers == QueryTriggers::Ignore) return false;
  return mask.contains(c->layer);
}

// Keeps the nearest accepted collider of a ray. Objects are filtered in needsCollision before any
// shape test, single colliders in addSingleResult afterwards, because a body that passes may still
// hold colliders the query must not see.
struct RayCallback final : btCollisionWorld::RayResultCallback {
  RayCallback(const PhysicsSystem::Impl& sys, LayerMask m, QueryTriggers t) : impl(sys), mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return queryable(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // Bullet's compound test gives the child's index in m_triangleIndex; a hit without shape info,
    // as from the exact box, sphere and plane tests, counts as child 0.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    ColliderState* c = impl.colliderAt(r.m_collisionObject, child);
    // Handing back the unchanged fraction keeps the ray at its present length, so a refused
    // collider doesn't hide an accepted one behind it.
    if (!c || !mask.contains(c->collider->gameObject().layer()) ||
        (c->trigger && triggers == QueryTriggers::Ignore)) {
      return m_closestHitFraction;  // not this one: keep looking
    }
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    hit = c;
    // The normal may come in the object's own frame; only the rotation is applied, since a
    // direction has no position. What is stored is in world space.
    normal = normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
  const PhysicsSystem::Impl& impl;
  LayerMask mask;
  QueryTriggers triggers;
  ColliderState* hit = nullptr;
  btVector3 normal{0.0f, 1.0f, 0.0f};
};

// Gathers each accepted collider once, however many contact points it has with the probe.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
  OverlapCallback(const PhysicsSystem::Impl& sys, const btCollisionObject* self, LayerMask m, QueryTriggers t)
      : impl(sys), probe(self), mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return queryable(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 1.0e-4f) return 0.0f;  // within the margin is not inside the sphere
    // The probe may be on either side of a contact pair, and the child index must be taken from
    // the same side as the other object.
    const bool firstIsProbe = w0->getCollisionObject() == probe;
    const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
    ColliderState* c = impl.colliderAt(other, firstIsProbe ? index1 : index0);
    if (!c || !mask.contains(c->collider->gameObject().layer()) ||
        (c->trigger && triggers == QueryTriggers::Ignore)) {
      return 0.0f;
    }
    if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0.0f;
  }
  const PhysicsSystem::Impl& impl;
  const btCollisionObject* probe;
  LayerMask mask;
  QueryTriggers triggers;
  std::vector<ColliderState*> found;
};

}  // namespace

namespace {

// More leaves than this and testing each one's box costs about what the broadphase's own walk
// from the top of its trees does.
constexpr std::size_t kMostNeighbourhoodLeaves = 48;

// Faces count as inside. As a box is convex, a segment whose two ends pass lies wholly within it,
// and a box whose min and max corners pass is wholly contained.
bool inside(const btVector3& p, const btVector3& min, const btVector3& max) {
  return p.x() >= min.x() && p.y() >= min.y() && p.z() >= min.z() && p.x() <= max.x() && p.y() <= max.y() &&
         p.z() <= max.z();
}

std::optional<RaycastHit> castRay(PhysicsSystem::Impl& m, const RayNeighbourhood::Leaves* near, const Vec3& origin,
                                  const Vec3& direction, float maxDistance, LayerMask mask, QueryTriggers triggers) {
  // Comes before the change count is compared below, so that any change the flush makes to the
  // broadphase also rules out older leaves.
  m.flush();
  const float len = glm::length(direction);
  // The comparisons are negated so that NaN fails them too; a zero or infinite direction has no
  // usable unit vector.
  if (!(len > 1.0e-6f) || !(maxDistance > 0.0f) || !std::isfinite(len)) return std::nullopt;
  // An infinite maxDistance would put the end point at infinity, so the ray is cut to 100000
  // units.
  const float reach = std::min(maxDistance, 1.0e5f);
  const Vec3 dir = direction / len;
  const btVector3 from = toBt(origin);
  const btVector3 to = toBt(origin + dir * reach);
  RayCallback cb(m, mask, triggers);
  // Gathered leaves stand in for the full walk only while the broadphase is unchanged and the
  // whole ray lies in their box. Otherwise, or with no leaves, the walk goes through the whole
  // broadphase.
  if (near && near->changes == m.broadphase->changes && inside(from, near->min, near->max) && inside(to, near->min, near->max)) {
    rayTestAmong(near->leaves, from, to, cb);
  } else {
    rayTest(*m.dynamics, from, to, cb);
  }
  if (!cb.hit) return std::nullopt;
  RaycastHit hit;
  hit.collider = cb.hit->collider;
  // The fraction is of reach, not of maxDistance: with an infinite maxDistance, a fraction of
  // 0.0001 is 10 units.
  hit.distance = cb.m_closestHitFraction * reach;
  hit.point = origin + dir * hit.distance;
  const btVector3 n = cb.normal.length2() > 0.0f ? cb.normal.normalized() : btVector3(0.0f, 1.0f, 0.0f);
  hit.normal = toVec(n);
  return hit;
}

}  // namespace

std::optional<RaycastHit> PhysicsSystem::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 LayerMask mask, QueryTriggers triggers) const {
  return castRay(*impl_, nullptr, origin, direction, maxDistance, mask, triggers);
}

// Gathers the leaves around a box for many short rays. The result is usable even when no leaves
// are kept: its rays then take the full walk.
RayNeighbourhood PhysicsSystem::neighbourhood(const Vec3& min, const Vec3& max) const {
  Impl& m = *impl_;
  m.flush();
  RayNeighbourhood out;
  out.system_ = this;
  auto near = std::make_shared<RayNeighbourhood::Leaves>();
  const Vec3 lo = glm::min(min, max), hi = glm::max(min, max);
  near->changes = m.broadphase->changes;
  // A ray is taken within a little more than the box (an end point rounded just outside it
  // still counts), and the leaves are gathered from more again: a leaf that such a ray only
  // grazes, within rounding, is still among them.
  const Vec3 far = glm::max(glm::abs(lo), glm::abs(hi));
  // Float rounding grows with distance from the origin, and so does the pad: 0.011 for a box
  // reaching out to 100, 0.11 at 10000. Rays get half of it, the leaves all of it.
  const float pad = 0.01f + 1.0e-5f * std::max({far.x, far.y, far.z});
  const btVector3 grow(pad, pad, pad);
  near->min = toBt(lo) - grow * 0.5f;
  near->max = toBt(hi) + grow * 0.5f;
  // A neighbourhood gathered a moment ago around this box serves as it is (a pour's mark follows
  // the pour's own particles).
  for (const auto& recent : m.recentNeighbourhoods) {
    if (recent && recent->changes == near->changes && inside(near->min, recent->min, recent->max) &&
        inside(near->max, recent->min, recent->max)) {
      out.leaves_ = recent;
      return out;
    }
  }
  // With more than 48 leaves the result goes back without them, and the recent list is left as it
  // was.
  if (!leavesWithin(*m.broadphase, toBt(lo) - grow, toBt(hi) + grow, kMostNeighbourhoodLeaves, near->leaves)) return out;
  out.leaves_ = near;
  // The last entry is turned to the front and then overwritten, so the oldest gathering drops out:
  // A, B, C becomes C, A, B and then new, A, B.
  std::rotate(m.recentNeighbourhoods.rbegin(), m.recentNeighbourhoods.rbegin() + 1, m.recentNeighbourhoods.rend());
  m.recentNeighbourhoods.front() = std::move(near);
  return out;
}

std::optional<RaycastHit> RayNeighbourhood::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                    LayerMask mask, QueryTriggers triggers) const {
  if (!system_) return std::nullopt;
  return castRay(system_->impl(), leaves_.get(), origin, direction, maxDistance, mask, triggers);
}

// The direction goes in unnormalised because castRay divides by its length; that same length as
// maxDistance ends the ray at `to`.
std::optional<RaycastHit> RayNeighbourhood::segmentCast(const Vec3& from, const Vec3& to, LayerMask mask) const {
  const Vec3 d = to - from;
  const float len = glm::length(d);
  if (!(len > 1.0e-6f)) return std::nullopt;
  return raycast(from, d, len, mask, QueryTriggers::Ignore);
}

// Tests a temporary sphere that is never added to the world, so other queries can't meet it.
std::vector<Collider*> PhysicsSystem::overlapSphere(const Vec3& centre, float radius, LayerMask mask,
                                                    QueryTriggers triggers) const {
  Impl& m = *impl_;
  m.flush();
  std::vector<Collider*> out;
  if (!(radius > 0.0f)) return out;
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
  OverlapCallback cb(m, &probe, mask, triggers);
  m.dynamics->contactTest(&probe, cb);
  // Contacts come in whatever order Bullet finds them; sorting by sequence makes the result
  // independent of that.
  std::sort(cb.found.begin(), cb.found.end(), [](const ColliderState* a, const ColliderState* b) { return a->sequence < b->sequence; });
  out.reserve(cb.found.size());
  for (ColliderState* c : cb.found) out.push_back(c->collider);
  return out;
}

std::optional<RaycastHit> PhysicsSystem::segmentCast(const Vec3& from, const Vec3& to, LayerMask mask) const {
  const Vec3 d = to - from;
  const float len = glm::length(d);
  if (!(len > 1.0e-6f)) return std::nullopt;
  return raycast(from, d, len, mask, QueryTriggers::Ignore);
}

}  // namespace engine
