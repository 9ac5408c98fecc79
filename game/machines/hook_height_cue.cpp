#include "game/machines/hook_height_cue.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

#include <cmath>
#include <cstdio>

namespace game {

namespace {

// Eight arrows, counter-clockwise from "right", for the way on screen.
constexpr const char* kArrows[8] = {"\u2192", "\u2197", "\u2191", "\u2196", "\u2190", "\u2199", "\u2193", "\u2198"};

}  // namespace

std::string HookHeightCue::wayToGo(const HookDropGuide& g) const {
  if (g.overTarget()) return "\u2713";
  engine::Vec3 way = g.toTarget();
  const float metres = std::hypot(way.x, way.z);
  // As the player sees it: right and up on the screen of the camera drawing.
  float right = way.x, ahead = way.z;
  if (const engine::Camera* cam = viewer()) {
    const engine::Vec3 r = cam->transform().right(), f = cam->transform().forward();
    const float fl = std::hypot(f.x, f.z), rl = std::hypot(r.x, r.z);
    if (fl > 1e-3f && rl > 1e-3f) {
      right = (way.x * r.x + way.z * r.z) / rl;
      ahead = (way.x * f.x + way.z * f.z) / fl;
    } else if (rl > 1e-3f) {  // straight down: the screen's up is the camera's up
      const engine::Vec3 u = cam->transform().up();
      right = (way.x * r.x + way.z * r.z) / rl;
      ahead = way.x * u.x + way.z * u.z;
    }
  }
  constexpr float kPi = 3.14159265f;
  const int octant = static_cast<int>(std::lround(std::atan2(ahead, right) / (kPi / 4.0f)) + 8) % 8;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, " %.1f m", static_cast<double>(metres));
  // Named as the target's way: a bare arrow beside the hook's height read as "lower it 2 m".
  return std::string("target ") + kArrows[octant] + buffer;
}

const engine::Camera* HookHeightCue::viewer() const { return engine::shownCamera(world(), camera_); }

void HookHeightCue::start() {
  if (!guide) guide = world().findObjectOfType<HookDropGuide>();
  if (!text) text = gameObject().getComponent<engine::ui::Text>();
}

void HookHeightCue::lateUpdate() {
  engine::ui::Text* t = text.get();
  if (!t) return;
  const float distance = guide ? guide->dropDistance() : -1.0f;
  std::string line = "Hook --";
  if (distance >= 0.0f) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "Hook %.1f m", static_cast<double>(distance));
    line = buffer;
    if (guide->hasTarget()) line += "  " + wayToGo(*guide);
  }
  // Only a changed reading re-lays the text.
  if (t->text != line) t->text = line;
}

void HookHeightCue::registerType(engine::TypeRegistry& registry) {
  registry.add<HookHeightCue>("HookHeightCue").field("guide", &HookHeightCue::guide).field("text", &HookHeightCue::text);
}

}  // namespace game
