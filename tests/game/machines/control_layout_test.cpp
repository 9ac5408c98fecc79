// One control layout per machine, the same on the screen, the keyboard and the gamepad: each
// on-screen control of the crane and the excavator has a key and a pad input that feed exactly
// what it feeds (the pad's right stick is the crane's on-screen stick), and every control, key
// and pad input feeds an axis a machine reads.
#include "app/desktop_controls.h"
#include "engine/input/devices/input_bindings.h"
#include "engine/ui/hold_button.h"
#include "engine/ui/joystick.h"
#include "game/machines/axes.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using engine::InputBinding;
using engine::Key;
using engine::PadAxis;
using engine::PadButton;

engine::InputBindings shipped() {
  engine::InputBindings b;
  std::string error;
  EXPECT_TRUE(b.apply(app::kDesktopControls, error)) << error;
  return b;
}

/// What an input feeds: the axis and the direction it moves it.
struct Feed {
  std::string axis;
  float direction = 0.0f;
  bool operator==(const Feed&) const = default;
};

std::optional<Feed> keyFeed(const engine::InputBindings& b, Key key) {
  for (const InputBinding& e : b.entries())
    if (e.source == InputBinding::Source::Key && e.key == key) return Feed{e.axis, e.value};
  return std::nullopt;
}
std::optional<Feed> buttonFeed(const engine::InputBindings& b, PadButton button) {
  for (const InputBinding& e : b.entries())
    if (e.source == InputBinding::Source::PadButton && e.button == button) return Feed{e.axis, e.value};
  return std::nullopt;
}
/// A stick or trigger pushed its positive way as a player sees it (right, up, pulled); SDL's
/// y grows downwards, so an up that reads positive is an inverted binding.
std::optional<Feed> padAxisFeed(const engine::InputBindings& b, PadAxis axis, float push) {
  const bool yAxis = axis == PadAxis::LeftY || axis == PadAxis::RightY;
  for (const InputBinding& e : b.entries()) {
    if (e.source != InputBinding::Source::PadAxis || e.padAxis != axis) continue;
    const float raw = yAxis ? -push : push;
    return Feed{e.axis, e.invert ? -raw : raw};
  }
  return std::nullopt;
}

struct Control {
  const char* path;      // under /Canvas
  char stick;            // 'x' or 'y' for a joystick's axis, 0 for a hold button
  float push;            // the way the stick is pushed (+1 right/up)
  Key key;
  std::optional<PadButton> button;
  std::optional<PadAxis> padAxis;  // pushed `push` (a trigger: pulled)
};

TEST(ControlLayout, EveryOnScreenControlHasAKeyAndAPadInputThatFeedWhatItFeeds) {
  struct Panel {
    const char* scene;
    std::vector<Control> controls;
  };
  const Panel panels[] = {
      {"sandbox/crane",
       {{"CraneControls/CraneJoyBG", 'x', 1.0f, Key::L, std::nullopt, PadAxis::RightX},    // swing right
        {"CraneControls/CraneJoyBG", 'x', -1.0f, Key::J, std::nullopt, PadAxis::RightX},   // swing left
        {"CraneControls/CraneJoyBG", 'y', 1.0f, Key::I, std::nullopt, PadAxis::RightY},    // boom up
        {"CraneControls/CraneJoyBG", 'y', -1.0f, Key::K, std::nullopt, PadAxis::RightY},   // boom down
        {"CraneControls/CraneArmInc", 0, 0.0f, Key::R, PadButton::RightShoulder, std::nullopt},
        {"CraneControls/CraneArmDec", 0, 0.0f, Key::F, PadButton::LeftShoulder, std::nullopt},
        {"CraneControls/RopeUp", 0, 0.0f, Key::T, std::nullopt, PadAxis::RightTrigger},
        {"CraneControls/RopeDown", 0, 0.0f, Key::G, std::nullopt, PadAxis::LeftTrigger}}},
      {"sandbox/excavator",
       {{"ExcavatorControls/SwingLeft", 0, 0.0f, Key::J, std::nullopt, std::nullopt},
        {"ExcavatorControls/SwingRight", 0, 0.0f, Key::L, std::nullopt, std::nullopt},
        {"ExcavatorControls/StickOut", 0, 0.0f, Key::I, std::nullopt, std::nullopt},
        {"ExcavatorControls/StickIn", 0, 0.0f, Key::K, std::nullopt, std::nullopt},
        {"ExcavatorControls/BoomUp", 0, 0.0f, Key::Y, PadButton::DpadUp, std::nullopt},
        {"ExcavatorControls/BoomDown", 0, 0.0f, Key::H, PadButton::DpadDown, std::nullopt},
        {"ExcavatorControls/BucketOut", 0, 0.0f, Key::U, PadButton::DpadRight, std::nullopt},
        {"ExcavatorControls/BucketIn", 0, 0.0f, Key::O, PadButton::DpadLeft, std::nullopt}}},
  };
  const engine::InputBindings bindings = shipped();
  for (const Panel& panel : panels) {
    testing_support::Sandbox s;
    ASSERT_TRUE(s.load(panel.scene));
    for (const Control& c : panel.controls) {
      SCOPED_TRACE(std::string(panel.scene) + " " + c.path + (c.stick ? std::string(" ") + c.stick : ""));
      engine::GameObject& control = s.object(std::string("/Canvas/") + c.path);
      Feed onScreen;
      if (c.stick) {
        auto* stick = control.getComponent<engine::ui::Joystick>();
        ASSERT_NE(stick, nullptr);
        onScreen = {c.stick == 'x' ? stick->horizontalAxis : stick->verticalAxis, c.push};
      } else {
        auto* hold = control.getComponent<engine::ui::HoldButton>();
        ASSERT_NE(hold, nullptr);
        onScreen = {hold->axisName, static_cast<float>(hold->direction)};
      }
      EXPECT_EQ(keyFeed(bindings, c.key), onScreen);
      if (c.button) {
        EXPECT_EQ(buttonFeed(bindings, *c.button), onScreen);
      }
      if (c.padAxis) {
        EXPECT_EQ(padAxisFeed(bindings, *c.padAxis, c.stick ? c.push : 1.0f), onScreen);
      }
    }
  }
}

TEST(ControlLayout, EveryAxisTheMachinesReadHasAKeyAndAPadInputAndNothingFeedsAnyOther) {
  // Held here: a range-for over a temporary's entries() would walk a vector already gone.
  const engine::InputBindings layout = shipped();
  for (const std::string_view axis : game::axes::kAll) {
    bool key = false, pad = false;
    for (const InputBinding& e : layout.entries()) {
      if (e.axis != axis) continue;
      (e.source == InputBinding::Source::Key ? key : pad) = true;
    }
    EXPECT_TRUE(key) << axis;
    EXPECT_TRUE(pad) << axis;
  }
  for (const InputBinding& e : layout.entries()) {
    if (!e.axis.empty()) {
      EXPECT_TRUE(game::axes::known(e.axis)) << e.axis;
    }
  }
}

TEST(ControlLayout, AnOnScreenControlFeedingAnAxisNoMachineReadsIsNamed) {
  testing_support::TestWorld w;
  engine::GameObject& panel = w.world.createObject("Panel");
  engine::GameObject& arm = w.world.createObject("ArmOut", &panel.transform());
  arm.addComponent<engine::ui::HoldButton>()->axisName = "craneArn";
  auto* stick = w.world.createObject("Stick", &panel.transform()).addComponent<engine::ui::Joystick>();
  stick->horizontalAxis = std::string(game::axes::kSwing);
  stick->verticalAxis = std::string(game::axes::kForeArm);
  EXPECT_EQ(game::axes::controlAxisProblems(panel),
            (std::vector<std::string>{"/Panel/ArmOut: HoldButton.axisName feeds \"craneArn\", which no machine reads"}));
  stick->verticalAxis = "Boom";
  EXPECT_EQ(game::axes::controlAxisProblems(panel).size(), 2u);
}

}  // namespace
