#pragma once
// A virtual joystick: a finger that goes down on its base drags the knob within `range` of the
// centre, and the knob's offset feeds two named axes in [-1, 1] (right and up positive).
// Letting go recentres the knob and sets both axes back to 0. With `digital` each axis reads
// exactly -1, 0 or +1 (beyond the dead zone), for machines that move only at full deflection.

#include "engine/ui/control.h"
#include "engine/ui/rect_transform.h"

#include <string>

namespace engine {
class TypeRegistry;
}

namespace engine::ui {

class Joystick : public UiControl {
 public:
  /// Registers the type with its fields and methods.
  static void registerType(TypeRegistry& r);
  Joystick() = default;
  Joystick(const Joystick& o);

  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  /// The knob moved with the finger (anchored at the base's centre).
  Ref<RectTransform> knob;
  /// How far the knob may travel, as a fraction of half the base's smaller side.
  float range = 1.0f;
  /// Offsets below this fraction of the range read 0.
  float deadZone = 0.1f;
  bool digital = false;

  Vec2 value() const { return value_; }

  void pointerDown(const UiPointer& p) override;
  void pointerDrag(const UiPointer& p) override;
  void pointerUp(const UiPointer& p, bool over) override;
  void pointerCancel(std::int64_t id) override;
  void onDisable() override { release(); }
  void onDestroy() override { release(); }

 private:
  void moveTo(const UiPointer& p);
  void release();
  void feed(Vec2 v);
  std::int64_t pointer_ = -1;
  bool holding_ = false;
  Vec2 value_{0.0f};
  std::string fedH_, fedV_;
};

}  // namespace engine::ui
