#include "game/cameras/camera_sight.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/orbit_camera_rig.h"
#include "game/cameras/crane_camera.h"
#include "game/cameras/follow_camera.h"
#include "game/cameras/sight_lines.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace game {
namespace {

constexpr float kDegToRad = 0.017453292f;
// The widest screen the near plane's corners are reckoned for (a phone held sideways).
constexpr float kWidestAspect = 2.2f;

}  // namespace

const engine::Transform* CameraSight::followed(engine::Vec3& pivot) const {
  if (const auto* rig = gameObject().getComponent<engine::OrbitCameraRig>()) {
    const engine::Transform* t = target ? target.get() : rig->getAnchor();
    if (t) pivot = t->position() + rig->targetOffset;
    return t;
  }
  if (const auto* follow = gameObject().getComponent<FollowCamera>()) {
    const engine::Transform* t = target ? target.get() : follow->target.get();
    if (t) pivot = t->position() + engine::Vec3{0.0f, follow->height, 0.0f};
    return t;
  }
  if (target) pivot = target->position();
  return target.get();
}

float CameraSight::clearDistance(const engine::Vec3& look, const engine::Vec3& back, float want) const {
  const auto* physics = world().get<engine::PhysicsSystem>();
  if (!physics) return want;
  const engine::Transform& cam = transform();
  const auto* lens = gameObject().getComponent<engine::Camera>();
  const float nearPlane = lens ? lens->nearClipPlane : 0.3f;
  const float halfHeight = nearPlane * std::tan(0.5f * (lens ? lens->fieldOfView : 60.0f) * kDegToRad);
  const float halfWidth = halfHeight * kWidestAspect;
  const engine::Vec3 eye = look + back * want;
  const engine::Vec3 centre = eye - back * nearPlane;
  const engine::Vec3 right = cam.right(), up = cam.up();
  const std::array<engine::Vec3, 5> probes{eye, centre + right * halfWidth + up * halfHeight,
                                           centre + right * halfWidth - up * halfHeight,
                                           centre - right * halfWidth + up * halfHeight,
                                           centre - right * halfWidth - up * halfHeight};
  // The five sight lines fan out from the look point through a small part of the world.
  engine::Vec3 lo = look, hi = look;
  for (const engine::Vec3& p : probes) {
    const float length = glm::distance(look, p);
    if (length < 1e-3f) continue;
    const engine::Vec3 reach = look + (p - look) * ((length + clearance) / length);
    lo = glm::min(lo, reach);
    hi = glm::max(hi, reach);
  }
  const engine::RayNeighbourhood near = physics->neighbourhood(lo, hi);
  float allowed = want;
  for (const engine::Vec3& p : probes) {
    const float length = glm::distance(look, p);
    if (length < 1e-3f) continue;
    // Reach a little past the probe: the surface must lie at least `clearance` beyond it.
    const auto hit = firstSolidHit(near, look, (p - look) / length, length + clearance, mask);
    if (!hit) continue;
    allowed = std::min(allowed, want * std::max(0.0f, hit->distance - clearance) / length);
  }
  return allowed;
}

bool CameraSight::nearPlaneInside(const engine::Vec3& eye) const {
  const auto* physics = world().get<engine::PhysicsSystem>();
  if (!physics) return false;
  const auto* lens = gameObject().getComponent<engine::Camera>();
  const float nearPlane = lens ? lens->nearClipPlane : 0.3f;
  const float halfHeight = nearPlane * std::tan(0.5f * (lens ? lens->fieldOfView : 60.0f) * kDegToRad);
  const float radius = std::hypot(halfHeight, halfHeight * kWidestAspect);
  const engine::Vec3 centre = eye + transform().forward() * nearPlane;
  for (engine::Collider* c : physics->overlapSphere(centre, radius, mask, engine::QueryTriggers::Ignore)) {
    if (!c->attachedRigidbody()) return true;
  }
  return false;
}

void CameraSight::collectParts() {
  partsFound_ = true;
  collectedFrom_ = seeThrough.size();
  parts_.clear();
  for (const auto& piece : seeThrough) {
    if (piece) {
      for (engine::MeshRenderer* r : piece->getComponentsInChildren<engine::MeshRenderer>(true)) parts_.push_back(r);
    }
  }
}

void CameraSight::fadeBetween(const engine::Vec3& eye, const engine::Vec3& point) {
  // The last half metre is the machine's own surface (or the ground the point stands on).
  constexpr float kOwnSurface = 0.5f;
  const float length = glm::distance(eye, point) - kOwnSurface;
  if (length <= 0.1f) return;
  const engine::Vec3 dir = glm::normalize(point - eye);
  if (const auto* physics = world().get<engine::PhysicsSystem>()) {
    forEachSolidHit(*physics, eye, dir, length, mask, [&](const engine::RaycastHit& hit) {
      // Ground, roads and decks seen from above are what the machine stands on, not in the way.
      if (hit.normal.y < 0.7f) fader_.fade(hit.gameObject());
    });
  }
  const engine::Vec3 end = eye + dir * length;
  for (engine::MeshRenderer* part : parts_) {
    if (part->isActiveAndEnabled() && part->mesh && segmentCrossesBox(part->transform(), part->mesh->bounds(), eye, end)) {
      fader_.fade(*part);
    }
  }
}

void CameraSight::lateUpdate() {
  const float dt = world().time().unscaledDeltaTime;
  if (!partsFound_ || seeThrough.size() != collectedFrom_) collectParts();
  fader_.alpha = fadeAlpha;
  fader_.begin();
  engine::Transform& cam = transform();
  pulledIn_ = 0.0f;

  const auto* crane = gameObject().getComponent<CraneCamera>();
  if (crane && crane->isActiveAndEnabled() && crane->framing()) {
    // The crane's framing stands; what hides the hook or the target fades.
    reach_ = -1.0f;
    turn_ = 0.0f;
    for (const engine::Vec3& p : crane->sights()) fadeBetween(cam.position(), p);
    fader_.end(dt);
    return;
  }

  engine::Vec3 pivot{0.0f};
  const engine::Transform* machine = followed(pivot);
  if (!machine) {
    reach_ = -1.0f;
    turn_ = 0.0f;
    fader_.end(dt);
    return;
  }
  const engine::Quat placedRotation = cam.rotation();
  const engine::Vec3 placed = cam.position();
  float want = std::max(0.0f, glm::dot(pivot - placed, cam.forward()));
  // The rig looks at a point that trails the machine a little. Where that point lies in the
  // scenery (the machine climbing a ramp, rounding a corner) the machine's own pivot serves.
  engine::Vec3 look = placed + cam.forward() * want;
  if (const auto* physics = world().get<engine::PhysicsSystem>(); physics && glm::distance(look, pivot) > 1e-3f) {
    const float apart = glm::distance(look, pivot);
    if (firstSolidHit(*physics, pivot, (look - pivot) / apart, apart + clearance, mask)) {
      look = pivot;
      want = glm::distance(placed, pivot);
    }
  }
  const float floor = std::min(closest, want);
  // How far back from the look point the camera may stand when turned by `turn` degrees about it.
  auto room = [&](float turn) {
    cam.setRotation(engine::quatFromEuler({0.0f, turn, 0.0f}) * placedRotation);
    const engine::Vec3 forward = cam.forward();
    float allowed = clearDistance(look, -forward, want);
    while (allowed > floor && nearPlaneInside(look - forward * allowed)) allowed = std::max(floor, allowed - 0.25f);
    if (allowed <= floor && nearPlaneInside(look - forward * floor)) return -1.0f;  // no room at all
    return std::max(floor, allowed);
  };
  float allowed = room(turn_);
  if (allowed < 0.9f * want || turn_ != 0.0f) {
    // Hemmed in on the camera's side (a wall beside the machine, a corner): the view may turn
    // about the machine to a side with more room. Each degree turned costs a little, so it
    // turns only as far as it must, stays on its side unless another is clearly better, and
    // comes back behind the machine once there is room there again.
    constexpr float kMetresPerDegree = 0.04f;
    constexpr float kStayBonus = 1.0f;
    constexpr float kTurnPerSecond = 90.0f;
    auto score = [&](float t, float r) { return r < 0.0f ? -1e9f : r - kMetresPerDegree * std::abs(t) + (t == turn_ ? kStayBonus : 0.0f); };
    float best = turn_, bestRoom = allowed, bestScore = score(turn_, allowed);
    for (const float t : {0.0f, 25.0f, -25.0f, 50.0f, -50.0f, 75.0f, -75.0f, 100.0f, -100.0f, 130.0f, -130.0f}) {
      if (t == turn_) continue;
      const float r = room(t);
      if (const float sc = score(t, r); sc > bestScore) {
        best = t;
        bestRoom = r;
        bestScore = sc;
      }
    }
    if (best != turn_) {
      // Swing round while the way there has room; cut when it passes through a wall.
      const float step = kTurnPerSecond * dt;
      const float next = std::abs(best - turn_) <= step ? best : turn_ + (best > turn_ ? step : -step);
      const float r = room(next);
      if (r >= 0.0f) {
        turn_ = next;
        allowed = r;
      } else {
        turn_ = best;
        allowed = bestRoom;
        reach_ = -1.0f;
      }
    }
    if (allowed < 0.0f) allowed = floor;
    cam.setRotation(engine::quatFromEuler({0.0f, turn_, 0.0f}) * placedRotation);
  }
  allowed = std::max(allowed, floor);
  reach_ = reach_ < 0.0f ? allowed : std::min(allowed, reach_ + easeOut * dt);
  // Easing out checks its own way: the room found was for `allowed`, and a nearer point at a
  // new turn may lie in the wall the turn went round.
  if (reach_ < allowed && nearPlaneInside(look - cam.forward() * reach_)) reach_ = allowed;
  // room() left the camera turned by turn_.
  const engine::Vec3 eye = look - cam.forward() * reach_;
  pulledIn_ = want - reach_;
  if (pulledIn_ > 1e-4f || turn_ != 0.0f) {
    cam.setPosition(eye);
  } else {
    cam.setPositionAndRotation(placed, placedRotation);
  }

  const engine::Bounds box = worldBounds(machine->gameObject());
  fadeBetween(eye, box.center());
  fadeBetween(eye, {box.center().x, box.max.y, box.center().z});
  fader_.end(dt);
}

void CameraSight::onDisable() {
  fader_.clear();
  reach_ = -1.0f;
  turn_ = 0.0f;
}

void CameraSight::registerType(engine::TypeRegistry& registry) {
  registry.add<CameraSight>("CameraSight")
      .field("target", &CameraSight::target)
      .field("mask", &CameraSight::mask)
      .field("clearance", &CameraSight::clearance)
      .field("closest", &CameraSight::closest)
      .field("easeOut", &CameraSight::easeOut)
      .field("seeThrough", &CameraSight::seeThrough)
      .field("fadeAlpha", &CameraSight::fadeAlpha)
      .executionOrder(kExecutionOrder);
}

}  // namespace game
