/*
 * Runs short YAML scripts whose press actions name a scene object by path, and checks what the
 * pressed buttons did or why the press failed. A test builds its canvas first, installs the script
 * with run, then advances the world past the due times so the runner acts. Outcomes are read from
 * click counters, the input axis, the runner's state and the log.
 */
#include "engine/data/script_runner.h"
#include "engine/ui/hold_button.h"
#include "engine/ui/script_press.h"
#include "ui_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace ui_test {
namespace {

class ScriptedPressTest : public UiFixture {
 protected:
  // Installs the text under the name test.yaml, which the expected errors begin with. On a script
  // error it records a failure and returns null, so callers assert the result before using it.
  engine::ScriptRunner* run(const std::string& text) {
    if (auto error = engine::installScriptText(world(), text, "test.yaml")) {
      ADD_FAILURE() << error->text();
      return nullptr;
    }
    return world().get<engine::ScriptRunner>();
  }
};

TEST_F(ScriptedPressTest, APressActionTapsThroughThePointerPathAndASwitchedOffButtonStaysUnpressed) {
  GameObject& root = canvas("Canvas");
  ui::Button& next = buttonAt(root, "btn_Next", {640, 200});
  ui::Button& replay = buttonAt(root, "btn_Replay", {640, 400});
  // Only the image is off: the object stays active and laid out, so the press is carried out but
  // the pointer finds nothing to hit. The step therefore counts as done, not failed.
  replay.getComponent<ui::Image>()->setEnabled(false);
  auto nextClicks = countClicks(next);
  auto replayClicks = countClicks(replay);
  auto* runner = run("actions:\n"
                     "  - {at: 0.1, press: /Canvas/btn_Next}\n"
                     "  - {at: 0.2, press: /Canvas/btn_Replay}\n");
  ASSERT_TRUE(runner);
  w.advance(0.5);
  EXPECT_EQ(*nextClicks, 1);
  EXPECT_EQ(*replayClicks, 0);
  EXPECT_TRUE(runner->finished());
  EXPECT_FALSE(runner->failed());
}

TEST_F(ScriptedPressTest, AHeldPressDrivesAHoldButtonForItsTime) {
  GameObject& root = canvas("Canvas");
  GameObject& gas = imageAt(root, "GasBtn", {1100, 100}, {100, 100});
  auto* hold = gas.addComponent<ui::HoldButton>();
  hold->axisName = "Vertical";
  // Held from 0.5 to 1.5 s; the axis is read at 0.4, 0.9 and 1.6 s.
  auto* runner = run("actions:\n  - {at: 0.5, press: /Canvas/GasBtn, for: 1.0}\n");
  ASSERT_TRUE(runner);
  w.advance(0.4);
  EXPECT_EQ(w.world.input().axis("Vertical"), 0.0f);
  w.advance(0.5);
  EXPECT_EQ(w.world.input().axis("Vertical"), 1.0f);
  w.advance(0.7);
  EXPECT_EQ(w.world.input().axis("Vertical"), 0.0f);
}

// A press that finds nothing on screen fails its step, naming the line and what hid the object;
// a switched-off button (above) is pressed like a finger would and simply does nothing.
TEST_F(ScriptedPressTest, APressOfAnObjectNotOnScreenFailsTheRunNamingTheLine) {
  GameObject& root = canvas("Canvas");
  GameObject& panel = rect(root, "pnPause", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  buttonAt(panel, "btn_resume", {640, 360});
  buttonAt(root, "btnPause", {100, 100});
  GameObject& hud = canvas("Hud");
  buttonAt(hud, "btnShown", {100, 100});
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* path;
    const char* error;
  };
  // The cases run in order on one scene and their changes add up, so none may need something an
  // earlier one switched off. Their error texts differ, so a line logged by an earlier case can't
  // satisfy a later check.
  const std::vector<Case> cases = {
      {"a typo", [] {}, "/Canvas/btnPuase", "test.yaml:2: press /Canvas/btnPuase: no such object, nothing pressed"},
      {"the button switched off",
       [&] { world().find("/Canvas/btnPause")->setActive(false); },
       "/Canvas/btnPause", "test.yaml:2: press /Canvas/btnPause: inactive, nothing pressed"},
      {"its panel switched off",
       [&] { panel.setActive(false); },
       "/Canvas/pnPause/btn_resume",
       "test.yaml:2: press /Canvas/pnPause/btn_resume: inactive (/Canvas/pnPause is switched off), nothing pressed"},
      {"its canvas not shown",
       [&] { hud.getComponent<ui::Canvas>()->setEnabled(false); },
       "/Hud/btnShown", "test.yaml:2: press /Hud/btnShown: not on a shown canvas, nothing pressed"},
  };
  for (const Case& c : cases) {
    c.arrange();
    auto* runner = run(std::string("actions:\n  - {at: 0.1, press: ") + c.path + "}\n");
    ASSERT_TRUE(runner) << c.what;
    w.advance(0.2);
    EXPECT_TRUE(runner->failed()) << c.what;
    EXPECT_TRUE(w.log.contains(c.error)) << c.what;
  }

  std::vector<engine::ScriptRunner::Step> steps;
  // Refused at parsing, before anything runs: a path with no leading slash, and a negative hold
  // time.
  EXPECT_TRUE(engine::ScriptRunner::parse("actions:\n  - {at: 0, press: btnPause}\n", "x.yaml", steps));
  EXPECT_TRUE(engine::ScriptRunner::parse("actions:\n  - {at: 0, press: /A, for: -1}\n", "x.yaml", steps));
}

}  // namespace
}  // namespace ui_test
