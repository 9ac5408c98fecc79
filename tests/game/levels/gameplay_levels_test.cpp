// The real "GamePlay" scene at each stored level: what the level setup switched on, the HUD's
// followers (icons, rope buttons) and the briefing holding the game.
#include "engine/core/world.h"
#include "engine/physics/car_controller.h"
#include "engine/render/orbit_camera_rig.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/script_press.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/render/ui_draw_list.h"
#include "game/flow/fader.h"
#include "game/flow/game_manager.h"
#include "game/cameras/guide_edge_marker.h"
#include "game/cameras/lookat_targ.h"
#include "game/flow/preferences.h"
#include "game/levels/levels_mechanism.h"
#include "game/levels/mission_ui.h"
#include "game/tasks/parking.h"
#include "game/tasks/task_line.h"
#include "tests/support/sandbox.h"

namespace {

// Runs the real scene against a private store. The member initialiser creates that store before
// the constructor body makes it current.
class GamePlayLevels : public ::testing::Test {
 protected:
  GamePlayLevels() { previous = engine::KeyValueStore::setCurrent(store.get()); }
  ~GamePlayLevels() override {
    game::Preferences::discardInstance();
    engine::KeyValueStore::setCurrent(previous);
  }
  // The level has to be stored and the cached Preferences dropped before the scene loads, or the
  // setup could start at the previous row's level. An unlock of 10 covers every level used here.
  // The two frames leave time for the followers to copy the state of their controls. ASSERT_TRUE
  // leaves only this function, so after a failed load the calling test still goes on.
  void play(testing_support::Sandbox& s, int level) {
    store->setInt("level", level);
    store->setInt("levelUnlock", 10);
    store->commit();
    game::Preferences::discardInstance();
    ASSERT_TRUE(s.load("GamePlay"));
    s.step(2);
  }
  // Reads the enabled flag of the Graphic, not whether its object is active. The path must name an
  // object that has a Graphic, because the result is dereferenced.
  static bool on(testing_support::Sandbox& s, const std::string& path) {
    return s.object(path).getComponent<engine::ui::Graphic>()->enabled();
  }

  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::inMemory();
  engine::KeyValueStore* previous = nullptr;
};

const std::string kHud = "/Canvas/pnGamePlay/";

// The sandbox drawing its canvases into a list, at 1280x720.
struct DrawnUi {
  explicit DrawnUi(testing_support::Sandbox& s) : ui(s.world.addSystem<engine::ui::UiSystem>(s.world)) {
    list.screenSize = {1280.0f, 720.0f};
    s.world.provide(list);
    ui.setScreenSize({1280.0f, 720.0f});
  }
  /// Where the last text reading `text` is in the draw order, or -1.
  int textAt(const std::string& text) const {
    int at = -1;
    for (std::size_t i = 0; i < list.items().size(); ++i) {
      const auto* t = std::get_if<engine::UiText>(&list.items()[i]);
      if (t && t->text == text) at = static_cast<int>(i);
    }
    return at;
  }
  engine::UiDrawList list;
  engine::ui::UiSystem& ui;
};

TEST_F(GamePlayLevels, EachLevelShowsItsCameraMachineAndPanel) {
  struct Row {
    int level;
    const char* camera;
    const char* anchor;  // nullptr: none
    const char* arrow;   // nullptr: none
    bool steer, reverse, ship;
  };
  // For example, level 3 expects the gas button alone: its row has steer, reverse and ship all
  // false, and gas follows from not being a ship level.
  const Row rows[] = {
      {2, "/VehicleCam", "/Levels/Level2/Roler", nullptr, true, true, false},
      {3, "/VehicleCam", "/Levels/Level3/RoadCreator", nullptr, false, false, false},
      {4, "/VehicleCam", "/MobileCrane", "/Levels/Level4/L4Parking", true, true, false},
      {5, "/ShipCam", nullptr, nullptr, false, false, true},
      {7, "/VehicleCam", "/MobileCrane", "/Levels/Level7/L7Parking", true, true, false},
      {10, "/VehicleCam", "/Levels/Level10/L10RoadCreator", nullptr, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "level " << row.level);
    // A new sandbox for each row keeps anything switched on by one level out of the next.
    testing_support::Sandbox s;
    play(s, row.level);
    EXPECT_TRUE(s.object(row.camera).activeInHierarchy());
    EXPECT_EQ(s.object("/VehicleCam").activeSelf(), std::string(row.camera) == "/VehicleCam");
    EXPECT_EQ(s.object("/ShipCam").activeSelf(), std::string(row.camera) == "/ShipCam");
    EXPECT_FALSE(s.object("/Cutscene").activeSelf());
    // The rig is read even at level 5, where its camera is inactive, and must then have no anchor
    // at all.
    engine::Transform* anchor = s.object("/VehicleCam").getComponent<engine::OrbitCameraRig>()->getAnchor();
    EXPECT_EQ(anchor, row.anchor ? &s.object(row.anchor).transform() : nullptr);
    engine::Transform* target = s.object("/MobileCrane/Pointer").getComponent<game::LookatTarg>()->Target.get();
    EXPECT_EQ(target, row.arrow ? &s.object(row.arrow).transform() : nullptr);
    // A control and its icon come on together.
    const bool vehicle = !row.ship;
    for (const char* button : {"GasBtn", "RevBtn", "LeftBtn", "RightBtn"}) {
      // Gas depends on the level having a vehicle, reverse has its own column, and the left and
      // right buttons share the steer column.
      const bool expected = std::string(button) == "GasBtn" ? vehicle
                            : std::string(button) == "RevBtn" ? row.reverse
                                                               : row.steer;
      EXPECT_EQ(on(s, kHud + "VehicleControls/" + button), expected) << button;
      EXPECT_EQ(on(s, kHud + "VehicleControls/" + button + "/Icon"), expected) << button;
    }
    EXPECT_EQ(on(s, kHud + "ShipControls/SliderBG"), row.ship);
    EXPECT_EQ(s.object(kHud + "ShipControls/SliderBG/FillArea").activeSelf(), row.ship);
    EXPECT_EQ(on(s, kHud + "ShipControls/ShipLeft/Icon"), row.ship);
    // The crane group starts switched off at every level listed, including 4 and 7, where the
    // camera is anchored to the crane truck.
    for (const char* crane : {"CraneJoyBG", "ArmImg", "RopeUp", "RopeDown", "RopeUp/Label"}) {
      EXPECT_FALSE(on(s, kHud + "CraneControls/" + crane)) << crane;
    }
    // The truck accepts control at levels 4 to 8, so it is true for rows 4, 5 and 7. That includes
    // level 5, although the ship camera is the one shown.
    EXPECT_EQ(s.object("/MobileCrane").getComponent<engine::CarController>()->canControl,
              row.level >= 4 && row.level <= 8);
    EXPECT_EQ(s.world.timeScale(), 0.0f) << "the briefing holds the game";
    EXPECT_TRUE(s.object("/Canvas/panelMission").activeSelf());
    EXPECT_FALSE(s.object("/Canvas/panelMission/txtMission").getComponent<engine::ui::Text>()->text.empty());
  }
}

TEST_F(GamePlayLevels, TheRopeButtonsComeAndGoWithTheCraneGroup) {
  testing_support::Sandbox s;
  play(s, 4);
  // The instance is fetched after play(), once the scene that holds it has been loaded.
  game::LevelsMechanism* setup = game::LevelsMechanism::Instance();
  ASSERT_NE(setup, nullptr);
  // Level 4 starts with the vehicle controls on and the crane group off, so these two calls swap
  // the groups.
  setup->DisableVehicleControls();
  setup->EnableCraneControls();
  // The icons, labels and rope buttons follow other controls, so a frame has to pass before their
  // state is checked.
  s.step();
  for (const char* part : {"CraneJoyBG", "CraneArmInc", "RopeUp", "RopeDown", "RopeUp/Label", "JoyLabel", "HookHeight"}) {
    EXPECT_TRUE(on(s, kHud + "CraneControls/" + part)) << part;
  }
  EXPECT_FALSE(on(s, kHud + "VehicleControls/GasBtn/Icon"));
  // The same parts must go off again, which shows that the followers track the group both ways and
  // do not just switch on once.
  setup->DisableCraneControls();
  s.step();
  for (const char* part : {"RopeUp", "RopeDown", "RopeDown/Label", "JoyLabel"}) {
    EXPECT_FALSE(on(s, kHud + "CraneControls/" + part)) << part;
  }
}

TEST_F(GamePlayLevels, TheCraneTruckDrivesWithTheRoadAheadInView) {
  // The boom's head, the hook and the guide arrow stay under the chase camera's line of sight to
  // the road 25 m and more ahead of the truck (nearer, the truck itself is in the way).
  for (int level : {4, 7}) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    testing_support::Sandbox s;
    play(s, level);
    s.object("/GameManager").getComponent<game::MissionUI>()->btnCloseBriefing();
    s.advance(1.0);
    const engine::Transform& truck = s.object("/MobileCrane").transform();
    const engine::Vec3 eye = s.object("/VehicleCam").transform().position();
    const std::string crane = "/MobileCrane/CraneMount/CraneSuperstructure/";
    for (const std::string& part : {crane + "Superstructure/Boom/Section1/Section2/BoomTip", crane + "Hook",
                                    std::string("/MobileCrane/Pointer/Head")}) {
      const engine::Vec3 p = s.position(part);
      for (float ahead : {25.0f, 50.0f}) {
        const engine::Vec3 road = truck.position() + truck.forward() * ahead;
        // Height of the sight line from the eye to that road point, where it passes over the part.
        const float along = glm::dot(p - eye, road - eye) / glm::dot(road - eye, road - eye);
        if (along <= 0.0f || along >= 1.0f) continue;
        const float sightY = eye.y + (road.y - eye.y) * along;
        EXPECT_LT(p.y, sightY) << part << " hides the road " << ahead << " m ahead";
      }
    }
  }
}

// A panel the player must read comes up while the screen is dark (pausing during a task's fade
// stops the fade where it is; the river's fade is still on when the game is lost): the panel
// is drawn over the fader, never under it.
TEST_F(GamePlayLevels, PanelsShowInFullOverAFadedScreen) {
  struct Case {
    const char* title;
    void (*act)(game::GameManager&);
  };
  const Case cases[] = {{"PAUSED", [](game::GameManager& m) { m.btn_pause(); }},
                        {"GAME OVER", [](game::GameManager& m) { m.GameOver(); }},
                        {"LEVEL COMPLETE", [](game::GameManager& m) { m.LevelComplete(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    testing_support::Sandbox s;
    DrawnUi drawn(s);
    play(s, 4);
    s.object("/GameManager").getComponent<game::MissionUI>()->btnCloseBriefing();
    game::Fader::Instance()->FadeMe(4.0f);
    s.advance(3.0);  // the screen is dark
    c.act(*game::GameManager::Instance());
    s.advance(0.5);
    const int title = drawn.textAt(c.title);
    ASSERT_GE(title, 0) << "the panel is not drawn";
    for (std::size_t i = static_cast<std::size_t>(title) + 1; i < drawn.list.items().size(); ++i) {
      const auto* quad = std::get_if<engine::UiQuad>(&drawn.list.items()[i]);
      if (!quad || quad->texture || quad->rect.w < 1200.0f || quad->rect.h < 700.0f) continue;
      EXPECT_LT(quad->color.a, 0.05f) << "a dark screen is drawn over the panel";
    }
  }
}

// The buttons of a level's own HUD (and the ship's camera button) lie under the pause and end
// panels, as the main HUD's do: a paused player sees none of them over the panel.
TEST_F(GamePlayLevels, TheLevelsOwnButtonsLieUnderThePanels) {
  struct Level {
    int number;
    std::vector<std::string> shown;  // switched on as the level's tasks do
    std::vector<std::string> labels;
  };
  const Level levels[] = {{5, {"/Levels/Level5/Hud/SandBtn"}, {"Throw sand", "CAM"}},
                          {9, {"/Levels/Level9/Hud/MixtureBtn", "/Levels/Level9/Hud/FillCube"}, {"Mixture", "Next block"}}};
  const std::pair<const char*, void (*)(game::GameManager&)> panels[] = {
      {"PAUSED", [](game::GameManager& m) { m.btn_pause(); }},
      {"LEVEL COMPLETE", [](game::GameManager& m) { m.LevelComplete(); }}};
  for (const Level& level : levels) {
    for (const auto& [title, act] : panels) {
      SCOPED_TRACE(testing::Message() << "level " << level.number << ", " << title);
      testing_support::Sandbox s;
      DrawnUi drawn(s);
      play(s, level.number);
      s.object("/GameManager").getComponent<game::MissionUI>()->btnCloseBriefing();
      for (const std::string& button : level.shown) s.object(button).setActive(true);
      act(*game::GameManager::Instance());
      s.advance(0.5);
      const int panel = drawn.textAt(title);
      ASSERT_GE(panel, 0) << "the panel is not drawn";
      for (const std::string& label : level.labels) {
        const int at = drawn.textAt(label);
        EXPECT_GE(at, 0) << label << " is not drawn at all";
        EXPECT_LT(at, panel) << label << " is drawn over the panel";
      }
    }
  }
}

// Once the ship has parked, the sand button lies where the throttle slider was: a press on it
// throws sand.
TEST_F(GamePlayLevels, TheParkedShipsSandButtonTakesThePress) {
  testing_support::Sandbox s;
  DrawnUi drawn(s);
  play(s, 5);
  s.object("/GameManager").getComponent<game::MissionUI>()->btnCloseBriefing();
  s.object("/Levels/Level5/Ship").transform().setPosition(s.position("/Levels/Level5/L5Parking"));
  s.advance(game::Parking::kNextTaskDelay + 2.5);  // parked, handed over, the fade gone
  ASSERT_NE(s.object("/Levels/Level5/L5Parking").getComponent<game::Parking>()->vehicle(), nullptr);
  ASSERT_TRUE(engine::ui::pressAt(s.world, "/Levels/Level5/Hud/SandBtn"));
  s.step(2);
  EXPECT_TRUE(s.object("/Levels/Level5/SandParticles").activeSelf()) << "the press did not reach Throw sand";
  EXPECT_FALSE(on(s, kHud + "ShipControls/SliderBG"));
}

// The ship turned away from its bay: the guide's sign at the screen's edge says where the bay
// lies, clear of the throttle slider under the right thumb.
TEST_F(GamePlayLevels, TheGuidesEdgeSignKeepsOffTheShipsThrottle) {
  int shownAt = 0;
  for (const float yaw : {-90.0f, 90.0f, 180.0f}) {
    SCOPED_TRACE(testing::Message() << "ship turned " << yaw);
    testing_support::Sandbox s;
    auto& ui = s.world.addSystem<engine::ui::UiSystem>(s.world);
    ui.setScreenSize({1280, 720});
    play(s, 5);
    s.object("/GameManager").getComponent<game::MissionUI>()->btnCloseBriefing();
    engine::Transform& ship = s.object("/Levels/Level5/Ship").transform();
    ship.setEulerAngles(ship.eulerAngles() + engine::Vec3(0.0f, yaw, 0.0f));
    s.advance(1.5);  // the ship's camera has swung round behind it
    const auto* sign = s.object(kHud + "GuideEdge").getComponent<game::GuideEdgeMarker>();
    if (!sign->showing()) continue;
    ++shownAt;
    const auto signRect = ui.screenRect(s.object(kHud + "GuideEdge"));
    const auto slider = ui.screenRect(s.object(kHud + "ShipControls/SliderBG"));
    ASSERT_TRUE(signRect && slider);
    const bool apart = signRect->max().x <= slider->min.x || slider->max().x <= signRect->min.x ||
                       signRect->max().y <= slider->min.y || slider->max().y <= signRect->min.y;
    EXPECT_TRUE(apart) << "\"" << sign->reading() << "\" lies on the throttle";
  }
  EXPECT_GT(shownAt, 0) << "the bay never left the view";
}

// After the last level there is no Next Level button: the panel says the city is finished in
// its place, and the remaining buttons close up under that line, centred on the screen.
TEST_F(GamePlayLevels, TheLastLevelsPanelSaysTheCityIsRebuilt) {
  for (const int level : {9, 10}) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    const bool last = level == 10;
    testing_support::Sandbox s;
    DrawnUi drawn(s);
    play(s, level);
    s.object("/GameManager").getComponent<game::MissionUI>()->btnCloseBriefing();
    game::GameManager::Instance()->LevelComplete();
    s.advance(0.5);
    const std::string panel = "/Canvas/pnLevelComplete/";
    EXPECT_EQ(s.object(panel + "btn_Next").activeSelf(), !last);
    EXPECT_EQ(drawn.textAt("The city is rebuilt!") >= 0, last);
    const auto above = drawn.ui.screenRect(s.object(panel + (last ? "Finished" : "btn_Next")));
    const auto replay = drawn.ui.screenRect(s.object(panel + "btn_Replay"));
    const auto menu = drawn.ui.screenRect(s.object(panel + "btn_MainMenu"));
    ASSERT_TRUE(above && replay && menu);
    const float gap = above->min.y - replay->max().y;
    EXPECT_GT(gap, 0.0f) << "the buttons lie on the line above them";
    EXPECT_LT(gap, 30.0f) << "an empty gap above the buttons";
    EXPECT_FLOAT_EQ(replay->min.y, menu->min.y);
    EXPECT_NEAR((replay->min.x + menu->max().x) / 2.0f, 640.0f, 1.0f) << "the row is off centre";
  }
}

// Behind the briefing, the timer already reads the level's own limit (not the HUD's placeholder).
TEST_F(GamePlayLevels, TheBriefingShowsTheLevelsOwnTime) {
  for (const auto& [level, time] : {std::pair{2, "5:00"}, std::pair{4, "7:00"}, std::pair{5, "3:00"}, std::pair{10, "2:30"}}) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    testing_support::Sandbox s;
    play(s, level);
    EXPECT_TRUE(s.object("/Canvas/panelMission").activeInHierarchy());
    EXPECT_EQ(s.object("/Canvas/pnGamePlay/Timer").transform().child(0)->gameObject().getComponent<engine::ui::Text>()->text, time);
  }
}

// Every level opens with its task line under the timer, counting pieces that exist and carry a
// task component, so a level that renames or drops a piece fails here, not on the screen.
TEST_F(GamePlayLevels, EachLevelShowsItsTaskLineFromTheStart) {
  const char* first[] = {"Fill the cracks  0/9", "Roll the patches flat  0/10", "Pave through the gates  0/4",
                         "Park in the bay", "Park in the bay", "Park in the bay", "Park in the bay",
                         "Park in the bay", "Park in the bay", "Pave through the gates  0/3"};
  for (int level = 1; level <= 10; ++level) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    testing_support::Sandbox s;
    play(s, level);
    auto* line = s.world.findObjectOfType<game::TaskLine>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(s.world.findObjectsOfType<game::TaskLine>().size(), 1u) << "only the played level's";
    for (const game::TaskStage& stage : line->stages) {
      ASSERT_FALSE(stage.parts.empty()) << stage.text;
      for (const auto& part : stage.parts) {
        ASSERT_TRUE(part) << stage.text;
        EXPECT_TRUE(game::taskCountOf(*part)) << part->path();
      }
    }
    EXPECT_TRUE(s.object(kHud + "TaskLine").activeSelf());
    EXPECT_EQ(s.object(kHud + "TaskLine/Text").getComponent<engine::ui::Text>()->text, first[level - 1]);
    EXPECT_NE(line->progressSummary(), "");
  }
}

// Level 9's task buttons stay up while the truck drives on to the second block: none of them
// may lie on a driving control, or a thumb on the gas pedal presses Mixture instead.
// The truck drives on to the second block with the task buttons shown, and the next
// instruction is typed while they are: neither covers a driving control or the typed line.
TEST_F(GamePlayLevels, LevelNinesTaskButtonsLeaveTheDrivingControlsAndTheInstructionFree) {
  for (const engine::Vec2 screen : {engine::Vec2{1280, 720}, engine::Vec2{1920, 1080}, engine::Vec2{2400, 1080}}) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    testing_support::Sandbox s;
    auto& ui = s.world.addSystem<engine::ui::UiSystem>(s.world);
    ui.setScreenSize(screen);
    play(s, 9);
    for (const char* button : {"/Levels/Level9/Hud/MixtureBtn", "/Levels/Level9/Hud/FillCube"}) s.object(button).setActive(true);
    s.object("/Canvas/InstPanel").setActive(true);
    s.step();
    for (const char* button : {"/Levels/Level9/Hud/MixtureBtn", "/Levels/Level9/Hud/FillCube"}) {
      const auto task = ui.screenRect(s.object(button));
      ASSERT_TRUE(task.has_value()) << button;
      for (const std::string& other : {kHud + "VehicleControls/GasBtn", kHud + "VehicleControls/RevBtn",
                                      kHud + "VehicleControls/LeftBtn", kHud + "VehicleControls/RightBtn",
                                      std::string("/Canvas/InstPanel")}) {
        const auto rect = ui.screenRect(s.object(other));
        ASSERT_TRUE(rect.has_value()) << other;
        const bool apart = task->max().x <= rect->min.x || rect->max().x <= task->min.x ||
                           task->max().y <= rect->min.y || rect->max().y <= task->min.y;
        EXPECT_TRUE(apart) << button << " lies on " << other;
      }
    }
  }
}

}  // namespace
