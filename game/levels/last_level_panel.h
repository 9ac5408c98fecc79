#pragma once
// The level-complete panel after the last level: there is no next level, so the game hides the
// Next Level button. In its place the panel says the city is finished, and the remaining buttons
// move up by `lift` to close the gap; both go back if the button shows again.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

#include <vector>

namespace engine {
class TypeRegistry;
}

namespace game {

class LastLevelPanel final : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> nextButton;
  engine::Ref<engine::GameObject> finishedLine;  ///< shown only when there is no next level
  std::vector<engine::Ref<engine::ui::RectTransform>> buttons;
  float lift = 0.0f;

  void update() override;

  static void registerType(engine::TypeRegistry& registry);

 private:
  bool lifted_ = false;
};

}  // namespace game
