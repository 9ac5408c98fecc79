/*
 * Keeps a slider's value, its two moving parts and its observers in step. A pointer position
 * becomes a fraction in dragTo(), a value in setNormalizedValue(), and ends in setValue(), which
 * stores it, moves the parts and notifies. Going the other way, updateVisuals() turns the stored
 * value back into a fraction and writes it into the anchors.
 */
#include "engine/ui/slider.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// The layout axis a slider direction runs along (0 = x, 1 = y), and whether its value grows
// towards the low end of that axis.
struct Run {
  int axis;
  bool reversed;
};

Run runOf(SliderDirection d) {
  const bool horizontal = d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft;
  const bool reversed = d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
  return {horizontal ? 0 : 1, reversed};
}

}  // namespace

// listeners_ is left out, so functions added to the original are not called for the copy;
// onValueChanged does carry over.
Slider::Slider(const Slider& o)
    : UiControl(o),
      value(o.value),
      minValue(o.minValue),
      maxValue(o.maxValue),
      wholeNumbers(o.wholeNumbers),
      direction(o.direction),
      fillRect(o.fillRect),
      handleRect(o.handleRect),
      onValueChanged(o.onValueChanged) {}

float Slider::clampValue(float v) const {
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  // Infinities and NaN all become the low end, as std::clamp would let NaN through.
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0.0f;
  // Also works for an inverted range: min 10, max 0 and value 2.5 give -7.5 / -10 = 0.75.
  return std::clamp((clampValue(value) - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float n) { setValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::setValue(float v) {
  v = clampValue(v);
  const bool changed = v != value;
  // Stored before notifying, so a callback that sets the same value again sees no change and the
  // recursion ends.
  value = v;
  updateVisuals();
  if (!changed) return;
  Ref<Slider> self(this);
  if (!onValueChanged.empty()) onValueChanged.invoke("slider " + gameObject().path(), &v);
  // Loops over a copy, since a listener may call addListener() and reallocate the vector.
  const auto listeners = listeners_;
  for (const auto& fn : listeners) {
    if (!self) return;
    if (fn) fn(v);
  }
}

void Slider::updateVisuals() {
  const float n = normalizedValue();
  const auto [axis, reversed] = runOf(direction);
  if (RectTransform* fill = fillRect.get()) {
    Vec2 lo = fill->anchorMin, hi = fill->anchorMax;
    // Reversed fills hang from the high end: n = 0.3 spans 0.7 to 1. The other axis keeps its
    // anchors.
    lo[axis] = reversed ? 1.0f - n : 0.0f;
    hi[axis] = reversed ? 1.0f : n;
    fill->anchorMin = lo;
    fill->anchorMax = hi;
  }
  if (RectTransform* handle = handleRect.get()) {
    const float at = reversed ? 1.0f - n : n;
    handle->anchorMin[axis] = at;
    handle->anchorMax[axis] = at;
  }
}

void Slider::dragTo(const UiPointer& p) {
  if (!p.ui) return;
  // Measure along the area the handle slides in, so the handle follows the finger.
  std::optional<Rect> area;
  for (RectTransform* part : {handleRect.get(), fillRect.get()}) {
    if (!part || area) continue;
    if (Transform* parent = part->transform().parent()) area = p.ui->screenRect(parent->gameObject());
  }
  if (!area) area = p.ui->screenRect(gameObject());
  if (!area) return;
  const auto [axis, reversed] = runOf(direction);
  if (area->size[axis] <= 0.0f) return;
  // With an area from 100 to 300, a pointer at 150 gives 0.25, or 0.75 reversed; positions past
  // the ends are clamped in setNormalizedValue().
  float n = (p.position[axis] - area->min[axis]) / area->size[axis];
  if (reversed) n = 1.0f - n;
  setNormalizedValue(n);
}

void Slider::registerType(TypeRegistry& r) {
  auto b = r.add<Slider>("Slider");
  UiControl::registerFields(b);
  b.field("value", &Slider::value)
      .field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("wholeNumbers", &Slider::wholeNumbers)
      .field("direction", &Slider::direction)
      .field("fillRect", &Slider::fillRect)
      .field("handleRect", &Slider::handleRect)
      .field("onValueChanged", &Slider::onValueChanged)
      .method("setValue", &Slider::setValue)
      .method("nudge", &Slider::nudge);
}

}  // namespace engine::ui
