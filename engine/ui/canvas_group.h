#pragma once
// A canvas group: the opacity of a whole UI subtree, and whether it can be used. Opacity 0
// hides the subtree's drawing; `blocksRaycasts` off lets pointers through it; `interactable`
// off makes its controls ignore presses.

#include "engine/core/component.h"

namespace engine::ui {

class CanvasGroup : public Behaviour {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace engine::ui
