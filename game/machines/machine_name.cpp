/*
 * Finds a part's machine noun by climbing its parents.
 */
#include "game/machines/machine_name.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"

namespace game {

std::string MachineName::of(const engine::GameObject& part) {
  // The part itself is tested first, and the nearest component wins even if its noun is empty.
  for (const engine::Transform* t = &part.transform(); t; t = t->parent()) {
    if (const auto* name = t->gameObject().getComponent<MachineName>()) return name->noun;
  }
  return {};
}

void MachineName::registerType(engine::TypeRegistry& registry) {
  registry.add<MachineName>("MachineName").field("noun", &MachineName::noun);
}

}  // namespace game
