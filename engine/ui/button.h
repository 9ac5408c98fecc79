#pragma once
// A button: a press and release over it calls its bound method (and any listeners added in
// code). A `shortcut` key clicks it from the keyboard or gamepad, but only where a finger at
// the button's centre would reach it: a button hidden under a panel or switched off is not
// pressed by its key either.

#include "engine/core/key.h"
#include "engine/ui/control.h"
#include "engine/ui/ui_call.h"

#include <functional>
#include <vector>

namespace engine::ui {

class Button : public UiControl {
 public:
  Button() = default;
  // Listeners capture their owner; a copied button keeps only its scene-data binding.
  Button(const Button& o) : UiControl(o), onClick(o.onClick), shortcut(o.shortcut) {}

  UiCall onClick;
  Key shortcut = Key::None;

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
