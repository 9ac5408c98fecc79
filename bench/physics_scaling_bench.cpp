// What one more dynamic body costs as a world grows from 10 to 1,000 of them, in our physics
// layer and in Bullet apart: one-metre boxes on a plane, spread out (3 m apart, touching only
// the ground) and in a pile (columns of ten close together, toppling into each other), every body
// kept awake so that each costs every step. Per step, the frame's time, the part of it inside
// Bullet's own step (PhysicsStats::bulletSeconds) and the rest, ours, are each taken over an
// empty world's and divided by the number of bodies. Three rounds; medians.
//
//   build/<dir>/bench/physics_scaling_bench [steps]      (default 300 measured steps, after 60)
//   build/<dir>/bench/physics_scaling_bench STEPS spread|pile N   one world alone (for an
//       instruction count: valgrind --tool=callgrind --toggle-collect='engine::PhysicsSystem::fixedStep*')
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr float kDt = 0.02f;
constexpr int kWarmup = 60;

enum class Layout { Spread, Pile };

struct Cost {
  double frame = 0.0;   ///< seconds per step, the whole frame
  double bullet = 0.0;  ///< of which inside Bullet's step
};

engine::Vec3 place(Layout layout, int i, int n) {
  if (layout == Layout::Spread) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    return {static_cast<float>(i % side) * 3.0f, 0.5f, static_cast<float>(i / side) * 3.0f};
  }
  // Columns of ten, 1.02 m apart, every other box nudged so that the columns lean and fall.
  const int column = i / 10, level = i % 10;
  const int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>((n + 9) / 10)))));
  const float nudge = (level % 2) * 0.15f;
  return {static_cast<float>(column % side) * 1.02f + nudge, 0.5f + static_cast<float>(level) * 1.0f,
          static_cast<float>(column / side) * 1.02f};
}

Cost run(Layout layout, int n, int steps) {
  using namespace engine;
  World world;
  world.createScene("Scaling");
  PhysicsSystem& physics = installPhysics(world);
  physics.setSleepingAllowed(false);
  world.createObject("Ground").addComponent<PlaneCollider>();
  for (int i = 0; i < n; ++i) {
    GameObject& box = world.createObject("Box");
    box.transform().setPosition(place(layout, i, n));
    box.addComponent<BoxCollider>();
    box.addComponent<RigidBody>();
  }
  world.frame(0.0);
  for (int i = 0; i < kWarmup; ++i) world.frame(kDt);
  const PhysicsStats before = physics.stats();
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < steps; ++i) world.frame(kDt);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const PhysicsStats after = physics.stats();
  return {seconds / steps, (after.bulletSeconds - before.bulletSeconds) / steps};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int steps = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
  if (argc > 3) {
    const Layout layout = std::string(argv[2]) == "pile" ? Layout::Pile : Layout::Spread;
    const Cost c = run(layout, std::max(0, std::atoi(argv[3])), steps);
    std::printf("%s %s: %.3f us a step, %.3f us in Bullet\n", argv[2], argv[3], c.frame * 1e6, c.bullet * 1e6);
    return 0;
  }
  const int sizes[] = {10, 100, 1000};
  std::printf("per dynamic body and step, over an empty world's cost; %d steps of %.0f ms after %d, median of 3 rounds\n", steps,
              kDt * 1000.0f, kWarmup);
  std::printf("%-7s %6s %12s %12s %12s %14s\n", "layout", "bodies", "frame us", "Bullet us", "ours us", "ours vs 10");
  for (const Layout layout : {Layout::Spread, Layout::Pile}) {
    std::vector<double> emptyFrame, emptyBullet;
    std::vector<std::vector<double>> frame(3), bullet(3);
    for (int round = 0; round < 3; ++round) {
      const Cost empty = run(layout, 0, steps);
      emptyFrame.push_back(empty.frame);
      emptyBullet.push_back(empty.bullet);
      for (int k = 0; k < 3; ++k) {
        const Cost c = run(layout, sizes[k], steps);
        frame[k].push_back(c.frame);
        bullet[k].push_back(c.bullet);
      }
    }
    const double e = median(emptyFrame), eb = median(emptyBullet);
    double ours10 = 0.0;
    for (int k = 0; k < 3; ++k) {
      const double n = sizes[k];
      const double f = (median(frame[k]) - e) / n * 1e6;
      const double b = (median(bullet[k]) - eb) / n * 1e6;
      const double ours = f - b;
      if (k == 0) ours10 = ours;
      std::printf("%-7s %6d %12.3f %12.3f %12.3f %13.2fx\n", layout == Layout::Spread ? "spread" : "pile", sizes[k], f, b, ours,
                  ours10 > 0.0 ? ours / ours10 : 0.0);
    }
  }
  return 0;
}
