/*
 * Copies the game manager's level result into the panel's texts each time the panel is enabled, so
 * the result has to be in place before the panel is activated. The three references are handled
 * independently, and without a manager they all keep the state the scene gave them.
 */
#include "game/levels/level_complete_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_records.h"

namespace game {

void LevelCompletePanel::onEnable() {
  const GameManager* manager = GameManager::Instance();
  if (!manager) return;
  const GameManager::LevelResult& result = manager->levelResult();
  if (stars) {
    stars->text = result.timed ? starsText(result.stars) : "";
  }
  if (time) {
    std::string line;
    if (result.timed) {
      // Tenths are also the unit of the comparison below, so a best that would print the same as
      // this time is not repeated.
      line = "Time " + formatTenths(toTenths(result.usedSeconds));
      // A new best says so on its own line; otherwise the best kept stands beside the time.
      if (!result.newBest && result.record.bestTenths > 0 && result.record.bestTenths != toTenths(result.usedSeconds)) {
        line += "   Best " + formatTenths(result.record.bestTenths);
      }
    }
    time->text = line;
  }
  if (newBest) newBest->setActive(result.newBest);
}

void LevelCompletePanel::registerType(engine::TypeRegistry& registry) {
  registry.add<LevelCompletePanel>("LevelCompletePanel")
      .field("stars", &LevelCompletePanel::stars)
      .field("time", &LevelCompletePanel::time)
      .field("newBest", &LevelCompletePanel::newBest);
}

}  // namespace game
