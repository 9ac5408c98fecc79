#include "engine/input/input.h"

#include <gtest/gtest.h>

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

}  // namespace
