// Routines, delayed calls and fixed steps on game time.
#include "tests/support/test_world.h"

#include "engine/core/type_registry.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TestWorld;

// The stage tells how far a routine has come, and the counters record fixed steps and delayed
// calls. The routines are member coroutines that use this after each wait, so they must not be
// resumed once the component is gone.
struct Waiter : engine::Behaviour {
  int stage = 0;
  std::uint64_t doneFrame = 0;
  int fixedSteps = 0;
  int calls = 0;
  bool flag = false;
  engine::Routine waitTwoSeconds() {
    stage = 1;
    co_await engine::WaitSeconds{2.0};
    stage = 2;
    doneFrame = world().time().frameCount;
  }
  // The outer routine goes on only after the inner one has finished, so the stage passes through 1
  // and 2 before it becomes 3.
  engine::Routine nested() {
    co_await engine::NextFrame{};
    co_await waitTwoSeconds();
    stage = 3;
  }
  engine::Routine untilFlag() {
    co_await engine::WaitUntil{[this] { return flag; }};
    stage = 9;
  }
  void fixedUpdate() override { ++fixedSteps; }
  void Tick() { ++calls; }
};

class Routines : public ::testing::Test {
 protected:
  // Delayed calls name their method by string, so Tick has to be registered before a test can
  // invoke it.
  void SetUp() override { engine::registry().add<Waiter>("Waiter").method("Tick", &Waiter::Tick); }
  TestWorld w;
  Waiter* make(engine::Transform* parent = nullptr) { return w.world.createObject("w", parent).addComponent<Waiter>(); }
};

// After 119 frames of 1/60 s about 1.983 s have passed, and frame 120 reaches 2 s. Summed rounding
// errors must not push the end to one frame later.
TEST_F(Routines, WaitSecondsEndsOnTheExpectedFrame) {
  Waiter* r = make();
  r->startRoutine(r->waitTwoSeconds());
  EXPECT_EQ(r->stage, 1) << "a routine runs at once up to its first wait";
  w.step(119);
  EXPECT_EQ(r->stage, 1);
  w.step();
  EXPECT_EQ(r->stage, 2) << "2 s at 60 frames a second end on frame 120, not 121";
  EXPECT_EQ(r->doneFrame, 120u);
}

TEST_F(Routines, NestedRoutineAndWaitUntil) {
  Waiter* r = make();
  r->startRoutine(r->nested());
  // Leaves room for the one frame of NextFrame and the 2 s wait after it.
  w.advance(2.5);
  EXPECT_EQ(r->stage, 3);
  r->startRoutine(r->untilFlag());
  w.step(10);
  EXPECT_NE(r->stage, 9);
  r->flag = true;
  w.step();
  EXPECT_EQ(r->stage, 9);
}

TEST_F(Routines, StopWhenTheParentObjectIsDeactivatedOrDestroyed) {
  auto& parent = w.world.createObject("parent");
  Waiter* r = make(&parent.transform());
  r->startRoutine(r->waitTwoSeconds());
  r->invoke("Tick", 1.0);
  // Switching the parent off ends the child's routine and its pending call for good. Switching it
  // on again does not resume them, though 3 s would be enough for both.
  parent.setActive(false);
  parent.setActive(true);
  w.advance(3.0);
  EXPECT_EQ(r->stage, 1);
  EXPECT_EQ(r->calls, 0);
  EXPECT_EQ(w.world.routines().count(), 0u);

  // The second round destroys the parent instead. From then on r dangles, so the checks ask the
  // world for its counts and leave the component alone.
  r->startRoutine(r->waitTwoSeconds());
  r->invoke("Tick", 1.0);
  w.world.destroy(parent);
  w.advance(3.0);  // nothing may touch the freed component
  EXPECT_EQ(w.world.routines().count(), 0u);
  EXPECT_EQ(w.world.invoker().count(), 0u);
}

TEST_F(Routines, TimeScaleZeroFreezesGameTimeButNotFrames) {
  Waiter* r = make();
  r->startRoutine(r->waitTwoSeconds());
  r->invoke("Tick", 1.0);
  auto& box = w.world.createObject("box");
  engine::tweens::moveLocal(w.world, box.transform(), {10, 0, 0}, 1.0f);
  w.advance(0.5);
  // Taken halfway through the tween and before the delayed call is due, so all four clocks are
  // still running when the pause begins.
  const int steps = r->fixedSteps;
  const float x = box.transform().localPosition().x;
  EXPECT_GT(steps, 0);
  w.world.setTimeScale(0.0f);
  const std::uint64_t frames = w.world.time().frameCount;
  w.advance(10.0);
  EXPECT_EQ(w.world.time().frameCount, frames + 600) << "frames go on";
  EXPECT_EQ(r->fixedSteps, steps);
  EXPECT_EQ(r->stage, 1);
  EXPECT_EQ(r->calls, 0);
  EXPECT_FLOAT_EQ(box.transform().localPosition().x, x);
  w.world.setTimeScale(1.0f);
  // With the 0.5 s from before the pause this makes 2.5 s of game time, past the 2 s wait, the 1 s
  // call and the 1 s tween.
  w.advance(2.0);
  EXPECT_EQ(r->stage, 2);
  EXPECT_EQ(r->calls, 1);
  EXPECT_FLOAT_EQ(box.transform().localPosition().x, 10.0f);
}

// Fixed steps are 0.02 s long: one second gives 50, and a second at half speed gives 25 more.
TEST_F(Routines, FixedStepsFollowAccumulatedScaledTime) {
  Waiter* r = make();
  w.advance(1.0);
  EXPECT_EQ(r->fixedSteps, 50);
  w.world.setTimeScale(0.5f);
  w.advance(1.0);
  EXPECT_EQ(r->fixedSteps, 75);
  // A long hitch is clamped to a third of a second.
  w.world.setTimeScale(1.0f);
  w.world.frame(5.0);
  EXPECT_NEAR(w.world.time().deltaTime, 1.0f / 3.0f, 1e-6f);
}

TEST_F(Routines, InvokeRepeatingAndCancel) {
  Waiter* r = make();
  r->invokeRepeating("Tick", 0.5, 1.0);
  EXPECT_TRUE(r->isInvoking("Tick"));
  w.advance(2.6);  // at 0.5, 1.5, 2.5
  EXPECT_EQ(r->calls, 3);
  r->cancelInvoke("Tick");
  EXPECT_FALSE(r->isInvoking("Tick"));
  // Runs past 3.5, 4.5 and 5.5 s, when the next calls would have come.
  w.advance(3.0);
  EXPECT_EQ(r->calls, 3);
}

TEST_F(Routines, InvokeOfAnUnknownMethodLogsAnError) {
  Waiter* r = make();
  // The error is logged by this call itself, before a frame has run, and nothing is left to fire
  // later.
  r->invoke("NoSuchMethod", 0.1);
  ASSERT_FALSE(w.log.lines().empty());
  EXPECT_EQ(w.log.lines().back().level, engine::LogLevel::Error);
  w.advance(1.0);
  EXPECT_EQ(r->calls, 0);
}

}  // namespace
