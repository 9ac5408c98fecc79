#pragma once
// What UI objects draw: images, raw images and texts share a colour and a switch saying whether
// they catch pointers. A disabled graphic (its `enabled` flag off) is neither drawn nor hit:
// panels switch controls on and off exactly this way.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::ui {

class Graphic : public Behaviour {
 public:
  /// Multiplies the sprite or texture; alpha fades the graphic.
  Color color;
  /// Catches pointers (and so blocks whatever lies below it).
  bool raycastTarget = true;
};

}  // namespace engine::ui
