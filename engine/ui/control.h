#pragma once
// Base of the UI objects that react to pointers: buttons, sliders, hold buttons, joysticks.
//
// A pointer that goes down on a graphic is given to the nearest control at or above that
// graphic's object, and that control keeps it until it goes up (so a finger that slides off a
// hold button keeps holding it). A control takes a press only while it is active and enabled,
// `interactable`, not inside a non-interactable canvas group, and — when its own object
// carries an Image — while that image is enabled: switching a control's image off switches
// the control off. A control that stops taking presses while held is released.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

#include <cstdint>

namespace engine::ui {

class UiSystem;

/// A pointer as a control sees it: window pixels, origin bottom-left.
struct UiPointer {
  std::int64_t id = 0;
  Vec2 position{0.0f};
  UiSystem* ui = nullptr;
};

class UiControl : public Behaviour {
 public:
  bool interactable = true;

  /// Registers the fields every control has on the type `T` being registered.
  template <class T>
  static void registerFields(TypeBuilder<T>& b) {
    b.field("interactable", static_cast<bool T::*>(&UiControl::interactable));
  }

  /// A pointer went down on this control.
  virtual void pointerDown(const UiPointer&) {}
  /// A pointer this control holds moved.
  virtual void pointerDrag(const UiPointer&) {}
  /// A pointer this control holds went up; `over` says whether it was still over the control.
  virtual void pointerUp(const UiPointer&, bool /*over*/) {}
  /// A pointer this control held was taken away (control switched off, focus lost).
  virtual void pointerCancel(std::int64_t /*pointerId*/) {}
};

}  // namespace engine::ui
