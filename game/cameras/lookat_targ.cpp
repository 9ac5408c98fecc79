/*
 * Aims its object from the target's current position on every update, so movement of either needs
 * no tracking here.
 */
#include "game/cameras/lookat_targ.h"

#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace game {

void LookatTarg::update() {
  if (Target) transform().lookAt(*Target);
}

void LookatTarg::registerType(engine::TypeRegistry& registry) {
  registry.add<LookatTarg>("LookatTarg").field("Target", &LookatTarg::Target);
}

}  // namespace game
