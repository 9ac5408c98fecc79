// The human model's eyes and hands with a manual clock: what an action sees is a reaction time
// old, what it notices it notices that much later, and its keys give only -1, 0 or +1, change no
// sooner than the shortest hold after the last change, and tap out a part wish about as often
// as it asks.
#include "engine/core/transform.h"
#include "game/autopilot/human_model.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using game::autopilot::Hands;
using game::autopilot::HumanModel;

struct HumanWorld : testing_support::TestWorld {
  HumanWorld() { human = &world.addSystem<HumanModel>(HumanModel::Settings{}); }
  double now() { return world.time().unscaledTime; }
  HumanModel* human = nullptr;
};

TEST(HumanModel, SeesObjectsAReactionTimeLateAndNoticesWhatHoldsThatMuchLater) {
  HumanWorld w;
  engine::GameObject& truck = w.world.createObject("Truck");
  int seenSince = -1;
  int noticedAt = -1;
  int token = 0;
  for (int frame = 0; frame < 120; ++frame) {
    truck.transform().setPosition({static_cast<float>(w.now()), 0.0f, 0.0f});  // x is the time it was there
    const float seenX = w.human->seen(w.world, truck).position.x;
    if (w.now() >= 0.3 + 1e-9) {
      EXPECT_NEAR(seenX, w.now() - 0.3, 1.0 / 60.0 + 1e-4) << frame;
    } else {
      EXPECT_NEAR(seenX, 0.0f, 1e-6) << "before there is anything older, the first look";
    }
    const bool holds = frame >= 30 && frame < 90;
    if (holds && seenSince < 0) seenSince = frame;
    const bool noticed = w.human->noticed(&token, holds, w.now());
    if (noticed && noticedAt < 0) noticedAt = frame;
    if (frame >= 90) {
      EXPECT_FALSE(noticed) << "gone at once when it stops";
    }
    w.step();
  }
  EXPECT_EQ(noticedAt - seenSince, 18);  // 0.3 s of 1/60 s frames
}

TEST(HumanModel, KeysGiveWholeValuesChangeNoSoonerThanTheShortestHoldAndTapOutAPartWish) {
  struct Case {
    float wish;
    float duty;  // the share of the time the key is down
  };
  for (const Case c : {Case{1.0f, 1.0f}, Case{0.4f, 0.4f}, Case{-0.7f, 0.7f}, Case{0.0f, 0.0f}}) {
    SCOPED_TRACE(c.wish);
    HumanWorld w;
    Hands hands;
    std::vector<double> changes;
    float last = 0.0f;
    int down = 0, frames = 0;
    for (; frames < 600; ++frames) {
      hands.want(w.world, "Vertical", c.wish);
      const float given = w.world.input().axis("Vertical");
      EXPECT_TRUE(given == -1.0f || given == 0.0f || given == 1.0f) << given;
      if (given != last) changes.push_back(w.now());
      last = given;
      down += given != 0.0f;
      w.step();
    }
    for (std::size_t i = 1; i < changes.size(); ++i) EXPECT_GE(changes[i] - changes[i - 1], 0.15 - 1e-9);
    EXPECT_NEAR(static_cast<double>(down) / frames, c.duty, 0.05);
    hands.release(w.world);
    EXPECT_EQ(w.world.input().axis("Vertical"), 0.0f);
  }
}

TEST(HumanModel, WithoutAModelTheWishGoesThroughAsItIs) {
  testing_support::TestWorld w;
  Hands hands;
  hands.want(w.world, "Vertical", 0.4f);
  EXPECT_FLOAT_EQ(w.world.input().axis("Vertical"), 0.4f);
}

TEST(HumanModel, AimErrorsStayWithinTheirBoundsAndRepeatWithTheSeed) {
  HumanModel a(HumanModel::Settings{}), b(HumanModel::Settings{});
  for (int i = 0; i < 200; ++i) {
    const engine::Vec3 ea = a.aimError(), eb = b.aimError();
    EXPECT_EQ(ea, eb);
    EXPECT_LE(std::hypot(ea.x, ea.z), 0.3f + 1e-6f);
    EXPECT_EQ(ea.y, 0.0f);
    const float steer = a.steerErrorRadians();
    EXPECT_EQ(steer, b.steerErrorRadians());
    EXPECT_LE(std::abs(steer), 1.5f * 3.14159265f / 180.0f + 1e-6f);
  }
}

}  // namespace
