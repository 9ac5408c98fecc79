// The walking follower: when it starts following, when it latches as arrived, and that it
// never follows again.
#include "engine/physics/character_controller.h"
#include "game/cameras/player_follower.h"
#include "tests/support/sandbox.h"
#include "tests/support/yaml_world.h"

#include <glm/glm.hpp>

namespace {

// Builds a scene in which playerZ is also the starting distance: the player and the walker share x
// and y, and the walker stands at z 0. The ground box is 1 thick and centred at y -0.5, so its top
// face lies at y 0.
std::string scene(float playerZ) {
  return R"(objects:
  - name: Ground
    transform: {position: [0, -0.5, 0]}
    components:
      - type: BoxCollider
        fields: {size: [200, 1, 200]}
  - name: Player
    transform: {position: [0, 1, )" + std::to_string(playerZ) + R"(]}
  - name: Walker
    transform: {position: [0, 1, 0]}
    components:
      - type: CharacterController
        fields: {radius: 0.4, height: 2}
      - type: Animation
      - type: PlayerFollower
        fields: {targetPlayer: /Player, Idle: idle, Walk: walk}
)";
}

// Loads a fresh world per instance. A load error is recorded as a failure but does not leave the
// constructor, so the walker lookup still runs after it. The world inside s owns the walker, so
// the pointer is good only while this object lives.
struct Follower {
  explicit Follower(float playerZ) {
    const auto error = testing_support::loadYaml(s, scene(playerZ));
    if (error) ADD_FAILURE() << error->text();
    walker = s.world.find("/Walker")->getComponent<game::PlayerFollower>();
  }
  float distance() {
    return glm::length(s.world.find("/Player")->transform().position() - walker->transform().position());
  }
  testing_support::Sandbox s;
  game::PlayerFollower* walker = nullptr;
};

TEST(PlayerFollowerTest, RangeAndArrival) {
  struct Case {
    float playerAt;
    bool moves;    // in the first steps
    bool arrives;  // latched 0.35 s in
  };
  const Case cases[] = {
      {20.0f, true, true},   // exactly at the range: followed (60 units a second) until within 3
      {21.0f, false, false},
      {3.0f, false, true},   // exactly 3: not followed, latched at once
      {4.0f, true, true},    // followed until within 3, then latched
  };
  // The arrival latch is never released, so each row needs its own world.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "player at " << c.playerAt);
    Follower f(c.playerAt);
    f.s.step(3);
    const float z = f.walker->transform().position().z;
    EXPECT_EQ(z > 0.05f, c.moves) << "z " << z;
    if (c.playerAt == 3.0f) {
      EXPECT_TRUE(f.walker->arrived());
    }
    // Starting at 20, the walker has 17 units to cover before it is within 3. At 60 units a second
    // that takes about 0.28 s, inside the 0.35 s the table allows.
    f.s.advance(0.3);
    EXPECT_EQ(f.walker->arrived(), c.arrives);
    if (c.arrives) {
      EXPECT_LE(f.distance(), 3.0f + 0.05f);
    }
  }
}

TEST(PlayerFollowerTest, AWalkLogsItsBranchLinesOnceNotEveryStep) {
  Follower f(20.0f);
  f.s.advance(0.35);
  ASSERT_TRUE(f.walker->arrived());
  EXPECT_EQ(f.s.log.count("InSide Outer IF"), 1u);
  EXPECT_EQ(f.s.log.count("Inside Inner IF"), 1u) << "on flat ground it lands once";
}

TEST(PlayerFollowerTest, AnArrivedFollowerNeverFollowsAgain) {
  Follower f(4.0f);
  f.s.advance(0.5);
  ASSERT_TRUE(f.walker->arrived());
  engine::Transform& player = f.s.world.find("/Player")->transform();
  const engine::Vec3 standing = f.walker->transform().position();
  // Both distances count from where the walker stopped: 12 lies inside the range of 20 and would
  // be followed without the latch, 30 lies outside it.
  for (float z : {12.0f, 30.0f}) {
    player.setPosition({0, 1, standing.z + z});
    f.s.advance(1.0);
    EXPECT_LT(glm::length(f.walker->transform().position() - standing), 1e-3f) << "player " << z << " away";
  }
  EXPECT_FALSE(f.s.log.contains("Distance: 4.000000")) << "the distance line is off unless asked for";
}

}  // namespace
