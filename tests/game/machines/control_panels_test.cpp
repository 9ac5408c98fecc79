// The driving and ship panels on phone screens from 16:9 to 20:9: every control lies on the
// screen, none overlaps another, each is big enough for a thumb, the steering sits under the left
// thumb and the throttle under the right, and a touch at a control's centre reaches that control
// (its icon does not swallow it) and feeds its axis.
#include "engine/core/transform.h"
#include "engine/core/input.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Vec2;

struct Control {
  const char* path;
  const char* axis;  // nullptr for the throttle slider
  float value;
  bool leftThumb;
};

struct Panel {
  const char* scene;
  std::vector<Control> controls;
};

const Panel kPanels[] = {
    {"sandbox/mixer_truck",
     {{"/Canvas/VehicleControls/LeftBtn", "Horizontal", -1.0f, true},
      {"/Canvas/VehicleControls/RightBtn", "Horizontal", 1.0f, true},
      {"/Canvas/VehicleControls/RevBtn", "Vertical", -1.0f, false},
      {"/Canvas/VehicleControls/GasBtn", "Vertical", 1.0f, false}}},
    {"sandbox/ship",
     {{"/Canvas/ShipControls/ShipLeft", "Horizontal", -1.0f, true},
      {"/Canvas/ShipControls/ShipRight", "Horizontal", 1.0f, true},
      {"/Canvas/ShipControls/SliderBG", nullptr, 0.0f, false}}},
};

bool overlap(const engine::ui::Rect& a, const engine::ui::Rect& b) {
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

TEST(ControlPanels, ThumbSizedApartAndReachableOnEveryPhoneShape) {
  for (const Panel& panel : kPanels) {
    for (const Vec2 screen : {Vec2{1280, 720}, Vec2{1920, 1080}, Vec2{2400, 1080}, Vec2{2340, 1080}}) {
      SCOPED_TRACE(std::string(panel.scene) + " at " + std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
      testing_support::Sandbox s;
      auto& ui = s.world.addSystem<engine::ui::UiSystem>(s.world);
      ui.setScreenSize(screen);
      ASSERT_TRUE(s.load(panel.scene));
      s.step();
      std::vector<engine::ui::Rect> rects;
      for (const Control& c : panel.controls) {
        SCOPED_TRACE(c.path);
        const auto rect = ui.screenRect(s.object(c.path));
        ASSERT_TRUE(rect.has_value());
        EXPECT_GE(rect->min.x, 0.0f);
        EXPECT_GE(rect->min.y, 0.0f);
        EXPECT_LE(rect->max().x, screen.x);
        EXPECT_LE(rect->max().y, screen.y);
        EXPECT_GE(std::min(rect->size.x, rect->size.y), 0.15f * screen.y) << "big enough for a thumb";
        if (c.leftThumb) {
          EXPECT_LT(rect->max().x, 0.4f * screen.x);
        } else {
          EXPECT_GT(rect->min.x, 0.6f * screen.x);
        }
        for (const auto& other : rects) EXPECT_FALSE(overlap(*rect, other));
        rects.push_back(*rect);

        // A finger at the centre: the control takes it and feeds what it drives.
        const Vec2 centre = rect->center();
        s.world.input().queuePointer({engine::PointerEvent::Phase::Down, 1, centre});
        s.step();
        if (c.axis) {
          EXPECT_EQ(s.world.input().axis(c.axis), c.value);
        } else {
          EXPECT_NEAR(s.object(c.path).getComponent<engine::ui::Slider>()->value, 0.5f, 0.1f)
              << "the middle of the track is half throttle";
        }
        s.world.input().queuePointer({engine::PointerEvent::Phase::Up, 1, centre});
        s.step();
        if (c.axis) {
          EXPECT_EQ(s.world.input().axis(c.axis), 0.0f);
        }
      }
    }
  }
}

}  // namespace
