#pragma once
// A slider: a value in [minValue, maxValue] shown by a fill part and a handle part, set by
// pressing and dragging along it. The fill's right (or top) anchor and the handle's anchors
// follow the value, so fill and handle are laid out as fractions of their parents. Dragging
// measures along the handle's parent (the slide area), else the fill's parent, else the slider.

#include "engine/ui/control.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_call.h"

#include <functional>
#include <vector>

namespace engine {
class TypeRegistry;
}

namespace engine::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public UiControl {
 public:
  /// Registers the type with its fields and methods.
  static void registerType(TypeRegistry& r);
  Slider() = default;
  Slider(const Slider& o);

  float value = 0.0f;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  /// Called when a drag or setValue changes the value; a float method receives the value.
  UiCall onValueChanged;

  /// Clamps (and rounds with wholeNumbers), moves the parts, and notifies on a change.
  void setValue(float v);
  /// The value as a fraction of the range, 0..1.
  float normalizedValue() const;
  void setNormalizedValue(float n);
  /// Moves the value by `delta`, as setValue does (buttons and keys that step a slider).
  void nudge(float delta) { setValue(value + delta); }
  void addListener(std::function<void(float)> fn) { listeners_.push_back(std::move(fn)); }

  /// Moves fill and handle to the current value (the UI does this every frame too, so a value
  /// set straight into the field shows).
  void updateVisuals();

  void awake() override { updateVisuals(); }
  void pointerDown(const UiPointer& p) override { dragTo(p); }
  void pointerDrag(const UiPointer& p) override { dragTo(p); }

 private:
  float clampValue(float v) const;
  void dragTo(const UiPointer& p);
  std::vector<std::function<void(float)>> listeners_;
};

}  // namespace engine::ui
