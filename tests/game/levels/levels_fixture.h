/*
 * Builds a level scene as YAML text, loads it into a test world at a chosen level and lets tests
 * inspect the result. levelScene() joins the field block, the control images and the optional
 * cutscene script into one document, so the absolute paths in the blocks must match the object
 * names in the scene. startLevel() stores the level, loads that document and steps one frame, in
 * that order. The in-memory store is the current one for as long as the test lives, and the cached
 * Preferences is dropped whenever the store or its level changes.
 */
#pragma once
// A small level scene for the level setup: the control images (all switched off), the slider
// parts, both cameras, the guide arrow, the instruction line, the crane truck, the ship, both
// bridges, the cutscene and play roots and one object per level target. The stored level is
// set before the scene starts.

#include "app/register_types.h"
#include "engine/core/type_registry.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/preferences.h"
#include "game/levels/levels_mechanism.h"
#include "tests/support/yaml_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace levels_test {

/// Every field of the level setup, by path in the fixture scene.
inline const char* const kLevelsMechanismFields = R"(
          Pointer: /Pointer
          GasBtn: /Canvas/GasBtn
          RevBtn: /Canvas/RevBtn
          RightBtn: /Canvas/RightBtn
          LeftBtn: /Canvas/LeftBtn
          ShipLeft: /Canvas/ShipLeft
          ShipRight: /Canvas/ShipRight
          SliderBG: /Canvas/SliderBG
          FillArea: /Canvas/SliderBG/FillArea
          HandleSlideArea: /Canvas/SliderBG/HandleSlideArea
          CraneArmInc: /Canvas/CraneArmInc
          CraneArmDec: /Canvas/CraneArmDec
          CraneJoyFG: /Canvas/CraneJoyBG/CraneJoyFG
          CraneJoyBG: /Canvas/CraneJoyBG
          ArmImg: /Canvas/ArmImg
          VehicleCam: /VehicleCam
          ShipCam: /ShipCam
          RuntimeInst: /Canvas/InstPanel/RuntimeInst
          MobileCrane: /MobileCrane
          BrokenRoundBridge: /BrokenRoundBridge
          Cutscene: /Cutscene
          Play: /Play
          Mixture: /Mixture
          Roler: /Roler
          RoadCreator: /RoadCreator
          L4Parking: /L4Parking
          BrokenBridge: /BrokenBridge
          Ship: /Ship
          L6Parking: /L6Parking
          L7Parking: /L7Parking
          L8Parking: /L8Parking
          L9Mixture: /L9Mixture
          L10RoadCreator: /L10RoadCreator
)";

/// The level 1 script on the cutscene root.
inline const char* const kCutsceneScript = R"(    components:
      - type: Level1CutScene
        fields:
          Camera: /Cutscene/CutsceneCamera
          Heli1Missile: /Cutscene/Heli1Missile
          Heli2Missile: /Cutscene/Heli2Missile
          AntiAircraftMissile: /Cutscene/AntiAircraftMissile
          pos: [/Cutscene/Station0, /Cutscene/Station1, /Cutscene/Station2, /Cutscene/Station3]
          VehicleCam: /VehicleCam
          RuntimeInst: /Canvas/InstPanel/RuntimeInst)";

/// The fixture scene; `fields` replaces the level setup's field block (to leave some empty).
/// Without the script the cutscene root is an empty object.
inline std::string levelScene(const std::string& fields = kLevelsMechanismFields, bool cutsceneScript = true) {
  // Writes one entry of the Canvas children list, with its name at six spaces and its keys at
  // eight. The extra text continues the object, not the Image, so it must bring its own
  // eight-space indent and end with a line break.
  auto image = [](const char* name, const char* extra = "") {
    return std::string("      - name: ") + name + "\n        components:\n          - type: Image\n" +
           "            enabled: false\n" + extra;
  };
  // The field block is pasted straight after "fields:". A replacement must therefore start with a
  // line break and indent its entries deeper than that key, as the default does with ten spaces.
  std::string yaml = R"(objects:
  - name: Setup
    components:
      - type: LevelsMechanism
        fields:)" + fields + R"(
  - name: Canvas
    components:
      - type: Canvas
    children:
)";
  // Two kinds of "off" are used here. The slider parts are inactive objects without an Image,
  // while CraneJoyFG is an active object whose Image is disabled, so tests have to check them
  // differently.
  yaml += image("GasBtn") + image("RevBtn") + image("RightBtn") + image("LeftBtn") + image("ShipLeft") +
          image("ShipRight") +
          image("SliderBG",
                "        children:\n          - {name: FillArea, active: false}\n"
                "          - {name: HandleSlideArea, active: false}\n") +
          image("CraneArmInc") + image("CraneArmDec") +
          image("CraneJoyBG",
                "        children:\n          - name: CraneJoyFG\n            components:\n"
                "              - type: Image\n                enabled: false\n") +
          image("ArmImg");
  // InstPanel keeps the six-space indent and so is still a child of Canvas; the entries at two
  // spaces are roots again. The script lands between the Cutscene's active flag and its children,
  // where it becomes that object's components. Without it only a blank line remains, which YAML
  // ignores.
  yaml += std::string(R"(      - name: InstPanel
        active: false
        children:
          - name: RuntimeInst
            components:
              - type: Text
              - type: AutoType2
                fields: {letterPause: 0.03}
  - name: Pointer
    components:
      - type: LookatTarg
  - name: VehicleCam
    active: false
    components:
      - type: OrbitCameraRig
  - {name: ShipCam, active: false}
  - name: MobileCrane
    components:
      - type: CarController
        fields: {canControl: false}
  - name: Ship
    components:
      - type: ShipController
  - {name: BrokenBridge}
  - {name: BrokenRoundBridge, active: false}
  - name: Cutscene
    active: false
)" + std::string(cutsceneScript ? kCutsceneScript : "") + R"(
    children:
      - {name: CutsceneCamera, transform: {position: [0, 50, -50], rotation: [30, 0, 0]}}
      - {name: Station0, transform: {position: [0, 20, -30], rotation: [10, 0, 0]}}
      - {name: Station1, transform: {position: [40, 15, 0], rotation: [20, 350, 0]}}
      - {name: Station2, transform: {position: [0, 10, 60], rotation: [15, 10, 0]}}
      - {name: Station3, transform: {position: [-40, 12, 80], rotation: [25, 200, 0]}}
      - {name: Heli1Missile, active: false}
      - {name: Heli2Missile, active: false}
      - {name: AntiAircraftMissile, active: false}
  - {name: Play}
  - {name: Mixture}
  - {name: Roler}
  - {name: RoadCreator}
  - {name: L4Parking}
  - {name: L6Parking}
  - {name: L7Parking}
  - {name: L8Parking}
  - {name: L9Mixture}
  - {name: L10RoadCreator}
)");
  return yaml;
}

// The helpers take the world as a parameter, so one test can run several levels, each in a new
// TestWorld, over the same store.
class LevelsTest : public ::testing::Test {
 protected:
  LevelsTest() : store(engine::KeyValueStore::inMemory()) {
    // The scene text names its components by type, so the types must be registered before a test
    // loads it. This runs again for each test, so registration has to bear being repeated.
    app::registerAllTypes(engine::registry());
    previous = engine::KeyValueStore::setCurrent(store.get());
    game::Preferences::discardInstance();
  }
  ~LevelsTest() override {
    // The cached instance is dropped and the earlier store put back before the members are
    // destroyed, so the current store never points at freed memory.
    game::Preferences::discardInstance();
    engine::KeyValueStore::setCurrent(previous);
  }

  // Call this before loading a scene. Dropping the cached Preferences is what makes the next
  // Instance() call read the new level instead of the one it held.
  void storeLevel(int level) {
    store->setInt("level", level);
    store->setInt("levelUnlock", 10);
    store->commit();
    game::Preferences::discardInstance();
  }

  /// Loads the fixture at a stored level and runs its first frame (the Starts).
  void startLevel(testing_support::TestWorld& tw, int level, const std::string& fields = kLevelsMechanismFields,
                  bool cutsceneScript = true) {
    storeLevel(level);
    const auto error = testing_support::loadYaml(tw, levelScene(fields, cutsceneScript));
    // A load error ends this function before the frame is stepped, but ASSERT_FALSE does not stop
    // the calling test.
    ASSERT_FALSE(error) << error->text();
    tw.step();
  }

  engine::GameObject& object(testing_support::TestWorld& tw, const std::string& path) {
    // Tests also ask for objects that are switched off, such as InstPanel before its first line,
    // so the search has to reach inactive ones.
    engine::GameObject* found = tw.world.find(path, true);
    if (!found) {
      // The function returns a reference and cannot report null. A wrong path is recorded as a
      // non-fatal failure, and a new empty object is returned so that simple checks can go on.
      ADD_FAILURE() << "no object " << path;
      return tw.world.createObject("missing");
    }
    return *found;
  }
  // Looks at the Image's enabled flag, not at the object's active state. FillArea and
  // HandleSlideArea have no Image, so check those through object() and activeSelf().
  bool imageOn(testing_support::TestWorld& tw, const std::string& path) {
    return object(tw, path).getComponent<engine::ui::Image>()->enabled();
  }
  static std::size_t errorLines(const testing_support::TestWorld& tw) {
    std::size_t n = 0;
    // Lines of other levels add 0. The log belongs to the world passed in, so errors from another
    // world are not counted.
    for (const engine::LogLine& l : tw.log.lines()) n += l.level == engine::LogLevel::Error ? 1u : 0u;
    return n;
  }
  // Gives the text typed so far, which can be just the start of a message. It does not tell
  // whether the panel is visible, so check InstPanel as well.
  std::string line(testing_support::TestWorld& tw) {
    return object(tw, "/Canvas/InstPanel/RuntimeInst").getComponent<engine::ui::Text>()->text;
  }

  std::unique_ptr<engine::KeyValueStore> store;
  // Not owned: this is the store that was current before the test, kept only to be put back.
  engine::KeyValueStore* previous = nullptr;
};

}  // namespace levels_test
