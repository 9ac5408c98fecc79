#include "game/cameras/guide_edge_marker.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/cameras/lookat_targ.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace game {
namespace {

// Eight arrows, counter-clockwise from "right", for the direction on screen.
constexpr std::array<const char*, 8> kArrows{"\u2192", "\u2197", "\u2191", "\u2196", "\u2190", "\u2199", "\u2193", "\u2198"};

}  // namespace

const LookatTarg* GuideEdgeMarker::guide() {
  auto usable = [](const LookatTarg* l) { return l && l->isActiveAndEnabled() && l->Target; };
  if (guide_) {
    if (const auto* l = guide_->getComponent<LookatTarg>(); usable(l)) return l;
  }
  guide_.reset();
  for (LookatTarg* l : world().findObjectsOfType<LookatTarg>()) {
    if (usable(l)) {
      guide_.reset(&l->gameObject());
      return l;
    }
  }
  return nullptr;
}

const engine::Camera* GuideEdgeMarker::viewer() {
  return engine::shownCamera(world(), camera_);
}

void GuideEdgeMarker::lateUpdate() {
  auto* text = gameObject().getComponent<engine::ui::Text>();
  auto* rect = gameObject().getComponent<engine::ui::RectTransform>();
  showing_ = false;
  const LookatTarg* look = guide();
  const engine::Camera* cam = look ? viewer() : nullptr;
  if (look && cam) {
    const engine::Vec3 target = look->Target->position();
    const float aspect = halfExtent.x / halfExtent.y;
    const engine::Vec4 clip = cam->projectionMatrix(aspect) * cam->viewMatrix() * engine::Vec4(target, 1.0f);
    const bool behind = clip.w <= 1e-3f;
    engine::Vec2 onScreen = behind ? engine::Vec2{0.0f} : engine::Vec2{clip.x, clip.y} / clip.w;
    const bool inView = !behind && std::abs(onScreen.x) < 0.95f && std::abs(onScreen.y) < 0.95f;
    if (!inView) {
      engine::Vec2 way = engine::Vec2{clip.x, clip.y};
      if (behind) {
        // Behind the camera: the side it lies on, seen from above; down the screen means back.
        const engine::Vec3 local = glm::inverse(cam->transform().rotation()) * (target - cam->transform().position());
        way = {local.x, -std::abs(local.z)};
      }
      if (glm::length(way) < 1e-4f) way = {0.0f, -1.0f};
      way = glm::normalize(way);
      // Out to the edge of the rectangle inside the margins, in the target's direction.
      const engine::Vec2 room = halfExtent - margin;
      const float reach = std::min(room.x / std::max(1e-4f, std::abs(way.x)), room.y / std::max(1e-4f, std::abs(way.y)));
      engine::Vec2 at = way * reach;
      // The driving and crane controls fill the lower corners: low on the screen the sign keeps
      // to the middle of the bottom edge, and on the side edges above the controls.
      if (at.y < lowestSide.y) {
        if (std::abs(at.x) >= room.x - 1.0f) {
          at.y = lowestSide.y;
        } else {
          at.x = std::clamp(at.x, -bottomHalfWidth, bottomHalfWidth);
        }
      }
      if (rect) rect->anchoredPosition = at;
      constexpr float kPi = 3.14159265f;
      const float angle = std::atan2(way.y, way.x);
      const int octant = static_cast<int>(std::lround(angle / (kPi / 4.0f)) + 8) % 8;
      const engine::Vec3 from = look->transform().position();
      const float metres = std::hypot(target.x - from.x, target.z - from.z);
      reading_ = std::string(kArrows[static_cast<std::size_t>(octant)]) + " " + std::to_string(static_cast<int>(std::lround(metres))) + " m";
      showing_ = true;
    }
  }
  if (text) {
    text->setEnabled(showing_);
    if (showing_) text->text = reading_;
  }
}

void GuideEdgeMarker::registerType(engine::TypeRegistry& registry) {
  registry.add<GuideEdgeMarker>("GuideEdgeMarker")
      .field("halfExtent", &GuideEdgeMarker::halfExtent)
      .field("margin", &GuideEdgeMarker::margin)
      .field("lowestSide", &GuideEdgeMarker::lowestSide)
      .field("bottomHalfWidth", &GuideEdgeMarker::bottomHalfWidth)
      .executionOrder(1020);  // after the cameras have been placed
}

}  // namespace game
