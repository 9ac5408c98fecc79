/*
 * Passes one type registry to the registerType() of each menu, scene-flow and settings component.
 * The class itself names its fields and methods there, as LevelStars does with level, so this list
 * decides only which types are registered. A new component of this group needs its header and a
 * call here.
 */
#include "game/flow/menu_types.h"

#include "game/flow/controls_layout.h"
#include "game/flow/count_down_timer.h"
#include "game/flow/dont_destroy_on_load.h"
#include "game/flow/fader.h"
#include "game/flow/level_selection.h"
#include "game/flow/level_stars.h"
#include "game/flow/loading_scene.h"
#include "game/flow/main_menu_ui.h"
#include "game/flow/privacy_policy_controller.h"
#include "game/flow/settings_panel.h"
#include "game/flow/splash_scene.h"

namespace game {

void registerMenuTypes(engine::TypeRegistry& registry) {
  PrivacyPolicyController::registerType(registry);
  SplashScene::registerType(registry);
  MainMenuUI::registerType(registry);
  LevelSelection::registerType(registry);
  LevelStars::registerType(registry);
  LoadingScene::registerType(registry);
  DontDestroyOnLoad::registerType(registry);
  CountDownTimer::registerType(registry);
  Fader::registerType(registry);
  SettingsPanel::registerType(registry);
  ControlsLayout::registerType(registry);
}

}  // namespace game
