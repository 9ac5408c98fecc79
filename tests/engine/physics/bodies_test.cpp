/*
 * Drives rigid bodies and colliders through the shared physics fixture and checks where they end
 * up after a counted number of fixed steps. A test builds objects with the fixture's shape
 * helpers, sets forces, velocities or constraints on their components, steps the world, then reads
 * the result from the transform or the body. Expected values are worked out for a step of 0.02 s,
 * fifty to the second, so many of them depend on that step length. Where a test needs its bodies
 * in the world before acting on them, it takes a step first.
 */
#include "engine/core/type_registry.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

using Bodies = PhysicsFixture;

TEST_F(Bodies, ADynamicBodyFallsUnderGravityAndWritesItsPoseBack) {
  GameObject& crate = box("Crate", {0, 10, 0}, {1, 1, 1}, Body::Dynamic);
  seconds(1.0);
  // Fifty steps of semi-implicit Euler: y = 10 - g * dt^2 * (1 + 2 + ... + 50).
  const float expected = 10.0f - 9.81f * 0.02f * 0.02f * (50.0f * 51.0f / 2.0f);
  // The sum gives 4.997, while the continuous g * t^2 / 2 would give 5.095. The tolerance is tight
  // enough to tell them apart, so a change of integrator or step length fails here.
  EXPECT_NEAR(crate.transform().position().y, expected, 0.01f);
  EXPECT_NEAR(crate.getComponent<RigidBody>()->velocity().y, -9.81f, 0.01f);
}

TEST_F(Bodies, WithoutGravityABodyKeepsItsVelocityAndDragSlowsIt) {
  GameObject& a = box("A", {0, 0, 0}, {1, 1, 1}, Body::Dynamic);
  GameObject& b = box("B", {0, 0, 5}, {1, 1, 1}, Body::Dynamic);
  // With gravity off, drag is the one difference between the two bodies. A covers 2 m in its
  // second at 2 m/s, while b is down to about 0.74 m/s by the end.
  for (GameObject* go : {&a, &b}) go->getComponent<RigidBody>()->setUseGravity(false);
  b.getComponent<RigidBody>()->setDrag(1.0f);
  a.getComponent<RigidBody>()->setVelocity({2, 0, 0});
  b.getComponent<RigidBody>()->setVelocity({2, 0, 0});
  seconds(1.0);
  EXPECT_NEAR(a.transform().position().x, 2.0f, 1e-3f);
  // Each step keeps 1 / (1 + drag * dt) of the speed.
  EXPECT_NEAR(b.getComponent<RigidBody>()->velocity().x, 2.0f * std::pow(1.0f / 1.02f, 50.0f), 0.01f);
}

// Boxes that start with the same motion get different constraints, and each is then checked for
// movement along x, a fall along y and a turn about y.
TEST_F(Bodies, FreezingStopsTheFrozenAxesAndClearingFreesThem) {
  struct Case {
    const char* name;
    RigidbodyConstraints constraints;
    bool movesX, movesY, turns;
  };
  const Case cases[] = {
      {"all", RigidbodyConstraints::FreezeAll, false, false, false},
      {"position", RigidbodyConstraints::FreezePosition, false, false, true},
      {"rotation", RigidbodyConstraints::FreezeRotation, true, true, false},
      {"y only", RigidbodyConstraints::FreezePositionY, true, false, true},
      {"none", RigidbodyConstraints::None, true, true, true},
  };
  float z = 0.0f;
  for (const Case& c : cases) {
    GameObject& go = box(c.name, {0, 10, z}, {1, 1, 1}, Body::Dynamic);
    // Boxes of earlier cases stay in the world and go on moving, so each new one gets its own lane
    // along z and they cannot bump into each other.
    z += 5.0f;
    auto* rb = go.getComponent<RigidBody>();
    rb->setVelocity({1, 0, 0});
    rb->setAngularVelocity({0, 90, 0});
    // The constraints come after the velocities, so a frozen axis has to cancel motion the body
    // was already given, not just refuse new motion.
    rb->setConstraints(c.constraints);
    const Vec3 start = go.transform().position();
    seconds(0.5);
    const Vec3 p = go.transform().position();
    EXPECT_EQ(std::abs(p.x - start.x) > 0.1f, c.movesX) << c.name;
    EXPECT_EQ(std::abs(p.y - start.y) > 0.1f, c.movesY) << c.name;
    // A slight backward turn can read as just under 360 degrees, so angles near either end of the
    // range count as not turned.
    EXPECT_EQ(std::abs(go.transform().eulerAngles().y) > 1.0f && std::abs(go.transform().eulerAngles().y) < 359.0f, c.turns)
        << c.name;
  }
  // Cleared again, the fully frozen body falls.
  GameObject& frozen = *w.world.find("all");
  auto* rb = frozen.getComponent<RigidBody>();
  EXPECT_EQ(rb->velocity(), Vec3(0.0f));
  rb->setConstraints(RigidbodyConstraints::None);
  const float y = frozen.transform().position().y;
  seconds(0.5);
  // Twenty-five steps from rest drop it 9.81 * 0.02^2 * 325 = 1.28 m, enough to clear the 1 m
  // asked for here.
  EXPECT_LT(frozen.transform().position().y, y - 1.0f);
}

TEST_F(Bodies, ExplosionForceFallsOffLinearlyToZeroAtTheRadius) {
  struct Case {
    float distance;
    float radius;
    float share;  // of the full strength
  };
  // The share is 1 - distance / radius: 2.5 m out of 10 leaves 0.75. At 12 m it stays at zero
  // instead of turning into a pull, and a radius of 0 switches the falloff off, so a body 7 m away
  // still gets the full strength.
  const Case cases[] = {{0.0f, 10.0f, 1.0f}, {2.5f, 10.0f, 0.75f}, {5.0f, 10.0f, 0.5f},
                        {10.0f, 10.0f, 0.0f}, {12.0f, 10.0f, 0.0f}, {7.0f, 0.0f, 1.0f}};
  const float strength = 100.0f;
  std::vector<RigidBody*> bodies;
  float x = 0.0f;
  for (const Case& c : cases) {
    GameObject& go = sphere("S", {x, 0, c.distance}, 0.1f, Body::Dynamic);
    auto* rb = go.getComponent<RigidBody>();
    rb->setUseGravity(false);
    rb->setMass(2.0f);
    bodies.push_back(rb);
    x += 30.0f;
  }
  step();  // bodies join the world
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    // The centre lies the case's distance behind the body along z, so the push points along +z and
    // can be compared as a plain vector.
    bodies[i]->addExplosionForce(strength, bodies[i]->position() - Vec3(0, 0, cases[i].distance), cases[i].radius);
  }
  step();
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    // A continuous force over one step: dv = F * dt / m.
    const float dv = strength * cases[i].share * 0.02f / 2.0f;
    // At 2.5 m this is 100 * 0.75 * 0.02 / 2 = 0.75 m/s. Comparing the whole vector also catches a
    // push in the wrong direction.
    const Vec3 v = bodies[i]->velocity();
    const Vec3 expected = cases[i].distance > 0.0f ? Vec3(0, 0, dv) : Vec3(0, dv, 0);  // at the centre: up
    EXPECT_NEAR(glm::length(v - expected), 0.0f, 1e-4f) << "distance " << cases[i].distance << " radius " << cases[i].radius;
  }
}

TEST_F(Bodies, ForcesAndImpulsesFollowTheirModes) {
  struct Case {
    ForceMode mode;
    float dv;  // for 10 units on a 2 kg body after one step
  };
  // Force and Acceleration are spread over the step, so they scale with 0.02; Force and Impulse
  // divide by the mass of 2. The four results are 0.1, 0.2, 5 and 10 m/s, far enough apart that
  // mixing up two modes fails.
  const Case cases[] = {{ForceMode::Force, 10.0f * 0.02f / 2.0f},
                        {ForceMode::Acceleration, 10.0f * 0.02f},
                        {ForceMode::Impulse, 10.0f / 2.0f},
                        {ForceMode::VelocityChange, 10.0f}};
  float x = 0.0f;
  std::vector<RigidBody*> bodies;
  for (const Case& c : cases) {
    (void)c;
    auto* rb = sphere("S", {x, 0, 0}, 0.1f, Body::Dynamic).getComponent<RigidBody>();
    rb->setUseGravity(false);
    rb->setMass(2.0f);
    bodies.push_back(rb);
    x += 5.0f;
  }
  // This step puts the bodies into the world before a force is applied; the next one turns the
  // force into velocity.
  step();
  for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->addForce({0, 0, 10}, cases[i].mode);
  step();
  for (std::size_t i = 0; i < bodies.size(); ++i) EXPECT_NEAR(bodies[i]->velocity().z, cases[i].dv, 1e-4f) << i;
}

TEST_F(Bodies, KinematicBodiesFollowTheirTransformAndPushDynamicOnes) {
  GameObject& pusher = box("Pusher", {-2, 0.5f, 0}, {1, 1, 1}, Body::Kinematic);
  GameObject& crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, Body::Dynamic);
  ground();
  step(10);
  // The pusher advances 0.05 m a step. Its front face starts 1 m short of the crate, so they meet
  // after about twenty moves and the rest shove the crate along.
  for (int i = 0; i < 50; ++i) {
    pusher.transform().setPosition({-2.0f + 0.05f * static_cast<float>(i), 0.5f, 0});
    step();
  }
  EXPECT_NEAR(pusher.getComponent<RigidBody>()->position().x, -2.0f + 0.05f * 49.0f, 1e-4f);
  EXPECT_GT(crate.transform().position().x, 0.3f);
}

TEST_F(Bodies, GameCodeMovingADynamicBodyTeleportsIt) {
  GameObject& crate = box("Crate", {0, 5, 0}, {1, 1, 1}, Body::Dynamic);
  step(5);
  // The step that follows writes body poses back to transforms, so the new position has to reach
  // the body first or it would be overwritten. Only x is checked, since the crate is still
  // falling.
  crate.transform().setPosition({20, 5, 0});
  step();
  EXPECT_NEAR(crate.getComponent<RigidBody>()->position().x, 20.0f, 1e-4f);
  EXPECT_NEAR(crate.transform().position().x, 20.0f, 1e-4f);
}

TEST_F(Bodies, ACopyGetsItsOwnBodyAndKeepsTheSettings) {
  GameObject& tmpl = w.world.createTemplate("CrateTemplate");
  auto* c = tmpl.addComponent<BoxCollider>();
  c->setSize({2, 2, 2});
  auto* rb = tmpl.addComponent<RigidBody>();
  rb->setMass(7.0f);
  rb->setUseGravity(false);
  EXPECT_FALSE(rb->simulated());  // templates never join the world
  GameObject& a = w.world.instantiate(tmpl, {0, 0, 0}, Quat(1, 0, 0, 0));
  GameObject& b = w.world.instantiate(tmpl, {10, 0, 0}, Quat(1, 0, 0, 0));
  step();
  // Two and not three: the template has the same components but is not counted.
  EXPECT_EQ(physics.stats().bodies, 2);
  EXPECT_EQ(a.getComponent<RigidBody>()->mass(), 7.0f);
  EXPECT_EQ(b.getComponent<BoxCollider>()->size(), Vec3(2.0f));
  // Moving one copy and finding the other still in place shows that they do not share a body.
  a.getComponent<RigidBody>()->setVelocity({0, 1, 0});
  seconds(1.0);
  EXPECT_NEAR(a.transform().position().y, 1.0f, 1e-3f);
  EXPECT_NEAR(b.transform().position().y, 0.0f, 1e-4f);
  w.world.destroy(a);
  step();
  EXPECT_EQ(physics.stats().bodies, 1);
  EXPECT_EQ(physics.stats().colliders, 1);
}

TEST_F(Bodies, EveryComponentTypeAndItsFieldsAreRegistered) {
  TypeRegistry r;
  registerPhysicsTypes(r);
  const std::pair<const char*, std::vector<const char*>> expected[] = {
      {"RigidBody", {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints"}},
      {"BoxCollider", {"isTrigger", "center", "size"}},
      {"SphereCollider", {"radius"}},
      {"CapsuleCollider", {"radius", "height", "direction"}},
      {"MeshCollider", {"vertices", "triangles"}},
      {"PlaneCollider", {"isTrigger", "center"}},
      {"CharacterController", {"radius", "height", "slopeLimit"}},
      {"BallJoint", {"connectedBody", "anchor"}},
      {"CarController", {"wheels", "maxEngineForce", "canControl"}},
      {"Rope", {"anchor", "hook", "length"}},
      {"RopeCursor", {"rope"}},
  };
  // The lists are samples, not the full set: an extra field passes, while a missing or renamed one
  // fails with its type and name. allFields is searched, and a missing type ends the test at once.
  for (const auto& [type, fields] : expected) {
    const TypeInfo* t = r.find(type);
    ASSERT_NE(t, nullptr) << type;
    std::vector<std::string> names;
    for (const FieldInfo* f : r.allFields(*t)) names.push_back(f->name);
    for (const char* f : fields) EXPECT_NE(std::find(names.begin(), names.end(), f), names.end()) << type << "." << f;
  }
}

TEST_F(Bodies, AStaticMeshCarriesBodies) {
  GameObject& terrain = w.world.createObject("Terrain");
  // Two triangles form a 20 m square. Their corners are ordered so that the cross product of the
  // edges points up, which matches the normal expected from the ray below.
  terrain.addComponent<MeshCollider>()->setMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
  GameObject& ball = sphere("Ball", {0, 2, 0}, 0.5f, Body::Dynamic);
  seconds(2.0);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
  // The ray comes down at x = 3, z = 3, clear of the ball at the origin, so the terrain is the
  // first thing it can meet.
  auto hit = physics.raycast({3, 5, 3}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->gameObject(), &terrain);
  EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
}

TEST_F(Bodies, APlaneCarriesBodiesEverywhere) {
  GameObject& floor = w.world.createObject("Floor");
  floor.transform().setPosition({0, 1, 0});
  floor.addComponent<PlaneCollider>();
  GameObject& near = sphere("Near", {0, 3, 0}, 0.5f, Body::Dynamic);
  // Thousands of metres out, a floor made of a large but finite box could run out; both objects
  // should rest half a metre above the plane's height of 1.
  GameObject& far = box("Far", {5000, 3, -5000}, {1, 1, 1}, Body::Dynamic);
  seconds(2.0);
  EXPECT_NEAR(near.transform().position().y, 1.5f, 0.05f);
  EXPECT_NEAR(far.transform().position().y, 1.5f, 0.05f);
}

// Two stacks on the ground are two islands. With sleeping off they are solved together and
// neither sleeps, and each stack stands as it would alone; on again, they fall asleep.
TEST_F(Bodies, WithSleepingOffNoBodySleepsAndStacksStandThenOnAgainTheyFallAsleep) {
  ground();
  std::vector<GameObject*> boxes;
  for (float x : {-3.0f, 3.0f}) {
    for (int level = 0; level < 3; ++level) {
      boxes.push_back(&box("Box", {x, 0.5f + static_cast<float>(level), 0.0f}, {1, 1, 1}, Body::Dynamic));
    }
  }
  physics.setSleepingAllowed(false);
  seconds(4.0);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_FALSE(boxes[i]->getComponent<RigidBody>()->isSleeping()) << i;
    // Boxes were added stack by stack, three to each: index 4 is the middle box of the second
    // stack, so it belongs at y = 1.5, x = 3.
    EXPECT_NEAR(boxes[i]->transform().position().y, 0.5f + static_cast<float>(i % 3), 0.02f) << i;
    EXPECT_NEAR(boxes[i]->transform().position().x, i < 3 ? -3.0f : 3.0f, 0.02f) << i;
  }
  physics.setSleepingAllowed(true);
  seconds(4.0);
  for (std::size_t i = 0; i < boxes.size(); ++i) EXPECT_TRUE(boxes[i]->getComponent<RigidBody>()->isSleeping()) << i;
}

}  // namespace
}  // namespace physics_test
