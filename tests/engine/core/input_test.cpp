#include "engine/core/input.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Input, AxesSumTheirSourcesAndReadZeroWhenUnfed) {
  engine::Input in;
  int left = 0, right = 0;
  EXPECT_EQ(in.axis("Horizontal"), 0.0f);
  in.setAxis("Horizontal", &left, -1.0f);
  in.setAxis("Horizontal", &right, 1.0f);
  EXPECT_EQ(in.axis("Horizontal"), 0.0f);
  in.setAxis("Horizontal", &right, 0.0f);
  EXPECT_EQ(in.axis("Horizontal"), -1.0f);
  in.setAxis("Vertical", &left, 0.7f);
  in.setAxis("Vertical", &right, 0.7f);
  EXPECT_EQ(in.axis("Vertical"), 1.0f) << "clamped to [-1, 1]";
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

TEST(Input, StickValuesPassTheirDeadZone) {
  struct Case {
    float value, deadZone;
    bool digital;
    float expected;
  };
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
