#include "game/cameras/lookat_targ.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

#include <cmath>

namespace game {

const engine::Transform* LookatTarg::viewer() {
  // The shown camera changes with the level's stage (driving, ship, sand): look again only
  // when the one found last is no longer drawing. Of several, the one drawn last is seen.
  if (!camera_ || !camera_->isActiveAndEnabled()) {
    camera_.reset();
    for (engine::Camera* cam : world().findObjectsOfType<engine::Camera>()) {
      if (cam->isActiveAndEnabled() && (!camera_ || cam->depth >= camera_->depth)) camera_.reset(cam);
    }
  }
  return camera_ ? &camera_->transform() : nullptr;
}

void LookatTarg::update() {
  if (!Target) return;
  if (lean <= 0.0f) {
    transform().lookAt(*Target);
    return;
  }
  const engine::Vec3 at = transform().position();
  const engine::Vec3 to = Target->position() - at;
  const float level = std::hypot(to.x, to.z);
  if (level < 1e-4f) return;  // straight below or above: no way to show, keep the heading
  const engine::Vec3 way{to.x / level, 0.0f, to.z / level};
  float ahead = 0.0f;  // 1: the way leads straight away from the camera, -1: straight at it
  if (const engine::Transform* eye = viewer()) {
    const engine::Vec3 sight = at - eye->position();
    if (const float s = std::hypot(sight.x, sight.z); s > 1e-4f) ahead = (way.x * sight.x + way.z * sight.z) / s;
  }
  constexpr float kRadToDeg = 57.29578f;
  const float yaw = std::atan2(way.x, way.z) * kRadToDeg;
  transform().setRotation(engine::quatFromEuler({-ahead * lean, yaw, 0.0f}));  // positive pitch tips down
}

void LookatTarg::registerType(engine::TypeRegistry& registry) {
  registry.add<LookatTarg>("LookatTarg").field("Target", &LookatTarg::Target).field("lean", &LookatTarg::lean);
}

}  // namespace game
