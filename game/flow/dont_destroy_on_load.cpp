/*
 * Decides in awake which object outlives scene loads: the first finds created false and sets it,
 * and later ones destroy themselves and return before the keep call.
 */
#include "game/flow/dont_destroy_on_load.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace game {

void DontDestroyOnLoad::awake() {
  engine::Log::info("Dont destroy : " + gameObject().name());
  if (created) {
    world().destroy(gameObject());
    return;
  }
  world().dontDestroyOnLoad(gameObject());
  created = true;
}

void DontDestroyOnLoad::registerType(engine::TypeRegistry& registry) {
  registry.add<DontDestroyOnLoad>("DontDestroyOnLoad");
}

}  // namespace game
