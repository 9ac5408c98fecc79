/*
 * Checks when trigger colliders report enter and exit, and to whom. Most tests place boxes, step
 * the world, move or change something between steps, and compare the calls recorded on both
 * objects of the pair. Comparing whole call lists catches repeated, missing and misordered events
 * alike. Since overlaps are worked out during a step, a moved transform or a changed collider has
 * no visible effect until the world is stepped again.
 */
#include "physics_fixture.h"

namespace physics_test {
namespace {

using Triggers = PhysicsFixture;

TEST_F(Triggers, EnterOncePerPairUntilTheySeparateAndBothSidesAreTold) {
  // Sizes are full edge lengths: the zone spans -1 to 1 on x, and the mover, centred at 5, starts
  // at 4.5, well clear of it.
  GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, Body::None, true);
  GameObject& mover = box("Mover", {5, 0, 0}, {1, 1, 1}, Body::Kinematic);
  step();
  EXPECT_TRUE(rec(zone).calls.empty());

  mover.transform().setPosition({0.5f, 0, 0});
  step(20);  // stays inside for many steps
  EXPECT_EQ(rec(zone).calls, (std::vector<std::string>{"enter:Mover"}));
  EXPECT_EQ(rec(mover).calls, (std::vector<std::string>{"enter:Zone"}));

  mover.transform().setPosition({5, 0, 0});
  step(3);
  EXPECT_EQ(rec(zone).calls, (std::vector<std::string>{"enter:Mover", "exit:Mover"}));
  EXPECT_EQ(rec(mover).calls, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));

  mover.transform().setPosition({0, 0, 0});
  step(3);
  EXPECT_EQ(rec(zone).count("enter:Mover"), 2);  // a new overlap is a new enter
}

TEST_F(Triggers, ALayerChangeEndsOnlyTheOverlapsTheMatrixNowForbids) {
  // Only the pair 9 and 10 is switched off, so the mover's first layer and layer 8 both still meet
  // the zone on layer 9.
  physics.layers().setCollides(9, 10, false);
  GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, Body::None, true);
  zone.setLayer(9);
  GameObject& mover = box("Mover", {0.5f, 0, 0}, {1, 1, 1}, Body::Kinematic);
  step(3);
  ASSERT_EQ(rec(zone).calls, (std::vector<std::string>{"enter:Mover"}));

  mover.setLayer(8);  // still meets layer 9: the overlap goes on without a new enter
  step(3);
  EXPECT_EQ(rec(zone).calls, (std::vector<std::string>{"enter:Mover"}));

  mover.setLayer(10);  // no longer meets layer 9: the overlap ends
  step(3);
  EXPECT_EQ(rec(zone).calls, (std::vector<std::string>{"enter:Mover", "exit:Mover"}));
}

TEST_F(Triggers, AFallingBodyPassesThroughATriggerAndHitsTheGround) {
  GameObject& g = ground(-3.0f);
  GameObject& zone = box("Zone", {0, 0, 0}, {3, 1, 3}, Body::None, true);
  // The ball starts above the zone, which spans -0.5 to 0.5 in height, and gravity takes it
  // through. With radius 0.25 on ground at -3 it comes to rest at -2.75.
  GameObject& ball = sphere("Ball", {0, 3, 0}, 0.25f, Body::Dynamic);
  seconds(3.0);
  EXPECT_EQ(rec(zone).calls, (std::vector<std::string>{"enter:Ball", "exit:Ball"}));
  // The order matters here: the ball has left the trigger before it lands. The zone adds no "hit",
  // because a trigger does not stop the ball or count as a contact.
  EXPECT_EQ(rec(ball).calls, (std::vector<std::string>{"enter:Zone", "exit:Zone", "hit:Ground"}));
  EXPECT_EQ(rec(g).calls, (std::vector<std::string>{"hit:Ball"}));
  EXPECT_NEAR(ball.transform().position().y, -2.75f, 0.05f);  // resting on the ground, not in it
}

// Which pairs report: a trigger and another collider, at least one of them on a rigid body.
struct RuleCase {
  // Printed when an expectation fails, since the generated test names do not describe the pair.
  const char* name;
  Body triggerBody;
  Body otherBody;
  bool otherIsTrigger;
  // True if both sides should hear exactly one enter, false if neither should hear any.
  bool reports;
};

// Runs the same overlap once for each RuleCase, so a new pairing needs only another entry in the
// list below.
class TriggerRule : public PhysicsFixture, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(TriggerRule, ReportsOnlyWhenABodyTakesPart) {
  const RuleCase& c = GetParam();
  GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, c.triggerBody, true);
  GameObject& other = box("Other", {0.5f, 0, 0}, {1, 1, 1}, c.otherBody, c.otherIsTrigger);
  // Gravity is turned off so that a dynamic body stays in the overlap it was created in. Objects
  // made with Body::None have no RigidBody, hence the null check.
  for (auto* rb : {zone.getComponent<RigidBody>(), other.getComponent<RigidBody>()}) {
    if (rb) rb->setUseGravity(false);
  }
  step(3);
  EXPECT_EQ(rec(zone).count("enter:Other"), c.reports ? 1 : 0) << c.name;
  EXPECT_EQ(rec(other).count("enter:Zone"), c.reports ? 1 : 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Pairs, TriggerRule,
                         ::testing::Values(RuleCase{"static trigger, static collider", Body::None, Body::None, false, false},
                                           RuleCase{"static trigger, kinematic body", Body::None, Body::Kinematic, false, true},
                                           RuleCase{"static trigger, dynamic body", Body::None, Body::Dynamic, false, true},
                                           RuleCase{"kinematic trigger, static collider", Body::Kinematic, Body::None, false, true},
                                           RuleCase{"two static triggers", Body::None, Body::None, true, false},
                                           RuleCase{"static trigger, kinematic trigger", Body::None, Body::Kinematic, true, true}));

TEST_F(Triggers, SwitchedOffMidOverlapSendsNothingMore) {
  GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, Body::None, true);
  GameObject& mover = box("Mover", {0.5f, 0, 0}, {1, 1, 1}, Body::Kinematic);
  step(2);
  ASSERT_EQ(rec(zone).calls.size(), 1u);
  // Disabling the collider drops the overlap without an exit, so neither side hears about the
  // mover leaving or coming back while the zone is off.
  zone.getComponent<BoxCollider>()->setEnabled(false);
  mover.transform().setPosition({5, 0, 0});
  step(2);
  // The mover goes back inside while the zone is still off, so the enter after switching it on
  // comes from the collider's return and not from any movement.
  mover.transform().setPosition({0, 0, 0});
  step(2);
  EXPECT_EQ(rec(zone).calls, (std::vector<std::string>{"enter:Mover"}));
  EXPECT_EQ(rec(mover).calls, (std::vector<std::string>{"enter:Zone"}));

  // Switched on again, it is a new collider that meets the mover anew.
  zone.getComponent<BoxCollider>()->setEnabled(true);
  step(2);
  EXPECT_EQ(rec(zone).calls, (std::vector<std::string>{"enter:Mover", "enter:Mover"}));
}

/// Switches its own trigger collider off on the first enter.
class OneShot : public Behaviour {
 public:
  // Counts the callbacks this behaviour itself receives, apart from what the zone's recorder
  // notes.
  int enters = 0;
  void onTriggerEnter(Collider&) override {
    ++enters;
    // This runs while events of the same step are still waiting to be delivered, which is the
    // situation the test below needs.
    gameObject().getComponent<BoxCollider>()->setEnabled(false);
  }
};

TEST_F(Triggers, ACollidersSwitchedOffInACallbackGetNoQueuedEvents) {
  GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, Body::None, true);
  auto* shot = zone.addComponent<OneShot>();
  GameObject& a = box("A", {5, 0, 0}, {0.5f, 0.5f, 0.5f}, Body::Kinematic);
  GameObject& b = box("B", {-5, 0, 0}, {0.5f, 0.5f, 0.5f}, Body::Kinematic);
  step();
  // With edges of 0.5, A covers 0.05 to 0.55 and B covers -0.55 to -0.05. Both are inside the zone
  // but do not touch each other, so the zone is the only thing either could report.
  a.transform().setPosition({0.3f, 0, 0});
  b.transform().setPosition({-0.3f, 0, 0});
  step(3);  // both enter in the same step; the zone's first callback switches it off
  EXPECT_EQ(shot->enters, 1);
  EXPECT_EQ(rec(zone).calls, (std::vector<std::string>{"enter:A"}));
  EXPECT_TRUE(rec(a).calls.empty());  // not even the other side of the pair that was being told
  EXPECT_TRUE(rec(b).calls.empty());
}

/// Destroys its object from FixedUpdate.
class SelfDestruct : public Behaviour {
 public:
  bool armed = false;
  void fixedUpdate() override {
    // The object is marked for destruction during the step, after the test has already moved it
    // into the zone.
    if (armed) world().destroy(gameObject());
  }
};

TEST_F(Triggers, AnObjectMarkedForDestructionGetsNoCallbacks) {
  GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, Body::None, true);
  GameObject& mover = box("Mover", {5, 0, 0}, {1, 1, 1}, Body::Kinematic);
  auto* sd = mover.addComponent<SelfDestruct>();
  step();
  mover.transform().setPosition({0, 0, 0});
  sd->armed = true;  // destroyed in the step in which it enters
  // The list belongs to the test and not to the mover, so it can still be read after the mover has
  // been destroyed.
  std::vector<std::string> seen;
  struct Spy : Behaviour {
    std::vector<std::string>* out = nullptr;
    void onTriggerEnter(Collider& o) override { out->push_back(o.gameObject().name()); }
  };
  // The pointer has to be set before the next step, because Spy writes through it without a null
  // check.
  mover.addComponent<Spy>()->out = &seen;
  step(3);
  EXPECT_TRUE(seen.empty());
  // The zone stays alive, yet it must not hear about the doomed mover either.
  EXPECT_TRUE(rec(zone).calls.empty());
  EXPECT_EQ(w.world.find("Mover"), nullptr);
}

TEST_F(Triggers, AChildColliderOfABodyIsTheOneReportedAndTheBodyObjectIsTold) {
  GameObject& zone = box("Zone", {0, 0, 3}, {2, 2, 2}, Body::None, true);
  GameObject& car = w.world.createObject("Car");
  car.addComponent<Recorder>();
  // The body sits on the parent, while the colliders are on two children that have none of their
  // own. Gravity is off, so the car moves only along z at the velocity set below.
  auto* rb = car.addComponent<RigidBody>();
  rb->setUseGravity(false);
  box("Body", {0, 0, 0}, {1, 1, 1}, Body::None, false, &car.transform());
  GameObject& nose = box("Nose", {0, 0, 1}, {0.5f, 0.5f, 0.5f}, Body::None, false, &car.transform());
  nose.setTag("Player");
  step();
  EXPECT_EQ(nose.getComponent<Collider>()->attachedRigidbody(), rb);
  rb->setVelocity({0, 0, 2});
  // The zone begins at z = 2. After 0.6 s at speed 2 the car has moved 1.2: the nose's front edge
  // goes from 1.25 to 2.45 and is inside, while the body's goes from 0.5 to only 1.7.
  seconds(0.6);  // the nose reaches the zone first; the body collider follows later
  EXPECT_EQ(rec(zone).calls, (std::vector<std::string>{"enter:Nose"}));
  EXPECT_EQ(rec(nose).calls, (std::vector<std::string>{"enter:Zone"}));
  // The car has no collider itself but owns the body, so it hears the enter as well as the nose.
  EXPECT_EQ(rec(car).calls, (std::vector<std::string>{"enter:Zone"}));
  // After 1.1 s the car has moved 2.2, which puts the body collider's front edge at 2.7. It gets
  // an enter of its own although the nose is already inside.
  seconds(0.5);
  EXPECT_EQ(rec(zone).count("enter:Body"), 1);
}

TEST_F(Triggers, ALoadReparentedUnderAKinematicHookCountsAsTheHooksAndFollowsIt) {
  GameObject& slot = box("Slot", {0, 0, 10}, {2, 2, 2}, Body::None, true);
  GameObject& hook = box("Hook", {0, 1.5f, 0}, {0.3f, 0.3f, 0.3f}, Body::Kinematic);
  // The load has no body. On its own it would be a static collider, and a static trigger such as
  // the slot would not report it.
  GameObject& load = box("Load", {1, 0.5f, 0}, {1, 1, 1});
  step();
  // Reparenting keeps the load's world position, so it stays 1 to the side of the hook and 1 below
  // it on the way to the slot.
  load.transform().setParent(&hook.transform());
  for (int i = 1; i <= 10; ++i) {
    hook.transform().setPosition({0, 1.5f, static_cast<float>(i)});
    step();
  }
  // The hook passes above the slot, with its lower edge at 1.35 against the slot's top at 1, so
  // only the load enters.
  EXPECT_EQ(rec(slot).calls, (std::vector<std::string>{"enter:Load"}));
  EXPECT_EQ(rec(load).calls, (std::vector<std::string>{"enter:Slot"}));
  // At x = 1.2 the ray misses the slot, which ends at 1, and meets the load, which spans 0.5 to
  // 1.5.
  auto hit = physics.raycast({1.2f, 10, 10}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->gameObject(), &load);  // the load's collider moved with the hook
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// A collider whose settings change while it overlaps keeps its overlaps: no second enter for a
// pair that goes on, an exit for one the new shape no longer has, and a trigger that becomes
// solid (or the other way round) ends one kind of meeting before the other begins.
TEST_F(Triggers, ChangingAColliderMidOverlapNeverEntersTwiceWithoutAnExit) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(GameObject& zone);
    // The zone's full call list, including the enter from before the change.
    std::vector<std::string> zoneHears;
  };
  // The mover spans 0.35 to 0.85 on x. A zone of size 3 reaches 1.5 and one re-centred at 0.2
  // covers -0.8 to 1.2, so both still hold it; a zone of size 0.2 ends at 0.1 and loses it.
  const Case cases[] = {
      {"grown", [](GameObject& z) { z.getComponent<BoxCollider>()->setSize({3, 3, 3}); }, {"enter:Mover"}},
      {"re-centred, still around the mover", [](GameObject& z) { z.getComponent<BoxCollider>()->setCenter({0.2f, 0, 0}); },
       {"enter:Mover"}},
      {"shrunk away from the mover", [](GameObject& z) { z.getComponent<BoxCollider>()->setSize({0.2f, 0.2f, 0.2f}); },
       {"enter:Mover", "exit:Mover"}},
      {"made solid", [](GameObject& z) { z.getComponent<BoxCollider>()->setIsTrigger(false); },
       {"enter:Mover", "exit:Mover"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own world, so no collider or recorded call carries over from the case
    // before.
    testing_support::TestWorld tw{0.02};
    installPhysics(tw.world);
    // Builds objects in this case's world; the fixture's box() would not put them in tw.
    auto make = [&](const char* name, Vec3 pos, Vec3 size, bool trigger, bool kinematic) -> GameObject& {
      GameObject& go = tw.world.createObject(name);
      go.transform().setPosition(pos);
      go.addComponent<Recorder>();
      auto* box = go.addComponent<BoxCollider>();
      box->setSize(size);
      box->setIsTrigger(trigger);
      if (kinematic) go.addComponent<RigidBody>()->setIsKinematic(true);
      return go;
    };
    GameObject& zone = make("Zone", {0, 0, 0}, {2, 2, 2}, true, false);
    GameObject& mover = make("Mover", {0.6f, 0, 0}, {0.5f, 0.5f, 0.5f}, false, true);
    tw.step(2);
    ASSERT_EQ(rec(zone).calls, (std::vector<std::string>{"enter:Mover"}));
    c.change(zone);
    tw.step(3);
    EXPECT_EQ(rec(zone).calls, c.zoneHears);
    EXPECT_EQ(rec(mover).calls.size(), c.zoneHears.size()) << "the mover hears the same about the zone";
  }
}

TEST_F(Triggers, ABodysTriggerResizedOrSwitchedToSolidAndBackKeepsEnterAndExitInStep) {
  // Here the roles are turned round: the trigger is on the moving body and the static box is
  // solid.
  GameObject& wall = box("Wall", {0, 0, 0}, {2, 2, 2});
  GameObject& mover = box("Mover", {0.6f, 0, 0}, {0.5f, 0.5f, 0.5f}, Body::Kinematic, true);
  auto* sensor = mover.getComponent<BoxCollider>();
  step(2);
  ASSERT_EQ(rec(wall).calls, (std::vector<std::string>{"enter:Mover"}));
  // The sensor grows from 0.35..0.85 to 0.3..0.9 on x, still within the wall's -1 to 1.
  sensor->setSize({0.6f, 0.6f, 0.6f});
  step(3);
  EXPECT_EQ(rec(wall).calls, (std::vector<std::string>{"enter:Mover"})) << "resized, still inside";
  sensor->setIsTrigger(false);  // a kinematic solid against a static one: no contact is reported
  step(3);
  EXPECT_EQ(rec(wall).calls, (std::vector<std::string>{"enter:Mover", "exit:Mover"}));
  sensor->setIsTrigger(true);
  step(3);
  EXPECT_EQ(rec(wall).calls, (std::vector<std::string>{"enter:Mover", "exit:Mover", "enter:Mover"}));
  EXPECT_EQ(rec(mover).calls, (std::vector<std::string>{"enter:Wall", "exit:Wall", "enter:Wall"}));
}

}  // namespace
}  // namespace physics_test
