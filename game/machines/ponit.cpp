/*
 * Registers the flag component and its one field with the type registry.
 */
#include "game/machines/ponit.h"

#include "engine/core/type_registry.h"

namespace game {

void Ponit::registerType(engine::TypeRegistry& registry) {
  registry.add<Ponit>("Ponit").field("Assigned", &Ponit::Assigned);
}

}  // namespace game
