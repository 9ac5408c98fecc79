// Rod bundles delivered onto their grid, and rod sets dropping their rods in.
#include "engine/core/log.h"
#include "game/tasks/roddetector.h"
#include "game/tasks/rod_placing_mech.h"
#include "tests/game/tasks/task_fixture.h"

#include <vector>

namespace tasks_test {
namespace {

// A carried bundle with its detector, its grid, the placed rod set (inactive, three raised
// rods), a follow-up set, and the next bundle and grid.
const char* kRods = R"(
  - name: Bundle
    children:
      - name: Detector
        components: [{type: BoxCollider, fields: {isTrigger: true}}, {type: Roddetector, fields: {ResRods: /RodSet}}]
  - name: Grid
    tag: Grid
    components: [{type: BoxCollider}]
    children: [{name: Marker}]
  - name: RodSet
    active: false
    components: [{type: RodPlacingMech, fields: {rods: [/RodSet/Rod1, /RodSet/Rod2, /RodSet/Rod3]}}]
    children:
      - {name: Rod1, active: false, transform: {position: [0, 3, 0]}}
      - {name: Rod2, active: false, transform: {position: [1, 3, 0]}}
      - {name: Rod3, active: false, transform: {position: [2, 3, 0]}}
  - {name: Rail, components: [{type: BoxCollider}]}
  - {name: Horizontal, active: false}
  - {name: Bundle2, active: false}
  - name: Grid2
    tag: Grid
    components: [{type: BoxCollider, enabled: false}]
    children: [{name: Marker, active: false}]
)";

// What is wired to follow the last rod; in the drop test, NextBundle is told apart by expecting
// neither the HorizontalRods nor the completion log lines.
enum class Then { Horizontal, NextBundle, Complete };

struct RodScene : TaskScene {
  // The links are set after load has run its frame. That is early enough because RodSet is still
  // inactive, and the tests switch it on only after this returns.
  void build(Then then) {
    load(kRods);
    auto& set = comp<game::RodPlacingMech>("/RodSet");
    if (then == Then::Horizontal) set.HorizontalRods = obj("/Horizontal");
    // Horizontal gets the next bundle and grid as well, so the drop test can show that
    // HorizontalRods takes precedence: nextArmed() must stay false there.
    if (then != Then::Complete) {
      set.NextDetector = obj("/Bundle2");
      set.NextGrid = obj("/Grid2");
    }
  }
  // All three parts start switched off in kRods, so a partial hand-over, such as a shown marker
  // over a disabled collider, still counts as not armed.
  bool nextArmed() {
    return obj("/Bundle2").activeSelf() && obj("/Grid2/Marker").activeSelf() && comp<engine::BoxCollider>("/Grid2").enabled();
  }
};

class RodTest : public ::testing::Test, public RodScene {};

TEST_F(RodTest, ABundleLoweredOntoItsGridShowsThePlacedSet) {
  build(Then::Complete);
  // Rail has a collider but no Grid tag. The message is delivered by a direct call, so no physics
  // step is needed between the two deliveries.
  enter<game::Roddetector>("/Bundle/Detector", "/Rail");  // not a grid
  EXPECT_TRUE(obj("/Bundle").activeSelf());
  enter<game::Roddetector>("/Bundle/Detector", "/Grid");
  EXPECT_FALSE(comp<engine::BoxCollider>("/Bundle/Detector").enabled());
  EXPECT_FALSE(obj("/Grid").activeSelf());
  EXPECT_TRUE(obj("/RodSet").activeSelf());
  EXPECT_FALSE(obj("/Bundle").activeSelf()) << "gone from the hook";
}

TEST(RodSet, RodsDropOneAfterAnotherThenTheSetFinishesOnce) {
  // Each ending gets a scene of its own, because a set that has finished cannot be run again.
  for (const Then then : {Then::Horizontal, Then::NextBundle, Then::Complete}) {
    SCOPED_TRACE(static_cast<int>(then));
    RodScene s;
    s.build(then);
    s.obj("/RodSet").setActive(true);
    s.w.step();
    EXPECT_TRUE(s.obj("/RodSet/Rod1").activeSelf());
    EXPECT_FALSE(s.obj("/RodSet/Rod2").activeSelf()) << "the second waits for the first drop";
    // 0.25 s is 15 frames of 1/60 s, enough for Rod1 to fall from y = 3 to 0 and for Rod2 to
    // appear, but not Rod3.
    s.w.advance(0.25);
    EXPECT_FLOAT_EQ(s.obj("/RodSet/Rod1").transform().localPosition().y, 0.0f);
    EXPECT_TRUE(s.obj("/RodSet/Rod2").activeSelf());
    EXPECT_FALSE(s.obj("/RodSet/Rod3").activeSelf());
    s.w.advance(0.5);
    EXPECT_FLOAT_EQ(s.obj("/RodSet/Rod3").transform().localPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(s.obj("/RodSet/Rod3").transform().localPosition().x, 2.0f);
    // Each rod logs its index, its name and a closing line. The last "i equals 3" is the index one
    // past the final rod, where the set finds nothing left to drop.
    std::vector<std::string> expected = {"i equals 0", "Rod1", "Baat theak", "i equals 1", "Rod2", "Baat theak",
                                         "i equals 2", "Rod3", "Baat theak", "i equals 3"};
    if (then == Then::Horizontal) expected.push_back("HorizontalRods");
    if (then == Then::Complete) expected.insert(expected.end(), {"Level Complete Fun", "Level Complete"});
    EXPECT_EQ(s.w.log.texts(), expected);
    EXPECT_EQ(s.obj("/Horizontal").activeSelf(), then == Then::Horizontal);
    EXPECT_EQ(s.nextArmed(), then == Then::NextBundle);
    EXPECT_EQ(s.completed(), then == Then::Complete);
    // Shown again, or asked again: the set has finished and stays finished.
    s.obj("/RodSet").setActive(false);
    s.obj("/RodSet").setActive(true);
    // A direct call, besides the re-activation above, so both ways of restarting are tried.
    s.comp<game::RodPlacingMech>("/RodSet").RodPlace();
    s.w.advance(1.0);
    EXPECT_EQ(s.comp<game::RodPlacingMech>("/RodSet").placing(), 3);
    // At most one, since only the Complete ending logs a completion at all.
    EXPECT_LE(s.completions(), 1u);
  }
}

TEST_F(RodTest, AnEmptySetFinishesAsSoonAsItStarts) {
  build(Then::Complete);
  // Emptied before activation, so index 0 is already past the end and a single frame completes the
  // level.
  comp<game::RodPlacingMech>("/RodSet").rods.clear();
  obj("/RodSet").setActive(true);
  w.step();
  EXPECT_TRUE(completed());
  EXPECT_TRUE(w.log.contains("i equals 0"));
}

TEST_F(RodTest, PausingHoldsTheDrops) {
  build(Then::Complete);
  obj("/RodSet").setActive(true);
  w.step();
  w.world.setTimeScale(0.0f);
  // advance counts unscaled time, so 180 frames really run here while the game's own clock stands
  // still.
  w.advance(3.0);
  EXPECT_FALSE(obj("/RodSet/Rod2").activeSelf());
  w.world.setTimeScale(1.0f);
  // One second is more than the 0.75 s in which the drop test sees all three rods land.
  w.advance(1.0);
  EXPECT_TRUE(completed());
}

}  // namespace
}  // namespace tasks_test
