/*
 * Answers what stands on a line of sight and how much room a drawn object takes. The ray queries
 * advance in hops: each new raycast starts a little beyond the last hit, and colliders with a
 * rigid body are stepped over. The box functions use no physics; one clips a segment in a part's
 * own space, the other gathers mesh corners in world space. Nothing is kept between calls.
 */
#include "game/cameras/sight_lines.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace game {
namespace {

// Past the collider just met, so the next ray starts outside it.
constexpr float kStepPast = 0.05f;
// Counts rays, so rigid bodies stepped over use it up as well as fixed colliders.
constexpr int kMostHits = 12;

/// `rays`: the physics system or a neighbourhood of it.
template <class Rays>
std::optional<engine::RaycastHit> firstSolidHitOf(const Rays& rays, const engine::Vec3& from, const engine::Vec3& dir,
                                                  float length, engine::LayerMask mask) {
  engine::Vec3 at = from;
  float travelled = 0.0f;
  for (int i = 0; i < kMostHits && travelled < length; ++i) {
    auto hit = rays.raycast(at, dir, length - travelled, mask);
    if (!hit) return std::nullopt;
    if (!hit->rigidbody()) {
      // The raycast measured from its own start; adding the part already travelled makes it a
      // distance from `from`.
      hit->distance += travelled;
      return hit;
    }
    const float step = hit->distance + kStepPast;
    // Needs dir of unit length, or the point and the travelled count would part. A body met at 4
    // on a ray of 10 moves the start to 4.05 and leaves 5.95 to search.
    at += dir * step;
    travelled += step;
  }
  return std::nullopt;
}

}  // namespace

std::optional<engine::RaycastHit> firstSolidHit(const engine::PhysicsSystem& physics, const engine::Vec3& from,
                                                const engine::Vec3& dir, float length, engine::LayerMask mask) {
  return firstSolidHitOf(physics, from, dir, length, mask);
}

std::optional<engine::RaycastHit> firstSolidHit(const engine::RayNeighbourhood& near, const engine::Vec3& from,
                                                const engine::Vec3& dir, float length, engine::LayerMask mask) {
  return firstSolidHitOf(near, from, dir, length, mask);
}

void forEachSolidHit(const engine::PhysicsSystem& physics, const engine::Vec3& from, const engine::Vec3& dir,
                     float length, engine::LayerMask mask, const std::function<void(const engine::RaycastHit&)>& seen) {
  engine::Vec3 at = from;
  float travelled = 0.0f;
  for (int i = 0; i < kMostHits && travelled < length; ++i) {
    auto hit = physics.raycast(at, dir, length - travelled, mask);
    if (!hit) return;
    // Kept before the distance is rewritten below, since the step is measured from this ray's
    // start.
    const float local = hit->distance;
    if (!hit->rigidbody()) {
      hit->distance += travelled;
      seen(*hit);
    }
    // The next ray starts inside the collider just met and passes out of it (a ray from inside
    // a convex shape does not hit it), so it finds what lies beyond.
    const float step = local + kStepPast;
    at += dir * step;
    travelled += step;
  }
}

bool segmentCrossesBox(const engine::Transform& frame, const engine::Bounds& box, const engine::Vec3& worldA,
                       const engine::Vec3& worldB) {
  const engine::Vec3 a = frame.inverseTransformPoint(worldA), b = frame.inverseTransformPoint(worldB);
  // The stretch of the segment still inside, as fractions of the way from a to b; each axis
  // narrows it. A segment wholly inside the box keeps 0 to 1 and counts as crossing.
  float enter = 0.0f, leave = 1.0f;
  for (int i = 0; i < 3; ++i) {
    const float d = b[i] - a[i];
    // Parallel to this pair of faces: dividing by d is avoided, and the segment lies between them
    // or misses the box.
    if (std::abs(d) < 1e-6f) {
      if (a[i] < box.min[i] || a[i] > box.max[i]) return false;
      continue;
    }
    float t0 = (box.min[i] - a[i]) / d, t1 = (box.max[i] - a[i]) / d;
    // Running from 3 to -1 past faces at 0 and 1 gives 0.75 and 0.5, swapped so that t0 is the
    // entry.
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

engine::Bounds worldBounds(const engine::GameObject& object) {
  engine::Bounds out;
  bool any = false;
  for (const engine::MeshRenderer* r : object.getComponentsInChildren<engine::MeshRenderer>()) {
    if (!r->enabled() || !r->mesh) continue;
    const engine::Bounds& b = r->mesh->bounds();
    // The bits of corner pick the sides: 5 (binary 101) takes max x, min y, max z. Rotation can
    // make any of the eight the outermost.
    for (int corner = 0; corner < 8; ++corner) {
      const engine::Vec3 local{corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y,
                               corner & 4 ? b.max.z : b.min.z};
      const engine::Vec3 p = r->transform().transformPoint(local);
      out.min = any ? glm::min(out.min, p) : p;
      out.max = any ? glm::max(out.max, p) : p;
      any = true;
    }
  }
  if (!any) out.min = out.max = object.transform().position();
  return out;
}

}  // namespace game
