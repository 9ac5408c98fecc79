/*
 * Runs small YAML scripts whose timed press actions go through the same pointer handling as
 * fingers. Each test builds its widgets, installs the script with run(), advances the world's time
 * past the actions, and then checks clicks, axes and the runner's state.
 */
#include "engine/data/script_runner.h"
#include "engine/ui/hold_button.h"
#include "engine/ui/script_press.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

class ScriptedPressTest : public UiFixture {
 protected:
  // A script that does not install is recorded as a test failure and gives null, so callers assert
  // the pointer before using it.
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
  // The image is off but the object stays active, so the path still resolves: the press has no
  // effect and the runner does not count it as a failure.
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
  // The press lasts from 0.5 to 1.5 seconds. The checks fall at 0.4, 0.9 and 1.6: before, during
  // and after it.
  auto* runner = run("actions:\n  - {at: 0.5, press: /Canvas/GasBtn, for: 1.0}\n");
  ASSERT_TRUE(runner);
  w.advance(0.4);
  EXPECT_EQ(w.world.input().axis("Vertical"), 0.0f);
  w.advance(0.5);
  EXPECT_EQ(w.world.input().axis("Vertical"), 1.0f);
  w.advance(0.7);
  EXPECT_EQ(w.world.input().axis("Vertical"), 0.0f);
}

TEST_F(ScriptedPressTest, ATypoFailsTheRunButAHiddenButtonIsJustNotPressed) {
  GameObject& root = canvas("Canvas");
  ui::Button& b = buttonAt(root, "btnPause", {100, 100});
  b.gameObject().setActive(false);
  auto* runner = run("actions:\n  - {at: 0.1, press: /Canvas/btnPause}\n");
  ASSERT_TRUE(runner);
  w.advance(0.3);
  EXPECT_FALSE(runner->failed());
  EXPECT_TRUE(w.log.contains("press /Canvas/btnPause: no such active object, nothing pressed"));

  // This path matches no object, active or not, which fails the run, whereas the inactive button
  // above merely logged a line.
  auto* typo = run("actions:\n  - {at: 0.0, press: /Canvas/btnPuase}\n");
  ASSERT_TRUE(typo);
  w.advance(0.1);
  EXPECT_TRUE(typo->failed());

  std::vector<engine::ScriptRunner::Step> steps;
  // A true result is an error, as in run(): first for a path without its leading slash, then for a
  // negative duration.
  EXPECT_TRUE(engine::ScriptRunner::parse("actions:\n  - {at: 0, press: btnPause}\n", "x.yaml", steps));
  EXPECT_TRUE(engine::ScriptRunner::parse("actions:\n  - {at: 0, press: /A, for: -1}\n", "x.yaml", steps));
}

}  // namespace
}  // namespace ui_test
