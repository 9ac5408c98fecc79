#include "engine/ui/button.h"

#include "engine/core/game_object.h"

namespace engine::ui {

void Button::click() {
  Ref<Button> self(this);
  onClick.invoke("button " + gameObject().path());
  // Listeners may destroy the button (Destroy is deferred, but copy them anyway: a listener
  // may add listeners).
  const auto listeners = listeners_;
  for (const auto& fn : listeners) {
    if (!self) return;
    if (fn) fn();
  }
}

void Button::pointerUp(const UiPointer&, bool over) {
  if (pressCount_ > 0) --pressCount_;
  if (over) click();
}

void Button::pointerCancel(std::int64_t) {
  if (pressCount_ > 0) --pressCount_;
}

}  // namespace engine::ui
