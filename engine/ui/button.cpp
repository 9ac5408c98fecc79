/*
 * Counts the pointers holding a button and turns a release over it into a click, which runs the
 * bound call first and then the listeners.
 */
#include "engine/ui/button.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"

namespace engine::ui {

void Button::click() {
  Ref<Button> self(this);
  onClick.invoke("button " + gameObject().path());
  // Listeners may destroy the button (Destroy is deferred, but copy them anyway: a listener
  // may add listeners).
  const auto listeners = listeners_;
  for (const auto& fn : listeners) {
    // Checked before each listener, so once the button is gone the remaining ones are skipped.
    if (!self) return;
    if (fn) fn();
  }
}

void Button::pointerUp(const UiPointer&, bool over) {
  // onDisable may already have zeroed the count, so the guard keeps it from going negative.
  if (pressCount_ > 0) --pressCount_;
  if (over) click();
}

void Button::pointerCancel(std::int64_t) {
  if (pressCount_ > 0) --pressCount_;
}

void Button::registerType(TypeRegistry& r) {
  auto b = r.add<Button>("Button");
  UiControl::registerFields(b);
  b.field("onClick", &Button::onClick)
      .field("shortcut", &Button::shortcut)
      .field("moreShortcuts", &Button::moreShortcuts)
      .field("navigable", &Button::navigable)
      .field("focusFirst", &Button::focusFirst)
      .method("click", &Button::click);
}

}  // namespace engine::ui
