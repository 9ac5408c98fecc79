// Level 1's cutscene: the flight, the effects at their steps, the five lines, and one
// hand-over 20 s after the first camera move (its instruction held in full), standing still
// while the game is held.
#include "tests/game/levels/levels_fixture.h"

#include "engine/core/world.h"
#include "game/levels/level1_cutscene.h"

#include <glm/glm.hpp>

#include <set>

namespace levels_test {
namespace {

const std::vector<std::string> kLines = {"Enemies have attack on our city",
                                         "Due to this there is a massive distruction held",
                                         "This bridge is completely demolished", "This bridge also affected in war",
                                         "It's time to reconstruct these bridges", "Drop the coal on cracks"};

class Level1CutSceneTest : public LevelsTest {
 protected:
  void SetUp() override {
    storeLevel(1);
    const auto error = testing_support::loadYaml(w, levelScene());
    ASSERT_FALSE(error) << error->text();
    w.world.setTimeScale(0.0f);  // the briefing holds the game from the first frame
    w.step();
    cutscene = w.world.find("/Cutscene")->getComponent<game::Level1CutScene>();
  }
  /// Runs to `t` seconds after the briefing closed, noting every line seen whole.
  void runTo(double t) {
    while (w.world.time().time + 1e-9 < t) {
      w.step();
      const std::string shown = line(w);
      for (const std::string& l : kLines) {
        if (shown == l && object(w, "/Canvas/InstPanel").activeSelf()) seen.insert(l);
      }
    }
  }
  bool shown(const char* path) { return object(w, path).activeSelf(); }
  engine::Vec3 cameraAt() { return object(w, "/Cutscene/CutsceneCamera").transform().localPosition(); }
  engine::Vec3 station(int k) {
    return object(w, "/Cutscene/Station" + std::to_string(k)).transform().localPosition();
  }

  testing_support::TestWorld w;
  game::Level1CutScene* cutscene = nullptr;
  std::set<std::string> seen;
};

TEST_F(Level1CutSceneTest, TheScriptRunsOnItsTimelineAndHandsOverOnce) {
  ASSERT_TRUE(shown("/Cutscene"));
  const engine::Vec3 startAt = cameraAt();
  w.advance(10.0);
  EXPECT_EQ(cameraAt(), startAt) << "held at time scale 0";
  EXPECT_FALSE(shown("/Canvas/InstPanel"));

  const double t0 = w.world.time().time;  // game time does not pass while held
  w.world.setTimeScale(1.0f);
  runTo(t0 + 0.5);
  EXPECT_FALSE(shown("/Cutscene/Heli1Missile"));
  runTo(t0 + 1.05);  // the first move has ended: step 0
  EXPECT_LT(glm::length(cameraAt() - station(0)), 1e-3f);
  EXPECT_TRUE(shown("/Cutscene/Heli1Missile"));
  EXPECT_TRUE(shown("/Canvas/InstPanel"));
  EXPECT_FALSE(shown("/Cutscene/AntiAircraftMissile"));
  runTo(t0 + 3.05);
  EXPECT_TRUE(shown("/Cutscene/AntiAircraftMissile"));
  runTo(t0 + 5.95);
  EXPECT_FALSE(shown("/Cutscene/Heli2Missile"));
  runTo(t0 + 6.05);
  EXPECT_TRUE(shown("/Cutscene/Heli2Missile")) << "when the camera reaches station 1";
  EXPECT_LT(glm::length(cameraAt() - station(1)), 1e-3f);
  runTo(t0 + 11.05);
  EXPECT_LT(glm::length(cameraAt() - station(2)), 1e-3f);
  runTo(t0 + 16.05);
  EXPECT_LT(glm::length(cameraAt() - station(3)), 1e-3f);
  EXPECT_NEAR(object(w, "/Cutscene/CutsceneCamera").transform().localEulerAngles().y, 200.0f, 1e-2f);

  runTo(t0 + 20.95);
  EXPECT_FALSE(cutscene->finished());
  EXPECT_FALSE(shown("/Play"));
  runTo(t0 + 21.05);  // 20 s after the first move ended
  EXPECT_TRUE(cutscene->finished());
  EXPECT_TRUE(shown("/Play"));
  EXPECT_FALSE(shown("/Cutscene"));
  EXPECT_TRUE(shown("/VehicleCam"));
  // The last story line is still held when the first instruction comes: the instruction takes
  // the line over and keeps it for its own hold (typed by about 22.1 s, hidden at about 24.1 s).
  runTo(t0 + 23.95);
  EXPECT_TRUE(shown("/Canvas/InstPanel"));
  EXPECT_EQ(line(w), "Drop the coal on cracks");
  runTo(t0 + 24.2);
  EXPECT_FALSE(shown("/Canvas/InstPanel"));

  object(w, "/VehicleCam").setActive(false);
  runTo(t0 + 50.0);
  EXPECT_FALSE(shown("/VehicleCam")) << "nothing of the script runs again";
  EXPECT_EQ(seen, std::set<std::string>(kLines.begin(), kLines.end())) << "every line typed out whole";
}

}  // namespace
}  // namespace levels_test
