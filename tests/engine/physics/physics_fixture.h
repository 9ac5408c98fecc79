/*
 * Gives the physics tests a world with the physics system installed and short calls to fill and
 * run it. The box and sphere builders place an object, add a Recorder and a collider, and add a
 * rigid body when asked. Contacts reached while stepping end up as strings in that Recorder, which
 * rec() fetches for the test to compare.
 */
#pragma once
// A headless world with physics, stepping exactly one 0.02 s physics step per frame, and small
// builders for the objects the physics tests need.

#include "engine/physics/ball_joint.h"
#include "engine/physics/car_controller.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/rope.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace physics_test {

using namespace engine;

/// Records every contact callback its object receives, as "enter:Other", "exit:Other",
/// "hit:Other" (other = the other collider's object name).
class Recorder : public Behaviour {
 public:
  // Kept in arrival order with repeats, so comparing the whole list also catches a callback that
  // came twice or out of turn.
  std::vector<std::string> calls;
  void onTriggerEnter(Collider& other) override { calls.push_back("enter:" + other.gameObject().name()); }
  void onTriggerExit(Collider& other) override { calls.push_back("exit:" + other.gameObject().name()); }
  void onCollisionEnter(Collider& other) override { calls.push_back("hit:" + other.gameObject().name()); }
  int count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
};

// None leaves the object without a RigidBody, so its collider acts as fixed scenery, as the floors
// and walls do.
enum class Body { None, Dynamic, Kinematic };

struct PhysicsFixture : ::testing::Test {
  PhysicsFixture() : physics(installPhysics(w.world)) {}

  GameObject& box(const std::string& name, Vec3 pos, Vec3 size, Body body = Body::None, bool trigger = false,
                  Transform* parent = nullptr) {
    GameObject& go = w.world.createObject(name, parent);
    go.transform().setPosition(pos);
    go.addComponent<Recorder>();
    auto* c = go.addComponent<BoxCollider>();
    c->setSize(size);
    c->setIsTrigger(trigger);
    addBody(go, body);
    return go;
  }
  GameObject& sphere(const std::string& name, Vec3 pos, float radius, Body body = Body::None, bool trigger = false) {
    GameObject& go = w.world.createObject(name);
    go.transform().setPosition(pos);
    go.addComponent<Recorder>();
    auto* c = go.addComponent<SphereCollider>();
    c->setRadius(radius);
    c->setIsTrigger(trigger);
    addBody(go, body);
    return go;
  }
  static void addBody(GameObject& go, Body body) {
    if (body == Body::None) return;
    auto* rb = go.addComponent<RigidBody>();
    rb->setIsKinematic(body == Body::Kinematic);
  }
  // The slab is 1 m thick and placed by its centre: topY = 0 puts the centre at -0.5 and the
  // surface at 0.
  GameObject& ground(float topY = 0.0f) { return box("Ground", {0.0f, topY - 0.5f, 0.0f}, {200.0f, 1.0f, 200.0f}); }
  static Recorder& rec(GameObject& go) { return *go.getComponent<Recorder>(); }
  void step(int n = 1) { w.step(n); }
  void seconds(double s) { w.advance(s); }

  // Must stay declared before physics: members are initialised in declaration order, and
  // installPhysics() needs a finished world.
  testing_support::TestWorld w{0.02};
  PhysicsSystem& physics;
};

}  // namespace physics_test
