#pragma once
// What UI objects draw: images, raw images and texts share a colour and a switch saying whether
// they catch pointers. A disabled graphic (its `enabled` flag off) is neither drawn nor hit:
// panels switch controls on and off exactly this way.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace engine::ui {

class Graphic : public Behaviour {
 public:
  /// Multiplies the sprite or texture; alpha fades the graphic.
  Color color;
  /// Catches pointers (and so blocks whatever lies below it).
  bool raycastTarget = true;

  /// Registers the fields every graphic has on the type `T` being registered.
  template <class T>
  static void registerFields(TypeBuilder<T>& b) {
    b.field("color", static_cast<Color T::*>(&Graphic::color))
        .field("raycastTarget", static_cast<bool T::*>(&Graphic::raycastTarget));
  }
};

}  // namespace engine::ui
