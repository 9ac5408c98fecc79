#pragma once
// The level's briefing: at start it shows the briefing panel with the level's text and holds
// the game at time scale 0 until the player closes it; reopening it during play pauses the game
// again (the countdown and every delayed routine stand still).
//
// Its Start runs after GameManager's, which sets the time scale to 1, so the briefing really
// ends up holding the game.

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class TypeRegistry;
namespace ui {
class Text;
}
}  // namespace engine

namespace game {

class MissionUI final : public engine::Behaviour {
 public:
  static constexpr int kExecutionOrder = 100;

  engine::Ref<engine::ui::Text> txtMission;
  engine::Ref<engine::GameObject> panelMission;
  /// Element k is the briefing of level k + 1.
  std::vector<std::string> missions;
  /// Shown instead of a briefing when the stored level is not in the scene (its file is missing
  /// or broken): the player can still pause and go back to the menu.
  std::string unavailable = "This level could not be loaded. Pause the game and go back to the menu.";

  void start() override;

  void btnCloseBriefing();
  void btnOpenBriefing();

  static void registerType(engine::TypeRegistry& registry);

 private:
  void showPanel(bool on);
};

}  // namespace game
