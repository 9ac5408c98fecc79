#pragma once
// A headless world for tests: no window, no sound, a fixed frame time, exact stepping and
// captured log lines.
//
//   TestWorld w;
//   auto& go = w.world.createObject("Crate");
//   w.advance(2.0);             // whole frames of 1/60 s until 2 s of unscaled time passed
//   EXPECT_TRUE(w.log.contains("Level Complete"));

#include "engine/core/log.h"
#include "engine/core/world.h"

#include <cmath>
#include <cstdint>

namespace testing_support {

struct TestWorld {
  explicit TestWorld(double frameTime = 1.0 / 60.0) : dt(frameTime) { world.createScene("Test"); }

  /// Runs n frames.
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.frame(dt);
  }
  /// Runs whole frames until `seconds` of unscaled time have passed (rounded to the nearest frame).
  void advance(double seconds) { step(static_cast<int>(std::llround(seconds / dt))); }

  double dt;
  engine::LogCapture log;  // declared before the world: lines logged while it tears down are kept
  engine::World world;
};

}  // namespace testing_support
