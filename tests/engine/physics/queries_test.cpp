/*
 * Checks what rays, segments and sphere overlaps find among colliders, and how layers decide both
 * what a query sees and which bodies collide. The fixture names two layers so that tests can build
 * masks by name, and most scenes are thin walls set across the z axis with rays cast along it.
 * Several tests query straight after creating colliders, without a step, while tests that move or
 * destroy one step before asking again. A group of rays can also go through a neighbourhood, which
 * has to give the same answers as the world itself. The last test covers layer settings read from
 * text, with no world at all.
 */
#include "physics_fixture.h"

#include <random>

namespace physics_test {
namespace {

struct Queries : PhysicsFixture {
  Queries() {
    physics.layers().setName(8, "Walls");
    physics.layers().setName(9, "Water");
  }
  // The wall is 0.2 m thick and centred on z, so a ray from the origin meets it 0.1 m earlier: a
  // wall at 2 is hit at 1.9.
  GameObject& wallAt(const std::string& name, float z, int layer, bool trigger = false) {
    GameObject& go = box(name, {0, 0, z}, {4, 4, 0.2f}, Body::None, trigger);
    go.setLayer(layer);
    return go;
  }
};

TEST_F(Queries, RaycastHitsTheNearestColliderOnAMaskedLayer) {
  wallAt("Near", 2, 0);
  wallAt("Middle", 4, 8);
  wallAt("Far", 6, 9);
  struct Case {
    LayerMask mask;
    float maxDistance;
    const char* expected;  // nullptr: no hit
    float distance;
  };
  const LayerMask walls = physics.layers().mask({"Walls"});
  const LayerMask water = physics.layers().mask({"Water"});
  // A default mask meets walls on layer 0 and is not the same as a mask of zero bits, which meets
  // nothing. With both named layers in the mask the nearer wall wins, and a reach of 5 m stops
  // short of the face at 5.9.
  const Case cases[] = {
      {LayerMask{}, 100.0f, "Near", 1.9f},
      {walls, 100.0f, "Middle", 3.9f},
      {water, 100.0f, "Far", 5.9f},
      {LayerMask{walls.bits | water.bits}, 100.0f, "Middle", 3.9f},
      {water, 5.0f, nullptr, 0.0f},  // too short to reach
      {LayerMask{0u}, 100.0f, nullptr, 0.0f},
  };
  for (const Case& c : cases) {
    // The direction has length 2 on purpose: distances still have to come back in metres, 1.9 and
    // not 0.95, so the cast must normalise it.
    auto hit = physics.raycast({0, 0, 0}, {0, 0, 2}, c.maxDistance, c.mask);
    if (!c.expected) {
      EXPECT_FALSE(hit) << "mask " << c.mask.bits;
      continue;
    }
    ASSERT_TRUE(hit) << c.expected;
    EXPECT_EQ(hit->gameObject().name(), c.expected);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
  }
}

TEST_F(Queries, RaysMeetTurnedBoxesSpheresAndPlanesOnTheirSurface) {
  GameObject& turned = box("Turned", {0, 0, 10}, {2, 2, 2});
  turned.transform().setRotation(glm::angleAxis(glm::radians(45.0f), Vec3(0, 1, 0)));
  box("Behind", {0, 0, 14}, {4, 4, 0.2f});
  sphere("Ball", {5, 0, 20}, 1.0f);
  GameObject& slope = w.world.createObject("Slope");
  slope.transform().setPosition({0, -3, 0});
  slope.transform().setRotation(glm::angleAxis(glm::radians(30.0f), Vec3(0, 0, 1)));
  slope.addComponent<PlaneCollider>();
  step(5);  // by now the broadphase keeps them with the objects at rest
  const float s = std::sqrt(0.5f);
  struct Case {
    const char* what;
    Vec3 origin, direction;
    const char* expected;  // nullptr: nothing
    float distance;
    Vec3 normal;
  };
  // The turned box shows an edge to the ray at 10 - 1.414; half a metre to the side the face lies
  // 0.5 m further back, at 9.086. The ball is met 0.6 off its centre, where half the chord is 0.8,
  // hence 20 - 0.8 = 19.2. At x = 10 the slope has climbed 5.774 from -3 to 2.774, so a ray from y
  // = 5 travels 2.226. A ray that starts inside a box ignores that box, and a plane is met from
  // its upper side but not from below.
  const Case cases[] = {
      {"the near face of a turned box", {0.5f, 0, 0}, {0, 0, 1}, "Turned", 10.0f - (1.0f - 0.5f * s) / s, {s, 0, -s}},
      {"a sphere off its centre", {5, 0.6f, 0}, {0, 0, 1}, "Ball", 19.2f, {0, 0.6f, -0.8f}},
      {"a tilted plane from above", {10, 5, 0}, {0, -1, 0}, "Slope", 5.0f - (5.0f / std::cos(glm::radians(30.0f)) - 3.0f),
       {-0.5f, std::cos(glm::radians(30.0f)), 0}},
      {"from inside a box, the wall behind it", {0, 0, 10}, {0, 0, 1}, "Behind", 3.9f, {0, 0, -1}},
      {"a plane from below", {10, -10, 0}, {0, 1, 0}, nullptr, 0.0f, {}},
      {"past the sphere's edge", {6.2f, 0, 0}, {0, 0, 1}, nullptr, 0.0f, {}},
  };
  for (const Case& c : cases) {
    auto hit = physics.raycast(c.origin, c.direction, 100.0f);
    if (!c.expected) {
      EXPECT_FALSE(hit) << c.what;
      continue;
    }
    ASSERT_TRUE(hit) << c.what;
    EXPECT_EQ(hit->gameObject().name(), c.expected) << c.what;
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.what;
    EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.0f, 1e-3f) << c.what;
  }
}

TEST_F(Queries, AStaticColliderMovedByGameCodeIsMetWhereItNowIs) {
  GameObject& wall = wallAt("Wall", 5, 0);
  step(5);
  ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}));
  wall.transform().setPosition({0, 0, 8});
  // The wall is at rest by now, so this step has to carry the new transform over to the collider
  // that queries look at.
  step();
  auto hit = physics.raycast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 7.9f, 1e-3f);
  // A reach of 7 m ends before the new face at 7.9 but goes past the old one at 4.9, so a collider
  // left behind would be hit.
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 7.0f)) << "nothing is left at the old place";
}

TEST_F(Queries, RaycastsPassThroughTriggersUnlessAsked) {
  wallAt("Zone", 2, 0, true);
  wallAt("Wall", 4, 0);
  EXPECT_EQ(physics.raycast({0, 0, 0}, {0, 0, 1})->gameObject().name(), "Wall");
  // The same ray with triggers asked for stops at the zone in front, so the zone was in its path
  // the first time too.
  EXPECT_EQ(physics.raycast({0, 0, 0}, {0, 0, 1}, 100.0f, {}, QueryTriggers::Collide)->gameObject().name(), "Zone");
}

TEST_F(Queries, RaycastSeesTheChildColliderOfABodyOnItsOwnLayer) {
  GameObject& car = w.world.createObject("Car");
  car.addComponent<RigidBody>()->setIsKinematic(true);
  box("Cab", {0, 0, 3}, {1, 1, 1}, Body::None, false, &car.transform());
  GameObject& bumper = box("Bumper", {0, 0, 6}, {1, 1, 1}, Body::None, false, &car.transform());
  bumper.setLayer(8);
  // The cab is nearer but on another layer, so the mask has to be tested against each child's own
  // layer, not the body's. The hit still leads back to the body on the parent.
  auto hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 100.0f, physics.layers().mask({"Walls"}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->gameObject(), &bumper);
  EXPECT_EQ(hit->rigidbody(), car.getComponent<RigidBody>());
}

TEST_F(Queries, OverlapSphereListsWhatIsInsideInEnableOrder) {
  box("C", {0, 0, -2.4f}, {1, 1, 1});                          // face at 1.9: inside a 2 m sphere
  sphere("A", {1, 0, 0}, 0.5f, Body::Dynamic);
  box("Outside", {0, 0, 3}, {1, 1, 1});                        // face at 2.5
  box("Zone", {0, 0, 0}, {10, 10, 10}, Body::None, true);      // contains the centre
  GameObject& b = box("B", {0, 1.5f, 0}, {1, 1, 1});
  b.setLayer(9);
  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->gameObject().name());
    return out;
  };
  // Unlike a raycast, the overlap includes triggers unless told otherwise. The order is that of
  // creation and not of distance or name, so results stay the same from run to run.
  EXPECT_EQ(names(physics.overlapSphere({0, 0, 0}, 2.0f)), (std::vector<std::string>{"C", "A", "Zone", "B"}));
  EXPECT_EQ(names(physics.overlapSphere({0, 0, 0}, 2.0f, {}, QueryTriggers::Ignore)), (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(names(physics.overlapSphere({0, 0, 0}, 2.0f, physics.layers().mask({"Water"}))), (std::vector<std::string>{"B"}));
  EXPECT_TRUE(physics.overlapSphere({50, 0, 0}, 2.0f).empty());
  // A radius of 0 finds nothing, even though the point lies inside the zone.
  EXPECT_TRUE(physics.overlapSphere({0, 0, 0}, 0.0f).empty());
}

TEST_F(Queries, SegmentCastReportsTheColliderBetweenTwoPositions) {
  wallAt("Wall", 2, 0);
  wallAt("Zone", 1, 0, true);
  // The segment also crosses the trigger at z = 1, which is skipped in favour of the wall.
  auto hit = physics.segmentCast({0, 0, 0}, {0, 0, 3});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject().name(), "Wall");
  // These three miss for different reasons: the segment ends before the wall's face at 1.9, the
  // mask names a layer the wall is not on, and the segment has no length.
  EXPECT_FALSE(physics.segmentCast({0, 0, 0}, {0, 0, 1.5f}));
  EXPECT_FALSE(physics.segmentCast({0, 0, 0}, {0, 0, 3}, LayerMask{1u << 8}));
  EXPECT_FALSE(physics.segmentCast({0, 0, 0}, {0, 0, 0}));
}

// Rays cast within a neighbourhood must meet exactly what the same rays cast one by one meet:
// the same collider, at the same distance, with the same normal, to the last bit. The yard has
// kerbs side by side sharing faces, turned boxes, balls, a
// body of two boxes, a trigger, walls on another layer, a plane for ground and two boxes in one
// place, which only the order the colliders are met in tells apart.
TEST_F(Queries, RaysInANeighbourhoodMeetWhatTheSameRaysCastOneByOneMeet) {
  GameObject& plane = w.world.createObject("Plane");
  plane.addComponent<PlaneCollider>();
  for (int i = 0; i < 8; ++i) box("Kerb" + std::to_string(i), {-4.0f + static_cast<float>(i), 0.25f, 0.0f}, {1, 0.5f, 1});
  for (int i = 0; i < 4; ++i) {
    GameObject& b = box("Turned" + std::to_string(i), {-3.0f + 2.0f * static_cast<float>(i), 1.5f, 2.0f}, {1, 1, 1});
    b.transform().setRotation(glm::angleAxis(glm::radians(20.0f * static_cast<float>(i + 1)), glm::normalize(Vec3(1, 2, 0))));
  }
  sphere("Ball", {2, 1, -2}, 0.7f);
  box("Twin", {-3, 2.5f, -2}, {1.5f, 1, 1.5f});  // two colliders in one place: the first one found wins
  box("OtherTwin", {-3, 2.5f, -2}, {1.5f, 1, 1.5f});
  sphere("Zone", {-2, 1, -2}, 1.0f, Body::None, true);
  wallAt("Wall", -3.5f, 8);
  GameObject& truck = box("Truck", {0, 2.5f, -1}, {2, 1, 3}, Body::Kinematic);
  box("Cab", {0, 3.5f, 0}, {2, 1, 1}, Body::None, false, &truck.transform());
  step();

  // The fixed seed repeats the same rays in each run of a build, so the index printed on a failure
  // leads back to the same ray.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const LayerMask walls = physics.layers().mask({"Walls"});
  struct Region {
    Vec3 min, max;
    bool local;  // few enough colliders in it to gather
  };
  const Region regions[] = {
      {{-4.5f, -0.5f, -4.0f}, {4.5f, 4.0f, 3.0f}, true},
      {{-0.5f, 0.0f, -0.6f}, {0.5f, 0.6f, 0.6f}, true},  // on the seam between two kerbs
  };
  int hits = 0;
  for (const Region& r : regions) {
    RayNeighbourhood near = physics.neighbourhood(r.min, r.max);
    EXPECT_EQ(near.local(), r.local);
    // Both ends are drawn from inside the region, so these rays stay within the box the
    // neighbourhood was made for.
    auto point = [&] { return r.min + (r.max - r.min) * Vec3(unit(rng), unit(rng), unit(rng)); };
    for (int i = 0; i < 3000; ++i) {
      Vec3 from = point(), to = point();
      // Multiples of 8 are also multiples of 4, so those rays keep both x and z and run straight
      // along y; the other multiples of 4 just keep to one x.
      if (i % 4 == 0) to.x = from.x;  // straight along one axis: faces met exactly
      if (i % 8 == 0) to.z = from.z;
      if (i % 10 == 0) {  // straight down a seam between two kerbs
        // Kerbs are centred on whole numbers and 1 m wide, so their seams lie on halves. An x of
        // 0.3 becomes round(0.8) - 0.5 = 0.5, right on a seam.
        from.x = to.x = std::round(from.x + 0.5f) - 0.5f;
        from.y = r.max.y;
        to.y = r.min.y;
      }
      const LayerMask mask = i % 3 == 0 ? walls : LayerMask{};
      // Periods of 3 and 5 share no factor, so each pairing of mask and trigger setting comes up
      // within fifteen rays. Seam rays all ask for triggers, as multiples of 10 are multiples of
      // 5.
      const QueryTriggers triggers = i % 5 == 0 ? QueryTriggers::Collide : QueryTriggers::Ignore;
      // The direction is the whole way from one end to the other and the reach is its length, so
      // the ray stops exactly at the far point.
      const auto one = physics.raycast(from, to - from, glm::distance(from, to), mask, triggers);
      const auto many = near.raycast(from, to - from, glm::distance(from, to), mask, triggers);
      // This has to stop the test on a mismatch, because the lines below read both results once
      // the first is known to be a hit.
      ASSERT_EQ(one.has_value(), many.has_value()) << i;
      if (!one) continue;
      ++hits;
      EXPECT_EQ(one->collider, many->collider) << i;
      EXPECT_EQ(one->distance, many->distance) << i;
      EXPECT_EQ(one->point, many->point) << i;
      EXPECT_EQ(one->normal, many->normal) << i;
    }
  }
  // Two misses agree as well, so without a floor on the hits a yard that no ray met would pass.
  // Both regions together cast 6000 rays.
  EXPECT_GT(hits, 1000);
}

TEST_F(Queries, ANeighbourhoodSeesCollidersAddedAfterItAndRaysThatLeaveIt) {
  ground();
  RayNeighbourhood near = physics.neighbourhood({-1, 0, -1}, {1, 2, 1});
  ASSERT_TRUE(near.local());
  wallAt("New", 0.5f, 0);  // enabled after the neighbourhood was made
  // The same neighbourhood object is used to the end of the test, so it has to notice colliders
  // that come and go instead of keeping the list it started with.
  auto hit = near.segmentCast({0, 1, -0.8f}, {0, 1, 0.8f});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject().name(), "New");
  wallAt("Outside", 5, 0);
  hit = near.segmentCast({0, 1, 0.8f}, {0, 1, 8});  // leaves the box
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject().name(), "Outside");
  w.world.destroy(*w.world.find("New"));
  step();
  EXPECT_EQ(near.segmentCast({0, 1, -0.8f}, {0, 1, 0.8f}).has_value(), false);
}

TEST_F(Queries, TheLayerMatrixDecidesWhoCollides) {
  physics.layers().setCollides(8, 9, false);
  GameObject& floorA = box("FloorA", {0, -0.5f, 0}, {4, 1, 4});
  floorA.setLayer(8);
  GameObject& ballA = sphere("BallA", {0, 2, 0}, 0.25f, Body::Dynamic);
  ballA.setLayer(9);
  GameObject& floorB = box("FloorB", {10, -0.5f, 0}, {4, 1, 4});
  floorB.setLayer(8);
  GameObject& ballB = sphere("BallB", {10, 2, 0}, 0.25f, Body::Dynamic);
  // This ball shares the floor's layer and acts as the control: the pair 8 and 9 is switched off,
  // but 8 still meets 8, so it lands with its centre at its radius of 0.25.
  ballB.setLayer(8);
  seconds(1.5);
  EXPECT_LT(ballA.transform().position().y, -1.0f);  // fell through
  EXPECT_NEAR(ballB.transform().position().y, 0.25f, 0.05f);
}

TEST_F(Queries, AMatrixChangeWhileBodiesRestTakesEffectAtTheNextStep) {
  GameObject& floor = box("Floor", {0, -0.5f, 0}, {4, 1, 4});
  floor.setLayer(8);
  GameObject& ball = sphere("Ball", {0, 1, 0}, 0.25f, Body::Dynamic);
  ball.setLayer(9);
  seconds(2.0);  // long enough to fall asleep
  ASSERT_NEAR(ball.transform().position().y, 0.25f, 0.05f);
  // The ball has come to rest by now, so the change itself has to set it moving again. A second of
  // free fall is nearly 5 m, well past the limit checked below.
  physics.layers().setCollides(8, 9, false);
  seconds(1.0);
  EXPECT_LT(ball.transform().position().y, -1.0f);  // fell through
}

TEST_F(Queries, ABodyMovedToALayerThatDoesNotMeetTheFloorFallsThrough) {
  physics.layers().setCollides(8, 10, false);
  GameObject& floor = box("Floor", {0, -0.5f, 0}, {4, 1, 4});
  floor.setLayer(8);
  GameObject& ball = sphere("Ball", {0, 1, 0}, 0.25f, Body::Dynamic);
  seconds(2.0);  // long enough to fall asleep
  ASSERT_NEAR(ball.transform().position().y, 0.25f, 0.05f);
  // Here the matrix was set beforehand and the ball changes layer instead. It rested on the floor
  // as a member of the default layer, and the contact has to be dropped once its new layer does
  // not meet the floor's. Layer 10 has no name, so pairs work by number alone.
  ball.setLayer(10);
  seconds(1.0);
  EXPECT_LT(ball.transform().position().y, -1.0f);
}

TEST(PhysicsLayersTest, SettingsNameLayersAndSwitchPairsOffAllOrNothing) {
  struct Case {
    const char* names;
    const char* ignore;
    bool ok;
    const char* errorPart;
  };
  // Entries are split by semicolons or line breaks. A name entry is a number and a name; an ignore
  // entry is a pair, each side given by name or number. Refused are layer 32, a number without a
  // name, a pair with an unknown name and a lone name, and the error has to quote the entry at
  // fault.
  const Case cases[] = {
      {"8 Player; 9 Water\n10 Hook", "Player Water; 10 8", true, ""},
      {"8 Player", "Player 9", true, ""},
      {"8 Player; 32 Sky", "", false, "32 Sky"},
      {"8", "", false, "'8'"},
      {"8 Player", "Player Nowhere", false, "Player Nowhere"},
      {"", "Player", false, "'Player'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.names) + " / " + c.ignore);
    PhysicsLayers layers;
    std::string error;
    EXPECT_EQ(layers.configure(c.names, c.ignore, error), c.ok);
    if (!c.ok) {
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
      // In some of these cases the entry for layer 8 is fine by itself, yet it must not be kept
      // when another entry is refused. All the text has to be checked before any of it is applied.
      EXPECT_EQ(layers.layerOf("Player"), -1) << "nothing applied";
      EXPECT_TRUE(layers.collides(8, 9));
      continue;
    }
    EXPECT_EQ(layers.layerOf("Player"), 8);
    EXPECT_EQ(layers.name(0), "Default");
    // Switching a pair off works in both directions, whichever way round it was written, and
    // leaves a layer's collisions with itself alone.
    EXPECT_FALSE(layers.collides(8, 9));
    EXPECT_FALSE(layers.collides(9, 8));
    EXPECT_TRUE(layers.collides(8, 8));
  }
}

}  // namespace
}  // namespace physics_test
