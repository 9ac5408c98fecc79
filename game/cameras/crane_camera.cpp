#include "game/cameras/crane_camera.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/render/orbit_camera_rig.h"
#include "game/cameras/lookat_targ.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {
namespace {

constexpr float kDegToRad = 0.017453292f;

// Shortest signed way from a to b, degrees.
float angleTowards(float a, float b) { return engine::wrapAngle180(b - a); }

}  // namespace

CraneCamera::Framing CraneCamera::frame(float side) const {
  const engine::Vec3 base = crane->transform().position();
  const engine::Vec3 top = hook ? hook->transform().position() : base;
  std::vector<engine::Vec3> points{base, top, top - engine::Vec3(0.0f, hangBelow, 0.0f)};
  engine::Vec3 work = top;
  if (const auto* look = pointer ? pointer->getComponent<LookatTarg>() : nullptr; look && look->Target) {
    const engine::Vec3 target = look->Target->position();
    points.push_back(target);
    work = (top + target) * 0.5f;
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
  f.yaw = engine::wrapAngle360(heading + side * sideAngle);
  const auto* cam = gameObject().getComponent<engine::Camera>();
  const float halfFov = 0.5f * (cam ? cam->fieldOfView : 60.0f) * kDegToRad;  // vertical: the narrower one
  f.distance = std::clamp(margin * radius / std::sin(halfFov), minDistance, maxDistance);
  return f;
}

engine::Vec3 CraneCamera::eye(const Framing& f) const {
  return f.centre - engine::quatFromEuler({pitch, f.yaw, 0.0f}) * engine::kForward * f.distance;
}

bool CraneCamera::blocked(const Framing& f) const {
  const auto* physics = world().get<engine::PhysicsSystem>();
  if (!physics) return false;
  const engine::Vec3 to = eye(f);
  const engine::Vec3 dir = glm::normalize(to - f.centre);
  // Only the fixed scenery counts: the crane, its loads and the hook move through the view.
  engine::Vec3 from = f.centre;
  float left = glm::distance(from, to);
  for (int i = 0; i < 6 && left > 0.0f; ++i) {
    const auto hit = physics->raycast(from, dir, left);
    if (!hit) return false;
    if (!hit->rigidbody()) return true;
    const float step = hit->distance + 0.05f;
    from += dir * step;
    left -= step;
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
  Framing want = frame(side_);
  if (blocked(want)) {
    const Framing other = frame(-side_);
    if (!blocked(other)) {
      side_ = -side_;
      want = other;
    }
  }
  if (!framing_) {
    current_ = want;  // the hand-over from driving cuts straight to the crane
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
