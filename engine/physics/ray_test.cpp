// Rays through the broadphase with exact tests for boxes, spheres and planes.
//
// Bullet's own ray test meets every convex shape with an iterative convex cast: for a box, the
// commonest shape here (the city's kerbs and walls, the crates, most machines' parts), that is
// several times the work of the slab test below, and the particles and the cars' wheels cast
// hundreds of rays a step; a plane it would cut into triangles around the ray. The broadphase
// walk and every other shape stay Bullet's.

#include "engine/physics/bullet_state.h"

#include <cmath>

namespace engine::physics_detail {

namespace {

/// Where the segment from `a` to `b` (in the shape's own frame) enters a box of half extents
/// `h`, as a fraction of the segment, with the face's outward normal. A segment that starts
/// inside meets nothing, as with Bullet's convex test.
bool enterBox(const btVector3& a, const btVector3& b, const btVector3& h, btScalar& fraction, btVector3& normal) {
  const btVector3 d = b - a;
  btScalar enter = -1.0f;
  btScalar leave = 1.0f;
  int axis = -1;
  btScalar side = 1.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1.0e-12f) {
      if (a[i] < -h[i] || a[i] > h[i]) return false;
      continue;
    }
    const btScalar inv = 1.0f / d[i];
    btScalar t0 = (-h[i] - a[i]) * inv;
    btScalar t1 = (h[i] - a[i]) * inv;
    btScalar faceSide = -1.0f;  // entering through the face at -h
    if (t0 > t1) {
      std::swap(t0, t1);
      faceSide = 1.0f;
    }
    if (t0 > enter) {
      enter = t0;
      axis = i;
      side = faceSide;
    }
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  if (axis < 0 || enter < 0.0f || enter > 1.0f) return false;
  normal.setValue(0.0f, 0.0f, 0.0f);
  normal[axis] = side;
  fraction = enter;
  return true;
}

/// The same for a sphere of radius `r` about the origin.
bool enterSphere(const btVector3& a, const btVector3& b, btScalar r, btScalar& fraction, btVector3& normal) {
  const btVector3 d = b - a;
  const btScalar dd = d.dot(d);
  const btScalar c = a.dot(a) - r * r;
  if (dd < 1.0e-12f || c < 0.0f) return false;
  const btScalar half = a.dot(d);
  const btScalar disc = half * half - dd * c;
  if (half >= 0.0f || disc < 0.0f) return false;
  const btScalar t = (-half - std::sqrt(disc)) / dd;
  if (t < 0.0f || t > 1.0f) return false;
  normal = (a + d * t) / r;
  fraction = t;
  return true;
}

/// The same for the plane n.x = c: it is met from above only.
bool enterPlane(const btVector3& a, const btVector3& b, const btVector3& n, btScalar c, btScalar& fraction, btVector3& normal) {
  const btScalar above = n.dot(a) - c;
  const btScalar belowEnd = n.dot(b) - c;
  if (above < 0.0f || belowEnd > 0.0f || above == belowEnd) return false;
  fraction = above / (above - belowEnd);
  normal = n;
  return true;
}

struct BroadphaseRay final : btBroadphaseRayCallback {
  BroadphaseRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb)
      : from_(from), to_(to), result_(cb) {
    fromPose_.setIdentity();
    fromPose_.setOrigin(from);
    toPose_.setIdentity();
    toPose_.setOrigin(to);
    const btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
    m_signs[0] = m_rayDirectionInverse[0] < 0.0f;
    m_signs[1] = m_rayDirectionInverse[1] < 0.0f;
    m_signs[2] = m_rayDirectionInverse[2] < 0.0f;
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (result_.m_closestHitFraction == 0.0f) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result_.needsCollision(object->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = object->getCollisionShape();
    const int type = shape->getShapeType();
    if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE && type != STATIC_PLANE_PROXYTYPE) {
      btCollisionWorld::rayTestSingle(fromPose_, toPose_, object, shape, object->getWorldTransform(), result_);
      return true;
    }
    const btTransform& pose = object->getWorldTransform();
    const btTransform inverse = pose.inverse();
    const btVector3 a = inverse * from_;
    const btVector3 b = inverse * to_;
    btScalar fraction = 1.0f;
    btVector3 normal(0.0f, 1.0f, 0.0f);
    bool hit = false;
    if (type == BOX_SHAPE_PROXYTYPE) {
      hit = enterBox(a, b, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), fraction, normal);
    } else if (type == SPHERE_SHAPE_PROXYTYPE) {
      hit = enterSphere(a, b, static_cast<const btSphereShape*>(shape)->getRadius(), fraction, normal);
    } else {
      const auto* plane = static_cast<const btStaticPlaneShape*>(shape);
      hit = enterPlane(a, b, plane->getPlaneNormal(), plane->getPlaneConstant(), fraction, normal);
    }
    if (hit && fraction < result_.m_closestHitFraction) {
      btCollisionWorld::LocalRayResult local(object, nullptr, pose.getBasis() * normal, fraction);
      result_.addSingleResult(local, true);
    }
    return true;
  }

 private:
  btVector3 from_;
  btVector3 to_;
  btTransform fromPose_;
  btTransform toPose_;
  btCollisionWorld::RayResultCallback& result_;
};

}  // namespace

void rayTest(const btCollisionWorld& world, const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb) {
  BroadphaseRay ray(from, to, cb);
  const_cast<btCollisionWorld&>(world).getBroadphase()->rayTest(from, to, ray, btVector3(0.0f, 0.0f, 0.0f), btVector3(0.0f, 0.0f, 0.0f));
}

// The broadphase's ray walk goes depth first through its moving tree, then its fixed tree,
// taking a node's second child before its first, and hands each leaf whose box the ray meets to
// the callback. Gathering the leaves in a box by the same walk keeps that order among them.
bool leavesWithin(const btDbvtBroadphase& broadphase, const btVector3& min, const btVector3& max, std::size_t most,
                  std::vector<LeafBox>& out) {
  out.clear();
  const btDbvtVolume box = btDbvtVolume::FromMM(min, max);
  btAlignedObjectArray<const btDbvtNode*> stack;
  for (const btDbvt& tree : broadphase.m_sets) {
    if (!tree.m_root) continue;
    stack.resize(0);
    stack.push_back(tree.m_root);
    while (stack.size() > 0) {
      const btDbvtNode* node = stack[stack.size() - 1];
      stack.pop_back();
      if (!Intersect(node->volume, box)) continue;
      if (node->isinternal()) {
        stack.push_back(node->childs[0]);
        stack.push_back(node->childs[1]);
        continue;
      }
      if (out.size() == most) {
        out.clear();
        return false;
      }
      out.push_back(LeafBox{node->volume.Mins(), node->volume.Maxs(), static_cast<btBroadphaseProxy*>(node->data)});
    }
  }
  return true;
}

void rayTestAmong(const std::vector<LeafBox>& leaves, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& cb) {
  BroadphaseRay ray(from, to, cb);
  btVector3 bounds[2];
  for (const LeafBox& leaf : leaves) {
    // The walk's own test of a leaf's box, with the ray's zero extent.
    bounds[0] = leaf.min;
    bounds[1] = leaf.max;
    btScalar tmin = 1.0f;
    if (btRayAabb2(from, ray.m_rayDirectionInverse, ray.m_signs, bounds, tmin, 0.0f, ray.m_lambda_max)) ray.process(leaf.proxy);
  }
}

}  // namespace engine::physics_detail
