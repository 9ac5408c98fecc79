#pragma once
// The game-over panel's lines, filled when the panel comes up: why the level was lost ("Time's
// up", "The truck fell into the river"), from the game manager, and how far the player got ("6
// of 9 cracks filled"), from the level's task line.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class TypeRegistry;
namespace ui {
class Text;
}
}  // namespace engine

namespace game {

class GameOverPanel final : public engine::Behaviour {
 public:
  // Scene data.
  engine::Ref<engine::ui::Text> reason;
  engine::Ref<engine::ui::Text> progress;

  void onEnable() override;

  static void registerType(engine::TypeRegistry& registry);
};

}  // namespace game
