// Every level played by its autopilot script from the level list: in every frame in which a
// camera follows the level's machine (the driving camera anchored on it, or the ship's camera),
// the machine is on screen with nothing solid between, and the camera stands in no wall.
#include "engine/core/world.h"
#include "engine/data/script_runner.h"
#include "engine/render/orbit_camera_rig.h"
#include "engine/render/particle_emitter.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/ui_system.h"
#include "game/cameras/crane_camera.h"
#include "game/cameras/follow_camera.h"
#include "game/flow/preferences.h"
#include "tests/game/cameras/sight_check.h"
#include "tests/support/sandbox.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string levelScriptFile(int level) {
  return testing_support::sourceScenesFolder() + "/../tests/e2e/levels/level_" + std::to_string(level) + ".yaml";
}

std::string levelScript(int level) {
  std::ifstream in(levelScriptFile(level));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class LevelSight : public ::testing::Test {
 protected:
  LevelSight() { previous = engine::KeyValueStore::setCurrent(store.get()); }
  ~LevelSight() override {
    game::Preferences::discardInstance();
    engine::KeyValueStore::setCurrent(previous);
  }
  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::inMemory();
  engine::KeyValueStore* previous = nullptr;
};

TEST_F(LevelSight, TheFollowedMachineNeverLeavesTheView) {
  for (int level = 1; level <= 10; ++level) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    store->setInt("levelUnlock", level);
    store->commit();
    game::Preferences::discardInstance();
    testing_support::Sandbox s;
    // Presses go through the UI's pointer path, as in the game.
    s.world.addSystem<engine::ui::UiSystem>(s.world).setScreenSize({1280, 720});
    // The coal, sand and fill pours land as in the game.
    engine::ParticlePhysics pours;
    pours.segmentCast = [&s](const engine::Vec3& from, const engine::Vec3& to,
                             engine::LayerMask mask) -> std::optional<engine::ParticleHit> {
      if (auto hit = s.physics.segmentCast(from, to, mask)) return engine::ParticleHit{&hit->gameObject(), hit->point, hit->normal};
      return std::nullopt;
    };
    s.world.provide(pours);
    ASSERT_TRUE(s.load("LevelSelection"));
    s.script(levelScript(level), levelScriptFile(level));
    int followed = 0, lost = 0;
    std::string first;
    for (int frame = 0; frame < 400 * 60; ++frame) {
      s.step();
      const auto* runner = s.world.get<engine::ScriptRunner>();
      if (runner->failed() || runner->finished()) break;
      engine::GameObject* machine = nullptr;
      std::string camera;
      if (auto* cam = s.world.find("/VehicleCam"); cam && cam->activeInHierarchy()) {
        const auto* rig = cam->getComponent<engine::OrbitCameraRig>();
        const auto* crane = cam->getComponent<game::CraneCamera>();
        if (rig && rig->getAnchor() && !(crane && crane->framing())) {
          machine = &rig->getAnchor()->gameObject();
          camera = "/VehicleCam";
        }
      } else if (auto* ship = s.world.find("/ShipCam"); ship && ship->activeInHierarchy()) {
        const auto* follow = ship->getComponent<game::FollowCamera>();
        if (follow && follow->target && follow->mode() == 0) {
          machine = &follow->target->gameObject();
          camera = "/ShipCam";
        }
      }
      // The cutscene's camera draws over the driving camera until it hands over.
      if (auto* cut = s.world.find("/Cutscene"); cut && cut->activeInHierarchy()) machine = nullptr;
      if (!machine) continue;
      ++followed;
      const sight_check::Look l = sight_check::look(s, camera, *machine);
      if (!l.onScreen || !l.clear || !l.nearPlaneFree) {
        if (lost++ == 0) {
          first = "frame " + std::to_string(frame) + (l.onScreen ? "" : ": off screen") +
                  (l.clear ? "" : ": behind " + l.blocker) + (l.nearPlaneFree ? "" : ": camera in " + l.blocker);
        }
      }
    }
    EXPECT_FALSE(s.world.get<engine::ScriptRunner>()->failed());
    EXPECT_GT(followed, 300);
    EXPECT_EQ(lost, 0) << "first at " << first;
  }
}

}  // namespace
