#pragma once
// Keeps a control switched on exactly while another control's image is on: the rope buttons
// come and go with the crane group that the level setup and the tasks switch, without those
// having to know about them.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace engine::ui {
class Image;
}

namespace game {

class ShowWithImage final : public engine::Behaviour {
 public:
  /// The image whose switch this object's image copies.
  engine::Ref<engine::ui::Image> leader;

  /// Late in the frame, after the tasks have switched the group, and before drawing.
  void lateUpdate() override;

  static void registerType(engine::TypeRegistry& registry);
};

}  // namespace game
