#include "engine/ui/joystick.h"

#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

Joystick::Joystick(const Joystick& o)
    : UiControl(o),
      horizontalAxis(o.horizontalAxis),
      verticalAxis(o.verticalAxis),
      knob(o.knob),
      range(o.range),
      deadZone(o.deadZone),
      digital(o.digital) {}

void Joystick::pointerDown(const UiPointer& p) {
  if (holding_) return;  // one finger steers; others are ignored
  holding_ = true;
  pointer_ = p.id;
  moveTo(p);
}

void Joystick::pointerDrag(const UiPointer& p) {
  if (holding_ && p.id == pointer_) moveTo(p);
}

void Joystick::pointerUp(const UiPointer& p, bool) {
  if (holding_ && p.id == pointer_) release();
}

void Joystick::pointerCancel(std::int64_t id) {
  if (holding_ && id == pointer_) release();
}

void Joystick::moveTo(const UiPointer& p) {
  if (!p.ui) return;
  auto base = p.ui->screenRect(gameObject());
  if (!base) return;
  const float radiusPx = 0.5f * std::min(base->size.x, base->size.y) * std::max(range, 1e-3f);
  if (radiusPx <= 0.0f) return;
  Vec2 v = (p.position - base->center()) / radiusPx;
  const float len = glm::length(v);
  if (len > 1.0f) v /= len;
  // The knob follows in the units of the frame it is laid out in (its parent's).
  if (RectTransform* k = knob.get()) {
    Vec2 unitPx{1.0f};
    if (Transform* parent = k->transform().parent()) unitPx = p.ui->pixelsPerUnit(parent->gameObject()).value_or(Vec2(1.0f));
    k->anchoredPosition = v * radiusPx / glm::max(glm::abs(unitPx), Vec2(1e-6f));
  }
  feed({shapeStickValue(v.x, deadZone, digital), shapeStickValue(v.y, deadZone, digital)});
}

void Joystick::release() {
  holding_ = false;
  pointer_ = -1;
  if (RectTransform* k = knob.get()) k->anchoredPosition = Vec2(0.0f);
  feed(Vec2(0.0f));
}

void Joystick::feed(Vec2 v) {
  value_ = v;
  Input& input = world().input();
  // Clear what was fed before, under the names used then, so renaming an axis leaves nothing held.
  if (!fedH_.empty()) input.setAxis(fedH_, this, 0.0f);
  if (!fedV_.empty()) input.setAxis(fedV_, &value_, 0.0f);
  fedH_.clear();
  fedV_.clear();
  if (v.x != 0.0f && !horizontalAxis.empty()) {
    input.setAxis(horizontalAxis, this, v.x);
    fedH_ = horizontalAxis;
  }
  if (v.y != 0.0f && !verticalAxis.empty()) {
    // Same name for both axes: the sources would collide, so the vertical gets its own.
    input.setAxis(verticalAxis, &value_, v.y);
    fedV_ = verticalAxis;
  }
}

void Joystick::registerType(TypeRegistry& r) {
  auto b = r.add<Joystick>("Joystick");
  UiControl::registerFields(b);
  b.field("horizontalAxis", &Joystick::horizontalAxis)
      .field("verticalAxis", &Joystick::verticalAxis)
      .field("knob", &Joystick::knob)
      .field("range", &Joystick::range)
      .field("deadZone", &Joystick::deadZone)
      .field("digital", &Joystick::digital);
}

}  // namespace engine::ui
