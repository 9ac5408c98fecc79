// The guide arrow follows a level's targets in order as the tasks switch them off, and each
// step that has a line types it once when it becomes the current one.

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/cameras/lookat_targ.h"
#include "game/levels/mission_guide.h"
#include "tests/game/levels/levels_fixture.h"

namespace levels_test {
namespace {

const char* const kGuideObjects = R"(  - name: Guide
    components:
      - type: MissionGuide
        fields:
          steps:
            - {target: /Bay, text: "Drive into the bay"}
            - {target: /Load, marker: /Load/Marker, text: "Lift the pillar"}
            - {target: /Slot}
  - name: Bay
    components:
      - type: BoxCollider
        fields: {isTrigger: true}
    children: [{name: Marker}]
  - name: Load
    components: [{type: BoxCollider}]
    children: [{name: Marker}]
  - name: Slot
    active: false
    components:
      - type: BoxCollider
        fields: {isTrigger: true}
)";

class MissionGuideTest : public LevelsTest {
 protected:
  void start(testing_support::TestWorld& tw) {
    storeLevel(2);  // a level whose row leaves the arrow alone
    const auto error = testing_support::loadYaml(tw, levelScene() + kGuideObjects);
    ASSERT_FALSE(error) << error->text();
    tw.step();
  }
  std::string aim(testing_support::TestWorld& tw) {
    const auto& target = object(tw, "/Pointer").getComponent<game::LookatTarg>()->Target;
    return target ? target->gameObject().name() : std::string("(none)");
  }
  int current(testing_support::TestWorld& tw) {
    return object(tw, "/Guide").getComponent<game::MissionGuide>()->currentStep();
  }
};

TEST_F(MissionGuideTest, ArrowMovesOnAsEachTargetIsDone) {
  testing_support::TestWorld tw;
  start(tw);
  struct Case {
    const char* done;  // what the task did before the frame
    const char* aim;
    int step;
  };
  const Case cases[] = {
      {"level start", "Bay", 0},
      {"bay trigger off", "Load", 1},
      {"load marker hidden (hooked)", "Load", -1},  // nothing waits: the arrow keeps its aim
      {"slot armed", "Slot", 2},
      {"slot trigger off", "Slot", -1},
  };
  for (const Case& c : cases) {
    const std::string done = c.done;
    if (done == "bay trigger off") object(tw, "/Bay").getComponent<engine::BoxCollider>()->setEnabled(false);
    if (done == "load marker hidden (hooked)") object(tw, "/Load/Marker").setActive(false);
    if (done == "slot armed") object(tw, "/Slot").setActive(true);
    if (done == "slot trigger off") object(tw, "/Slot").getComponent<engine::BoxCollider>()->setEnabled(false);
    tw.step();
    EXPECT_EQ(aim(tw), c.aim) << c.done;
    EXPECT_EQ(current(tw), c.step) << c.done;
  }
}

TEST_F(MissionGuideTest, EachStepTypesItsLineOnceWhenItBecomesCurrent) {
  testing_support::TestWorld tw;
  start(tw);
  tw.advance(1.0);
  EXPECT_EQ(line(tw), "Drive into the bay");
  object(tw, "/Bay").getComponent<engine::BoxCollider>()->setEnabled(false);
  tw.advance(5.0);  // typed, held, hidden
  EXPECT_FALSE(object(tw, "/Canvas/InstPanel").activeSelf());
  EXPECT_EQ(line(tw), "Lift the pillar");
  tw.advance(5.0);  // the same step stays current: no second line
  EXPECT_FALSE(object(tw, "/Canvas/InstPanel").activeSelf());
  EXPECT_EQ(errorLines(tw), 0u);
}

}  // namespace
}  // namespace levels_test
