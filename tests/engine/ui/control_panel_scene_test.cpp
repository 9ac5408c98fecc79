// A control panel written as scene data, driven by touch, keyboard shortcuts and a script: the
// registered fields, records and references of every UI type load as scene files write them.

#include "engine/data/script_runner.h"
#include "engine/ui/hold_button.h"
#include "engine/ui/joystick.h"
#include "engine/ui/slider.h"
#include "tests/support/yaml_world.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

// The knob, fillRect and event targets are absolute paths, so renaming or moving an object means
// changing the paths to it. CraneJoyFG and Fill come later in the text than the fields that point
// at them, so those references can be resolved only once the children exist. The tests repeat the
// axis names letter for letter, ExcvatorBody included.
constexpr const char* kPanel = R"(
objects:
  - name: Managers
    components:
      - type: Recorder
  - name: Canvas
    components:
      - type: Canvas
        fields: {sortingOrder: 1, referenceResolution: [1280, 720], matchWidthOrHeight: 1}
    children:
      - name: LeftBtn
        components:
          - type: RectTransform
            fields: {anchorMin: [0, 0], anchorMax: [0, 0], pivot: [0, 0], anchoredPosition: [20, 20], sizeDelta: [120, 120]}
          - type: Image
            fields: {color: "#FFFFFF80"}
          - type: HoldButton
            fields: {axisName: Horizontal, direction: -1}
      - name: GasBtn
        components:
          - type: RectTransform
            fields: {anchorMin: [1, 0], anchorMax: [1, 0], pivot: [1, 0], anchoredPosition: [-20, 20], sizeDelta: [120, 120]}
          - type: Image
          - type: HoldButton
            fields: {axisName: Vertical}
      - name: CraneJoyBG
        components:
          - type: RectTransform
            fields: {anchorMin: [0.5, 0], anchorMax: [0.5, 0], pivot: [0.5, 0], anchoredPosition: [0, 20], sizeDelta: [200, 200]}
          - type: Image
          - type: Joystick
            fields: {horizontalAxis: ExcvatorBody, verticalAxis: craneArm, digital: true, knob: {path: /Canvas/CraneJoyBG/CraneJoyFG, type: RectTransform}}
        children:
          - name: CraneJoyFG
            components:
              - type: RectTransform
                fields: {sizeDelta: [60, 60]}
              - type: Image
      - name: Throttle
        components:
          - type: RectTransform
            fields: {anchorMin: [0.5, 1], anchorMax: [0.5, 1], pivot: [0.5, 1], anchoredPosition: [0, -20], sizeDelta: [400, 40]}
          - type: Slider
            fields:
              value: 0.25
              fillRect: {path: /Canvas/Throttle/FillArea/Fill, type: RectTransform}
              onValueChanged: {target: /Managers, type: Recorder, method: speed}
        children:
          - name: SliderBG
            components:
              - type: RectTransform
                fields: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
              - type: Image
          - name: FillArea
            components:
              - type: RectTransform
                fields: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
            children:
              - name: Fill
                components:
                  - type: RectTransform
                    fields: {anchorMin: [0, 0], anchorMax: [0, 1], sizeDelta: [0, 0]}
                  - type: Image
                    fields: {type: Filled, fillMethod: Horizontal, fillAmount: 1}
      - name: btn_pause
        components:
          - type: RectTransform
            fields: {anchorMin: [1, 1], anchorMax: [1, 1], pivot: [1, 1], anchoredPosition: [-10, -10], sizeDelta: [80, 80]}
          - type: Image
          - type: Button
            fields:
              shortcut: Escape
              navigable: false   # beside the driving controls, as in play
              onClick: {target: /Managers, type: Recorder, method: level, intArg: 7}
        children:
          - name: Text
            components:
              - type: RectTransform
                fields: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
              - type: Text
                fields: {text: "II", fontSize: 30, alignment: MiddleCenter, bold: true}
)";

class ControlPanelSceneTest : public UiFixture {
 protected:
  void SetUp() override {
    // The canvas matches height alone, so the scale is 1080 / 720 = 1.5; matching width would give
    // 2400 / 1280 = 1.875 and break the pixel figures below.
    list.screenSize = {2400, 1080};  // phone-like: 1.5 pixels per canvas unit
    // A load error comes back as a value that tests true. The fatal assertion ends SetUp there and
    // the test body is then skipped, so no test runs with recorder still null.
    const auto error = testing_support::loadYaml(w, kPanel);
    ASSERT_FALSE(error) << error->text();
    recorder = w.world.find("/Managers")->getComponent<Recorder>();
  }
  /// The centre of an object on screen.
  Vec2 at(const char* path) { return ui().screenRect(*w.world.find(path))->center(); }
  float axis(const char* n) { return w.world.input().axis(n); }
  Recorder* recorder = nullptr;
};

// Four pointers with different ids go down before a single step, so each control has to follow its
// own finger within the same frame.
TEST_F(ControlPanelSceneTest, FingersDriveHoldButtonsJoystickAndSliderTogether) {
  // 20 units of margin are 30 pixels and 120 units of size are 180, so the left edge lies at 2400
  // - 30 - 180 = 2190.
  EXPECT_EQ(*ui().screenRect(*w.world.find("/Canvas/GasBtn")), (ui::Rect{{2400 - 30 - 180, 30}, {180, 180}}));
  down(1, at("/Canvas/LeftBtn"));
  down(2, at("/Canvas/GasBtn"));
  // The background is 200 units, or 300 pixels, high: 140 above its centre is still inside the 150
  // pixel half, so the touch lands on the joystick.
  down(3, at("/Canvas/CraneJoyBG") + Vec2(0, 140));  // knob pushed fully up
  // The slider is 400 units, or 600 pixels, wide; 150 right of its centre is (300 + 150) / 600 =
  // 0.75.
  down(4, at("/Canvas/Throttle") + Vec2(150, 0));    // three quarters along
  w.step();
  EXPECT_EQ(axis("Horizontal"), -1.0f);
  // GasBtn gives no direction in the scene, so this also checks that it defaults to 1.
  EXPECT_EQ(axis("Vertical"), 1.0f);
  EXPECT_EQ(axis("craneArm"), 1.0f);
  EXPECT_EQ(axis("ExcvatorBody"), 0.0f);
  auto* slider = w.world.find("/Canvas/Throttle")->getComponent<ui::Slider>();
  EXPECT_FLOAT_EQ(slider->value, 0.75f);
  // Loading the value 0.25 reports nothing, and the touch reports its jump to 0.75 once.
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"speed 0.750000"});
  // The fingers lift at the screen corner, outside the controls, since LeftBtn starts at 30, 30;
  // the axes must still return to zero.
  for (std::int64_t id : {1, 2, 3, 4}) up(id, {0, 0});
  w.step();
  for (const char* a : {"Horizontal", "Vertical", "craneArm"}) EXPECT_EQ(axis(a), 0.0f) << a;
}

TEST_F(ControlPanelSceneTest, TheKeyboardShortcutAndAScriptPressTheBoundButton) {
  // Escape is not released in this test, so the second list below also shows that a key held down
  // presses the button just once.
  w.world.input().queueKey(engine::Key::Escape, true);
  w.step();
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"level 7"});
  ASSERT_FALSE(engine::installScriptText(world(), "actions:\n  - {at: 0.1, press: /Canvas/btn_pause}\n", "s.yaml"));
  w.advance(0.3);
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"level 7", "level 7"}));
}

TEST_F(ControlPanelSceneTest, TheSceneIsDrawnWithItsLabelAtThePhonesPixelSize) {
  w.step();
  // Seven images (the throttle fill at a quarter) and the pause label.
  std::size_t quads = 0;
  const engine::UiText* label = nullptr;
  for (const auto& item : list.items()) {
    if (std::holds_alternative<engine::UiQuad>(item)) ++quads;
    if (const auto* t = std::get_if<engine::UiText>(&item)) label = t;
  }
  // btn_pause is not navigable, so no focus ring is drawn; its four quads would make this count
  // eleven.
  EXPECT_EQ(quads, 7u);
  ASSERT_NE(label, nullptr);
  // Font size 30 in canvas units, times 1.5.
  EXPECT_EQ(label->size, 45);
  EXPECT_EQ(label->text, "II");
}

}  // namespace
}  // namespace ui_test
