/*
 * Gathers the type registration of the machine components into one call. Each component describes
 * its own name and fields in its registerType, and this function only passes the same registry to
 * them in turn. A component left out here is not registered by this call.
 */
#include "game/machines/machine_types.h"

#include "engine/core/type_registry.h"
#include "game/machines/cursor_controller.h"
#include "game/machines/engine_sound.h"
#include "game/machines/excavator_control.h"
#include "game/machines/hook_detector.h"
#include "game/machines/hook_drop_guide.h"
#include "game/machines/hook_height_cue.h"
#include "game/machines/machine_name.h"
#include "game/machines/pour_mark.h"
#include "game/machines/mobile_crane_controller.h"
#include "game/machines/ponit.h"
#include "game/machines/rolling_drum.h"
#include "game/machines/rope_controller.h"
#include "game/machines/rope_line.h"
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
  EngineSound::registerType(registry);
  RollingDrum::registerType(registry);
  ExcavatorControl::registerType(registry);
  MobileCraneController::registerType(registry);
  // Adds only minLength as a field; the rope cursor is found at start instead.
  CursorController::registerType(registry);
  RopeController::registerType(registry);
  // Registers a name without fields, as the picked state is reset in start.
  HookDetector::registerType(registry);
  RopeLine::registerType(registry);
  HookDropGuide::registerType(registry);
  // Its guide field refers to the HookDropGuide type registered just above.
  HookHeightCue::registerType(registry);
  MachineName::registerType(registry);
  PourMark::registerType(registry);
}

}  // namespace game
