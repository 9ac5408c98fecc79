#pragma once
// A canvas group: the opacity of a whole UI subtree, and whether it can be used. Opacity 0
// hides the subtree: it is neither drawn nor touched (a hidden promotion widget must not eat
// the taps meant for what lies below it). `blocksRaycasts` off lets pointers through a visible
// subtree; `interactable` off makes its controls ignore presses.

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace engine::ui {

class CanvasGroup : public Behaviour {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;

  /// Registers the type with its fields.
  static void registerType(TypeRegistry& r) {
    r.add<CanvasGroup>("CanvasGroup")
        .field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  }
};

}  // namespace engine::ui
