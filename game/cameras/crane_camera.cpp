#include "game/cameras/crane_camera.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/orbit_camera_rig.h"
#include "game/cameras/lookat_targ.h"
#include "game/cameras/sight_lines.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace game {
namespace {

constexpr float kDegToRad = 0.017453292f;

// Shortest signed way from a to b, degrees.
float angleTowards(float a, float b) { return engine::wrapAngle180(b - a); }

}  // namespace

CraneCamera::Framing CraneCamera::frame(float offset) const {
  const engine::Vec3 base = crane->transform().position();
  const engine::Vec3 top = hook ? hook->transform().position() : base;
  std::array<engine::Vec3, 4> points{base, top, top - engine::Vec3(0.0f, hangBelow, 0.0f), top};
  engine::Vec3 work = top;
  if (const auto* look = pointer ? pointer->getComponent<LookatTarg>() : nullptr; look && look->Target) {
    points[3] = look->Target->position();
    work = (top + points[3]) * 0.5f;
  }
  engine::Vec3 lo = points.front(), hi = points.front();
  for (const engine::Vec3& p : points) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  Framing f;
  f.centre = (lo + hi) * 0.5f;
  float radius = 0.0f;
  for (const engine::Vec3& p : points) radius = std::max(radius, glm::distance(p, f.centre));
  // Behind the crane as seen from the work, turned aside so the boom does not cover the hook.
  engine::Vec3 reach = work - base;
  reach.y = 0.0f;
  const float heading = glm::length(reach) > 0.5f ? std::atan2(reach.x, reach.z) / kDegToRad
                                                  : crane->transform().eulerAngles().y;
  f.yaw = engine::wrapAngle360(heading + offset);
  const auto* cam = gameObject().getComponent<engine::Camera>();
  const float halfFov = 0.5f * (cam ? cam->fieldOfView : 60.0f) * kDegToRad;  // vertical: the narrower one
  f.distance = std::clamp(margin * radius / std::sin(halfFov), minDistance, maxDistance);
  return f;
}

engine::Vec3 CraneCamera::eye(const Framing& f) const {
  return f.centre - engine::quatFromEuler({pitch, f.yaw, 0.0f}) * engine::kForward * f.distance;
}

bool CraneCamera::blockedBetween(const engine::Vec3& from, const engine::Vec3& to) {
  // The last metre and a half is left out: the point seen may stand on the ground or in its slot.
  constexpr float kNearPoint = 1.5f;
  const float length = glm::distance(from, to) - kNearPoint;
  if (length < 0.1f) return false;
  const engine::Vec3 dir = glm::normalize(to - from);
  const engine::Vec3 end = from + dir * length;
  for (engine::MeshRenderer* part : obstacleParts_) {
    if (!part->isActiveAndEnabled() || !part->mesh) continue;
    if (segmentCrossesBox(part->transform(), part->mesh->bounds(), from, end)) return true;
  }
  const auto* physics = world().get<engine::PhysicsSystem>();
  if (!physics) return false;
  // Only the fixed scenery counts: the crane, its loads and the hook move through the view.
  engine::Vec3 at = from;
  float left = length;
  for (int i = 0; i < 6 && left > 0.0f; ++i) {
    const auto hit = physics->raycast(at, dir, left);
    if (!hit) return false;
    if (!hit->rigidbody()) return true;
    const float step = hit->distance + 0.05f;
    at += dir * step;
    left -= step;
  }
  return false;
}

bool CraneCamera::blocked(const Framing& f) {
  const engine::Vec3 from = eye(f);
  for (const engine::Vec3& p : sights_) {
    if (blockedBetween(from, p)) return true;
  }
  return false;
}

void CraneCamera::lateUpdate() {
  const auto* rig = gameObject().getComponent<engine::OrbitCameraRig>();
  const bool working = crane && rig && rig->getAnchor() == &crane->transform();
  if (!working) {
    framing_ = false;
    return;
  }
  if (!obstaclesFound_) {
    obstaclesFound_ = true;
    for (const auto& o : obstacles) {
      if (o) {
        for (engine::MeshRenderer* r : o->getComponentsInChildren<engine::MeshRenderer>(true)) obstacleParts_.push_back(r);
      }
    }
  }
  sights_.clear();
  sights_.push_back(crane->transform().position());
  if (hook) sights_.push_back(hook->transform().position());
  if (const auto* look = pointer ? pointer->getComponent<LookatTarg>() : nullptr; look && look->Target) {
    sights_.push_back(look->Target->position());
  }
  if (!haveOffset_) {
    offset_ = sideAngle;
    haveOffset_ = true;
  }
  Framing want = frame(offset_);
  bool cut = !framing_;  // the hand-over from driving cuts straight to the crane
  // The sight lines are looked at a few times a second, not every frame: they cost rays.
  constexpr double kSightCheckSeconds = 0.25;
  sinceCheck_ += world().time().unscaledDeltaTime;
  const bool check = cut || sinceCheck_ >= kSightCheckSeconds;
  if (check) sinceCheck_ = 0.0;
  if (check && blocked(want)) {
    // The other side first, then further round the work, and back to where it was if none is clear.
    const float side = offset_ < 0.0f ? -1.0f : 1.0f;
    for (const float turn : {-side * sideAngle, side * (sideAngle + 45.0f), -side * (sideAngle + 45.0f),
                             side * (sideAngle + 90.0f), -side * (sideAngle + 90.0f)}) {
      const Framing other = frame(turn);
      if (!blocked(other)) {
        offset_ = turn;
        want = other;
        cut = true;  // eased round, the view would pass through what blocks it
        break;
      }
    }
  }
  if (cut) {
    current_ = want;
  } else {
    const float k = 1.0f - std::exp(-sharpness * world().time().unscaledDeltaTime);
    current_.centre += (want.centre - current_.centre) * k;
    current_.yaw = engine::wrapAngle360(current_.yaw + angleTowards(current_.yaw, want.yaw) * k);
    current_.distance += (want.distance - current_.distance) * k;
  }
  framing_ = true;
  transform().setPositionAndRotation(eye(current_), engine::quatFromEuler({pitch, current_.yaw, 0.0f}));
}

void CraneCamera::registerType(engine::TypeRegistry& registry) {
  registry.add<CraneCamera>("CraneCamera")
      .field("crane", &CraneCamera::crane)
      .field("hook", &CraneCamera::hook)
      .field("pointer", &CraneCamera::pointer)
      .field("obstacles", &CraneCamera::obstacles)
      .field("pitch", &CraneCamera::pitch)
      .field("sideAngle", &CraneCamera::sideAngle)
      .field("hangBelow", &CraneCamera::hangBelow)
      .field("margin", &CraneCamera::margin)
      .field("minDistance", &CraneCamera::minDistance)
      .field("maxDistance", &CraneCamera::maxDistance)
      .field("sharpness", &CraneCamera::sharpness)
      .executionOrder(110);  // after the orbit rig (100): it places the camera first
}

}  // namespace game
