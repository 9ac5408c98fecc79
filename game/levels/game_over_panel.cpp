/*
 * Pulls both texts from GameManager and the level's LevelProgress whenever the panel is enabled,
 * so neither has to know the panel.
 */
#include "game/levels/game_over_panel.h"

#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_report.h"

namespace game {

void GameOverPanel::onEnable() {
  if (reason) {
    const GameManager* manager = GameManager::Instance();
    // Without a manager the line is blanked, so placeholder or earlier text does not show.
    reason->text = manager ? manager->lossReason() : "";
  }
  if (progress) {
    const LevelProgress* level = world().findObjectOfType<LevelProgress>();
    progress->text = level ? level->progressSummary() : "";
  }
}

void GameOverPanel::registerType(engine::TypeRegistry& registry) {
  registry.add<GameOverPanel>("GameOverPanel")
      .field("reason", &GameOverPanel::reason)
      .field("progress", &GameOverPanel::progress);
}

}  // namespace game
