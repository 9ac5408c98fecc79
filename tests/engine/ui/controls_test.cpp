/*
 * Drives buttons, sliders and joysticks with simulated fingers and checks what reaches the game.
 * Buttons call methods on a recorder by name, sliders report to listeners and move their fill and
 * handle, and joysticks feed named input axes. Controls are built in code, touched at canvas
 * positions, and mostly read after a step, since a queued touch or a changed field shows its
 * effect there.
 */
#include "engine/ui/joystick.h"
#include "engine/ui/slider.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using ControlsTest = UiFixture;

TEST_F(ControlsTest, ButtonBindingsCallRegisteredMethodsWithTheirArguments) {
  GameObject& managers = world().createObject("Managers");
  auto* rec = managers.addComponent<Recorder>();
  GameObject& root = canvas("Canvas");
  struct Case {
    const char* method;
    ui::UiCall call;
    const char* expected;
  };
  // The arguments after the method name are an int, a float and a string in that order, so a later
  // one needs the earlier ones filled in. The recorder's method decides which of them it uses.
  ui::UiCall none{managers, "Recorder", "hit"};
  ui::UiCall level{managers, "Recorder", "level", 4};
  ui::UiCall speed{managers, "Recorder", "speed", 0, 0.5f};
  ui::UiCall say{managers, "Recorder", "say", 0, 0.0f, "Baat theak"};
  const Case cases[] = {{"hit", none, "hit"},
                        {"level", level, "level 4"},
                        {"speed", speed, "speed 0.500000"},
                        {"say", say, "say Baat theak"}};
  // The buttons stand 200 apart, at 100, 300, 500 and 700, so that each tap meets only its own.
  float x = 100.0f;
  for (const Case& c : cases) {
    ui::Button& b = buttonAt(root, c.method, {x, 100});
    b.onClick = c.call;
    // The recorder is shared by all cases; clearing it leaves just the call of this tap.
    rec->calls.clear();
    tap({x, 100});
    EXPECT_EQ(rec->calls, std::vector<std::string>{c.expected}) << c.method;
    x += 200.0f;
  }
}

TEST_F(ControlsTest, ABrokenBindingIsLoggedAndSkipped) {
  GameObject& managers = world().createObject("Managers");
  managers.addComponent<Recorder>();
  GameObject& root = canvas("Canvas");
  ui::Button& b = buttonAt(root, "btnPlay", {100, 100});
  auto clicks = countClicks(b);

  // Target and type are right and only the method is wrong, so the message must name the method.
  b.onClick = ui::UiCall{managers, "Recorder", "noSuchMethod"};
  tap({100, 100});
  EXPECT_TRUE(w.log.contains("button /Canvas/btnPlay: no Recorder with a method \"noSuchMethod\" on /Managers"));
  EXPECT_EQ(*clicks, 1);  // listeners still run

  // Binds a method that exists before the target goes away, so the next message can only come from
  // the missing object.
  b.onClick = ui::UiCall{managers, "Recorder", "hit"};
  world().destroy(managers);
  w.step();
  tap({100, 100});
  EXPECT_TRUE(w.log.contains("button /Canvas/btnPlay: the object for Recorder.hit is missing"));
}

TEST_F(ControlsTest, ButtonCopiesKeepTheirBindingPointingAtTheCopiedTarget) {
  GameObject& root = canvas("Canvas");
  GameObject& panel = rect(root, "Panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* rec = panel.addComponent<Recorder>();
  ui::Button& b = buttonAt(panel, "btn", {100, 100});
  // The target is the panel itself, inside the part being copied. The copy's button must therefore
  // call the copy's recorder and not the original's.
  b.onClick = ui::UiCall{panel, "Recorder", "hit"};
  GameObject& copy = world().instantiate(panel, &root.transform());
  // The copy lies on the same spot as the original; hiding the original leaves the copy to take
  // the tap. The original is not destroyed, so rec can still be read.
  panel.setActive(false);
  tap({100, 100});
  EXPECT_TRUE(rec->calls.empty());
  EXPECT_EQ(copy.getComponent<Recorder>()->calls, std::vector<std::string>{"hit"});
}

class SliderTest : public UiFixture {
 protected:
  // A throttle: background 400 wide at x 100..500, a fill area and a handle area inside.
  ui::Slider& throttle() {
    GameObject& root = canvas("Canvas");
    GameObject& s = rect(root, "Throttle", {0, 0}, {0, 0}, {300, 100}, {400, 40});
    auto* slider = s.addComponent<ui::Slider>();
    imageAt(s, "SliderBG", {200, 20}, {400, 40});
    GameObject& fillArea = rect(s, "FillArea", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // With a sizeDelta of zero the width comes from the anchors alone, so moving anchorMax.x from
    // 0 to 1 grows the fill from nothing to the full track.
    GameObject& fill = rect(fillArea, "Fill", {0, 0}, {0, 1}, {0, 0}, {0, 0});
    fill.addComponent<ui::Image>();
    GameObject& handleArea = rect(s, "HandleSlideArea", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // Both x anchors have to move together here, which keeps the handle 20 wide wherever it
    // stands.
    GameObject& handle = rect(handleArea, "Handle", {0, 0}, {0, 1}, {0, 0}, {20, 0});
    handle.addComponent<ui::Image>();
    slider->fillRect = fill.getComponent<ui::RectTransform>();
    slider->handleRect = handle.getComponent<ui::RectTransform>();
    return *slider;
  }
};

TEST_F(SliderTest, PressingAndDraggingSetsTheValueAndMovesFillAndHandle) {
  ui::Slider& s = throttle();
  // A maximum other than 1 separates the value from the fraction: x 200 is (200 - 100) / 400 =
  // 0.25 of the track, so the value is 0.5.
  s.maxValue = 2.0f;
  std::vector<float> seen;
  s.addListener([&](float v) { seen.push_back(v); });

  down(1, {200, 100});  // a quarter along
  w.step();
  EXPECT_FLOAT_EQ(s.value, 0.5f);
  move(1, {400, 100});
  w.step();
  EXPECT_FLOAT_EQ(s.value, 1.5f);
  // The anchors hold the fraction, 1.5 / 2 = 0.75, and not the value.
  EXPECT_FLOAT_EQ(s.fillRect->anchorMax.x, 0.75f);
  EXPECT_FLOAT_EQ(s.handleRect->anchorMin.x, 0.75f);
  move(1, {900, 100});  // beyond the end: clamped
  up(1, {900, 100});
  w.step();
  EXPECT_FLOAT_EQ(s.value, 2.0f);
  // The last move and the release end at the same clamped value, which is reported once.
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.5f, 2.0f}));
}

TEST_F(SliderTest, AValueSetInTheFieldShowsAndWholeNumbersRound) {
  ui::Slider& s = throttle();
  // Writes the field directly, without setValue; the next step must still bring the fill into
  // line.
  s.value = 0.25f;
  w.step();
  EXPECT_FLOAT_EQ(s.fillRect->anchorMax.x, 0.25f);
  s.maxValue = 10.0f;
  s.wholeNumbers = true;
  s.setValue(3.6f);
  EXPECT_EQ(s.value, 4.0f);
  // NaN must not stay in the value, since the anchors are worked out from it.
  s.setValue(std::nanf(""));
  EXPECT_EQ(s.value, 0.0f);
}

TEST_F(SliderTest, ASwitchedOffBackgroundDisablesTheSliderWhenItIsTheSlidersOwnImage) {
  ui::Slider& s = throttle();
  auto* own = s.gameObject().addComponent<ui::Image>();
  // A disabled image on the slider object itself blocks the tap, although the background child is
  // still shown. Enabled again, the same tap gives (400 - 100) / 400 = 0.75.
  own->setEnabled(false);
  tap({400, 100});
  EXPECT_EQ(s.value, 0.0f);
  own->setEnabled(true);
  tap({400, 100});
  EXPECT_FLOAT_EQ(s.value, 0.75f);
}

class JoystickTest : public UiFixture {
 protected:
  ui::Joystick& stick(bool digital) {
    GameObject& root = canvas("Canvas");
    // The base covers 100 to 300 on both axes, so the rim lies 100 units from the centre at (200,
    // 200).
    GameObject& base = imageAt(root, "CraneJoyBG", {200, 200}, {200, 200});
    auto* j = base.addComponent<ui::Joystick>();
    j->horizontalAxis = "ExcvatorBody";
    j->verticalAxis = "craneArm";
    j->digital = digital;
    GameObject& knob = imageAt(base, "CraneJoyFG", {0, 0}, {60, 60});
    // Anchored to the middle of the base, the knob's anchoredPosition is its deflection, and (0,
    // 0) means at rest.
    knob.getComponent<ui::RectTransform>()->anchorMin = {0.5f, 0.5f};
    knob.getComponent<ui::RectTransform>()->anchorMax = {0.5f, 0.5f};
    j->knob = knob.getComponent<ui::RectTransform>();
    return *j;
  }
  float axis(const char* n) { return w.world.input().axis(n); }
};

TEST_F(JoystickTest, TheKnobFeedsTwoAxesAndRecentresOnRelease) {
  ui::Joystick& j = stick(false);
  down(3, {200, 200});
  move(3, {400, 200});  // far right: clamped to the rim
  w.step();
  EXPECT_EQ(axis("ExcvatorBody"), 1.0f);
  EXPECT_EQ(axis("craneArm"), 0.0f);
  EXPECT_EQ(j.knob->anchoredPosition, Vec2(100, 0));
  move(3, {200, 150});  // half way down
  w.step();
  EXPECT_EQ(axis("ExcvatorBody"), 0.0f);
  // 50 of 100 units is a deflection of 0.5. The dead zone of 0.1 is taken off and the rest
  // stretched over 0.9, giving about 0.444, so the axis starts from 0 at the edge of the dead zone
  // and still reaches 1 at the rim.
  EXPECT_NEAR(axis("craneArm"), -(0.5f - 0.1f) / 0.9f, 1e-5f);
  up(3, {200, 150});
  w.step();
  EXPECT_EQ(axis("craneArm"), 0.0f);
  EXPECT_EQ(j.knob->anchoredPosition, Vec2(0, 0));
}

TEST_F(JoystickTest, DigitalModeGivesExactlyPlusMinusOneBeyondTheDeadZone) {
  stick(true);
  down(3, {200, 200});
  // The offset is (30, -70), or 0.3 and -0.7 of the radius; both pass the dead zone and become
  // whole steps.
  move(3, {230, 130});
  w.step();
  EXPECT_EQ(axis("ExcvatorBody"), 1.0f);
  EXPECT_EQ(axis("craneArm"), -1.0f);
  // 5 units sideways is 0.05, below 0.1. Each axis is judged alone, so the vertical one stays at
  // -1.
  move(3, {205, 130});  // within the dead zone sideways
  w.step();
  EXPECT_EQ(axis("ExcvatorBody"), 0.0f);
  EXPECT_EQ(axis("craneArm"), -1.0f);
}

TEST_F(JoystickTest, ASecondFingerDoesNotTakeOverTheStick) {
  stick(true);
  down(3, {290, 200});
  // This finger would push the stick to -1 if it were accepted, and lifting it below must not
  // recentre the stick either.
  down(4, {110, 200});
  w.step();
  EXPECT_EQ(axis("ExcvatorBody"), 1.0f);
  up(4, {110, 200});
  w.step();
  EXPECT_EQ(axis("ExcvatorBody"), 1.0f);
}

}  // namespace
}  // namespace ui_test
