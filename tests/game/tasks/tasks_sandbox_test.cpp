// The tasks sandbox (the real scene and prefab files) stepped in-process: what the player sees
// of the bay, the parked truck and the hand-over, frame by frame.
#include "engine/physics/car_controller.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/store/key_value_store.h"
#include "game/flow/game_manager.h"
#include "game/flow/preferences.h"
#include "game/tasks/particle_collision.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

namespace tasks_test {
namespace {

// Plays a held throttle into the real scene, steps until the bay's marker goes out, then checks
// that the truck stays parked and the button appears only after a delay.
TEST(TasksSandbox, TheTruckDrivenIntoTheBayIsParkedThenHandedTheMixerButton) {
  auto store = engine::KeyValueStore::inMemory();
  // The store is swapped before the discard, so preferences created later read the empty one.
  engine::KeyValueStore* previous = engine::KeyValueStore::setCurrent(store.get());
  game::Preferences::discardInstance();
  {
    testing_support::Sandbox s;
    ASSERT_TRUE(s.load("sandbox/tasks"));
    s.script("actions: [{at: 0.5, axis: Vertical, value: 1, for: 4.0}]");
    // Either the marker or the bay's own renderer going off counts as arrival.
    auto markerShown = [&] {
      return s.object("/Bay/Marker").activeInHierarchy() && s.object("/Bay").getComponent<engine::Renderer>()->enabled();
    };
    s.advance(0.5);
    EXPECT_TRUE(markerShown());
    double arrivedAt = -1.0;
    // Gives up after 360 frames, 6 s at 1/60 s each; arrivedAt then stays -1 and the assertion
    // below fails.
    for (int frame = 0; frame < 6 * 60 && arrivedAt < 0.0; ++frame) {
      s.step();
      if (!markerShown()) arrivedAt = s.world.time().unscaledTime;
    }
    ASSERT_GT(arrivedAt, 0.0) << "the truck reached the bay";
    EXPECT_FALSE(s.object("/Mixture").getComponent<engine::CarController>()->canControl);
    const engine::Vec3 parked = s.position("/Mixture");
    EXPECT_LT(glm::length(parked - s.position("/Bay/ParkPose")), 0.05f) << "snapped onto the bay";
    // 228 frames, then 18 more: 3.8 s and 4.1 s bracket the 4 s delay.
    s.advance(3.8);
    EXPECT_FALSE(s.object("/Canvas/MixtureBtn").activeSelf());
    s.advance(0.3);
    EXPECT_TRUE(s.object("/Canvas/MixtureBtn").activeSelf()) << "4 s after the arrival, level 9's button";
    EXPECT_LT(glm::length(s.position("/Mixture") - parked), 0.05f) << "still frozen, throttle held or not";
    EXPECT_EQ(s.object("/CoalPour").getComponent<game::ParticleCollision>()->fills(), 0);
  }
  // The sandbox is already gone here, so nothing in its teardown touches the restored store.
  game::Preferences::discardInstance();
  engine::KeyValueStore::setCurrent(previous);
}

}  // namespace
}  // namespace tasks_test
