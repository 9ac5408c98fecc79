// The cost of our physics layer over bare Bullet on the same world: 500 dynamic boxes falling
// into piles on a ground, one raycast car driving, 64 raycasts per step and a 20-link chain of
// ball joints, 5,000 steps at 50 Hz. The world is built twice, once through our components
// (stepped by World::frame) and once with Bullet calls alone, and each is run in alternating rounds;
// the median run of each is printed with their ratio (and the ratio of the best runs), once with
// resting bodies allowed to sleep (as in the game) and once with every body kept awake (where a
// per-body cost would show). Times are
// the stepping thread's CPU time. The two worlds step alike (the box heights printed agree) until
// the car's path drifts apart by rounding after a thousand steps or so.
//
//   build/<dir>/bench/physics_bench [steps] [rounds] [bare|components]   (default 5000 5, both)

#include "engine/core/world.h"
#include "engine/physics/ball_joint.h"
#include "engine/physics/car_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kDt = 0.02f;
constexpr int kBoxes = 500;
constexpr int kRays = 64;
constexpr int kLinks = 20;
constexpr float kCarMass = 800.0f;
constexpr float kEngineForce = 600.0f;
constexpr float kSteer = 0.5f;

engine::Vec3 boxPosition(int i) {
  // Ten by ten columns of five, a little apart and staggered so they topple into piles.
  const int column = i % 100;
  const int level = i / 100;
  return {static_cast<float>(column % 10) * 1.3f + 0.1f * static_cast<float>(level % 2),
          0.6f + static_cast<float>(level) * 1.6f, static_cast<float>(column / 10) * 1.3f};
}

engine::Vec3 rayOrigin(int i) { return {static_cast<float>(i % 8) * 1.6f, 20.0f, static_cast<float>(i / 8) * 1.6f}; }

const engine::Vec3 kCarStart{40.0f, 1.0f, 0.0f};
const engine::Vec3 kWheelMounts[4] = {{-0.9f, -0.4f, 1.4f}, {0.9f, -0.4f, 1.4f}, {-0.9f, -0.4f, -1.4f}, {0.9f, -0.4f, -1.4f}};
const engine::Vec3 kChainTop{-30.0f, 15.0f, 0.0f};
constexpr float kLinkLength = 0.5f;
constexpr float kLinkRadius = 0.25f;  // links touch: tiny spheres on long levers make Bullet's chains stretch

/// CPU time of this thread: the machine may be shared, and waiting for a core is not our cost.
double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Result {
  double seconds = 0.0;
  float carZ = 0.0f;  // distance from the start
  float chainEndY = 0.0f;
  int rayHits = 0;
  double boxSum = 0.0;  // sum of the boxes' final heights: equal when both worlds ran alike
};

// --- through our components ---------------------------------------------------------------

/// Casts the benchmark's rays every physics step, as game code would.
class RayProbe : public engine::Behaviour {
 public:
  engine::PhysicsSystem* physics = nullptr;
  int hits = 0;
  void fixedUpdate() override {
    for (int i = 0; i < kRays; ++i) {
      if (physics->raycast(rayOrigin(i), {0.0f, -1.0f, 0.0f}, 40.0f)) ++hits;
    }
  }
};

Result runComponents(int steps, bool awake) {
  using namespace engine;
  World world;
  world.createScene("Bench");
  PhysicsSystem& physics = installPhysics(world);
  physics.setSleepingAllowed(!awake);

  GameObject& ground = world.createObject("Ground");
  ground.transform().setPosition({0.0f, -0.5f, 0.0f});
  ground.addComponent<BoxCollider>()->setSize({400.0f, 1.0f, 400.0f});

  std::vector<GameObject*> boxes;
  for (int i = 0; i < kBoxes; ++i) {
    GameObject& box = world.createObject("Box");
    boxes.push_back(&box);
    box.transform().setPosition(boxPosition(i));
    box.addComponent<BoxCollider>();
    box.addComponent<RigidBody>();
  }

  GameObject& car = world.createObject("Car");
  car.transform().setPosition(kCarStart);
  car.addComponent<BoxCollider>()->setSize({1.8f, 0.6f, 4.0f});
  car.addComponent<RigidBody>()->setMass(kCarMass);
  auto* controller = car.addComponent<CarController>();
  controller->maxEngineForce = kEngineForce;
  for (int i = 0; i < 4; ++i) {
    GameObject& wheel = world.createObject("Wheel", &car.transform());
    wheel.transform().setLocalPosition(kWheelMounts[i]);
    controller->wheels.push_back(CarWheel{Ref<Transform>(wheel.transform()), i < 2, i >= 2});
  }
  int source = 0;
  world.input().setAxis("Vertical", &source, 1.0f);
  world.input().setAxis("Horizontal", &source, kSteer);  // round and round, on the ground

  RigidBody* previous = nullptr;
  GameObject* last = nullptr;
  for (int i = 0; i < kLinks; ++i) {
    GameObject& link = world.createObject("Link");
    link.transform().setPosition(kChainTop + Vec3(kLinkLength * (static_cast<float>(i) + 0.5f), 0.0f, 0.0f));
    link.addComponent<SphereCollider>()->setRadius(kLinkRadius);
    auto* rb = link.addComponent<RigidBody>();
    auto* joint = link.addComponent<BallJoint>();
    joint->setAnchor({-0.5f * kLinkLength, 0.0f, 0.0f});
    if (previous) joint->setConnectedBody(previous);
    previous = rb;
    last = &link;
  }

  GameObject& probeObject = world.createObject("Probe");
  auto* probe = probeObject.addComponent<RayProbe>();
  probe->physics = &physics;

  world.frame(0.0);  // Start callbacks; no physics step yet
  const double start = cpuSeconds();
  for (int i = 0; i < steps; ++i) world.frame(kDt);
  const double end = cpuSeconds();
  double sum = 0.0;
  for (GameObject* b : boxes) sum += b->transform().position().y;
  return {end - start, glm::length(car.transform().position() - kCarStart), last->transform().position().y, probe->hits, sum};
}

// --- bare Bullet -----------------------------------------------------------------------------

btVector3 bt(const engine::Vec3& v) { return {v.x, v.y, v.z}; }

Result runBare(int steps, bool awake) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0.0f, -9.81f, 0.0f));

  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btMotionState>> states;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  auto body = [&](btCollisionShape* shape, float mass, const btVector3& pos) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
    states.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), pos)));
    bodies.push_back(std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, states.back().get(), shape, inertia)));
    bodies.back()->setFriction(0.6f);
    if (awake && mass > 0.0f) bodies.back()->setActivationState(DISABLE_DEACTIVATION);
    // The components' default angular drag of 0.05, in Bullet's terms.
    bodies.back()->setDamping(0.0f, 1.0f - std::pow(1.0f / (1.0f + 0.05f * kDt), 1.0f / kDt));
    world.addRigidBody(bodies.back().get());
    return bodies.back().get();
  };

  shapes.push_back(std::make_unique<btBoxShape>(btVector3(200.0f, 0.5f, 200.0f)));
  body(shapes.back().get(), 0.0f, btVector3(0.0f, -0.5f, 0.0f));
  for (int i = 0; i < kBoxes; ++i) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
    body(shapes.back().get(), 1.0f, bt(boxPosition(i)));
  }

  shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.9f, 0.3f, 2.0f)));
  btRigidBody* chassis = body(shapes.back().get(), kCarMass, bt(kCarStart));
  btRaycastVehicle::btVehicleTuning tuning;
  tuning.m_suspensionStiffness = 30.0f;
  tuning.m_suspensionCompression = 4.4f;
  tuning.m_suspensionDamping = 2.3f;
  tuning.m_frictionSlip = 2.0f;
  tuning.m_maxSuspensionTravelCm = 30.0f;
  tuning.m_maxSuspensionForce = std::max(6000.0f, kCarMass * 9.81f * 4.0f);
  btDefaultVehicleRaycaster raycaster(&world);
  btRaycastVehicle vehicle(tuning, chassis, &raycaster);
  vehicle.setCoordinateSystem(0, 1, 2);
  chassis->setActivationState(DISABLE_DEACTIVATION);
  for (int i = 0; i < 4; ++i) {
    btWheelInfo& w = vehicle.addWheel(bt(kWheelMounts[i] + engine::Vec3(0.0f, 0.3f, 0.0f)), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                      0.3f, 0.4f, tuning, i < 2);
    w.m_rollInfluence = 0.1f;
  }
  world.addVehicle(&vehicle);
  for (int i = 2; i < 4; ++i) vehicle.applyEngineForce(kEngineForce / 2.0f, i);
  for (int i = 0; i < 2; ++i) vehicle.setSteeringValue(kSteer * 30.0f * SIMD_PI / 180.0f, i);

  std::vector<std::unique_ptr<btPoint2PointConstraint>> joints;
  btRigidBody* previous = nullptr;
  shapes.push_back(std::make_unique<btSphereShape>(kLinkRadius));
  btCollisionShape* linkShape = shapes.back().get();
  for (int i = 0; i < kLinks; ++i) {
    btRigidBody* link = body(linkShape, 1.0f, bt(kChainTop + engine::Vec3(kLinkLength * (static_cast<float>(i) + 0.5f), 0.0f, 0.0f)));
    const btVector3 pivot(-0.5f * kLinkLength, 0.0f, 0.0f);
    if (previous) joints.push_back(std::make_unique<btPoint2PointConstraint>(*link, *previous, pivot, -pivot));
    else joints.push_back(std::make_unique<btPoint2PointConstraint>(*link, pivot));
    world.addConstraint(joints.back().get(), true);
    previous = link;
  }

  int hits = 0;
  const double start = cpuSeconds();
  for (int s = 0; s < steps; ++s) {
    for (int i = 0; i < kRays; ++i) {
      const btVector3 from = bt(rayOrigin(i));
      const btVector3 to = from + btVector3(0.0f, -40.0f, 0.0f);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      world.rayTest(from, to, cb);
      if (cb.hasHit()) ++hits;
    }
    world.stepSimulation(kDt, 0, kDt);
  }
  const double end = cpuSeconds();
  Result r{end - start,
                 (chassis->getWorldTransform().getOrigin() - bt(kCarStart)).length(),
                 previous->getWorldTransform().getOrigin().y(), hits, 0.0};
  for (int i = 1; i <= kBoxes; ++i) r.boxSum += bodies[static_cast<std::size_t>(i)]->getWorldTransform().getOrigin().y();

  world.removeVehicle(&vehicle);
  for (auto& j : joints) world.removeConstraint(j.get());
  for (auto& b : bodies) world.removeRigidBody(b.get());
  return r;
}

void print(const char* name, const Result& r, int steps) {
  std::printf("%-14s %9.1f ms CPU  %7.3f ms/step  car %.1f m from start  chain end y %.2f  ray hits %d  box heights %.3f\n",
              name, r.seconds * 1000.0, r.seconds * 1000.0 / steps, r.carZ, r.chainEndY, r.rayHits, r.boxSum);
}

Result median(std::vector<Result> runs) {
  std::sort(runs.begin(), runs.end(), [](const Result& a, const Result& b) { return a.seconds < b.seconds; });
  return runs[runs.size() / 2];
}

Result fastest(const std::vector<Result>& runs) {
  return *std::min_element(runs.begin(), runs.end(), [](const Result& a, const Result& b) { return a.seconds < b.seconds; });
}

}  // namespace

int main(int argc, char** argv) {
  const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const std::string only = argc > 3 ? argv[3] : "";
  std::printf("%d boxes, 1 raycast car, %d rays per step, %d-link ball-joint chain, %d steps of %.0f ms\n", kBoxes, kRays,
              kLinks, steps, kDt * 1000.0f);
  for (const bool awake : {false, true}) {
    std::printf("%s:\n", awake ? "every body kept awake" : "resting bodies fall asleep");
    std::vector<Result> bare;
    std::vector<Result> ours;
    // Alternating rounds, the median of each: the machine may be busy with other work.
    for (int round = 0; round < rounds; ++round) {
      if (only != "components") bare.push_back(runBare(steps, awake));
      if (only != "bare") ours.push_back(runComponents(steps, awake));
    }
    if (only != "components") print("  bare Bullet", median(bare), steps);
    if (only != "bare") print("  components", median(ours), steps);
    if (only.empty()) {
      std::printf("  ratio components / bare: %.3f median, %.3f best\n", median(ours).seconds / median(bare).seconds,
                  fastest(ours).seconds / fastest(bare).seconds);
    }
  }
  return 0;
}
