/*
 * Turns a trigger contact into a staged hand-over. An arrival handler switches the bay off, stores
 * the root in Vehicle, takes control away, freezes and moves the vehicle, then schedules the next
 * step by name. Each stage stops at the first piece it can't find, and whatever was changed before
 * that stays changed. Vehicle carries the arrival over to the later steps, where it may have been
 * destroyed, so NextShipTask and L9NextTask test it again.
 */
#include "game/tasks/parking.h"

#include "engine/core/type_registry.h"
#include "engine/physics/car_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/orbit_camera_rig.h"
#include "game/flow/level_manager.h"
#include "game/levels/auto_type2.h"
#include "game/levels/levels_mechanism.h"
#include "game/machines/ship_controller.h"

namespace game {

// The ship's tagged object is already its root and is passed on directly. A land vehicle is tagged
// on a collider deeper down, so its handler gets the collider and climbs to the root.
void Parking::onTriggerEnter(engine::Collider& other) {
  if (other.gameObject().compareTag("Boat")) shipArrived(other.gameObject());
  else if (other.gameObject().compareTag("Player")) vehicleArrived(other);
}

// Callers go on only when this returns true, so a vehicle is taken over only once the trigger is
// off and can't start a second arrival.
bool Parking::useUpBay() {
  engine::Renderer* marker = pieces_.renderer(gameObject());
  if (!marker) return false;
  marker->setEnabled(false);
  engine::GameObject* secondMarker = pieces_.firstChild(gameObject());
  if (!secondMarker) return false;
  secondMarker->setActive(false);
  engine::BoxCollider* trigger = pieces_.boxCollider(gameObject());
  if (!trigger) return false;
  trigger->setEnabled(false);
  return true;
}

// Dereferences Vehicle without a test, as snapVehicle does: the arrival handlers must set it
// first.
bool Parking::freezeVehicle() {
  engine::RigidBody* body = pieces_.rigidBody(*Vehicle);
  if (!body) return false;
  body->setConstraints(engine::RigidbodyConstraints::FreezeAll);
  return true;
}

bool Parking::snapVehicle() {
  if (!parkingPos) return false;  // required: only a pose destroyed at run time is missing
  engine::Transform& t = Vehicle->transform();
  t.setPosition(parkingPos->position());
  t.setRotation(parkingPos->rotation());
  return true;
}

void Parking::shipArrived(engine::GameObject& ship) {
  if (!useUpBay()) return;
  Vehicle = ship;
  if (!freezeVehicle()) return;
  auto* steering = pieces_.component<ShipController>(ship, "ShipController");
  if (!steering) return;
  steering->controlledByInput = false;
  if (!snapVehicle()) return;
  fadeScreen("Parking", kShipFadeHold);
  // The delay counts from the arrival, not from the end of the fade. The string is the one
  // registerType binds to the method, so a rename has to change both.
  invoke("NextShipTask", kNextTaskDelay);
}

void Parking::vehicleArrived(engine::Collider& collider) {
  if (CranePointer) CranePointer->setActive(false);
  if (!useUpBay()) return;
  // Two steps up: a collider at Truck/Body/Hit yields Truck.
  engine::GameObject* root = pieces_.ancestor(collider.gameObject(), 2);
  if (!root) return;
  Vehicle = root;
  auto* car = pieces_.component<engine::CarController>(*root, "car controller");
  if (!car) return;
  car->canControl = false;
  // The order matters: if the freeze fails, the short circuit skips the move and the vehicle stays
  // where it stopped.
  if (!freezeVehicle() || !snapVehicle()) return;
  fadeScreen("Parking", kVehicleFadeHold);
  invoke("NextTask", kNextTaskDelay);
}

// Without a camera or a rig this does nothing and logs nothing.
void Parking::anchorVehicleCam(engine::GameObject& anchor) {
  if (auto* rig = VehicleCam ? VehicleCam->getComponent<engine::OrbitCameraRig>() : nullptr) rig->setAnchor(&anchor.transform());
}

// The cameras switch before Vehicle is tested, so the view changes even if the ship is gone by
// now; the controls and the button then stay as they were.
void Parking::NextShipTask() {
  setActive(ShipCam, false);
  setActive(VehicleCam, true);
  if (!Vehicle) {
    pieces_.missing(gameObject(), "parked ship");
    return;
  }
  anchorVehicleCam(*Vehicle);
  // The parked ship's throttle and rudder go: the sand button takes their place on screen.
  if (LevelsMechanism* levels = LevelsMechanism::Instance()) levels->DisableShipControls();
  else pieces_.missing(gameObject(), "LevelsMechanism in its scene");
  // Reached even when LevelsMechanism is missing, since that branch only logs.
  setActive(SandBtn, true);
}

void Parking::NextTask() {
  switch (LevelManager::levelOf(world())) {
    case 4:
    case 6:
    case 7:
    case 8: {
      // Tested before the camera or the controls are touched: a bay without this reference keeps
      // its driving controls.
      if (!CraneArm3) return;
      anchorVehicleCam(*CraneArm3);
      LevelsMechanism* levels = LevelsMechanism::Instance();
      if (!levels) {
        pieces_.missing(gameObject(), "LevelsMechanism in its scene");
        return;
      }
      levels->DisableVehicleControls();
      levels->EnableCraneControls();
      return;
    }
    case 9:
      setActive(MixtureBtn, true);
      return;
    default:
      return;  // the vehicle stays parked
  }
}

void Parking::ThrowSand() {
  setActive(SandParticles, true);
  setActive(MudPale, true);
  setActive(VehicleCam, false);
  setActive(SandCam, true);
}

// L9NextTask later switches CoalParticle off again, while FillCube stays on.
void Parking::Unload() {
  setActive(CoalParticle, true);
  setActive(FillCube, true);
}

// Undoes the arrival for a land vehicle: driving control returns and the constraints are cleared
// on every axis. The second bay is shown first, so it appears even when the vehicle is gone.
void Parking::L9NextTask() {
  setActive(CoalParticle, false);
  setActive(Parking2, true);
  if (!Vehicle) {
    pieces_.missing(gameObject(), "parked vehicle");
    return;
  }
  auto* car = pieces_.component<engine::CarController>(*Vehicle, "car controller");
  if (!car) return;
  car->canControl = true;
  engine::RigidBody* body = pieces_.rigidBody(*Vehicle);
  if (!body) return;
  body->setConstraints(engine::RigidbodyConstraints::None);
  if (auto* typer = RuntimeInst ? RuntimeInst->getComponent<AutoType2>() : nullptr) {
    typer->PrintMessage("Now fill the second road block", 2.0f);
  }
}

void Parking::setActive(const engine::Ref<engine::GameObject>& object, bool on) {
  if (object) object->setActive(on);
}

void Parking::registerType(engine::TypeRegistry& registry) {
  registry.add<Parking>("Parking")
      .field("CranePointer", &Parking::CranePointer)
      .field("parkingPos", &Parking::parkingPos).required()
      .field("ShipCam", &Parking::ShipCam)
      .field("VehicleCam", &Parking::VehicleCam).carrying<engine::OrbitCameraRig>()
      .field("SandParticles", &Parking::SandParticles)
      .field("SandBtn", &Parking::SandBtn)
      .field("MudPale", &Parking::MudPale)
      .field("SandCam", &Parking::SandCam)
      .field("CraneArm3", &Parking::CraneArm3)
      .field("MixtureBtn", &Parking::MixtureBtn)
      .field("CoalParticle", &Parking::CoalParticle)
      .field("Parking2", &Parking::Parking2)
      .field("FillCube", &Parking::FillCube)
      .field("RuntimeInst", &Parking::RuntimeInst).carrying<AutoType2>()
      .method("NextTask", &Parking::NextTask)
      .method("NextShipTask", &Parking::NextShipTask)
      .method("ThrowSand", &Parking::ThrowSand)
      .method("Unload", &Parking::Unload)
      .method("L9NextTask", &Parking::L9NextTask);
}

}  // namespace game
