/*
 * Joins the prefix and the stored level number once, at start, so a later level change does not
 * alter the text by itself.
 */
#include "game/levels/level_number_label.h"

#include "engine/ui/text.h"
#include "game/flow/preferences.h"

namespace game {

void LevelNumberLabel::start() {
  if (auto* text = getComponent<engine::ui::Text>()) text->text = prefix + std::to_string(Preferences::Instance().Level());
}

void LevelNumberLabel::registerType(engine::TypeRegistry& registry) {
  registry.add<LevelNumberLabel>("LevelNumberLabel").field("prefix", &LevelNumberLabel::prefix);
}

}  // namespace game
