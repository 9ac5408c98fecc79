#pragma once
// Parking: a parking bay on the player's route, and the steps of the task that follows it.
//
// The ship (its root tagged "Boat") or a land vehicle (its collider tagged "Player", two
// levels below the vehicle's root) that drives in uses the bay up: the bay's marker, its second
// marker (first child) and its trigger go off. The vehicle is frozen on every axis (a land
// vehicle also loses its driving control, the ship its steering), snapped to `parkingPos`
// (position, then rotation), and the screen fades: held 2 s for the ship, 1 s for a land
// vehicle. Four seconds after the arrival (game time) the next task begins:
//   - the ship: NextShipTask: the vehicle camera orbits the parked ship, the ship controls go and the
//     sand button shows;
//   - a land vehicle: NextTask, by the level being played: 4, 6, 7, 8 hand over to the crane
//     of the parked truck (camera on `CraneArm3`, crane controls instead of driving ones);
//     9 shows the mixer button; any other level leaves the vehicle parked.
// ThrowSand, Unload and L9NextTask are bound to on-screen controls and scene events.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/tasks/scene_pieces.h"

namespace engine {
class Transform;
class TypeRegistry;
}  // namespace engine

namespace game {

class Parking final : public engine::Behaviour {
 public:
  static constexpr double kNextTaskDelay = 4.0;
  static constexpr float kShipFadeHold = 2.0f;
  static constexpr float kVehicleFadeHold = 1.0f;

  // Scene data. Only parkingPos is required: the others belong to the steps of some bays (the
  // ship's, the crane levels', level 9's), and a step whose reference a bay leaves empty does
  // nothing there; each level's content test checks that its bays have what its steps need.
  engine::Ref<engine::GameObject> CranePointer;  ///< hidden when a land vehicle arrives
  engine::Ref<engine::Transform> parkingPos;
  engine::Ref<engine::GameObject> ShipCam;
  engine::Ref<engine::GameObject> VehicleCam;  ///< carries the orbit camera rig
  engine::Ref<engine::GameObject> SandParticles;
  engine::Ref<engine::GameObject> SandBtn;
  engine::Ref<engine::GameObject> MudPale;
  engine::Ref<engine::GameObject> SandCam;
  engine::Ref<engine::GameObject> CraneArm3;
  engine::Ref<engine::GameObject> MixtureBtn;
  engine::Ref<engine::GameObject> CoalParticle;
  engine::Ref<engine::GameObject> Parking2;
  engine::Ref<engine::GameObject> FillCube;
  engine::Ref<engine::GameObject> RuntimeInst;  ///< the instruction line, with an AutoType2

  void onTriggerEnter(engine::Collider& other) override;

  void NextTask();
  void NextShipTask();
  void ThrowSand();
  void Unload();
  void L9NextTask();

  /// The root of the vehicle that parked here, or nullptr.
  engine::GameObject* vehicle() const { return Vehicle.get(); }

  static void registerType(engine::TypeRegistry& registry);

 private:
  void shipArrived(engine::GameObject& ship);
  void vehicleArrived(engine::Collider& collider);
  /// The bay's marker, second marker and trigger go off; false (logged) when one is missing.
  bool useUpBay();
  // The parked vehicle frozen on every axis, and moved onto parkingPos (position, then rotation);
  // false (logged) when a piece is missing.
  bool freezeVehicle();
  bool snapVehicle();
  void anchorVehicleCam(engine::GameObject& anchor);
  void setActive(const engine::Ref<engine::GameObject>& object, bool on);

  engine::Ref<engine::GameObject> Vehicle;
  ScenePieces pieces_{"Parking"};
};

}  // namespace game
