#include "game/flow/loading_scene.h"

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_tweens.h"

namespace game {

void LoadingScene::start() {
  world().setTimeScale(1.0f);
  if (!Filler) {
    // Without its bar the screen would never move on; it still waits the same time.
    engine::Log::error("LoadingScene: no Filler, loading after the wait alone");
    startRoutine(loadAfterWait());
    return;
  }
  engine::World* w = &world();
  engine::tweens::fill(world(), *Filler, 1.0f, kFillSeconds).onComplete([w] { w->loadScene("GamePlay"); });
}

engine::Routine LoadingScene::loadAfterWait() {
  co_await engine::WaitSeconds{kFillSeconds};
  world().loadScene("GamePlay");
}

void LoadingScene::registerType(engine::TypeRegistry& registry) {
  registry.add<LoadingScene>("LoadingScene").field("Filler", &LoadingScene::Filler);
}

}  // namespace game
