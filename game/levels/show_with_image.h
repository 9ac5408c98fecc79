#pragma once
// Keeps graphics switched on exactly while a control's image is on: a button's label, or the
// rope buttons and captions of the crane panel, come and go with the controls that the level
// setup and the tasks switch, without those having to know about them.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

#include <vector>

namespace engine::ui {
class Graphic;
class Image;
}  // namespace engine::ui

namespace game {

class ShowWithImage final : public engine::Behaviour {
 public:
  /// The image whose switch the followers copy.
  engine::Ref<engine::ui::Image> leader;
  /// Images and texts switched with it.
  std::vector<engine::Ref<engine::ui::Graphic>> followers;

  /// Late in the frame, after the tasks have switched the group, and before drawing.
  void lateUpdate() override;

  static void registerType(engine::TypeRegistry& registry);
};

}  // namespace game
