/*
 * Reads the level number once at start and writes it after the prefix into the Text on the same
 * object; without a Text nothing happens.
 */
#include "game/levels/level_number_label.h"

#include "engine/ui/text.h"
#include "game/flow/level_manager.h"

namespace game {

void LevelNumberLabel::start() {
  if (auto* text = getComponent<engine::ui::Text>()) text->text = prefix + std::to_string(LevelManager::levelOf(world()));
}

void LevelNumberLabel::registerType(engine::TypeRegistry& registry) {
  registry.add<LevelNumberLabel>("LevelNumberLabel").field("prefix", &LevelNumberLabel::prefix);
}

}  // namespace game
