// The frame order and lifecycle rules every component relies on (engine/core/world.h).
#include "tests/support/test_world.h"

#include "engine/core/type_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::TestWorld;
// Points at the running test's call list and is null between tests, when record drops what it is
// given. Worlds are locals of the test bodies and so are gone before TearDown clears this.
std::vector<std::string>* gCalls = nullptr;

void record(const std::string& who, const char* what) {
  if (gCalls) gCalls->push_back(who + "." + what);
}

// Logs its callbacks as "id.Callback". The id is read at the time of the call, so a component
// added to an active object logs its Awake under the default "r". A test that wants its own id in
// Awake has to set it while the object is still inactive.
struct Recorder : engine::Behaviour {
  std::string id = "r";
  void awake() override { record(id, "Awake"); }
  void onEnable() override { record(id, "OnEnable"); }
  void start() override { record(id, "Start"); }
  void fixedUpdate() override { record(id, "FixedUpdate"); }
  void update() override { record(id, "Update"); }
  void lateUpdate() override { record(id, "LateUpdate"); }
  void onGUI() override { record(id, "OnGUI"); }
  void onDisable() override { record(id, "OnDisable"); }
  void onDestroy() override { record(id, "OnDestroy"); }
};

// A type of its own, so that the execution order registered for it leaves plain Recorders alone.
struct EarlyRecorder : Recorder {};
struct OnlyStart : engine::Behaviour {
  std::string id = "s";
  void start() override { record(id, "Start"); }
};

// Puts the systems' fixed step and drawing into the same list as the component callbacks, which
// lets one comparison cover the order between the two.
struct RecordingSystem : engine::System {
  void fixedStep(engine::World&, float) override { record("physics", "step"); }
  void render(engine::World&) override { record("render", "draw"); }
};

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    gCalls = &calls;
    // The lower number runs first. Recorder gets no order here, so the tests can compare -100 with
    // the default.
    engine::registry().add<EarlyRecorder>("EarlyRecorder").executionOrder(-100);
  }
  void TearDown() override { gCalls = nullptr; }
  std::vector<std::string> calls;
};

TEST_F(Lifecycle, OneFrameFollowsTheDocumentedOrder) {
  // 1/50 s frames: exactly one fixed step per frame.
  TestWorld w(0.02);
  w.world.addSystem<RecordingSystem>();
  auto& a = w.world.createObject("A");
  // Held inactive until the id is set, otherwise Awake and OnEnable would run inside addComponent
  // and be logged as "r".
  a.setActive(false);
  auto* r = a.addComponent<Recorder>();
  r->id = "a";
  a.setActive(true);
  // Activation calls both before setActive returns, with no frame needed. Start, by contrast,
  // waits for the next step.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  calls.clear();
  w.step();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "physics.step", "a.Update", "a.LateUpdate",
                                             "render.draw", "a.OnGUI"}));
  calls.clear();
  w.world.destroy(r->gameObject());
  w.step();
  // The destroyed object still goes through its last frame, so other calls come first and just the
  // final two are compared. The size is asserted because the index below would wrap around on a
  // shorter list.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "a.OnDisable");
  EXPECT_EQ(calls.back(), "a.OnDestroy");
}

// "late" is created first on purpose: creation order alone would put it ahead, so "early" can lead
// only through its execution order. The two plain Recorders share an order and keep the one they
// were created in.
TEST_F(Lifecycle, StartAndUpdateFollowExecutionOrderThenCreationOrder) {
  TestWorld w;
  auto* late = w.world.createObject("late").addComponent<Recorder>();
  late->id = "late";
  auto* early = w.world.createObject("early").addComponent<EarlyRecorder>();
  early->id = "early";
  auto* second = w.world.createObject("second").addComponent<Recorder>();
  second->id = "second";
  // Drops the Awake and OnEnable entries, which were logged before the ids were set.
  calls.clear();
  w.step();
  std::vector<std::string> starts, updates;
  for (const auto& c : calls) {
    // The leading dot matters: "FixedUpdate" and "LateUpdate" also end in "Update", but not in
    // ".Update".
    if (c.ends_with(".Start")) starts.push_back(c);
    if (c.ends_with(".Update")) updates.push_back(c);
  }
  EXPECT_EQ(starts, (std::vector<std::string>{"early.Start", "late.Start", "second.Start"}));
  EXPECT_EQ(updates, (std::vector<std::string>{"early.Update", "late.Update", "second.Update"}));
}

TEST_F(Lifecycle, AwakeWaitsForFirstActivationAndRunsOnce) {
  TestWorld w;
  auto& parent = w.world.createObject("parent");
  parent.setActive(false);
  // Being under an inactive parent makes the child inactive too, so the component added next does
  // not wake yet.
  auto& child = w.world.createObject("child", &parent.transform());
  auto* r = child.addComponent<Recorder>();
  r->setEnabled(false);
  EXPECT_TRUE(calls.empty());
  parent.setActive(true);  // Awake even though the component is disabled; no OnEnable
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake"}));
  w.step();
  EXPECT_EQ(calls.size(), 1u) << "a disabled component gets no Start or Update";
  calls.clear();
  // Enabling gives OnEnable at once, and switching the parent off and on adds OnDisable and a
  // second OnEnable. Awake does not repeat, and the Start that was still due runs once, in the
  // next frame.
  r->setEnabled(true);
  parent.setActive(false);
  parent.setActive(true);
  w.step();
  // Frames last 1/60 s and fixed steps 1/50 s, so whether a given frame holds a fixed step depends
  // on the time accumulated so far. Removing those entries keeps the comparison about the
  // lifecycle.
  std::erase(calls, "r.FixedUpdate");
  EXPECT_EQ(calls, (std::vector<std::string>{"r.OnEnable", "r.OnDisable", "r.OnEnable", "r.Start", "r.Update",
                                             "r.LateUpdate", "r.OnGUI"}));
}

TEST_F(Lifecycle, ComponentEnabledDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
  struct Enabler : engine::Behaviour {
    engine::Behaviour* target = nullptr;
    void update() override {
      if (target) target->setEnabled(true);
    }
  };
  TestWorld w;
  auto& go = w.world.createObject("go");
  auto* enabler = go.addComponent<Enabler>();
  auto* r = go.addComponent<Recorder>();
  r->setEnabled(false);
  // Runs one frame with no target, so the enabler is already started when the frame under test
  // begins.
  w.step();
  calls.clear();
  enabler->target = r;
  w.step();
  // Enabling in the middle of a frame brings OnEnable and nothing more: even LateUpdate and OnGUI
  // of that frame are held back, because Start has not run.
  EXPECT_EQ(calls, (std::vector<std::string>{"r.OnEnable"}));
  calls.clear();
  w.step();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "r.Start");
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
  struct Killer : engine::Behaviour {
    engine::Ref<engine::GameObject> victim;
    bool victimStillThereAfterDestroy = false;
    void update() override {
      // Once the object is gone the reference reads empty, which keeps later updates from
      // destroying it again.
      if (!victim) return;
      world().destroy(*victim);
      victimStillThereAfterDestroy = static_cast<bool>(victim);
    }
  };
  TestWorld w;
  auto& victim = w.world.createObject("victim");
  auto* r = victim.addComponent<Recorder>();
  r->id = "v";
  // One weak reference to the component and one to its object, in the killer, show that both go
  // empty.
  engine::Ref<Recorder> ref(r);
  auto* killer = w.world.createObject("killer").addComponent<Killer>();
  killer->victim = &victim;
  w.step();
  EXPECT_TRUE(killer->victimStillThereAfterDestroy);
  EXPECT_FALSE(killer->victim) << "weak reference reads empty once the object is gone";
  EXPECT_FALSE(ref);
  EXPECT_EQ(w.world.find("victim"), nullptr);
  // The victim still had its Update and LateUpdate in the frame it was destroyed.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "v.LateUpdate"), calls.end());
}

// The two running halves add up to the delay of 1 s: 0.5 before the pause and 0.5 after it. The 5
// s spent at time scale 0 would have been far more than enough had real time counted.
TEST_F(Lifecycle, DelayedDestroyCountsGameTime) {
  TestWorld w;
  auto& go = w.world.createObject("bomb");
  engine::Ref<engine::GameObject> ref(go);
  w.world.destroy(go, 1.0);
  w.advance(0.5);
  w.world.setTimeScale(0.0f);
  w.advance(5.0);
  EXPECT_TRUE(ref) << "paused: the delay stands still";
  w.world.setTimeScale(1.0f);
  w.advance(0.5);
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, SceneLoadKeepsOnlyObjectsMarkedToSurvive) {
  TestWorld w;
  w.world.setSceneLoader([](engine::World& world, const std::string& name, engine::SceneId) {
    world.createObject("from " + name);
    return true;
  });
  auto& kept = w.world.createObject("kept");
  // The child is not marked itself. It survives because its parent is, and is still found under it
  // by path.
  w.world.createObject("child", &kept.transform());
  w.world.dontDestroyOnLoad(kept);
  engine::Ref<engine::GameObject> dropped(w.world.createObject("dropped"));
  w.world.loadScene(std::string("Next"));
  EXPECT_TRUE(dropped) << "the load waits for the end of the frame";
  w.step();
  EXPECT_FALSE(dropped);
  EXPECT_NE(w.world.find("/kept/child"), nullptr);
  EXPECT_NE(w.world.find("from Next"), nullptr);
  EXPECT_EQ(w.world.activeScene().name, "Next");
}

// Until a loader reports success, the objects it builds must not wake. Each case leaves the
// half-built scene in another state, since pending destructions could otherwise trigger callbacks
// on components that were never awake. The expected call list is empty throughout, without even an
// OnDestroy.
TEST_F(Lifecycle, FailedSceneLoadWakesNothingItBuiltAndLaterFramesRunOn) {
  // A loader may mark what it built for destruction before it gives up (the file loader does).
  using Undo = void (*)(engine::World&, engine::GameObject& half, engine::GameObject& part);
  const struct {
    const char* name;
    Undo undo;
  } cases[] = {
      {"marks nothing", [](engine::World&, engine::GameObject&, engine::GameObject&) {}},
      {"marks its root", [](engine::World& world, engine::GameObject& half, engine::GameObject&) { world.destroy(half); }},
      {"marks a child", [](engine::World& world, engine::GameObject&, engine::GameObject& part) { world.destroy(part); }},
      {"marks a component",
       [](engine::World& world, engine::GameObject&, engine::GameObject& part) { world.destroy(*part.getComponent<Recorder>()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    TestWorld w;
    w.world.setSceneLoader([&c](engine::World& world, const std::string&, engine::SceneId) {
      auto& half = world.createObject("half");
      half.addComponent<Recorder>();
      auto& part = world.createObject("part", &half.transform());
      part.addComponent<Recorder>();
      c.undo(world, half, part);
      return false;
    });
    // Has no Recorder, so it adds no calls. The object count of 0 shows that the previous scene
    // goes as well when the load fails.
    w.world.createObject("old");
    w.world.loadScene(std::string("Broken"));  // requested mid-run, fails at the end of the frame
    // The load fails at the end of the first frame, and the other two show that the world can go
    // on stepping with nothing in it.
    w.step(3);
    EXPECT_TRUE(w.world.quitRequested());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(w.world.objectCount(), 0u);
    EXPECT_FALSE(w.world.loadSceneNow("Broken"));  // and at once, from a test or at start-up
    w.step(2);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(w.world.objectCount(), 0u);
  }
}

}  // namespace
