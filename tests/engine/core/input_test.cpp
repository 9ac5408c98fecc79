/*
 * Checks how input reaches game code: named axes, keys, stick shaping and vibration requests. Axis
 * values are written directly and take effect at once, each under the address of its source, and
 * the sources of an axis are added up. Key events are queued instead and apply at the next
 * beginFrame(), which also ends the one-frame "down" state of earlier presses. Vibration runs the
 * other way: game code asks for pulses, and takeVibrations() hands them over and empties the list.
 */
#include "engine/core/input.h"

#include "engine/core/game_object.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Input, AxesSumTheirSourcesAndReadZeroWhenUnfed) {
  engine::Input in;
  // Only the addresses of these two matter, as identities for two sources; their values are not
  // used.
  int left = 0, right = 0;
  EXPECT_EQ(in.axis("Horizontal"), 0.0f);
  in.setAxis("Horizontal", &left, -1.0f);
  in.setAxis("Horizontal", &right, 1.0f);
  EXPECT_EQ(in.axis("Horizontal"), 0.0f);
  in.setAxis("Horizontal", &right, 0.0f);
  EXPECT_EQ(in.axis("Horizontal"), -1.0f);
  // The sum would be 1.4, and it is the total that is limited, not each source's share.
  in.setAxis("Vertical", &left, 0.7f);
  in.setAxis("Vertical", &right, 0.7f);
  EXPECT_EQ(in.axis("Vertical"), 1.0f) << "clamped to [-1, 1]";
  // One call withdraws the source from the axes it wrote. The -1 on Horizontal goes, leaving the
  // other source's 0.
  in.clearAxisSource(&left);
  EXPECT_EQ(in.axis("Horizontal"), 0.0f);
}

TEST(Input, KeysGoDownForOneFrame) {
  engine::Input in;
  in.queueKey(engine::Key::Alpha7, true);
  EXPECT_FALSE(in.keyDown(engine::Key::Alpha7)) << "events apply at the start of the next frame";
  in.beginFrame();
  EXPECT_TRUE(in.keyDown(engine::Key::Alpha7));
  EXPECT_TRUE(in.key(engine::Key::Alpha7));
  in.beginFrame();
  EXPECT_FALSE(in.keyDown(engine::Key::Alpha7));
  EXPECT_TRUE(in.key(engine::Key::Alpha7));
  // A tap inside one frame still reads as down for that frame.
  in.queueKey(engine::Key::Alpha0, true);
  in.queueKey(engine::Key::Alpha0, false);
  in.beginFrame();
  EXPECT_TRUE(in.keyDown(engine::Key::Alpha0));
  EXPECT_FALSE(in.key(engine::Key::Alpha0));
  EXPECT_EQ(engine::keyFromName("Alpha7"), engine::Key::Alpha7);
  EXPECT_EQ(engine::keyName(engine::Key::Escape), "Escape");
}

// An axis written in Update is read by LateUpdate of the same frame; a key pressed there is
// seen only in the next frame.
TEST(Input, AxisWritesAreImmediateAndKeyPressesWaitForTheNextFrame) {
  struct Writer : engine::Behaviour {
    bool write = false;
    void update() override {
      if (!write) return;
      // The flag is cleared so that Writer acts in one frame only, and what Reader sees in the
      // frame after comes from the stored axis and the queued key.
      write = false;
      world().input().setAxis("craneArm", this, 1.0f);
      world().input().queueKey(engine::Key::Space, true);
    }
  };
  struct Reader : engine::Behaviour {
    // The start value -2 lies outside an axis's range, so a lateUpdate() that never ran cannot
    // pass as a reading.
    std::pair<float, bool> seen{-2.0f, false};  // the axis and whether Space is held, this frame
    void lateUpdate() override { seen = {world().input().axis("craneArm"), world().input().key(engine::Key::Space)}; }
  };
  testing_support::TestWorld w;
  auto* writer = w.world.createObject("Writer").addComponent<Writer>();
  auto* reader = w.world.createObject("Reader").addComponent<Reader>();
  w.step();
  EXPECT_EQ(reader->seen, std::make_pair(0.0f, false));
  writer->write = true;
  w.step();
  EXPECT_EQ(reader->seen, std::make_pair(1.0f, false)) << "the axis at once, the key not yet";
  w.step();
  EXPECT_EQ(reader->seen, std::make_pair(1.0f, true));
}

TEST(Input, StickValuesPassTheirDeadZone) {
  struct Case {
    float value, deadZone;
    bool digital;
    float expected;
  };
  // Past the dead zone the rest of the range is stretched to 0 to 1: (0.625 - 0.25) / (1 - 0.25) =
  // 0.5. A value exactly on the edge gives 0, digital sticks jump straight to 1 or -1, and NaN
  // reads as 0.
  const Case cases[] = {
      {0.1f, 0.25f, false, 0.0f},  {0.25f, 0.25f, false, 0.0f}, {0.625f, 0.25f, false, 0.5f},
      {-1.0f, 0.25f, false, -1.0f}, {1.5f, 0.25f, false, 1.0f},  {0.3f, 0.25f, true, 1.0f},
      {-0.3f, 0.25f, true, -1.0f}, {0.2f, 0.25f, true, 0.0f},   {std::nanf(""), 0.25f, false, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(engine::shapeStickValue(c.value, c.deadZone, c.digital), c.expected)
        << c.value << " dz " << c.deadZone << (c.digital ? " digital" : "");
  }
}

}  // namespace

TEST(Input, VibrationPulsesWaitForTheDevicesAndNotWhenSwitchedOff) {
  engine::Input input;
  input.vibrate(0.5f, 0.1f);
  input.vibrate(3.0f, 60.0f);  // held to what a device can play
  input.vibrate(0.0f, 0.1f);   // nothing to feel
  auto pulses = input.takeVibrations();
  ASSERT_EQ(pulses.size(), 2u);
  EXPECT_FLOAT_EQ(pulses[1].strength, 1.0f);
  EXPECT_FLOAT_EQ(pulses[1].seconds, 5.0f);
  EXPECT_TRUE(input.takeVibrations().empty()) << "taken once";

  for (int i = 0; i < 100; ++i) input.vibrate(0.3f, 0.05f);  // a run with no device to take them
  // Untaken pulses do not pile up: of the 100 requests at most 8 are still waiting.
  EXPECT_LE(input.takeVibrations().size(), 8u);

  input.setVibrationEnabled(false);
  const auto asked = input.vibrationsAsked();
  input.vibrate(1.0f, 0.2f);
  EXPECT_TRUE(input.takeVibrations().empty());
  // Requests made while vibration is off are not counted either.
  EXPECT_EQ(input.vibrationsAsked(), asked);
}
