#include "game/machines/machine_types.h"

#include "engine/core/type_registry.h"
#include "game/machines/ponit.h"
#include "game/machines/ship_bobble.h"
#include "game/machines/ship_controller.h"
#include "game/machines/ship_tilt.h"
#include "game/machines/wheel_mover.h"

namespace game {

void registerMachineTypes(engine::TypeRegistry& registry) {
  // One registerType line per component of this folder.
  ShipController::registerType(registry);
  ShipBobble::registerType(registry);
  ShipTilt::registerType(registry);
  WheelMover::registerType(registry);
  Ponit::registerType(registry);
}

}  // namespace game
