#pragma once
// A canvas: the root of a tree of UI objects drawn over the 3D scene.
//
// Switching the canvas off (its `enabled` flag) hides and deafens its whole tree. Canvases are
// drawn from the lowest sorting order up, so the one with the highest order is on top and is
// asked first when a finger lands. The canvas works in its own units: with
// `scaleWithScreenSize` its size is the screen scaled so that `referenceResolution` keeps its
// proportions, blending between matching the width (0) and the height (1) logarithmically, the
// same layout reads well at 1280x720 and at 2400x1080.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class TypeRegistry;
}

namespace engine::ui {

class Canvas : public Behaviour {
 public:
  /// Registers the type with its fields and methods.
  static void registerType(TypeRegistry& r);
  /// Higher draws later (on top) and is hit-tested first.
  std::int32_t sortingOrder = 0;
  /// Scale canvas units with the screen; otherwise one unit is `scaleFactor` pixels.
  bool scaleWithScreenSize = true;
  /// The screen size the layout was authored for.
  Vec2 referenceResolution{1280.0f, 720.0f};
  /// 0 matches the width, 1 the height, in between blends (logarithmically).
  float matchWidthOrHeight = 0.5f;
  /// Pixels per canvas unit when not scaling with the screen.
  float scaleFactor = 1.0f;

  /// Pixels per canvas unit on a screen of this size (never below a tiny positive value).
  float pixelsPerUnit(Vec2 screenPixels) const;

  void awake() override;

  /// Creation order, the tie-break between canvases of equal sorting order.
  std::uint64_t order() const { return order_; }

 private:
  std::uint64_t order_ = 0;
};

}  // namespace engine::ui
