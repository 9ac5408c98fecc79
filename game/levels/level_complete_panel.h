#pragma once
// The level-complete panel's result lines, filled when the panel comes up from the game
// manager's result: the stars earned ("★★☆"), the time the level took with the best time kept
// beside it when that is another ("Time 1:23.4   Best 1:10.2"), and the "New best" line when the
// time beat the stored best.
// A level without a countdown shows neither stars nor time.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class TypeRegistry;
namespace ui {
class Text;
}
}  // namespace engine

namespace game {

class LevelCompletePanel final : public engine::Behaviour {
 public:
  // Scene data.
  engine::Ref<engine::ui::Text> stars;
  engine::Ref<engine::ui::Text> time;
  engine::Ref<engine::GameObject> newBest;

  void onEnable() override;

  static void registerType(engine::TypeRegistry& registry);
};

}  // namespace game
