// The crane's winch (CursorController), the segment rope (RopeController) and the hook catch
// (HookDetector), each on a small inline scene. One frame of 0.02 s is one physics step.
#include "engine/core/type_registry.h"
#include "engine/physics/ball_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/rope.h"
#include "game/machines/cursor_controller.h"
#include "game/machines/hook_detector.h"
#include "game/machines/hook_drop_guide.h"
#include "game/machines/machine_types.h"
#include "game/machines/rope_controller.h"
#include "tests/support/yaml_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Vec3;
using testing_support::TestWorld;

// Runs before any scene is loaded or component added. Tests that share a process call it again on
// the same registry, so both registrations have to tolerate being repeated.
void registerTypes() {
  engine::registerPhysicsTypes(engine::registry());
  game::registerMachineTypes(engine::registry());
}

// --- winch ---------------------------------------------------------------------------------

struct Winch : ::testing::Test {
  // The frame length is part of the expected numbers: a winch speed of one unit per second changes
  // the rope by 0.02 each frame.
  TestWorld w{0.02};
  engine::Rope* rope = nullptr;
  game::CursorController* winch = nullptr;

  // Builds the crane in code rather than from YAML. The step lets the winch start, and the log is
  // cleared afterwards so that the tests compare only the lines of their own frames.
  void SetUp() override {
    registerTypes();
    GameObject& crane = w.world.createObject("Crane");
    rope = crane.addComponent<engine::Rope>();
    winch = crane.addComponent<game::CursorController>();
    // The cursor sits on a child, so the winch has to search below its own object to find it.
    w.world.createObject("Cursor", &crane.transform()).addComponent<engine::RopeCursor>();
    w.step();
    w.log.clear();
  }
  // The value stays set until the same source sets the axis again, so one call holds the button
  // over many steps. The fixture itself is the source, which makes a later call replace the
  // earlier value.
  void hold(const std::string& axis, float value) { w.world.input().setAxis(axis, this, value); }
};

TEST_F(Winch, RaisingStopsAtTheShortestLengthAfterOneLastFrame) {
  struct Case {
    float start;
    std::vector<float> after;  // rest length after each held frame
  };
  const Case cases[] = {
      {0.1f, {0.1f, 0.1f}},            // equal to minLength: no raise
      {0.11f, {0.09f, 0.09f}},         // just above: one frame takes it below, then it stops
      {0.5f, {0.48f, 0.46f, 0.44f}},   // one unit per second
  };
  // Held through all the cases; only the rest length is set anew for each.
  hold("ropeup", 1.0f);
  for (const Case& c : cases) {
    rope->setRestLength(c.start);
    for (float expected : c.after) {
      w.step();
      // Repeated subtraction of 0.02 gathers rounding error, so the comparison allows a few units
      // in the last place. The streamed start value tells which case failed.
      EXPECT_FLOAT_EQ(rope->restLength(), expected) << c.start;
    }
  }
}

// An axis works as a switch, not as a speed: 0.3 on ropedown still adds the full 0.02, from 50 to
// 50.02. A time scale of 0 makes the change zero, yet the frame still runs and logs its lines.
TEST_F(Winch, EachAxisActsAndLogsOnEveryFrameItIsAboveZero) {
  struct Case {
    const char* what;
    float up, down, timeScale;
    float lengthAfter;
    std::vector<std::string> lines;  // the lines of one frame
  };
  const Case cases[] = {
      {"lowering has no upper limit", 0.0f, 0.3f, 1.0f, 50.02f, {"Rope down"}},
      {"both held cancel out", 1.0f, 1.0f, 1.0f, 50.0f, {"Rope Up", "Rope down"}},
      {"paused: lines, no change", 0.2f, 1.0f, 0.0f, 50.0f, {"Rope Up", "Rope down"}},
      {"negative values do nothing", -1.0f, -1.0f, 1.0f, 50.0f, {}},
  };
  for (const Case& c : cases) {
    rope->setRestLength(50.0f);
    // The cases share one world, so the scale is set every time; otherwise the paused case would
    // also freeze the one after it.
    w.world.setTimeScale(c.timeScale);
    hold("ropeup", c.up);
    hold("ropedown", c.down);
    w.log.clear();
    w.step();
    EXPECT_FLOAT_EQ(rope->restLength(), c.lengthAfter) << c.what;
    EXPECT_EQ(w.log.texts(), c.lines) << c.what;
    w.step(2);
    std::vector<std::string> threeFrames;
    // One step ran before the length check and two after it, so the log must hold the case's lines
    // three times in frame order, with up before down. For the case without lines the list stays
    // empty.
    for (int frame = 0; frame < 3; ++frame) threeFrames.insert(threeFrames.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(w.log.texts(), threeFrames) << c.what << ": held on, one set of lines a frame";
  }
}

// The crane has neither a rope nor a cursor here. The winch must go on reading its buttons without
// touching either, and must complain once at the start rather than on each held frame.
TEST(WinchWithoutCursor, SaysSoAtStartAndStillLogsTheButtons) {
  registerTypes();
  TestWorld w(0.02);
  w.world.createObject("Crane").addComponent<game::CursorController>();
  // The address of the world is the source key. The release below uses the same key, since a
  // different one would count as a second source.
  w.world.input().setAxis("ropeup", &w, 1.0f);
  w.step(2);
  w.world.input().setAxis("ropeup", &w, 0.0f);
  w.step();
  EXPECT_EQ(w.log.texts(), (std::vector<std::string>{"CursorController on /Crane: no rope length cursor on it or below it",
                                                     "Rope Up", "Rope Up"}))
      << "one line for each of the two held frames, none once released";
}

// --- segment rope --------------------------------------------------------------------------

const char* kSegment = R"(
object:
  name: Segment
  tag: ropePart
  components:
    - type: RigidBody
    - type: BallJoint
)";

// PartPrefab refers to the prefab by the key under which the loader receives kSegment. With a
// length of 1 and a spacing of 0.21 the division gives 4.76, which is cut down to 4 segments.
const char* kRopeScene = R"(
objects:
  - name: Winch
    transform: {position: [2, 1, -3]}
    components:
      - type: RopeController
        fields: {PartPrefab: segment, ParentObject: /Segments, length: 1, partDistance: 0.21, snapFirst: true, snapLast: true}
  - name: Segments
)";

// The segments are made under a separate container, not under the winch, so the tests read the
// chain from the container's children in the order they were made.
struct SegmentRope : ::testing::Test {
  TestWorld w{0.02};
  game::RopeController* controller = nullptr;
  GameObject* container = nullptr;

  // A scene that fails to load ends the setup with a fatal failure, and the test body is then
  // skipped, so it never uses the null pointers.
  void SetUp() override {
    registerTypes();
    const auto error = testing_support::loadYaml(w, kRopeScene, {{"segment", kSegment}});
    ASSERT_FALSE(error) << error->text();
    controller = w.world.find("/Winch")->getComponent<game::RopeController>();
    container = w.world.find("/Segments");
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (engine::Transform* t : container->transform().children()) out.push_back(t->gameObject().name());
    return out;
  }
  GameObject& segment(int index) const { return container->transform().child(index)->gameObject(); }
  /// The name of the segment a segment's joint hangs on; "none" without a joint, "world" unlinked.
  std::string hangsOn(int index) const {
    // Tells a joint that was removed from one that is present but linked to no body. Linked
    // segments are told apart by name alone, which is ambiguous once two chains repeat the same
    // numbers.
    auto* joint = segment(index).getComponent<engine::BallJoint>();
    if (!joint) return "none";
    return joint->connectedBody() ? joint->connectedBody()->gameObject().name() : "world";
  }
};

// The first segment is already one spacing above the winch: starting from y = 1, the four lie at
// 1.21, 1.42, 1.63 and 1.84.
TEST_F(SegmentRope, OneUnitAtPointTwoOneMakesFourLinkedSegmentsRisingFromTheWinch) {
  controller->Spawn();
  w.step();
  ASSERT_EQ(names(), (std::vector<std::string>{"1", "2", "3", "4"}));
  for (int i = 0; i < 4; ++i) {
    const Vec3 p = segment(i).transform().position();
    EXPECT_NEAR(p.x, 2.0f, 1e-5f);
    EXPECT_NEAR(p.y, 1.0f + 0.21f * static_cast<float>(i + 1), 1e-5f);
    EXPECT_NEAR(p.z, -3.0f, 1e-5f);
    const engine::Quat upsideDown = engine::quatFromEuler({180.0f, 0.0f, 0.0f});
    // A quaternion and its negative describe the same turn, so the absolute dot product is
    // compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(segment(i).transform().rotation(), upsideDown)), 1.0f, 1e-5f);
  }
  // The prefab gives each segment a BallJoint, so "none" means that the joint was taken off the
  // first one, while each later segment links to the one before it.
  EXPECT_EQ(hangsOn(0), "none");
  EXPECT_EQ(hangsOn(1), "1");
  EXPECT_EQ(hangsOn(2), "2");
  EXPECT_EQ(hangsOn(3), "3");
  using engine::RigidbodyConstraints;
  // snapFirst and snapLast are both on, so the two ends are frozen in place and the segments
  // between them stay free to swing.
  EXPECT_EQ(segment(0).getComponent<engine::RigidBody>()->constraints(), RigidbodyConstraints::FreezeAll);
  EXPECT_EQ(segment(1).getComponent<engine::RigidBody>()->constraints(), RigidbodyConstraints::None);
  EXPECT_EQ(segment(3).getComponent<engine::RigidBody>()->constraints(), RigidbodyConstraints::FreezeAll);
}

// Numbers continue from the container's child count. The four old segments are still counted when
// the new chain is made, so it begins at 5 and not at 1, and its first segment must not link to an
// old one.
TEST_F(SegmentRope, ResetAndSpawnInOneFrameNumberOnAndLinkTheNewChain) {
  controller->Spawn();
  w.step();
  controller->requestReset();
  controller->requestSpawn();
  w.step();  // the old chain still counts while the new one is made, and is gone at the frame's end
  ASSERT_EQ(names(), (std::vector<std::string>{"5", "6", "7", "8"}));
  EXPECT_EQ(hangsOn(0), "none");
  EXPECT_EQ(hangsOn(1), "5");
  EXPECT_EQ(hangsOn(3), "7");
  // Another chain now repeats the names "5".."8"; it still hangs on its own segments.
  controller->requestSpawn();
  w.step();
  // By now only four children are left, so the count gives 5 again and the names repeat.
  ASSERT_EQ(names(), (std::vector<std::string>{"5", "6", "7", "8", "5", "6", "7", "8"}));
  EXPECT_EQ(hangsOn(4), "none");
  for (int i = 5; i < 8; ++i) {
    // Compared by body and not by name, because a link to the earlier segment of the same name
    // would pass a name check.
    auto* joint = segment(i).getComponent<engine::BallJoint>();
    EXPECT_EQ(joint->connectedBody(), segment(i - 1).getComponent<engine::RigidBody>()) << i;
  }
}

// The second call finds four children and numbers on from 5. Its first segment gets no joint link
// to segment 4, so the two chains can move apart.
TEST_F(SegmentRope, ASecondSpawnAppendsAnUnlinkedChain) {
  controller->Spawn();
  controller->Spawn();
  w.step();
  ASSERT_EQ(names(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
  EXPECT_EQ(hangsOn(4), "none");
  EXPECT_EQ(hangsOn(5), "5");
}

// The first three cases are refused with one line each. A length of 0 is a valid setting that
// makes zero segments, so it stays silent, and snapLast must cope with there being no last segment
// to freeze.
TEST(SegmentRopeScene, BadSettingsLogAndMakeNothing) {
  registerTypes();
  struct Case {
    const char* fields;
    const char* line;  // nullptr: no line
  };
  const Case cases[] = {
      {"{ParentObject: /Segments}", "RopeController on /Winch: PartPrefab not set; no rope segment made"},
      {"{PartPrefab: segment}", "RopeController on /Winch: ParentObject not set; no rope segment made"},
      {"{PartPrefab: segment, ParentObject: /Segments, partDistance: 0}",
       "RopeController on /Winch: partDistance must be above 0; no rope segment made"},
      {"{PartPrefab: segment, ParentObject: /Segments, length: 0, snapLast: true}", nullptr},
  };
  for (const Case& c : cases) {
    // A new world for each case keeps the log and the segments of one case out of the next.
    TestWorld w(0.02);
    // The Segments object is in the scene even when ParentObject is not set, so the child count
    // below can be read in all the cases.
    const std::string scene = std::string("objects:\n  - name: Winch\n    components:\n      - type: RopeController\n"
                                          "        fields: ") + c.fields + "\n  - name: Segments\n";
    const auto error = testing_support::loadYaml(w, scene, {{"segment", kSegment}});
    ASSERT_FALSE(error) << error->text();
    w.world.find("/Winch")->getComponent<game::RopeController>()->Spawn();
    w.step();
    EXPECT_EQ(w.world.find("/Segments")->transform().childCount(), 0) << c.fields;
    EXPECT_EQ(w.log.texts(), c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{}) << c.fields;
  }
}

// --- hook ----------------------------------------------------------------------------------

const char* kHookScene = R"(
objects:
  - name: Hook
    tag: Hook
    transform: {position: [0, 5, 0]}
    components:
      - type: RigidBody
        fields: {isKinematic: true}
      - type: SphereCollider
        fields: {radius: 0.3, isTrigger: true}
  - name: Probe
    transform: {position: [10, 5, 0]}
    components:
      - type: RigidBody
        fields: {isKinematic: true}
      - type: SphereCollider
        fields: {radius: 0.3, isTrigger: true}
  - name: Load
    transform: {position: [0, 1, 0], rotation: [0, 30, 0]}
    components:
      - type: RigidBody
        fields: {isKinematic: true}
      - type: BoxCollider
      - type: HookDetector
    children:
      - name: Marker
)";

// Hook and Probe are alike except for their tag and place, so the tests can tell a catch by tag
// from a catch by mere contact. All three bodies are kinematic and stay where the tests put them.
struct Hook : ::testing::Test {
  TestWorld w{0.02};
  GameObject* hook = nullptr;
  GameObject* probe = nullptr;
  GameObject* load = nullptr;

  void SetUp() override {
    registerTypes();
    // These tests depend on trigger contacts, so physics is installed in the world before the
    // scene's bodies are loaded.
    engine::installPhysics(w.world);
    const auto error = testing_support::loadYaml(w, kHookScene);
    ASSERT_FALSE(error) << error->text();
    hook = w.world.find("/Hook");
    probe = w.world.find("/Probe");
    load = w.world.find("/Load");
    w.step();
  }
  // Sets the place directly, without sweeping through the space between, so only an overlap at the
  // end counts. The steps after it let the physics see the new pose and the contact reach the
  // load.
  void moveTo(GameObject& go, Vec3 p) {
    go.transform().setPosition(p);
    w.step(2);
  }
};

// The load's top is at 1.5 and the hook's sphere reaches down to 1.6 - 0.3 = 1.3, so they overlap.
// The sideways offset and the load's 30 degree turn would show up as a jump if the local pose were
// kept instead of the world pose.
TEST_F(Hook, TheHookCatchesTheLoadOnceKeepingItsWorldPose) {
  const engine::Quat rotation = load->transform().rotation();
  moveTo(*hook, {0.2f, 1.6f, 0.0f});
  ASSERT_EQ(load->transform().parent(), &hook->transform());
  EXPECT_TRUE(load->getComponent<game::HookDetector>()->picked());
  EXPECT_NEAR(glm::length(load->transform().position() - Vec3(0, 1, 0)), 0.0f, 1e-4f);
  EXPECT_NEAR(std::abs(glm::dot(load->transform().rotation(), rotation)), 1.0f, 1e-5f);
  // The catch switches the marker off, so the search has to include inactive objects. The path
  // also shows that the load now lies under the hook.
  GameObject* marker = w.world.find("/Hook/Load/Marker", true);
  ASSERT_NE(marker, nullptr);
  EXPECT_FALSE(marker->activeSelf());
  // The load follows the hook up.
  moveTo(*hook, {0.2f, 4.6f, 0.0f});
  // The hook rose by 3, from 1.6 to 4.6, so the load goes from 1 to 4.
  EXPECT_NEAR(load->transform().position().y, 4.0f, 1e-4f);
  // Touching it again with another hook changes nothing: it stays on the first.
  probe->setTag("Hook");
  // With its new tag the probe meets the conditions for a catch, and it overlaps the load at its
  // raised place. Only the load's picked state keeps it from changing parents.
  moveTo(*probe, {0.0f, 4.0f, 0.5f});
  EXPECT_EQ(load->transform().parent(), &hook->transform());
}

// A bundle that waits its turn in a chain has its own collider off, but a child's trigger (its
// Detector, 2 m wide here against the load's 1 m box) is still on and its contacts reach the load.
TEST_F(Hook, AnUnarmedLoadIsPassedByEvenWhereAChildsTriggerMeetsTheHook) {
  GameObject& detector = w.world.createObject("Detector", &load->transform());
  auto* trigger = detector.addComponent<engine::BoxCollider>();
  trigger->setSize({2.0f, 1.0f, 2.0f});
  trigger->setIsTrigger(true);
  auto* own = load->getComponent<engine::BoxCollider>();
  own->setEnabled(false);
  // Lets the new trigger and the switched-off collider take effect before the hook arrives.
  w.step();
  moveTo(*hook, {0.0f, 1.6f, 0.0f});  // resting on the load, inside the child's trigger
  EXPECT_EQ(load->transform().parent(), nullptr);
  EXPECT_FALSE(load->getComponent<game::HookDetector>()->picked());
  EXPECT_TRUE(w.world.find("/Load/Marker")->activeSelf());
  // Armed (its own collider on), the load is taken by the hook that rests on it.
  own->setEnabled(true);
  // The hook has not moved since the refused contact, so the catch must not depend on a new
  // approach.
  w.step(2);
  EXPECT_EQ(load->transform().parent(), &hook->transform());
}

// The probe goes to a place where a tagged hook would catch the load, so the tag is the only
// difference.
TEST_F(Hook, OtherTagsAreIgnored) {
  moveTo(*probe, {0.0f, 1.6f, 0.0f});
  EXPECT_EQ(load->transform().parent(), nullptr);
  EXPECT_FALSE(load->getComponent<game::HookDetector>()->picked());
  EXPECT_TRUE(w.world.find("/Load/Marker")->activeSelf());
}

}  // namespace

// --- drop guide ----------------------------------------------------------------------------

TEST_F(Hook, TheDropGuideLooksPastTheHookAndItsLoadToTheGround) {
  GameObject& ground = w.world.createObject("Ground");
  // A box 1 high centred at -0.5 puts the ground's top at y = 0, so a height above ground equals
  // the y value.
  ground.transform().setPosition({0.0f, -0.5f, 0.0f});
  ground.addComponent<engine::BoxCollider>()->setSize({50.0f, 1.0f, 50.0f});
  GameObject& guideObject = w.world.createObject("Guide");
  GameObject& markerObject = w.world.createObject("Marker", &guideObject.transform());
  auto* guide = guideObject.addComponent<game::HookDropGuide>();
  guide->hook = hook->transform();
  guide->marker = markerObject.transform();
  w.step();
  // Measured from the hook's centre at 5 to the load's top at 1.5. The hook's own collider
  // surrounds that starting point and must be skipped.
  EXPECT_NEAR(guide->dropDistance(), 3.5f, 1e-3f) << "onto the top of the load below";
  moveTo(*hook, {0.0f, 1.6f, 0.0f});  // picks the load up
  ASSERT_EQ(load->transform().parent(), &hook->transform());
  moveTo(*hook, {3.0f, 4.0f, 0.0f});
  // The load hangs 0.6 below the hook, so its top is at 3.9. Were it not skipped, the distance
  // would be 0.1 instead of 4.
  EXPECT_NEAR(guide->dropDistance(), 4.0f, 1e-3f) << "through the hanging load to the ground";
  // The marker lies 0.03 above the ground, straight below the hook.
  EXPECT_NEAR(glm::length(w.world.find("/Guide/Marker")->transform().position() - Vec3(3.0f, 0.03f, 0.0f)), 0.0f, 1e-3f);
  // The ground reaches only 25 to each side, so nothing lies below z = 40. The guide reports that
  // with a negative distance and hides its marker.
  moveTo(*hook, {3.0f, 4.0f, 40.0f});  // beyond the ground's edge
  EXPECT_LT(guide->dropDistance(), 0.0f);
  EXPECT_FALSE(w.world.find("/Guide/Marker", true)->activeSelf());
}
