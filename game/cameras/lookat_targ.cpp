#include "game/cameras/lookat_targ.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/gameplay_math.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {

const engine::Transform* LookatTarg::viewer() {
  // The shown camera changes with the level's stage (driving, ship, sand).
  const engine::Camera* cam = engine::shownCamera(world(), camera_);
  return cam ? &cam->transform() : nullptr;
}

namespace {

struct OnRoute {
  float along = 0.0f;   ///< metres from the route's first point, in driving order
  float off = 0.0f;     ///< metres from the route
};

engine::Vec3 flat(const engine::Vec3& v) { return {v.x, 0.0f, v.z}; }

}  // namespace

engine::Vec3 LookatTarg::alongRoute(const engine::Vec3& from, const engine::Vec3& goal) const {
  std::vector<engine::Vec3> points;
  for (const auto& r : route) {
    if (r) points.push_back(flat(r->position()));
  }
  const std::size_t n = points.size();
  if (n < 2) return goal;
  std::vector<float> start(n + 1, 0.0f);
  for (std::size_t i = 0; i < n; ++i) start[i + 1] = start[i] + glm::distance(points[i], points[(i + 1) % n]);
  const float total = start[n];
  if (total < 1e-3f) return goal;
  auto project = [&](const engine::Vec3& p) {
    OnRoute best;
    best.off = 1e30f;
    for (std::size_t i = 0; i < n; ++i) {
      const engine::Vec3 a = points[i], b = points[(i + 1) % n];
      const float length = start[i + 1] - start[i];
      if (length < 1e-3f) continue;
      const engine::Vec3 d = (b - a) / length;
      const float t = std::clamp(glm::dot(flat(p) - a, d), 0.0f, length);
      const float off = glm::distance(flat(p), a + d * t);
      if (off < best.off) best = {start[i] + t, off};
    }
    return best;
  };
  auto pointAt = [&](float along) {
    along = std::fmod(std::fmod(along, total) + total, total);
    std::size_t i = 0;
    while (i + 1 < n && start[i + 1] < along) ++i;
    const engine::Vec3 a = points[i], b = points[(i + 1) % n];
    const float length = std::max(1e-3f, start[i + 1] - start[i]);
    return a + (b - a) * ((along - start[i]) / length);
  };
  // A goal away from the roads of the route is not reached along it.
  constexpr float kOnRoute = 10.0f;
  const OnRoute at = project(from);
  const OnRoute to = project(goal);
  if (to.off > kOnRoute) return goal;
  // Round the loop the way the machine is heading: of the two points a look-ahead away along
  // the road, the one more nearly in front of it (at a corner, or past one, the segment the
  // machine is nearest to says nothing about which way it goes).
  const engine::Transform* machine = transform().parent();
  const engine::Vec3 heading = flat(machine ? machine->forward() : transform().forward());
  const engine::Vec3 onward = pointAt(at.along + lookAhead), back = pointAt(at.along - lookAhead);
  auto facing = [&](const engine::Vec3& p) {
    const engine::Vec3 d = p - flat(from);
    const float length = glm::length(d);
    return length > 1e-3f ? glm::dot(heading, d / length) : 0.0f;
  };
  const float way = facing(onward) >= facing(back) ? 1.0f : -1.0f;
  const float ahead = std::fmod((to.along - at.along) * way + total, total);
  if (ahead <= lookAhead && at.off <= kOnRoute) return goal;
  engine::Vec3 lead = way > 0.0f ? onward : back;
  lead.y = goal.y;
  return lead;
}

void LookatTarg::update() {
  if (!Target) return;
  aim_ = Target->position();
  if (lean <= 0.0f) {
    transform().lookAt(*Target);
    return;
  }
  const engine::Vec3 at = transform().position();
  if (!route.empty()) aim_ = alongRoute(at, aim_);
  const engine::Vec3 to = aim_ - at;
  const float level = std::hypot(to.x, to.z);
  if (level < 1e-4f) return;  // straight below or above: no way to show, keep the heading
  const engine::Vec3 way{to.x / level, 0.0f, to.z / level};
  float ahead = 0.0f;  // 1: the way leads straight away from the camera, -1: straight at it
  if (const engine::Transform* eye = viewer()) {
    const engine::Vec3 sight = at - eye->position();
    if (const float s = std::hypot(sight.x, sight.z); s > 1e-4f) ahead = (way.x * sight.x + way.z * sight.z) / s;
  }
  constexpr float kRadToDeg = 57.29578f;
  const float wanted = std::atan2(way.x, way.z) * kRadToDeg;
  // Swing round along the ground rather than snap: a target that passes behind turns the arrow
  // through the side, so it never reads as pointing down.
  if (!haveYaw_) {
    yaw_ = wanted;
    haveYaw_ = true;
  } else {
    const float turn = engine::wrapAngle180(wanted - yaw_);
    const float step = turnSpeed * world().time().deltaTime;
    yaw_ = engine::wrapAngle360(yaw_ + std::clamp(turn, -step, step));
  }
  // Tipped up when the way leads on ahead; flat, pointing along the ground, when it leads back
  // toward the camera or to a point close below.
  constexpr float kCloseBelow = 4.0f;
  const float tip = ahead > 0.0f && level > kCloseBelow ? ahead * lean : 0.0f;
  transform().setRotation(engine::quatFromEuler({-tip, yaw_, 0.0f}));  // positive pitch tips down
}

void LookatTarg::registerType(engine::TypeRegistry& registry) {
  registry.add<LookatTarg>("LookatTarg")
      .field("Target", &LookatTarg::Target)
      .field("lean", &LookatTarg::lean)
      .field("turnSpeed", &LookatTarg::turnSpeed)
      .field("route", &LookatTarg::route)
      .field("lookAhead", &LookatTarg::lookAhead);
}

}  // namespace game
