// The peers' physics world built from our components: a plane for ground, 500 one-metre boxes
// dropped in a 10x5x10 grid, a raycast car driving on with a constant engine force, 64 rays
// cast straight down every step and a 20-link chain of ball joints hanging from a fixed point,
// stepped 5,000 times at 50 Hz by World::frame, as a game steps it. The same world exists as a
// program on the bare library and as a project for another engine; this one prints the same
// RESULT and CHECK lines, so that the runs can be set side by side (same figures: time of the
// stepping loop, ray hits, where the car and the chain's tip end, boxes still awake).
//
//   peer_world_bench [steps=N] [rays=N] [sleep=0|1]      (sleep=0: no body ever sleeps)
#include "engine/core/world.h"
#include "engine/physics/ball_joint.h"
#include "engine/physics/car_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr float kDt = 0.02f;
constexpr float kDamping = 0.1f;  // the other engine's default, as Bullet's per-second factor

long arg(int argc, char** argv, const char* key, long fallback) {
  const std::size_t n = std::strlen(key);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], key, n) == 0 && argv[i][n] == '=') return std::atol(argv[i] + n + 1);
  }
  return fallback;
}

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// Our drag that loses as much speed per step as Bullet's damping factor `d` does.
float dragFor(float d) { return (1.0f / std::pow(1.0f - d, kDt) - 1.0f) / kDt; }

class RayGrid : public engine::Behaviour {
 public:
  engine::PhysicsSystem* physics = nullptr;
  int rays = 64;
  long hits = 0;
  void fixedUpdate() override {
    const int n = static_cast<int>(std::lround(std::sqrt(static_cast<double>(rays))));
    for (int k = 0; k < rays; ++k) {
      const float x = -6.0f + 12.0f * static_cast<float>(k % n) / static_cast<float>(n - 1);
      const float z = -6.0f + 12.0f * static_cast<float>(k / n) / static_cast<float>(n - 1);
      if (physics->raycast({x, 20.0f, z}, {0.0f, -1.0f, 0.0f}, 21.0f)) ++hits;
    }
  }
};

engine::RigidBody& body(engine::GameObject& go, float mass) {
  auto* rb = go.addComponent<engine::RigidBody>();
  rb->setMass(mass);
  rb->setDrag(dragFor(kDamping));
  rb->setAngularDrag(dragFor(kDamping));
  return *rb;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace engine;
  const long steps = arg(argc, argv, "steps", 5000);
  const int rays = static_cast<int>(arg(argc, argv, "rays", 64));
  const bool sleep = arg(argc, argv, "sleep", 1) != 0;

  const auto buildStart = std::chrono::steady_clock::now();
  World world;
  world.createScene("Peers");
  PhysicsSystem& physics = installPhysics(world);
  physics.setSleepingAllowed(sleep);

  world.createObject("Ground").addComponent<PlaneCollider>()->setFriction(1.0f);

  std::vector<GameObject*> boxes;
  for (int ix = 0; ix < 10; ++ix) {
    for (int iy = 0; iy < 5; ++iy) {
      for (int iz = 0; iz < 10; ++iz) {
        GameObject& box = world.createObject("Box");
        box.transform().setPosition({(static_cast<float>(ix) - 4.5f) * 1.2f, 3.0f + static_cast<float>(iy) * 1.2f,
                                     (static_cast<float>(iz) - 4.5f) * 1.2f});
        box.addComponent<BoxCollider>()->setFriction(1.0f);
        body(box, 1.0f);
        boxes.push_back(&box);
      }
    }
  }

  GameObject& car = world.createObject("Car");
  car.transform().setPosition({-30.0f, 1.0f, 0.0f});
  auto* chassis = car.addComponent<BoxCollider>();
  chassis->setSize({2.0f, 0.5f, 4.0f});
  chassis->setFriction(1.0f);
  body(car, 800.0f);
  auto* controller = car.addComponent<CarController>();
  controller->suspensionStiffness = 20.0f;
  controller->suspensionCompression = 2.3f;
  controller->suspensionDamping = 4.4f;
  controller->frictionSlip = 1.0f;
  controller->suspensionRestLength = 0.3f;
  controller->wheelRadius = 0.4f;
  controller->maxEngineForce = 600.0f;  // 300 N on each rear wheel
  const float wheels[4][2] = {{-1.0f, 1.5f}, {1.0f, 1.5f}, {-1.0f, -1.5f}, {1.0f, -1.5f}};
  for (int i = 0; i < 4; ++i) {
    GameObject& wheel = world.createObject("Wheel", &car.transform());
    wheel.transform().setLocalPosition({wheels[i][0], -0.5f, wheels[i][1]});  // mounted a rest length higher
    controller->wheels.push_back(CarWheel{Ref<Transform>(wheel.transform()), i < 2, i >= 2});
  }
  int source = 0;
  world.input().setAxis("Vertical", &source, 1.0f);

  const Vec3 anchor{20.0f, 12.0f, 0.0f};
  RigidBody* previous = nullptr;
  GameObject* tip = nullptr;
  for (int i = 0; i < 20; ++i) {
    GameObject& link = world.createObject("Link");
    link.transform().setPosition(anchor + Vec3(0.25f + 0.5f * static_cast<float>(i), 0.0f, 0.0f));
    link.addComponent<BoxCollider>()->setSize({0.5f, 0.1f, 0.1f});
    RigidBody& rb = body(link, 1.0f);
    auto* joint = link.addComponent<BallJoint>();
    joint->setAnchor({-0.25f, 0.0f, 0.0f});
    if (previous) joint->setConnectedBody(previous);
    previous = &rb;
    tip = &link;
  }

  auto* grid = world.createObject("Rays").addComponent<RayGrid>();
  grid->physics = &physics;
  grid->rays = rays;
  world.frame(0.0);  // Start callbacks; no step yet
  const double buildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - buildStart).count();

  const auto t0 = std::chrono::steady_clock::now();
  const double cpu0 = cpuSeconds();
  for (long s = 0; s < steps; ++s) world.frame(kDt);
  const double cpu = cpuSeconds() - cpu0;
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  int awake = 0;
  for (GameObject* b : boxes) awake += b->getComponent<RigidBody>()->isSleeping() ? 0 : 1;
  const Vec3 vp = car.transform().position();
  const Vec3 tp = tip->transform().position();
  std::printf("RESULT engine=ours steps=%ld rays_per_step=%d sleep=%d build_ms=%.1f total_s=%.3f ms_per_step=%.4f cpu_ms_per_step=%.4f\n",
              steps, rays, sleep ? 1 : 0, buildMs, elapsed, elapsed * 1000.0 / static_cast<double>(steps),
              cpu * 1000.0 / static_cast<double>(steps));
  std::printf("CHECK ray_hits=%ld vehicle_pos=(%g, %g, %g) vehicle_speed=%.2f awake_boxes=%d chain_tip=(%g, %g, %g)\n", grid->hits,
              vp.x, vp.y, vp.z, controller->speed(), awake, tp.x, tp.y, tp.z);
  return 0;
}
