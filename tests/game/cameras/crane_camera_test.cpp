// The crane operator's view in the real "GamePlay" scene: once a crane level's truck is parked
// in its bay, the turntable, the hook and the load the guide arrow points at are all on screen,
// clear of the HUD's edges, and no building stands between the camera and any of them. While
// the truck drives, the orbit rig alone places the camera.
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/orbit_camera_rig.h"
#include "engine/store/key_value_store.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_primitives.h"
#include "engine/ui/text.h"
#include "game/cameras/camera_sight.h"
#include "game/cameras/crane_camera.h"
#include "game/machines/hook_drop_guide.h"
#include "game/cameras/lookat_targ.h"
#include "game/flow/preferences.h"
#include "game/levels/mission_ui.h"
#include "tests/support/sandbox.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

#include <string>

namespace {

const std::string kCrane = "/MobileCrane/CraneMount/CraneSuperstructure/";

class CraneCameraScene : public ::testing::Test {
 protected:
  CraneCameraScene() { previous = engine::KeyValueStore::setCurrent(store.get()); }
  ~CraneCameraScene() override {
    game::Preferences::discardInstance();
    engine::KeyValueStore::setCurrent(previous);
  }

  // The level from its briefing to the crane's controls, driven into its bay as a player would.
  bool parkIn(testing_support::Sandbox& s, int level) {
    store->setInt("level", level);
    store->setInt("levelUnlock", 10);
    store->commit();
    game::Preferences::discardInstance();
    if (!s.load("GamePlay")) return false;
    s.step(2);
    s.object("/GameManager").getComponent<game::MissionUI>()->btnCloseBriefing();
    const std::string n = std::to_string(level);
    s.script("actions:\n"
             "  - {at: 0, drive: /MobileCrane, to: /Levels/Level" + n + "/L" + n + "Parking, within: 2, timeout: 60}\n"
             "  - {after: 0, wait: /Canvas/pnGamePlay/CraneControls/CraneJoyBG, image: enabled, timeout: 10}\n");
    for (int i = 0; i < 90 * 60; ++i) {
      s.step();
      const auto* runner = s.world.get<engine::ScriptRunner>();
      if (runner->failed()) return false;
      if (runner->finished()) return true;
    }
    return false;
  }

  // Where a point lands on screen, -1..1 across and up; z > 1 when behind the camera.
  static engine::Vec3 onScreen(testing_support::Sandbox& s, const engine::Vec3& p) {
    const auto* cam = s.object("/VehicleCam").getComponent<engine::Camera>();
    const engine::Vec4 clip = cam->projectionMatrix(16.0f / 9.0f) * cam->viewMatrix() * engine::Vec4(p, 1.0f);
    if (clip.w <= 0.0f) return {0.0f, 0.0f, 2.0f};
    return engine::Vec3(clip) / clip.w;
  }

  // A collider of the fixed scenery, or a drawn box of the arch bridge (its ribs have no
  // collider), between the camera and the point.
  static bool hidden(testing_support::Sandbox& s, const engine::Vec3& p) {
    const engine::Vec3 eye = s.position("/VehicleCam");
    const engine::Vec3 near = p + glm::normalize(eye - p) * 1.5f;  // the point's own slot or ground
    for (auto* part : s.object("/Site/BrokenRoundBridge").getComponentsInChildren<engine::MeshRenderer>()) {
      const engine::Bounds box = part->mesh->bounds();
      const engine::Vec3 a = part->transform().inverseTransformPoint(eye), b = part->transform().inverseTransformPoint(near);
      bool through = true;
      float enter = 0.0f, leave = 1.0f;
      for (int i = 0; i < 3 && through; ++i) {
        const float d = b[i] - a[i];
        if (std::abs(d) < 1e-6f) {
          through = a[i] >= box.min[i] && a[i] <= box.max[i];
          continue;
        }
        const float t0 = (box.min[i] - a[i]) / d, t1 = (box.max[i] - a[i]) / d;
        enter = std::max(enter, std::min(t0, t1));
        leave = std::min(leave, std::max(t0, t1));
        through = enter <= leave;
      }
      if (through) return true;
    }
    const engine::Vec3 dir = glm::normalize(p - eye);
    engine::Vec3 from = eye;
    float left = glm::distance(eye, p) - 1.0f;
    while (left > 0.0f) {
      const auto hit = s.physics.raycast(from, dir, left);
      if (!hit) return false;
      if (!hit->rigidbody()) return true;
      from += dir * (hit->distance + 0.05f);
      left -= hit->distance + 0.05f;
    }
    return false;
  }

  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::inMemory();
  engine::KeyValueStore* previous = nullptr;
};

TEST_F(CraneCameraScene, TheParkedCraneSeesItsTurntableHookAndTheNextLoad) {
  for (int level : {4, 6, 7, 8}) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    testing_support::Sandbox s;
    ASSERT_TRUE(parkIn(s, level));
    s.advance(2.0);
    auto* view = s.object("/VehicleCam").getComponent<game::CraneCamera>();
    EXPECT_TRUE(view->framing());
    const auto* look = s.object("/MobileCrane/Pointer").getComponent<game::LookatTarg>();
    ASSERT_TRUE(look->Target);
    const std::string load = look->Target->gameObject().name();
    for (const auto& [what, p] : {std::pair<std::string, engine::Vec3>{"turntable", s.position(kCrane + "Superstructure")},
                                  {"hook", s.position(kCrane + "Hook")},
                                  {load, look->Target->position()}}) {
      const engine::Vec3 at = onScreen(s, p);
      // Inside the middle of the screen: the timer, the typed line and the side panels are at the edges.
      EXPECT_LT(std::abs(at.x), 0.8f) << what;
      EXPECT_LT(std::abs(at.y), 0.8f) << what;
      EXPECT_LT(at.z, 1.0f) << what << " is behind the camera";
      EXPECT_FALSE(hidden(s, p)) << what << " is behind a building";
    }
    // Seen from the side, not along the boom (from behind the turntable the boom covers the hook).
    engine::Vec3 boom = s.position(kCrane + "Superstructure/Boom/Section1/Section2/BoomTip") - s.position(kCrane + "Superstructure/Boom");
    engine::Vec3 sight = s.object("/VehicleCam").transform().forward();
    boom.y = sight.y = 0.0f;
    const float degrees = glm::degrees(std::acos(glm::dot(glm::normalize(boom), glm::normalize(sight))));
    EXPECT_GT(degrees, 25.0f) << "the camera looks along the boom";
    EXPECT_LT(degrees, 155.0f) << "the camera looks along the boom";
  }
}

TEST_F(CraneCameraScene, WhileTheTruckDrivesTheOrbitRigPlacesTheCamera) {
  testing_support::Sandbox s;
  store->setInt("level", 4);
  store->setInt("levelUnlock", 4);
  store->commit();
  ASSERT_TRUE(s.load("GamePlay"));
  s.step(2);
  s.object("/GameManager").getComponent<game::MissionUI>()->btnCloseBriefing();
  s.advance(1.0);
  EXPECT_FALSE(s.object("/VehicleCam").getComponent<game::CraneCamera>()->framing());
  // The rig's own placement: at its distance from the truck's centre of orbit.
  const auto* rig = s.object("/VehicleCam").getComponent<engine::OrbitCameraRig>();
  const engine::Vec3 centre = s.position("/MobileCrane") + rig->targetOffset;
  EXPECT_NEAR(glm::distance(s.position("/VehicleCam"), centre), rig->distance, 1.5f);
}

// Working the crane: through a swing one way and back, the boom up and down and the arm out
// and in, the hook and the target stay inside the view with room to the edges, and the view
// turns only a little (it does not swing with the boom). The view down over the hook (CAM)
// keeps both too.
TEST_F(CraneCameraScene, HookAndTargetStayInViewThroughASwingAndBoomSequence) {
  testing_support::Sandbox s;
  ASSERT_TRUE(parkIn(s, 4));
  s.advance(1.0);
  const auto* look = s.object("/MobileCrane/Pointer").getComponent<game::LookatTarg>();
  ASSERT_TRUE(look->Target);
  s.script("actions:\n"
           "  - {at: 0, axis: ExcvatorBody, value: 1, for: 3}\n"
           "  - {at: 3, axis: ExcvatorForeArm, value: 1, for: 1.5}\n"
           "  - {at: 4.5, axis: craneArm, value: 1, for: 1.5}\n"
           "  - {at: 6, axis: ExcvatorBody, value: -1, for: 5}\n"
           "  - {at: 11, axis: ExcvatorForeArm, value: -1, for: 1.5}\n"
           "  - {at: 12.5, axis: craneArm, value: -1, for: 1.5}\n");
  auto* view = s.object("/VehicleCam").getComponent<game::CraneCamera>();
  for (const bool top : {false, true}) {
    SCOPED_TRACE(top ? "down over the hook" : "beside the work");
    if (top) {
      view->SwitchView();
      s.script("actions:\n"
               "  - {at: 0, axis: ExcvatorBody, value: 1, for: 3}\n"
               "  - {at: 3, axis: ExcvatorBody, value: -1, for: 4}\n");
    }
    float lowYaw = 1e9f, highYaw = -1e9f, worst = 0.0f;
    const int frames = (top ? 7 : 14) * 60;
    for (int i = 0; i < frames; ++i) {
      s.step();
      ASSERT_TRUE(view->framing());
      ASSERT_EQ(view->topView(), top);
      for (const engine::Vec3& p : {s.position(kCrane + "Hook"), look->Target->position()}) {
        const engine::Vec3 at = onScreen(s, p);
        worst = std::max({worst, std::abs(at.x), std::abs(at.y)});
        ASSERT_LT(at.z, 1.0f) << "frame " << i << ": behind the camera";
      }
      const float yaw = s.eulerAngles("/VehicleCam").y;
      lowYaw = std::min(lowYaw, yaw);
      highYaw = std::max(highYaw, yaw);
    }
    EXPECT_LT(worst, 0.85f) << "hook or target near the edge";
    if (!top) {
      EXPECT_LT(highYaw - lowYaw, 25.0f) << "the view swung with the boom";
    }
  }
}

// Whatever stands between the camera and the hook fades while it is there, and comes back: a
// piece drawn without a collider (as the arch's ribs), which the crane camera does not turn from.
TEST_F(CraneCameraScene, AnOccluderBetweenTheCameraAndTheHookFades) {
  testing_support::Sandbox s;
  ASSERT_TRUE(parkIn(s, 4));
  s.advance(1.0);
  const engine::Vec3 eye = s.position("/VehicleCam"), hook = s.position(kCrane + "Hook");
  engine::GameObject& wall = s.world.createObject("Wall");
  wall.transform().setPosition(eye + (hook - eye) * 0.5f);
  wall.transform().setLocalScale({3.0f, 3.0f, 3.0f});
  auto* box = wall.addComponent<engine::MeshRenderer>();
  box->setMesh(engine::makeBox());
  box->setMaterial(engine::builtinMaterial("concrete"));
  auto* sight = s.object("/VehicleCam").getComponent<game::CameraSight>();
  sight->seeThrough.emplace_back(&wall);
  s.advance(0.5);
  EXPECT_LT(sight->opacity(*box), 0.5f);
  wall.transform().setPosition(eye + engine::Vec3(0.0f, 40.0f, 0.0f));
  s.advance(1.0);
  EXPECT_EQ(sight->opacity(*box), 1.0f);
}

// The drop guide's disc turns green over the target the arrow shows, and the HUD line says
// which way to go until then.
TEST_F(CraneCameraScene, TheDropGuideTurnsGreenOverTheTarget) {
  testing_support::Sandbox s;
  ASSERT_TRUE(parkIn(s, 4));
  s.script("actions:\n"
           "  - {at: 0, work: " + kCrane + "Superstructure/Boom, with: ExcvatorForeArm, angle: 45, within: 1, timeout: 10}\n"
           "  - {after: 0, reach: " + kCrane + "Superstructure/Boom/Section1/Section2/BoomTip, over: /Levels/Level4/Pillar1, pivot: " + kCrane + "Superstructure, telescope: ExcvatorForeArm, within: 0.4, timeout: 30}\n");
  auto* guide = s.object(kCrane + "Hook").getComponent<game::HookDropGuide>();
  auto* disc = s.object(kCrane + "Hook/DropMarker").getComponent<engine::MeshRenderer>();
  const engine::Material* own = disc->material.get();
  s.step(2);
  ASSERT_TRUE(guide->hasTarget());
  EXPECT_FALSE(guide->overTarget());
  EXPECT_NE(s.object("/Canvas/pnGamePlay/CraneControls/HookHeight").getComponent<engine::ui::Text>()->text.find(" m  target "), std::string::npos);
  for (int i = 0; i < 40 * 60 && !s.world.get<engine::ScriptRunner>()->finished(); ++i) s.step();
  ASSERT_FALSE(s.world.get<engine::ScriptRunner>()->failed());
  s.step(2);
  EXPECT_TRUE(guide->overTarget());
  EXPECT_NE(disc->material.get(), own);
  EXPECT_GT(disc->material->color.g, 0.6f);
  EXPECT_LT(disc->material->color.r, 0.4f);
  EXPECT_NE(s.object("/Canvas/pnGamePlay/CraneControls/HookHeight").getComponent<engine::ui::Text>()->text.find("\u2713"), std::string::npos);
}

}  // namespace
