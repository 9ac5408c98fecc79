#include "engine/ui/canvas.h"

#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
std::uint64_t nextCanvasOrder = 1;
}

float Canvas::pixelsPerUnit(Vec2 screen) const {
  constexpr float kMin = 1e-4f;
  if (!scaleWithScreenSize) return std::max(scaleFactor, kMin);
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) {
    return 1.0f;
  }
  // Blending in log space keeps a screen twice as wide and half as high at scale 1 for match
  // 0.5, where a linear blend would enlarge it.
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logW = std::log2(screen.x / referenceResolution.x);
  const float logH = std::log2(screen.y / referenceResolution.y);
  return std::max(std::exp2(logW + (logH - logW) * m), kMin);
}

void Canvas::awake() {
  order_ = nextCanvasOrder++;
  if (auto* ui = UiSystem::of(world())) ui->registerCanvas(*this);
}

void Canvas::registerType(TypeRegistry& r) {
  r.add<Canvas>("Canvas")
      .field("sortingOrder", &Canvas::sortingOrder)
      .field("scaleWithScreenSize", &Canvas::scaleWithScreenSize)
      .field("referenceResolution", &Canvas::referenceResolution)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .field("scaleFactor", &Canvas::scaleFactor);
}

}  // namespace engine::ui
