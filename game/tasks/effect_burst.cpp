/*
 * Fires a single burst from the object's emitters, then schedules the object's removal.
 */
#include "game/tasks/effect_burst.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/render/particle_emitter.h"

namespace game {

void EffectBurst::start() {
  for (engine::ParticleEmitter* e : gameObject().getComponentsInChildren<engine::ParticleEmitter>()) {
    e->burst(count);
    // Continuous emission is turned off so that the burst is not followed by more particles.
    e->emit = false;
  }
  world().destroy(gameObject(), lifetime);
}

void EffectBurst::registerType(engine::TypeRegistry& registry) {
  registry.add<EffectBurst>("EffectBurst").field("count", &EffectBurst::count).field("lifetime", &EffectBurst::lifetime);
}

}  // namespace game
