#pragma once
// The level setup of the "GamePlay" scene: at start it reads the stored level and turns the
// shared scene into that level — the bridge variant, the camera shown and what the vehicle
// camera's rig follows, the machine whose input is switched on, the on-screen control group
// and the guide arrow's target. Level 1 shows its cutscene instead, its mixer truck held still,
// and is handed over to play by AfterCutsceneLevel1(). A level outside 1..10 sets nothing up.
//
// Later the mission tasks switch control groups and print instructions through Instance().
// Each Enable/Disable pair touches exactly its own elements: enabling a control switches its
// image on (drawn and touchable), the slider parts that are plain objects are activated.
// Objects a level does not name keep the state the scene gave them. Every reference is required
// (a scene that leaves one empty does not load, naming the field), and the guide arrow, the
// vehicle camera, the instruction line, the crane truck and the ship must carry the component
// the setup drives; a reference into a level the loader left out stays empty, as that level is
// not played.

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <string>

namespace engine {
class GameObject;
class TypeRegistry;
namespace ui {
class Image;
}
}  // namespace engine

namespace game {

class LevelsMechanism final : public engine::Behaviour {
 public:
  // Scene data, in the order the level table uses them.
  engine::Ref<engine::GameObject> Pointer;  ///< the guide arrow, with a LookatTarg
  engine::Ref<engine::ui::Image> GasBtn;
  engine::Ref<engine::ui::Image> RevBtn;
  engine::Ref<engine::ui::Image> RightBtn;
  engine::Ref<engine::ui::Image> LeftBtn;
  engine::Ref<engine::ui::Image> ShipLeft;
  engine::Ref<engine::ui::Image> ShipRight;
  engine::Ref<engine::ui::Image> SliderBG;
  engine::Ref<engine::GameObject> FillArea;
  engine::Ref<engine::GameObject> HandleSlideArea;
  engine::Ref<engine::ui::Image> CraneArmInc;
  engine::Ref<engine::ui::Image> CraneArmDec;
  engine::Ref<engine::ui::Image> CraneJoyFG;
  engine::Ref<engine::ui::Image> CraneJoyBG;
  engine::Ref<engine::ui::Image> ArmImg;
  engine::Ref<engine::GameObject> VehicleCam;  ///< carries the orbit camera rig
  engine::Ref<engine::GameObject> ShipCam;
  engine::Ref<engine::GameObject> RuntimeInst;  ///< the instruction text, with an AutoType2
  engine::Ref<engine::GameObject> MobileCrane;  ///< the crane truck, with its car controller
  engine::Ref<engine::GameObject> BrokenRoundBridge;
  engine::Ref<engine::GameObject> Cutscene;
  engine::Ref<engine::GameObject> Play;
  engine::Ref<engine::GameObject> Mixture;
  engine::Ref<engine::GameObject> Roler;
  engine::Ref<engine::GameObject> RoadCreator;
  engine::Ref<engine::GameObject> L4Parking;
  engine::Ref<engine::GameObject> BrokenBridge;
  engine::Ref<engine::GameObject> Ship;  ///< the ship, with its ShipController
  engine::Ref<engine::GameObject> L6Parking;
  engine::Ref<engine::GameObject> L7Parking;
  engine::Ref<engine::GameObject> L8Parking;
  engine::Ref<engine::GameObject> L9Mixture;
  engine::Ref<engine::GameObject> L10RoadCreator;

  /// The current scene's level setup, or nullptr.
  static LevelsMechanism* Instance();

  void awake() override;
  void start() override;
  void onDestroy() override;

  void EnableVehicleControls();
  void DisableVehicleControls();
  void EnableRoadCreatorControls();
  void DisableRoadCreatorControls();
  void EnableShipControls();
  void DisableShipControls();
  void EnableCraneControls();
  void DisableCraneControls();
  /// Types Inst on the instruction line, held Delay seconds after its last letter.
  void printInst(std::string Inst, int Delay);
  /// Level 1: from the cutscene to play, with the mixer truck's camera and controls.
  void AfterCutsceneLevel1();

  /// The level that was set up (the stored level at start).
  int currentLevel() const { return currentLevelno; }

  static void registerType(engine::TypeRegistry& registry);

 private:
  void setUpLevel(int level);
  void setImage(const engine::Ref<engine::ui::Image>& image, bool on);
  void setObject(const engine::Ref<engine::GameObject>& object, bool on);
  void showVehicleCam();
  void anchorVehicleCam(const engine::Ref<engine::GameObject>& object);
  void giveCraneTruckControl();
  void setCanControl(const engine::Ref<engine::GameObject>& vehicle, bool on);
  void giveShipControl();
  void aimPointer(const engine::Ref<engine::GameObject>& object);
  void showRoundBridge();

  int currentLevelno = 0;
};

}  // namespace game
