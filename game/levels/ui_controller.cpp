/*
 * Switches lists of control images, and for the ship a list of objects too, on or off as whole
 * groups. Each Enable or Disable method walks its own lists and keeps no record of the state, so
 * groups are independent and repeating a call gives the same result. One controller at a time is
 * reachable through Instance, which awake fills and onDestroy empties.
 */
#include "game/levels/ui_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/ui/image.h"

namespace game {

namespace {
// The reference lives in a function-local static, so it is constructed on first use and does not
// depend on the initialization order of other globals.
engine::Ref<UIController>& current() {
  static engine::Ref<UIController> instance;
  return instance;
}

// Lists may hold empty entries; they are skipped, and the rest of the group is still switched.
void setImages(const std::vector<engine::Ref<engine::ui::Image>>& images, bool on) {
  for (const auto& image : images) {
    if (image) image->setEnabled(on);
  }
}
}  // namespace

UIController* UIController::Instance() { return current().get(); }

// The last controller to wake wins: a second one replaces the first without any message.
void UIController::awake() { current() = this; }

void UIController::onDestroy() {
  // Only the registered controller clears the reference. If B wakes before A is destroyed, the
  // reference already points to B, and A's end must not wipe it.
  if (current().get() == this) current() = nullptr;
}

void UIController::EnableMachineControls() {
  setImages(Machinecontrols, true);
  setImages(MacContBg, true);
}

void UIController::DisableMachineControls() {
  setImages(Machinecontrols, false);
  setImages(MacContBg, false);
}

// Written out instead of using setImages because it logs a line for each image switched on: three
// set entries give three lines.
void UIController::EnableVehicleControls() {
  for (const auto& image : VehicleControls) {
    if (!image) continue;
    image->setEnabled(true);
    engine::Log::info("Enable Vehicle Controls");
  }
}

void UIController::DisableVehicleControls() { setImages(VehicleControls, false); }

// Images are switched by their enabled flag, while the extra parts are activated as objects, which
// also affects whatever sits below them.
void UIController::EnableShipControls() {
  setImages(ShipControls, true);
  for (const auto& object : shipControlsObj) {
    if (object) object->setActive(true);
  }
}

void UIController::DisableShipControls() {
  setImages(ShipControls, false);
  for (const auto& object : shipControlsObj) {
    if (object) object->setActive(false);
  }
}

void UIController::registerType(engine::TypeRegistry& registry) {
  registry.add<UIController>("UIController")
      .field("Machinecontrols", &UIController::Machinecontrols)
      .field("MacContBg", &UIController::MacContBg)
      .field("VehicleControls", &UIController::VehicleControls)
      .field("ShipControls", &UIController::ShipControls)
      .field("shipControlsObj", &UIController::shipControlsObj)
      .method("EnableMachineControls", &UIController::EnableMachineControls)
      .method("DisableMachineControls", &UIController::DisableMachineControls)
      .method("EnableVehicleControls", &UIController::EnableVehicleControls)
      .method("DisableVehicleControls", &UIController::DisableVehicleControls)
      .method("EnableShipControls", &UIController::EnableShipControls)
      .method("DisableShipControls", &UIController::DisableShipControls);
}

}  // namespace game
