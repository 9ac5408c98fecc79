// Bridge slots: pillars gliding in and arming the next load, bridge sides, the last slot.
#include "engine/render/mesh_renderer.h"
#include "game/tasks/base_detector.h"
#include "game/tasks/pillar_detector.h"
#include "tests/game/tasks/task_fixture.h"

#include <glm/gtc/quaternion.hpp>

namespace tasks_test {
namespace {

// A slot turned 90° on the bridge, a crooked pillar hanging from the hook near it, the next
// pillar (trigger off, marker hidden) and the next slot (inactive), a bridge side and its
// finished form, and a final slot.
const char* kBridge = R"(
  - name: Slot
    transform: {position: [10, 2, 0], rotation: [0, 90, 0]}
    components: [{type: MeshRenderer}, {type: BoxCollider, fields: {isTrigger: true, size: [2, 2, 2]}}, {type: PillarDetector}]
  - name: LastSlot
    transform: {position: [-10, 2, 0], rotation: [0, 45, 0]}
    components: [{type: MeshRenderer}, {type: BoxCollider, fields: {isTrigger: true, size: [2, 2, 2]}}, {type: BaseDetector}]
  - name: Hook
    transform: {position: [10.4, 6, 0.3]}
    children:
      - name: Pillar
        tag: Base
        transform: {position: [0, -0.2, 0], rotation: [10, 30, 5]}
        components: [{type: RigidBody, fields: {isKinematic: true}}, {type: BoxCollider, fields: {size: [1, 1, 1]}}]
        children: [{name: Marker}]
  - name: Pillar2
    tag: Base
    transform: {position: [0, 0, 20]}
    components: [{type: RigidBody, fields: {isKinematic: true}}, {type: BoxCollider, enabled: false}]
    children: [{name: Marker, active: false}]
  - name: Slot2
    active: false
    components: [{type: MeshRenderer}, {type: BoxCollider, fields: {isTrigger: true}}, {type: PillarDetector}]
  - name: Side
    tag: Bridgeside
    transform: {position: [0, 0, -20]}
    components: [{type: BoxCollider}]
    children: [{name: Marker}]
  - name: FinishedSide
    active: false
)";

// Loads the bridge and wires the slot's references by hand, so that a test can choose whether a
// next load follows.
struct BridgeScene : TaskScene {
  void build(bool withNext) {
    load(kBridge);
    auto& slot = comp<game::PillarDetector>("/Slot");
    slot.BridgeSide = obj("/FinishedSide");
    if (withNext) {
      slot.Next = obj("/Pillar2");
      slot.NextDetector = obj("/Slot2");
    }
  }
  bool slotOpen(const std::string& path) {
    // Either part still enabled counts as open, so a false result proves that both the marker and
    // the trigger are off.
    return comp<engine::Renderer>(path).enabled() || comp<engine::BoxCollider>(path).enabled();
  }
  bool nextArmed() {
    // True only when the collider, the marker and the next slot are all on; a false result does
    // not prove that all three are off.
    return comp<engine::BoxCollider>("/Pillar2").enabled() && obj("/Pillar2/Marker").activeSelf() &&
           obj("/Slot2").activeSelf();
  }
};

// Gives each TEST_F a fresh scene. The table and loop tests create their own BridgeScene instead,
// because they need a new one per case.
class PillarTest : public ::testing::Test, public BridgeScene {};

TEST(PillarSlot, APillarGlidesIntoTheSlotThenArmsTheNextLoadOrCompletes) {
  for (const bool withNext : {true, false}) {
    SCOPED_TRACE(withNext ? "with a next load" : "the last slot of the chain");
    BridgeScene s;
    s.build(withNext);
    // Taken before the delivery because reparenting changes the pillar's path from /Hook/Pillar to
    // /Slot/Pillar; the reference stays usable.
    engine::GameObject& pillar = s.obj("/Hook/Pillar");
    s.enter<game::PillarDetector>("/Slot", "/Hook/Pillar");
    EXPECT_FALSE(s.slotOpen("/Slot"));
    EXPECT_EQ(pillar.transform().parent(), &s.obj("/Slot").transform()) << "off the hook";
    EXPECT_FALSE(s.obj("/Slot/Pillar/Marker").activeSelf());
    // The glide lasts 2 seconds, so the checks sit at 1.9 and 2.1: nothing may be armed or
    // completed before the pillar has arrived.
    s.w.advance(1.9);
    EXPECT_FALSE(s.nextArmed());
    EXPECT_FALSE(s.completed());
    s.w.advance(0.2);
    EXPECT_LT(glm::length(pillar.transform().position() - engine::Vec3(10, 2, 0)), 1e-4f) << "on the slot's origin";
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between the two, so 0.99999 allows about half a
    // degree.
    EXPECT_GT(std::abs(glm::dot(pillar.transform().rotation(), s.obj("/Slot").transform().rotation())), 0.99999f)
        << "with the slot's orientation";
    EXPECT_EQ(s.nextArmed(), withNext);
    EXPECT_EQ(s.completed(), !withNext);
  }
}

TEST_F(PillarTest, TheLastSlotCompletesThreeSecondsAfterDelivery) {
  build(false);
  // The side is tagged Bridgeside, not Base, and must leave the slot open for the real pillar.
  enter<game::BaseDetector>("/LastSlot", "/Side");  // not a pillar
  EXPECT_TRUE(slotOpen("/LastSlot"));
  engine::GameObject& pillar = obj("/Hook/Pillar");
  enter<game::BaseDetector>("/LastSlot", "/Hook/Pillar");
  EXPECT_FALSE(slotOpen("/LastSlot"));
  EXPECT_TRUE(obj("/LastSlot/Pillar/Marker").activeSelf()) << "its marker is left alone";
  // Completion is due at 3 seconds here, so it is checked at 2.9 and again at 3.1.
  w.advance(2.9);
  EXPECT_FALSE(completed());
  w.advance(0.2);
  EXPECT_TRUE(completed());
  // The pillar is now a child of the slot, so a local position of zero means it stands on the
  // slot's origin.
  EXPECT_LT(glm::length(pillar.transform().localPosition()), 1e-5f);
}

// The next load is wired on purpose: a side swaps itself for the finished side and must still
// leave that load unarmed.
TEST_F(PillarTest, ABridgeSideShowsTheFinishedSideAndArmsNothing) {
  build(true);
  enter<game::PillarDetector>("/Slot", "/Side");
  EXPECT_FALSE(slotOpen("/Slot"));
  EXPECT_FALSE(obj("/Side").activeSelf());
  EXPECT_FALSE(obj("/Side/Marker").activeSelf());
  EXPECT_TRUE(obj("/FinishedSide").activeSelf());
  // Well past the 2 second glide of a pillar, so a late arming would show up.
  w.advance(5.0);
  EXPECT_FALSE(nextArmed());
  EXPECT_FALSE(completed());
}

TEST_F(PillarTest, AFilledSlotIgnoresASecondLoadLoweredIntoIt) {
  build(true);
  w.step(3);
  // The pillar hangs 0.2 below the hook, so its origin drops from height 5.8 to 1.8, close to the
  // slot's origin at 2. Physics reports the contact here; no test call stands in for it.
  obj("/Hook").transform().setPosition({10.0f, 2.0f, 0.0f});  // the crane lowers the pillar in
  w.advance(2.5);
  ASSERT_TRUE(nextArmed()) << "delivered through the slot's trigger";
  // The second pillar's collider was switched on by the first delivery, so a disabled collider is
  // not what keeps it out.
  obj("/Pillar2").transform().setPosition({10.0f, 2.0f, 0.0f});
  w.advance(2.5);
  // A load that was taken would have become a child of the slot.
  EXPECT_EQ(obj("/Pillar2").transform().parent(), nullptr);
  EXPECT_FALSE(completed());
}

TEST_F(PillarTest, PausingHoldsTheGlide) {
  build(true);
  enter<game::PillarDetector>("/Slot", "/Hook/Pillar");
  w.advance(1.0);
  // Only scaled time moves the glide: 1.0 second before the pause and 1.1 after it make 2.1, while
  // the 5 paused seconds add nothing.
  w.world.setTimeScale(0.0f);
  w.advance(5.0);
  EXPECT_FALSE(nextArmed());
  w.world.setTimeScale(1.0f);
  w.advance(1.1);
  EXPECT_TRUE(nextArmed());
}

TEST_F(PillarTest, ALoadDestroyedDuringTheGlideArmsNothing) {
  build(true);
  enter<game::PillarDetector>("/Slot", "/Hook/Pillar");
  w.advance(1.0);
  // Halfway through the glide the load is already under the slot, hence the new path. The 2
  // seconds that follow run past the moment of arrival.
  w.world.destroy(obj("/Slot/Pillar"));
  w.advance(2.0);
  EXPECT_FALSE(nextArmed());
  EXPECT_EQ(errors(), 0u);
}

TEST(PillarSlot, AMissingPieceStopsTheDeliveryWithOneErrorLine) {
  struct Case {
    const char* name;
    void (*breakScene)(BridgeScene&);
    const char* line;
  };
  const Case cases[] = {
      {"slot without marker", [](BridgeScene& s) { s.w.world.destroy(*s.obj("/Slot").getComponent<engine::Renderer>()); },
       "PillarDetector: /Slot has no renderer"},
      {"load without marker", [](BridgeScene& s) { s.w.world.destroy(s.obj("/Hook/Pillar/Marker")); },
       "PillarDetector: /Slot/Pillar has no first child"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BridgeScene s;
    s.build(true);
    // The piece is removed after build, which needs the slot complete enough to wire, and one
    // frame passes before the delivery.
    c.breakScene(s);
    s.w.step();
    s.enter<game::PillarDetector>("/Slot", "/Hook/Pillar");
    s.w.advance(3.0);
    EXPECT_EQ(s.errors(), 1u);
    // The second case's line says /Slot/Pillar, so the load has already been moved under the slot
    // when its missing child is reported.
    EXPECT_TRUE(s.w.log.contains(c.line));
    EXPECT_FALSE(s.completed());
    EXPECT_FALSE(s.obj("/Slot2").activeSelf());
  }
}

}  // namespace
}  // namespace tasks_test
