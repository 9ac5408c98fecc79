#include "game/levels/levels_mechanism.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/physics/car_controller.h"
#include "engine/render/orbit_camera_rig.h"
#include "engine/ui/image.h"
#include "game/cameras/lookat_targ.h"
#include "game/flow/level_manager.h"
#include "game/levels/auto_type2.h"
#include "game/machines/ship_controller.h"

#include <string>

namespace game {

namespace {
engine::Ref<LevelsMechanism>& current() {
  static engine::Ref<LevelsMechanism> instance;
  return instance;
}
}  // namespace

void LevelsMechanism::missing(const char* field, const char* what) {
  // One line per field: a level that uses a field twice, or a task that switches the same
  // group again, does not repeat it.
  if (!reported_.insert(field).second) return;
  engine::Log::error(std::string("LevelsMechanism: ") + field + " " + what);
}

LevelsMechanism* LevelsMechanism::Instance() { return current().get(); }

void LevelsMechanism::awake() { current() = this; }

void LevelsMechanism::onDestroy() {
  if (current().get() == this) current() = nullptr;
}

void LevelsMechanism::start() {
  currentLevelno = LevelManager::levelOf(world());
  // A level that is not in the scene has had its one error line; there is nothing to set up.
  if (const auto* levels = LevelManager::in(world()); levels && !levels->hasLevel()) return;
  setUpLevel(currentLevelno);
}

// Each level's row, column by column from left to right: bridges, camera shown, camera anchor,
// machine input, control group, guide arrow.
void LevelsMechanism::setUpLevel(int level) {
  switch (level) {
    case 1:
      // The cutscene plays first and hands over through AfterCutsceneLevel1().
      setObject(Play, "Play", false);
      setObject(Cutscene, "Cutscene", true);
      return;
    case 2:
      showVehicleCam();
      anchorVehicleCam(Roler, "Roler");
      EnableVehicleControls();
      return;
    case 3:
      showVehicleCam();
      anchorVehicleCam(RoadCreator, "RoadCreator");
      EnableRoadCreatorControls();
      return;
    case 4:
      showVehicleCam();
      anchorVehicleCam(MobileCrane, "MobileCrane");
      giveCraneTruckControl();
      EnableVehicleControls();
      aimPointer(L4Parking, "L4Parking");
      return;
    case 5:
      showRoundBridge();
      setObject(ShipCam, "ShipCam", true);
      // The ship's buttons feed the same steering axis the crane truck drives on; the truck
      // waits parked at this level's spawn, where steering alone moves it nowhere.
      giveShipControl();
      giveCraneTruckControl();
      EnableShipControls();
      return;
    case 6:
    case 7:
    case 8: {
      showRoundBridge();
      showVehicleCam();
      anchorVehicleCam(MobileCrane, "MobileCrane");
      giveCraneTruckControl();
      EnableVehicleControls();
      if (level == 6) aimPointer(L6Parking, "L6Parking");
      if (level == 7) aimPointer(L7Parking, "L7Parking");
      if (level == 8) aimPointer(L8Parking, "L8Parking");
      return;
    }
    case 9:
      showRoundBridge();
      showVehicleCam();
      anchorVehicleCam(L9Mixture, "L9Mixture");
      EnableVehicleControls();
      return;
    case 10:
      showRoundBridge();
      showVehicleCam();
      anchorVehicleCam(L10RoadCreator, "L10RoadCreator");
      EnableRoadCreatorControls();
      return;
    default:
      engine::Log::error("LevelsMechanism: no level " + std::to_string(level) + " to set up");
      return;
  }
}

void LevelsMechanism::EnableVehicleControls() {
  setImage(GasBtn, "GasBtn", true);
  setImage(RevBtn, "RevBtn", true);
  setImage(RightBtn, "RightBtn", true);
  setImage(LeftBtn, "LeftBtn", true);
}

void LevelsMechanism::DisableVehicleControls() {
  setImage(GasBtn, "GasBtn", false);
  setImage(RevBtn, "RevBtn", false);
  setImage(RightBtn, "RightBtn", false);
  setImage(LeftBtn, "LeftBtn", false);
}

void LevelsMechanism::EnableRoadCreatorControls() { setImage(GasBtn, "GasBtn", true); }

void LevelsMechanism::DisableRoadCreatorControls() { setImage(GasBtn, "GasBtn", false); }

void LevelsMechanism::EnableShipControls() {
  setImage(ShipLeft, "ShipLeft", true);
  setImage(ShipRight, "ShipRight", true);
  setImage(SliderBG, "SliderBG", true);
  setObject(FillArea, "FillArea", true);
  setObject(HandleSlideArea, "HandleSlideArea", true);
}

void LevelsMechanism::DisableShipControls() {
  setImage(ShipLeft, "ShipLeft", false);
  setImage(ShipRight, "ShipRight", false);
  setImage(SliderBG, "SliderBG", false);
  setObject(FillArea, "FillArea", false);
  setObject(HandleSlideArea, "HandleSlideArea", false);
}

void LevelsMechanism::EnableCraneControls() {
  setImage(CraneArmInc, "CraneArmInc", true);
  setImage(CraneArmDec, "CraneArmDec", true);
  setImage(CraneJoyFG, "CraneJoyFG", true);
  setImage(CraneJoyBG, "CraneJoyBG", true);
  setImage(ArmImg, "ArmImg", true);
}

void LevelsMechanism::DisableCraneControls() {
  setImage(CraneArmInc, "CraneArmInc", false);
  setImage(CraneArmDec, "CraneArmDec", false);
  setImage(CraneJoyFG, "CraneJoyFG", false);
  setImage(CraneJoyBG, "CraneJoyBG", false);
  setImage(ArmImg, "ArmImg", false);
}

void LevelsMechanism::printInst(std::string Inst, int Delay) {
  AutoType2* typer = RuntimeInst ? RuntimeInst->getComponent<AutoType2>() : nullptr;
  if (!typer) {
    missing("RuntimeInst", RuntimeInst ? "has no AutoType2" : "is not set");
    return;
  }
  typer->PrintMessage(std::move(Inst), static_cast<float>(Delay));
}

void LevelsMechanism::AfterCutsceneLevel1() {
  showVehicleCam();
  anchorVehicleCam(Mixture, "Mixture");
  setObject(Play, "Play", true);
  setObject(Cutscene, "Cutscene", false);
  printInst("Drop the coal on cracks", 2);
  EnableVehicleControls();
}

void LevelsMechanism::setImage(const engine::Ref<engine::ui::Image>& image, const char* field, bool on) {
  if (image) {
    image->setEnabled(on);
  } else {
    missing(field);
  }
}

void LevelsMechanism::setObject(const engine::Ref<engine::GameObject>& object, const char* field, bool on) {
  if (object) {
    object->setActive(on);
  } else {
    missing(field);
  }
}

void LevelsMechanism::showVehicleCam() { setObject(VehicleCam, "VehicleCam", true); }

void LevelsMechanism::anchorVehicleCam(const engine::Ref<engine::GameObject>& object, const char* field) {
  engine::OrbitCameraRig* rig = VehicleCam ? VehicleCam->getComponent<engine::OrbitCameraRig>() : nullptr;
  if (!rig) {
    missing("VehicleCam", VehicleCam ? "has no orbit camera rig" : "is not set");
    return;
  }
  if (!object) {
    missing(field);
    return;
  }
  rig->setAnchor(&object->transform());
}

void LevelsMechanism::giveCraneTruckControl() {
  engine::CarController* car = MobileCrane ? MobileCrane->getComponent<engine::CarController>() : nullptr;
  if (!car) {
    missing("MobileCrane", MobileCrane ? "has no car controller" : "is not set");
    return;
  }
  car->canControl = true;
}

void LevelsMechanism::giveShipControl() {
  if (!Ship) {
    missing("Ship");
    return;
  }
  if (auto* ship = Ship->getComponent<ShipController>()) {
    ship->controlledByInput = true;
  } else {
    missing("Ship", "has no ShipController");
  }
}

void LevelsMechanism::aimPointer(const engine::Ref<engine::GameObject>& object, const char* field) {
  LookatTarg* arrow = Pointer ? Pointer->getComponent<LookatTarg>() : nullptr;
  if (!arrow) {
    missing("Pointer", Pointer ? "has no LookatTarg" : "is not set");
    return;
  }
  if (!object) {
    missing(field);
    return;
  }
  arrow->Target = &object->transform();
  Pointer->setActive(true);  // the scene keeps it hidden where a level gives it no target
}

void LevelsMechanism::showRoundBridge() {
  setObject(BrokenRoundBridge, "BrokenRoundBridge", true);
  setObject(BrokenBridge, "BrokenBridge", false);
}

void LevelsMechanism::registerType(engine::TypeRegistry& registry) {
  registry.add<LevelsMechanism>("LevelsMechanism")
      .field("Pointer", &LevelsMechanism::Pointer)
      .field("GasBtn", &LevelsMechanism::GasBtn)
      .field("RevBtn", &LevelsMechanism::RevBtn)
      .field("RightBtn", &LevelsMechanism::RightBtn)
      .field("LeftBtn", &LevelsMechanism::LeftBtn)
      .field("ShipLeft", &LevelsMechanism::ShipLeft)
      .field("ShipRight", &LevelsMechanism::ShipRight)
      .field("SliderBG", &LevelsMechanism::SliderBG)
      .field("FillArea", &LevelsMechanism::FillArea)
      .field("HandleSlideArea", &LevelsMechanism::HandleSlideArea)
      .field("CraneArmInc", &LevelsMechanism::CraneArmInc)
      .field("CraneArmDec", &LevelsMechanism::CraneArmDec)
      .field("CraneJoyFG", &LevelsMechanism::CraneJoyFG)
      .field("CraneJoyBG", &LevelsMechanism::CraneJoyBG)
      .field("ArmImg", &LevelsMechanism::ArmImg)
      .field("VehicleCam", &LevelsMechanism::VehicleCam)
      .field("ShipCam", &LevelsMechanism::ShipCam)
      .field("RuntimeInst", &LevelsMechanism::RuntimeInst)
      .field("MobileCrane", &LevelsMechanism::MobileCrane)
      .field("BrokenRoundBridge", &LevelsMechanism::BrokenRoundBridge)
      .field("Cutscene", &LevelsMechanism::Cutscene)
      .field("Play", &LevelsMechanism::Play)
      .field("Mixture", &LevelsMechanism::Mixture)
      .field("Roler", &LevelsMechanism::Roler)
      .field("RoadCreator", &LevelsMechanism::RoadCreator)
      .field("L4Parking", &LevelsMechanism::L4Parking)
      .field("BrokenBridge", &LevelsMechanism::BrokenBridge)
      .field("Ship", &LevelsMechanism::Ship)
      .field("L6Parking", &LevelsMechanism::L6Parking)
      .field("L7Parking", &LevelsMechanism::L7Parking)
      .field("L8Parking", &LevelsMechanism::L8Parking)
      .field("L9Mixture", &LevelsMechanism::L9Mixture)
      .field("L10RoadCreator", &LevelsMechanism::L10RoadCreator)
      .method("EnableVehicleControls", &LevelsMechanism::EnableVehicleControls)
      .method("DisableVehicleControls", &LevelsMechanism::DisableVehicleControls)
      .method("EnableRoadCreatorControls", &LevelsMechanism::EnableRoadCreatorControls)
      .method("DisableRoadCreatorControls", &LevelsMechanism::DisableRoadCreatorControls)
      .method("EnableShipControls", &LevelsMechanism::EnableShipControls)
      .method("DisableShipControls", &LevelsMechanism::DisableShipControls)
      .method("EnableCraneControls", &LevelsMechanism::EnableCraneControls)
      .method("DisableCraneControls", &LevelsMechanism::DisableCraneControls)
      .method("AfterCutsceneLevel1", &LevelsMechanism::AfterCutsceneLevel1);
}

}  // namespace game
