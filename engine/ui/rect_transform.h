#pragma once
// The layout of a UI object inside its parent's rectangle.
//
// Canvas units, y up, origin at the bottom left of the parent, as scene files write them.
// The anchors are fractions of the parent's rectangle; the object's rectangle is the anchor
// rectangle grown by `sizeDelta`, placed so that its `pivot` sits at the anchor point plus
// `anchoredPosition`. Equal anchors give a fixed size; anchors at 0 and 1 stretch with the
// parent. The GameObject's parent chain gives the layout; the Transform's local scale (x, y)
// scales the object and its children about the pivot. A UI object without a RectTransform
// fills its parent.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class TypeRegistry;
}

namespace engine::ui {

/// An axis-aligned rectangle: min corner and size.
struct Rect {
  Vec2 min{0.0f};
  Vec2 size{0.0f};
  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

class RectTransform : public Component {
 public:
  /// Registers the type with its fields and methods.
  static void registerType(TypeRegistry& r);
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0.0f};
  Vec2 sizeDelta{100.0f, 100.0f};

  /// The rectangle in the parent's units, given the parent's rectangle.
  Rect rectIn(const Rect& parent) const;

  /// Distance of the lower left corner from the lower left anchor, and of the upper right
  /// corner from the upper right anchor (both in canvas units).
  Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
  Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1.0f) - pivot); }
  void setOffsetMin(Vec2 v);
  void setOffsetMax(Vec2 v);
};

}  // namespace engine::ui
