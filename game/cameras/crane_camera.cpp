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
#include "game/machines/hook_drop_guide.h"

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
  // The work's direction is the target's where there is one: it stays put while the boom
  // swings, so the view does not swing with it.
  engine::Vec3 reach = (points[3] != top ? points[3] : work) - base;
  reach.y = 0.0f;
  const float heading = glm::length(reach) > 0.5f ? std::atan2(reach.x, reach.z) / kDegToRad
                                                  : crane->transform().eulerAngles().y;
  f.yaw = engine::wrapAngle360(heading + offset);
  const auto* cam = gameObject().getComponent<engine::Camera>();
  const float halfFov = 0.5f * (cam ? cam->fieldOfView : 60.0f) * kDegToRad;  // vertical: the narrower one
  f.distance = std::clamp(margin * radius / std::sin(halfFov), minDistance, maxDistance);
  if (topView_) {
    // Straight down over the hook, far enough up to see the target beside it; the top of the
    // screen points away from the crane.
    const float across = glm::distance(engine::Vec2(top.x, top.z), engine::Vec2(points[3].x, points[3].z));
    f.centre = {top.x, std::min(top.y, points[3].y), top.z};
    f.distance = std::clamp(margin * (across + 3.0f) / std::tan(halfFov), overHeight, maxDistance);
    f.distance += std::max(0.0f, top.y - f.centre.y);
    f.yaw = engine::wrapAngle360(heading);
  }
  return f;
}

float CraneCamera::viewPitch() const { return topView_ ? kTopPitch : pitch; }

void CraneCamera::SwitchView() { topView_ = !topView_; }

engine::Vec3 CraneCamera::eye(const Framing& f) const {
  return f.centre - engine::quatFromEuler({viewPitch(), f.yaw, 0.0f}) * engine::kForward * f.distance;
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
  auto* drop = hook ? hook->getComponent<HookDropGuide>() : nullptr;
  if (!working) {
    if (framing_ && drop) drop->target.reset();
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
  const auto* look = pointer ? pointer->getComponent<LookatTarg>() : nullptr;
  if (look && look->Target) sights_.push_back(look->Target->position());
  // The drop guide turns green over the target the arrow shows.
  if (drop) drop->target = look ? look->Target : engine::Ref<engine::Transform>();
  // A new target (or the hand-over) picks the side from which the boom, as it stands now, is
  // seen across rather than along.
  const engine::Transform* targetNow = look && look->Target ? look->Target.get() : nullptr;
  if (!haveOffset_ || !framing_ || targetNow != lastTarget_.get()) {
    lastTarget_.reset(const_cast<engine::Transform*>(targetNow));
    offset_ = sideAngle;
    if (hook) {
      engine::Vec3 boom = hook->transform().position() - crane->transform().position();
      boom.y = 0.0f;
      if (glm::length(boom) > 0.5f) {
        const float boomYaw = std::atan2(boom.x, boom.z) / kDegToRad;
        auto across = [&](float offset) { return std::abs(std::sin((frame(offset).yaw - boomYaw) * kDegToRad)); };
        if (across(-sideAngle) > across(sideAngle)) offset_ = -sideAngle;
      }
    }
    haveOffset_ = true;
  }
  Framing want = frame(offset_);
  bool cut = !framing_ || topView_ != wasTopView_;  // the hand-over from driving cuts straight to the crane, as a view change does
  wasTopView_ = topView_;
  // The sight lines are looked at a few times a second, not every frame: they cost rays.
  constexpr double kSightCheckSeconds = 0.25;
  sinceCheck_ += world().time().unscaledDeltaTime;
  const bool check = cut || sinceCheck_ >= kSightCheckSeconds;
  if (check) sinceCheck_ = 0.0;
  if (check && !topView_ && blocked(want)) {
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
  transform().setPositionAndRotation(eye(current_), engine::quatFromEuler({viewPitch(), current_.yaw, 0.0f}));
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
      .field("overHeight", &CraneCamera::overHeight)
      .method("SwitchView", &CraneCamera::SwitchView)
      .executionOrder(110);  // after the orbit rig (100): it places the camera first
}

}  // namespace game
