#include "game/flow/controls_layout.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/platform/settings.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <map>

namespace game {

float ControlsLayout::sizeScale(std::string_view size) {
  if (size == "small") return 0.8f;
  if (size == "large") return 1.25f;
  return 1.0f;
}

engine::Vec2 ControlsLayout::rectSize(const Placed& p) {
  const engine::GameObject* object = p.object.get();
  const auto* rect = object ? object->getComponent<engine::ui::RectTransform>() : nullptr;
  return rect ? rect->sizeDelta * engine::Vec2(p.scale.x, p.scale.y) : engine::Vec2(0.0f);
}

void ControlsLayout::awake() {
  placed_.clear();
  for (engine::Transform* t : gameObject().transform().children()) {
    engine::GameObject& child = t->gameObject();
    const auto* rect = child.getComponent<engine::ui::RectTransform>();
    if (!rect) continue;
    placed_.push_back({engine::Ref<engine::GameObject>(child), rect->anchorMin, rect->anchorMax, rect->pivot, rect->anchoredPosition, t->localScale()});
  }
}

void ControlsLayout::apply() {
  const auto* settings = world().get<engine::Settings>();
  if (!settings) return;
  const float scale = engine::Settings::find("input.controls_size") ? sizeScale(settings->getString("input.controls_size")) : 1.0f;
  const bool mirrored = engine::Settings::find("input.left_handed") && settings->getBool("input.left_handed");
  // Controls that share a screen edge form a group (the steering pair, the pedals, the crane's
  // buttons). Mirrored, a group moves to the other edge as a whole, keeping the order of its
  // controls: the left arrow stays left of the right one. Each group's extent along x, measured
  // from its anchor, tells how far it moves.
  std::map<float, std::pair<float, float>> extents;  // anchor x -> left and right of the group
  for (const Placed& p : placed_) {
    if (p.anchorMin != p.anchorMax || !p.object.get()) continue;
    const engine::Vec2 size = rectSize(p) * scale;
    const float x = p.anchoredPosition.x * scale;
    const float left = x - size.x * p.pivot.x;
    const float right = x + size.x * (1.0f - p.pivot.x);
    auto [it, fresh] = extents.try_emplace(p.anchorMin.x, left, right);
    if (!fresh) it->second = {std::min(it->second.first, left), std::max(it->second.second, right)};
  }
  for (const Placed& p : placed_) {
    engine::GameObject* object = p.object.get();
    if (!object) continue;
    auto* rect = object->getComponent<engine::ui::RectTransform>();
    if (!rect) continue;
    rect->anchorMin = p.anchorMin;
    rect->anchorMax = p.anchorMax;
    rect->anchoredPosition = p.anchoredPosition;
    object->transform().setLocalScale(p.scale);
    // A part stretched over the panel keeps its size and place.
    if (p.anchorMin != p.anchorMax) continue;
    object->transform().setLocalScale(p.scale * scale);
    rect->anchoredPosition = p.anchoredPosition * scale;
    if (mirrored) {
      const auto [left, right] = extents[p.anchorMin.x];
      rect->anchorMin.x = rect->anchorMax.x = 1.0f - p.anchorMin.x;
      rect->anchoredPosition.x -= left + right;
    }
  }
}

void ControlsLayout::applyAll(engine::World& world) {
  for (ControlsLayout* layout : world.findObjectsOfType<ControlsLayout>(true)) layout->apply();
}

void ControlsLayout::registerType(engine::TypeRegistry& registry) { registry.add<ControlsLayout>("ControlsLayout"); }

}  // namespace game
