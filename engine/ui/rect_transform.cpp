/*
 * Turns anchors, pivot, position and size into a rectangle, and moves single corners by rewriting
 * position and size together.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/type_registry.h"

namespace engine::ui {

Rect RectTransform::rectIn(const Rect& parent) const {
  const Vec2 anchorLo = parent.min + parent.size * anchorMin;
  const Vec2 anchorHi = parent.min + parent.size * anchorMax;
  const Vec2 size = (anchorHi - anchorLo) + sizeDelta;
  // Parent 200 wide, anchors 0 and 1, sizeDelta -20, pivot 0.5: size is 180, the pivot lands at
  // 100 and the left edge at 10.
  const Vec2 pivotAt = anchorLo + (anchorHi - anchorLo) * pivot + anchoredPosition;
  return Rect{pivotAt - size * pivot, size};
}

void RectTransform::setOffsetMin(Vec2 v) {
  const Vec2 delta = v - offsetMin();
  sizeDelta -= delta;
  // Shifting by the share above the pivot leaves offsetMax() unchanged.
  anchoredPosition += delta * (Vec2(1.0f) - pivot);
}

void RectTransform::setOffsetMax(Vec2 v) {
  const Vec2 delta = v - offsetMax();
  sizeDelta += delta;
  anchoredPosition += delta * pivot;
}

void RectTransform::registerType(TypeRegistry& r) {
  r.add<RectTransform>("RectTransform")
      .field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("anchoredPosition", &RectTransform::anchoredPosition)
      .field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace engine::ui
