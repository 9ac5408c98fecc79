/*
 * Registers four fields under their names so that scene data can fill them; the component
 * overrides no engine callback and never reads them itself.
 */
#include "game/levels/starting_mechanism.h"

#include "engine/core/type_registry.h"

namespace game {

void StartingMechanism::registerType(engine::TypeRegistry& registry) {
  registry.add<StartingMechanism>("StartingMechanism")
      .field("RuntimeInst", &StartingMechanism::RuntimeInst)
      .field("Instruction", &StartingMechanism::Instruction)
      .field("VehicleCam", &StartingMechanism::VehicleCam)
      .field("ShipCam", &StartingMechanism::ShipCam);
}

}  // namespace game
