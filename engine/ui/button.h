#pragma once
// A button: a press and release over it calls its bound method (and any listeners added in
// code). A `shortcut` key (and each of `moreShortcuts`) clicks it from the keyboard or gamepad,
// but only where a finger at the button's centre would reach it: a button hidden under a
// panel or switched off is not pressed by its key either.
//
// The buttons a finger could press now also take the keyboard and gamepad focus (see
// ui_system.h), unless `navigable` is off: the in-play buttons that sit beside the driving
// controls keep to their shortcuts, so the arrow keys that steer never move a focus among them.
// `focusFirst` marks the main button of its panel, the one that has the focus when it opens.

#include "engine/core/key.h"
#include "engine/ui/control.h"
#include "engine/ui/ui_call.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace engine {
class TypeRegistry;
}

namespace engine::ui {

class Button : public UiControl {
 public:
  /// Registers the type with its fields and methods.
  static void registerType(TypeRegistry& r);
  Button() = default;
  // Listeners capture their owner; a copied button keeps only its scene-data binding.
  Button(const Button& o)
      : UiControl(o),
        onClick(o.onClick),
        shortcut(o.shortcut),
        moreShortcuts(o.moreShortcuts),
        navigable(o.navigable),
        focusFirst(o.focusFirst) {}

  UiCall onClick;
  Key shortcut = Key::None;
  std::vector<Key> moreShortcuts;
  bool navigable = true;
  bool focusFirst = false;

  /// Whether a key-down of `k` is meant for this button.
  bool answers(Key k) const {
    if (k == Key::None) return false;
    return shortcut == k || std::find(moreShortcuts.begin(), moreShortcuts.end(), k) != moreShortcuts.end();
  }
  bool hasShortcut() const { return shortcut != Key::None || !moreShortcuts.empty(); }

  void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void removeAllListeners() { listeners_.clear(); }
  /// Runs the binding and the listeners, as a completed press does.
  void click();
  /// Presses currently holding the button (for pressed looks).
  bool pressed() const { return pressCount_ > 0; }

  void pointerDown(const UiPointer&) override { ++pressCount_; }
  void pointerUp(const UiPointer&, bool over) override;
  void pointerCancel(std::int64_t) override;
  void onDisable() override { pressCount_ = 0; }

 private:
  std::vector<std::function<void()>> listeners_;
  int pressCount_ = 0;
};

}  // namespace engine::ui
