// The level setup: each level's row of switches, the level 1 hand-over, the control groups,
// and references left empty or leading to the wrong object.
#include "tests/game/levels/levels_fixture.h"

#include "engine/core/world.h"
#include "engine/physics/car_controller.h"
#include "engine/render/orbit_camera_rig.h"
#include "game/cameras/lookat_targ.h"
#include "game/machines/ship_controller.h"

#include <set>
#include <vector>

namespace levels_test {
namespace {

// The component pointer is used unchecked, so the object passed in must carry a ShipController.
bool shipControlled(engine::GameObject& ship) {
  return ship.getComponent<game::ShipController>()->controlledByInput;
}

// These controls are judged by their image through imageOn. The paths also serve as the elements
// of the sets compared below, so an expected set must spell them exactly as here. The joystick's
// knob and its background are listed separately because each has an image of its own.
const char* const kImages[] = {"/Canvas/GasBtn",      "/Canvas/RevBtn",     "/Canvas/RightBtn",
                               "/Canvas/LeftBtn",     "/Canvas/ShipLeft",   "/Canvas/ShipRight",
                               "/Canvas/SliderBG",    "/Canvas/CraneArmInc", "/Canvas/CraneArmDec",
                               "/Canvas/CraneJoyBG/CraneJoyFG", "/Canvas/CraneJoyBG", "/Canvas/ArmImg"};
// The slider's two areas are judged by the object's own active flag, which says nothing about
// whether a parent is active.
const char* const kSliderParts[] = {"/Canvas/SliderBG/FillArea", "/Canvas/SliderBG/HandleSlideArea"};

class LevelsMechanismTest : public LevelsTest {
 protected:
  // Gathers whatever is on out of the 14 known paths. Comparing the whole set catches a control
  // wrongly left on as well as one missing; a control in neither list goes unnoticed, so a new one
  // has to be added there.
  std::set<std::string> enabledImages(testing_support::TestWorld& tw) {
    std::set<std::string> on;
    for (const char* path : kImages) {
      if (imageOn(tw, path)) on.insert(path);
    }
    for (const char* path : kSliderParts) {
      if (object(tw, path).activeSelf()) on.insert(path);
    }
    return on;
  }
};

const std::set<std::string> kVehicle = {"/Canvas/GasBtn", "/Canvas/RevBtn", "/Canvas/RightBtn", "/Canvas/LeftBtn"};
// A subset of kVehicle: the gas button belongs to two groups, which matters when one group is
// switched off while the other is on.
const std::set<std::string> kGasOnly = {"/Canvas/GasBtn"};
const std::set<std::string> kShip = {"/Canvas/ShipLeft", "/Canvas/ShipRight", "/Canvas/SliderBG",
                                     "/Canvas/SliderBG/FillArea", "/Canvas/SliderBG/HandleSlideArea"};
const std::set<std::string> kCrane = {"/Canvas/CraneArmInc", "/Canvas/CraneArmDec", "/Canvas/CraneJoyBG/CraneJoyFG",
                                      "/Canvas/CraneJoyBG", "/Canvas/ArmImg"};

TEST_F(LevelsMechanismTest, EachLevelSwitchesOnItsOwnRow) {
  struct Row {
    int level;
    // Empty means that all 14 controls must be off, not that they are left unchecked.
    std::set<std::string> images;
    const char* camera;  // shown; nullptr: neither
    const char* anchor;  // of the vehicle camera's rig; nullptr: none
    const char* arrow;   // the guide arrow's target; nullptr: none
    // Read from the ship's and the crane truck's own control flags, apart from the buttons. Levels
    // 4, 6, 7 and 8 give the truck input while the vehicle buttons show, and no row starts with
    // kCrane.
    bool ship, crane;    // input switched on
    bool roundBridge;
    bool cutscene;       // Cutscene shown and Play hidden
  };
  // Levels 0 and 11 sit just outside the valid 1 to 10 and pin what the scene looks like when no
  // row is applied: no controls, no camera, the plain broken bridge and Play shown.
  const Row rows[] = {
      {0, {}, nullptr, nullptr, nullptr, false, false, false, false},
      {1, {}, nullptr, nullptr, nullptr, false, false, false, true},
      {2, kVehicle, "/VehicleCam", "/Roler", nullptr, false, false, false, false},
      {3, kGasOnly, "/VehicleCam", "/RoadCreator", nullptr, false, false, false, false},
      {4, kVehicle, "/VehicleCam", "/MobileCrane", "/L4Parking", false, true, false, false},
      {5, kShip, "/ShipCam", nullptr, nullptr, true, true, true, false},
      {6, kVehicle, "/VehicleCam", "/MobileCrane", "/L6Parking", false, true, true, false},
      {7, kVehicle, "/VehicleCam", "/MobileCrane", "/L7Parking", false, true, true, false},
      {8, kVehicle, "/VehicleCam", "/MobileCrane", "/L8Parking", false, true, true, false},
      {9, kVehicle, "/VehicleCam", "/L9Mixture", nullptr, false, false, true, false},
      {10, kGasOnly, "/VehicleCam", "/L10RoadCreator", nullptr, false, false, true, false},
      {11, {}, nullptr, nullptr, nullptr, false, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "level " << row.level);
    // A new world for each row, so that nothing switched on by one level can satisfy the next.
    testing_support::TestWorld tw;
    startLevel(tw, row.level);
    EXPECT_EQ(game::LevelsMechanism::Instance()->currentLevel(), row.level);
    EXPECT_EQ(enabledImages(tw), row.images);
    // The null test comes first because building a std::string from nullptr is undefined. With no
    // camera named, both checks expect false; for level 5 this one expects false and the next
    // true.
    EXPECT_EQ(object(tw, "/VehicleCam").activeSelf(), row.camera && std::string(row.camera) == "/VehicleCam");
    EXPECT_EQ(object(tw, "/ShipCam").activeSelf(), row.camera && std::string(row.camera) == "/ShipCam");
    engine::Transform* anchor = object(tw, "/VehicleCam").getComponent<engine::OrbitCameraRig>()->getAnchor();
    // Compares addresses, so another object of the same name would not pass. A null anchor is
    // checked too: levels 0, 1, 5 and 11 must leave the rig without one.
    EXPECT_EQ(anchor, row.anchor ? &object(tw, row.anchor).transform() : nullptr);
    engine::Transform* arrow = object(tw, "/Pointer").getComponent<game::LookatTarg>()->Target.get();
    EXPECT_EQ(arrow, row.arrow ? &object(tw, row.arrow).transform() : nullptr);
    EXPECT_EQ(shipControlled(object(tw, "/Ship")), row.ship);
    EXPECT_EQ(object(tw, "/MobileCrane").getComponent<engine::CarController>()->canControl, row.crane);
    EXPECT_EQ(object(tw, "/BrokenRoundBridge").activeSelf(), row.roundBridge);
    // Exactly one of the two bridges is shown: the round one from level 5 to level 10, this one
    // otherwise.
    EXPECT_EQ(object(tw, "/BrokenBridge").activeSelf(), !row.roundBridge);
    EXPECT_EQ(object(tw, "/Cutscene").activeSelf(), row.cutscene);
    EXPECT_EQ(object(tw, "/Play").activeSelf(), !row.cutscene);
    const bool outside = row.level < 1 || row.level > 10;
    EXPECT_EQ(tw.log.count("LevelsMechanism: no level " + std::to_string(row.level) + " to set up"), outside ? 1u : 0u);
    // The total is checked besides the exact text above, so any further error line fails the row,
    // also for a valid level, where both counts must be 0.
    EXPECT_EQ(errorLines(tw), outside ? 1u : 0u);
  }
}

TEST_F(LevelsMechanismTest, EachPairSwitchesExactlyItsOwnControls) {
  using Op = void (game::LevelsMechanism::*)();
  struct Pair {
    const char* name;
    Op enable, disable;
    std::set<std::string> controls;
  };
  const Pair pairs[] = {
      {"vehicle", &game::LevelsMechanism::EnableVehicleControls, &game::LevelsMechanism::DisableVehicleControls, kVehicle},
      {"road creator", &game::LevelsMechanism::EnableRoadCreatorControls,
       &game::LevelsMechanism::DisableRoadCreatorControls, kGasOnly},
      {"ship", &game::LevelsMechanism::EnableShipControls, &game::LevelsMechanism::DisableShipControls, kShip},
      {"crane", &game::LevelsMechanism::EnableCraneControls, &game::LevelsMechanism::DisableCraneControls, kCrane},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.name);
    testing_support::TestWorld tw;
    // Level 0 has no row, so every control starts off and whatever is on after the enable call
    // came from that call.
    startLevel(tw, 0);
    game::LevelsMechanism* setup = game::LevelsMechanism::Instance();
    (setup->*pair.enable)();
    EXPECT_EQ(enabledImages(tw), pair.controls);
    // Everything on, then the pair's disable: only its own controls go off.
    for (const Pair& other : pairs) (setup->*other.enable)();
    (setup->*pair.disable)();
    // Starts from all 14 paths and takes out the pair's own: 10 remain for the vehicle, 13 for the
    // road creator, 9 each for ship and crane. The gas button was enabled by two pairs by then,
    // yet a single disable from either must turn it off, so enables are not counted.
    std::set<std::string> expected;
    for (const char* p : kImages) expected.insert(p);
    for (const char* p : kSliderParts) expected.insert(p);
    for (const std::string& p : pair.controls) expected.erase(p);
    EXPECT_EQ(enabledImages(tw), expected);
  }
}

TEST_F(LevelsMechanismTest, EnabledControlIsDrawnAndTouchableAgain) {
  testing_support::TestWorld tw;
  startLevel(tw, 2);
  // Level 2 starts with the vehicle buttons on. The same component is read before and after the
  // call.
  auto* gas = object(tw, "/Canvas/GasBtn").getComponent<engine::ui::Image>();
  EXPECT_TRUE(gas->isActiveAndEnabled());
  game::LevelsMechanism::Instance()->DisableVehicleControls();
  EXPECT_FALSE(gas->isActiveAndEnabled());
}

TEST_F(LevelsMechanismTest, AfterTheCutsceneLevelOneIsPlayedWithTheMixerTruck) {
  testing_support::TestWorld tw;
  // The hand-over is called directly below instead of waiting for the cutscene's timeline, which
  // makes the timings count from that call.
  startLevel(tw, 1, kLevelsMechanismFields, /*cutsceneScript=*/false);
  tw.advance(5.0);
  EXPECT_TRUE(enabledImages(tw).empty()) << "nothing until the cutscene hands over";
  EXPECT_FALSE(object(tw, "/Canvas/InstPanel").activeSelf());

  game::LevelsMechanism::Instance()->AfterCutsceneLevel1();
  // Level 1's own row leaves the camera off and without an anchor, so both come from the
  // hand-over.
  EXPECT_TRUE(object(tw, "/VehicleCam").activeSelf());
  EXPECT_EQ(object(tw, "/VehicleCam").getComponent<engine::OrbitCameraRig>()->getAnchor(),
            &object(tw, "/Mixture").transform());
  EXPECT_TRUE(object(tw, "/Play").activeSelf());
  EXPECT_FALSE(object(tw, "/Cutscene").activeSelf());
  EXPECT_EQ(enabledImages(tw), kVehicle);
  EXPECT_TRUE(object(tw, "/Canvas/InstPanel").activeSelf());

  // 23 letters at 0.03 s plus a frame each come to about 1.2 s; then held 2 s.
  tw.advance(1.5);
  EXPECT_EQ(line(tw), "Drop the coal on cracks");
  // Brings the time to 3.0 s after the hand-over, just short of the hiding at about 1.2 + 2 = 3.2
  // s; the next advance, to 3.5 s, passes it.
  tw.advance(1.5);
  EXPECT_TRUE(object(tw, "/Canvas/InstPanel").activeSelf()) << "held 2 s after the last letter";
  tw.advance(0.5);
  EXPECT_FALSE(object(tw, "/Canvas/InstPanel").activeSelf());
  EXPECT_EQ(tw.log.count("Disable"), 1u);
}

TEST_F(LevelsMechanismTest, AReferenceLeftEmptyOrWithoutItsComponentFailsTheLoadNamingTheField) {
  struct Case {
    const char* field;
    const char* path;  // written instead; nullptr: the line is left out
    const char* says;
  };
  // The first three leave a field out. The last three name an object that exists but lacks the
  // needed component, so the complaint is about the component and not about the path.
  const Case cases[] = {
      {"RightBtn", nullptr, "a required reference is not set"},
      {"FillArea", nullptr, "a required reference is not set"},
      {"L7Parking", nullptr, "a required reference is not set"},
      {"Ship", "/Play", "/Play has no ShipController"},
      {"VehicleCam", "/ShipCam", "/ShipCam has no OrbitCameraRig"},
      {"RuntimeInst", "/Canvas/InstPanel", "/Canvas/InstPanel has no AutoType2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    std::string fields = kLevelsMechanismFields;
    // The leading line break and indent tie the match to the start of a line, and the colon keeps
    // "Ship" from matching a longer name that begins with it. The ten spaces must agree with the
    // indentation in kLevelsMechanismFields.
    const std::string key = std::string("\n          ") + c.field + ":";
    const auto at = fields.find(key);
    ASSERT_NE(at, std::string::npos);
    // Searches from at + 1 because at is itself a line break and would be found again, giving an
    // empty span. On a last line without a break, end is npos and replace stops at the end of the
    // string.
    const auto end = fields.find('\n', at + 1);
    // The span runs from the line break before the field up to the one after it, so leaving the
    // field out removes its whole line and keeps its neighbours intact.
    fields.replace(at, end - at, c.path ? key + " " + c.path : std::string());
    testing_support::TestWorld tw;
    const auto error = testing_support::loadYaml(tw, levelScene(fields));
    ASSERT_TRUE(error);
    // The position is the same for every case, so it does not point at the broken field's line;
    // the field is told by its name, as in "LevelsMechanism.Ship: /Play has no ShipController".
    EXPECT_EQ(error->text(), std::string("test.yaml:4:15: /Setup LevelsMechanism.") + c.field + ": " + c.says);
  }
}

TEST_F(LevelsMechanismTest, ALevelLeftOutOfTheSceneLeavesItsTargetEmptyAndTheOthersPlay) {
  // Level 7's bay lives in its own level file; a scene whose file for it is missing still loads.
  std::string fields = kLevelsMechanismFields;
  const std::string bay = "L7Parking: /L7Parking";
  // If the text is not found, find gives npos and replace throws std::out_of_range, so a changed
  // fixture stops the test here instead of letting it run on an unaltered scene.
  fields.replace(fields.find(bay), bay.size(), "L7Parking: /Level7/L7Parking");
  std::string scene = levelScene(fields);
  const std::string inline7 = "  - {name: L7Parking}\n";
  // The field still names a path, unlike the left-out L7Parking above that fails the load; here
  // its target lies under an optional prefab.
  scene.replace(scene.find(inline7), inline7.size(), "  - {prefab: levels/no_level_7, optional: true, name: Level7}\n");
  storeLevel(8);
  testing_support::TestWorld tw;
  const auto error = testing_support::loadYaml(tw, scene);
  ASSERT_FALSE(error) << error->text();
  tw.step();
  EXPECT_EQ(game::LevelsMechanism::Instance()->L7Parking.get(), nullptr);
  // Level 8 is the one stored, so its arrow shows that the setup ran through despite the empty
  // level 7 reference.
  EXPECT_EQ(object(tw, "/Pointer").getComponent<game::LookatTarg>()->Target.get(), &object(tw, "/L8Parking").transform());
}

TEST_F(LevelsMechanismTest, LevelFiveGivesInputToTheCraneTruckAfterTheShip) {
  testing_support::TestWorld tw;
  startLevel(tw, 5);
  EXPECT_TRUE(shipControlled(object(tw, "/Ship")));
  EXPECT_TRUE(object(tw, "/MobileCrane").getComponent<engine::CarController>()->canControl);
  // The truck has input here, yet the vehicle camera gets no anchor, since level 5 is seen through
  // the ship's camera.
  EXPECT_EQ(object(tw, "/VehicleCam").getComponent<engine::OrbitCameraRig>()->getAnchor(), nullptr);
}

}  // namespace
}  // namespace levels_test
