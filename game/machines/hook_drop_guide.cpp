/*
 * Finds the surface under the hook and places the marker, the line and the target readings from
 * it. Each lateUpdate starts from "nothing below", casts rays downward until one meets something
 * outside the hook's own hierarchy, then derives the distance and the offset to the target from
 * that point. The disc's material is changed only when the over-target state flips.
 */
#include "game/machines/hook_drop_guide.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

#include <cmath>
#include <optional>

namespace game {

namespace {
// Bounds the rays cast per frame; if all of them meet the hook or its load, the frame counts as
// having no surface.
constexpr int kMaxSkips = 16;        // colliders of the hook and its load passed through
constexpr float kSkipGap = 0.01f;    // a ray starting on a surface would meet it again
constexpr float kMarkerLift = 0.03f; // keeps the disc above the surface it lies on
}  // namespace

void HookDropGuide::lateUpdate() {
  distance_ = -1.0f;
  engine::Transform& h = hookTransform();
  const engine::PhysicsSystem* physics = world().get<engine::PhysicsSystem>();
  const engine::Vec3 down(0.0f, -1.0f, 0.0f);
  const engine::Vec3 start = h.position();
  engine::Vec3 origin = start;
  std::optional<engine::Vec3> ground;
  for (int i = 0; physics && i < kMaxSkips; ++i) {
    // Keeps the total reach at maxDistance across restarts. From a hook at y 10 that meets its
    // load at y 8, the next ray starts at 7.99 with 77.99 of the default 80 left.
    const float travelled = start.y - origin.y;
    const auto hit = physics->raycast(origin, down, maxDistance - travelled);
    if (!hit) break;
    engine::Transform& hitTransform = hit->gameObject().transform();
    if (&hitTransform == &h || hitTransform.isChildOf(h)) {
      origin = hit->point + down * kSkipGap;
      continue;
    }
    ground = hit->point;
    break;
  }
  // Measured from the hook itself, not from the last restart, so the length of a hanging load is
  // included.
  if (ground) distance_ = start.y - ground->y;
  hasTarget_ = ground && target;
  toTarget_ = engine::Vec3(0.0f);
  if (hasTarget_) {
    toTarget_ = target->position() - *ground;
    // Height is dropped so that reach is a distance across the ground: an offset of 0.6 and 0.8
    // gives 1.0, within the default 1.2.
    toTarget_.y = 0.0f;
  }
  const bool over = hasTarget_ && std::hypot(toTarget_.x, toTarget_.z) <= reach;
  if (over != over_) paint(over);
  over_ = over;
  if (engine::Transform* m = marker.get()) {
    m->gameObject().setActive(ground.has_value());
    if (ground) m->setPosition(*ground + engine::Vec3(0.0f, kMarkerLift, 0.0f));
  }
  if (engine::Transform* l = line.get()) {
    // At 5 cm or less the line is hidden and its old pose and scale are left alone.
    l->gameObject().setActive(ground.has_value() && distance_ > 0.05f);
    if (ground && distance_ > 0.05f) {
      l->setPositionAndRotation((start + *ground) * 0.5f, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
      const engine::Vec3 parentScale = l->parent() ? l->parent()->lossyScale() : engine::Vec3(1.0f);
      // Local scale is divided by the parent's so the line keeps its world size: a 6 m drop under
      // a parent scaled by 2 needs a y scale of 3.
      l->setLocalScale(engine::Vec3(lineWidth / parentScale.x, distance_ / parentScale.y, lineWidth / parentScale.z));
    }
  }
}

void HookDropGuide::paint(bool over) {
  auto* disc = marker ? marker->gameObject().getComponent<engine::MeshRenderer>() : nullptr;
  if (!disc) return;
  // over_ starts false, so the first call is for green; the disc's original material is kept here
  // before it is replaced.
  if (!own_) own_ = disc->material.shared();
  if (over && !green_) green_ = engine::makeColorMaterial(overColor, engine::Shading::Unlit, "drop guide over its target");
  disc->setMaterial(over ? green_ : own_);
}

void HookDropGuide::registerType(engine::TypeRegistry& registry) {
  registry.add<HookDropGuide>("HookDropGuide")
      .field("hook", &HookDropGuide::hook)
      .field("marker", &HookDropGuide::marker)
      .field("line", &HookDropGuide::line)
      .field("maxDistance", &HookDropGuide::maxDistance)
      .field("lineWidth", &HookDropGuide::lineWidth)
      .field("target", &HookDropGuide::target)
      .field("reach", &HookDropGuide::reach)
      .field("overColor", &HookDropGuide::overColor);
}

}  // namespace game
