/*
 * Gathers the registration of the level components behind one call, so that start-up code needs no
 * knowledge of the single classes. Each class describes its own fields and methods to the registry
 * it is handed; this function only chooses which classes take part.
 */
#include "game/levels/level_types.h"

#include "engine/core/type_registry.h"
#include "game/levels/auto_type.h"
#include "game/levels/auto_type2.h"
#include "game/levels/game_over_panel.h"
#include "game/levels/last_level_panel.h"
#include "game/levels/level_complete_panel.h"
#include "game/levels/level1_cutscene.h"
#include "game/levels/level_number_label.h"
#include "game/levels/levels_mechanism.h"
#include "game/levels/mission_guide.h"
#include "game/levels/mission_ui.h"
#include "game/levels/show_with_image.h"
#include "game/levels/starting_mechanism.h"
#include "game/levels/ui_controller.h"

namespace game {

// A new component class needs its own line here; defining its registerType() alone does not make
// this call register it.
void registerLevelTypes(engine::TypeRegistry& registry) {
  LevelsMechanism::registerType(registry);
  UIController::registerType(registry);
  MissionUI::registerType(registry);
  StartingMechanism::registerType(registry);
  AutoType2::registerType(registry);
  AutoType::registerType(registry);
  Level1CutScene::registerType(registry);
  ShowWithImage::registerType(registry);
  LevelNumberLabel::registerType(registry);
  MissionGuide::registerType(registry);
  LastLevelPanel::registerType(registry);
  LevelCompletePanel::registerType(registry);
  GameOverPanel::registerType(registry);
}

}  // namespace game
