/*
 * Looks up a type by name, finds a component of the object that is or derives from it, and writes
 * a bool through the field's address.
 */
#include "game/levels/ship_input.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"

namespace game {

bool setShipControlledByInput(engine::GameObject& ship, bool on) {
  const engine::TypeRegistry& types = engine::registry();
  const engine::TypeInfo* shipType = types.find("ShipController");
  if (!shipType) return false;
  for (const auto& component : ship.components()) {
    // A component already asked to be destroyed is passed over, so the flag lands on one that
    // stays.
    if (component->destroyRequested() || !types.derivesFrom(component->typeInfo(), shipType)) continue;
    for (const engine::FieldInfo* field : types.allFields(*component->typeInfo())) {
      // Name and kind must both match, since the cast to bool* would otherwise write into a field
      // of another type.
      if (field->name != "controlledByInput" || field->type.kind != engine::FieldKind::Bool) continue;
      *static_cast<bool*>(field->address(component->typeInfo()->self(component.get()))) = on;
      return true;
    }
  }
  return false;
}

}  // namespace game
