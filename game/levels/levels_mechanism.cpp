/*
 * Turns the shared scene into the stored level: start() reads the number and setUpLevel() runs
 * that level's row through small helpers that skip empty references. awake() publishes the
 * component for Instance(), through which other code reaches the control groups and the
 * instruction line, and onDestroy() withdraws it. A row changes just the objects it names, so it
 * builds on the state the scene starts with and does not undo another row. Level 1 is set up in
 * two halves, the second being AfterCutsceneLevel1().
 */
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
// Holds the reference behind Instance(). As a function-local static it is built on first use, so
// it is ready for whichever caller comes first. It outlives the scene, which is why onDestroy()
// has to clear it.
engine::Ref<LevelsMechanism>& current() {
  static engine::Ref<LevelsMechanism> instance;
  return instance;
}
}  // namespace

LevelsMechanism* LevelsMechanism::Instance() { return current().get(); }

// Done in awake() so that Instance() already answers when this component's start() runs. If a
// second setup awakes, it takes the place of the first.
void LevelsMechanism::awake() { current() = this; }

void LevelsMechanism::onDestroy() {
  // Only the published instance clears the reference: if another setup has awoken in the meantime,
  // destroying this one must not withdraw the newer one.
  if (current().get() == this) current() = nullptr;
}

void LevelsMechanism::start() {
  // Stored ahead of the early return below, so currentLevel() reports the number even when nothing
  // is set up.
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
      // The cutscene plays first and hands over through AfterCutsceneLevel1(). The mixer truck
      // waits for it: the player's keys and pad feed its axes even while its buttons are off.
      setObject(Play, false);
      setObject(Cutscene, true);
      setCanControl(Mixture, false);
      return;
    // Levels 2 and 3 set no canControl flag; whether their machines take input is left to the
    // scene.
    case 2:
      showVehicleCam();
      anchorVehicleCam(Roler);
      EnableVehicleControls();
      return;
    case 3:
      showVehicleCam();
      anchorVehicleCam(RoadCreator);
      // Switches on the gas button alone; the reverse and steering images keep the scene's state.
      EnableRoadCreatorControls();
      return;
    case 4:
      showVehicleCam();
      anchorVehicleCam(MobileCrane);
      giveCraneTruckControl();
      EnableVehicleControls();
      aimPointer(L4Parking);
      return;
    // The one row that shows ShipCam. VehicleCam is neither shown nor anchored here.
    case 5:
      showRoundBridge();
      setObject(ShipCam, true);
      // The ship's buttons feed the same steering axis the crane truck drives on; the truck
      // waits parked at this level's spawn, where steering alone moves it nowhere.
      giveShipControl();
      giveCraneTruckControl();
      EnableShipControls();
      return;
    // Levels 6 to 8 share one setup and differ only in where the arrow points: level 7 takes the
    // same steps as level 6 but aims at L7Parking.
    case 6:
    case 7:
    case 8: {
      showRoundBridge();
      showVehicleCam();
      anchorVehicleCam(MobileCrane);
      giveCraneTruckControl();
      EnableVehicleControls();
      if (level == 6) aimPointer(L6Parking);
      if (level == 7) aimPointer(L7Parking);
      if (level == 8) aimPointer(L8Parking);
      return;
    }
    // Levels 9 and 10 anchor the camera on machines of their own, L9Mixture and L10RoadCreator,
    // not on the Mixture and RoadCreator used by levels 1 and 3.
    case 9:
      showRoundBridge();
      showVehicleCam();
      anchorVehicleCam(L9Mixture);
      EnableVehicleControls();
      return;
    case 10:
      showRoundBridge();
      showVehicleCam();
      anchorVehicleCam(L10RoadCreator);
      EnableRoadCreatorControls();
      return;
    // A number such as 0 or 11 ends here: it is logged and the scene stays as it was loaded.
    default:
      engine::Log::error("LevelsMechanism: no level " + std::to_string(level) + " to set up");
      return;
  }
}

void LevelsMechanism::EnableVehicleControls() {
  setImage(GasBtn, true);
  setImage(RevBtn, true);
  setImage(RightBtn, true);
  setImage(LeftBtn, true);
}

// Touches the button images only. canControl is a separate switch, so this alone does not take a
// machine's input away.
void LevelsMechanism::DisableVehicleControls() {
  setImage(GasBtn, false);
  setImage(RevBtn, false);
  setImage(RightBtn, false);
  setImage(LeftBtn, false);
}

void LevelsMechanism::EnableRoadCreatorControls() { setImage(GasBtn, true); }

// GasBtn belongs to the vehicle group too. Called after EnableVehicleControls(), this hides the
// gas button and leaves reverse and steering on.
void LevelsMechanism::DisableRoadCreatorControls() { setImage(GasBtn, false); }

void LevelsMechanism::EnableShipControls() {
  setImage(ShipLeft, true);
  setImage(ShipRight, true);
  setImage(SliderBG, true);
  setObject(FillArea, true);
  setObject(HandleSlideArea, true);
}

void LevelsMechanism::DisableShipControls() {
  setImage(ShipLeft, false);
  setImage(ShipRight, false);
  setImage(SliderBG, false);
  setObject(FillArea, false);
  setObject(HandleSlideArea, false);
}

void LevelsMechanism::EnableCraneControls() {
  setImage(CraneArmInc, true);
  setImage(CraneArmDec, true);
  setImage(CraneJoyFG, true);
  setImage(CraneJoyBG, true);
  setImage(ArmImg, true);
}

void LevelsMechanism::DisableCraneControls() {
  setImage(CraneArmInc, false);
  setImage(CraneArmDec, false);
  setImage(CraneJoyFG, false);
  setImage(CraneJoyBG, false);
  setImage(ArmImg, false);
}

void LevelsMechanism::printInst(std::string Inst, int Delay) {
  if (AutoType2* typer = RuntimeInst ? RuntimeInst->getComponent<AutoType2>() : nullptr) {
    // Inst is this method's own copy, so it can be moved on without touching the caller's string.
    // Delay counts whole seconds: 2 is passed as 2.0f.
    typer->PrintMessage(std::move(Inst), static_cast<float>(Delay));
  }
}

// Reverses the three settings of the level 1 row (Play off, Cutscene on, the truck's control off)
// and adds what other levels get at start: the camera, its anchor and the buttons.
void LevelsMechanism::AfterCutsceneLevel1() {
  showVehicleCam();
  anchorVehicleCam(Mixture);
  setObject(Play, true);
  setObject(Cutscene, false);
  printInst("Drop the coal on cracks", 2);
  EnableVehicleControls();
  setCanControl(Mixture, true);
}

// Switches the Image component and leaves its game object active, unlike setObject(), which
// switches the whole object.
void LevelsMechanism::setImage(const engine::Ref<engine::ui::Image>& image, bool on) {
  if (image) image->setEnabled(on);
}

void LevelsMechanism::setObject(const engine::Ref<engine::GameObject>& object, bool on) {
  if (object) object->setActive(on);
}

void LevelsMechanism::showVehicleCam() { setObject(VehicleCam, true); }

// Without a rig or an object the camera keeps the anchor it has.
void LevelsMechanism::anchorVehicleCam(const engine::Ref<engine::GameObject>& object) {
  engine::OrbitCameraRig* rig = VehicleCam ? VehicleCam->getComponent<engine::OrbitCameraRig>() : nullptr;
  if (rig && object) rig->setAnchor(&object->transform());
}

void LevelsMechanism::giveCraneTruckControl() { setCanControl(MobileCrane, true); }

// Applies to vehicles with a CarController and passes over others. MobileCrane is registered as
// carrying one, while Mixture is not, so the lookup decides.
void LevelsMechanism::setCanControl(const engine::Ref<engine::GameObject>& vehicle, bool on) {
  if (auto* car = vehicle ? vehicle->getComponent<engine::CarController>() : nullptr) car->canControl = on;
}

// Only ever switches the ship's input on; no method of this class switches it off again.
void LevelsMechanism::giveShipControl() {
  if (auto* ship = Ship ? Ship->getComponent<ShipController>() : nullptr) ship->controlledByInput = true;
}

void LevelsMechanism::aimPointer(const engine::Ref<engine::GameObject>& object) {
  LookatTarg* arrow = Pointer ? Pointer->getComponent<LookatTarg>() : nullptr;
  // Both are checked before anything changes, so an empty target never brings up an arrow with no
  // new aim.
  if (!arrow || !object) return;
  arrow->Target = &object->transform();
  Pointer->setActive(true);  // the scene keeps it hidden where a level gives it no target
}

// Swaps the two bridge variants together so that they are not shown at once. Levels 5 to 10 call
// this; levels 1 to 4 keep the scene's bridges.
void LevelsMechanism::showRoundBridge() {
  setObject(BrokenRoundBridge, true);
  setObject(BrokenBridge, false);
}

// Every reference is required: the setup serves every level of the scene. One that points into
// a level the loader left out (its file missing or broken) stays empty, and that level is not
// played. The guards above only meet objects destroyed during play.
void LevelsMechanism::registerType(engine::TypeRegistry& registry) {
  // The quoted names are what scene data refers to, so renaming a member must leave its string
  // alone. printInst() is not registered and is reached from C++ through Instance().
  registry.add<LevelsMechanism>("LevelsMechanism")
      .field("Pointer", &LevelsMechanism::Pointer).required().carrying<LookatTarg>()
      .field("GasBtn", &LevelsMechanism::GasBtn).required()
      .field("RevBtn", &LevelsMechanism::RevBtn).required()
      .field("RightBtn", &LevelsMechanism::RightBtn).required()
      .field("LeftBtn", &LevelsMechanism::LeftBtn).required()
      .field("ShipLeft", &LevelsMechanism::ShipLeft).required()
      .field("ShipRight", &LevelsMechanism::ShipRight).required()
      .field("SliderBG", &LevelsMechanism::SliderBG).required()
      .field("FillArea", &LevelsMechanism::FillArea).required()
      .field("HandleSlideArea", &LevelsMechanism::HandleSlideArea).required()
      .field("CraneArmInc", &LevelsMechanism::CraneArmInc).required()
      .field("CraneArmDec", &LevelsMechanism::CraneArmDec).required()
      .field("CraneJoyFG", &LevelsMechanism::CraneJoyFG).required()
      .field("CraneJoyBG", &LevelsMechanism::CraneJoyBG).required()
      .field("ArmImg", &LevelsMechanism::ArmImg).required()
      .field("VehicleCam", &LevelsMechanism::VehicleCam).required().carrying<engine::OrbitCameraRig>()
      .field("ShipCam", &LevelsMechanism::ShipCam).required()
      .field("RuntimeInst", &LevelsMechanism::RuntimeInst).required().carrying<AutoType2>()
      .field("MobileCrane", &LevelsMechanism::MobileCrane).required().carrying<engine::CarController>()
      .field("BrokenRoundBridge", &LevelsMechanism::BrokenRoundBridge).required()
      .field("Cutscene", &LevelsMechanism::Cutscene).required()
      .field("Play", &LevelsMechanism::Play).required()
      .field("Mixture", &LevelsMechanism::Mixture).required()
      .field("Roler", &LevelsMechanism::Roler).required()
      .field("RoadCreator", &LevelsMechanism::RoadCreator).required()
      .field("L4Parking", &LevelsMechanism::L4Parking).required()
      .field("BrokenBridge", &LevelsMechanism::BrokenBridge).required()
      .field("Ship", &LevelsMechanism::Ship).required().carrying<ShipController>()
      .field("L6Parking", &LevelsMechanism::L6Parking).required()
      .field("L7Parking", &LevelsMechanism::L7Parking).required()
      .field("L8Parking", &LevelsMechanism::L8Parking).required()
      .field("L9Mixture", &LevelsMechanism::L9Mixture).required()
      .field("L10RoadCreator", &LevelsMechanism::L10RoadCreator).required()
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
