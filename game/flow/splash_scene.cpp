/*
 * Shows the large busy indicator and starts a routine that waits kSplashSeconds before loading the
 * main menu; start itself does not block.
 */
#include "game/flow/splash_scene.h"

#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "game/flow/level_selection.h"

namespace game {

void SplashScene::start() {
  LevelSelection::startDialog(world());
  startRoutine(toMainMenu());
}

engine::Routine SplashScene::toMainMenu() {
  co_await engine::WaitSeconds{kSplashSeconds};
  world().loadScene("MainMenu");
}

void SplashScene::registerType(engine::TypeRegistry& registry) { registry.add<SplashScene>("SplashScene"); }

}  // namespace game
