#pragma once
// The guide's sign at the screen's edge: while the target the guide arrow points to is off the
// screen (behind the camera, or beside the view), a line at the edge on the target's side shows
// which way it lies and how far it is ("↘ 34 m"). Hidden while the target is in view, or no
// guide arrow has one.
//
// The controls in the screen's lower corners stay clear: low down the sign keeps to the middle
// of the bottom edge, and on a side edge to above the controls.
//
// Put it on a HUD text (a Text with a RectTransform, anchored at the canvas's centre); it finds
// the guide arrow shown now (the active LookatTarg with a target) and the camera drawing.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <string>

namespace engine {
class Camera;
class TypeRegistry;
}  // namespace engine

namespace game {

class LookatTarg;

class GuideEdgeMarker final : public engine::Behaviour {
 public:
  /// Half the canvas's size in its own units (the HUD's reference resolution).
  engine::Vec2 halfExtent{640.0f, 360.0f};
  /// Room between the line and the screen's edge (the side panels and the timer sit there).
  engine::Vec2 margin{170.0f, 150.0f};
  /// Lowest place on a side edge (y), clear of the controls in the lower corners.
  engine::Vec2 lowestSide{0.0f, -60.0f};
  /// Half the width of the bottom edge's middle, between the controls in the lower corners.
  float bottomHalfWidth = 200.0f;

  void lateUpdate() override;

  /// Whether the sign shows this frame, and what it reads.
  bool showing() const { return showing_; }
  const std::string& reading() const { return reading_; }

  static void registerType(engine::TypeRegistry& registry);

 private:
  const LookatTarg* guide();
  const engine::Camera* viewer();
  engine::Ref<engine::GameObject> guide_;
  engine::Ref<engine::Camera> camera_;
  bool showing_ = false;
  std::string reading_;
};

}  // namespace game
