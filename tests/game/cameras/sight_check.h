#pragma once
// What a driving camera shows of the machine it follows, for the sight tests: the middle of the
// machine on screen, nothing solid and not faded between it and the camera, and the camera's
// near plane inside no collider.
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/cameras/camera_sight.h"
#include "game/cameras/sight_lines.h"
#include "tests/support/sandbox.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <string>

namespace sight_check {

struct Look {
  bool onScreen = true;
  bool clear = true;
  bool nearPlaneFree = true;
  std::string blocker;
};

inline Look look(testing_support::Sandbox& s, const std::string& cameraPath, engine::GameObject& machine) {
  Look out;
  engine::GameObject& camObject = s.object(cameraPath);
  const auto* cam = camObject.getComponent<engine::Camera>();
  const auto* sight = camObject.getComponent<game::CameraSight>();
  const engine::Bounds box = game::worldBounds(machine);
  const engine::Mat4 viewProj = cam->projectionMatrix(16.0f / 9.0f) * cam->viewMatrix();
  // Its middle on screen: pulled in close, the truck fills the view and its roof may leave it.
  const engine::Vec4 clip = viewProj * engine::Vec4(box.center(), 1.0f);
  if (clip.w <= 0.0f || std::abs(clip.x / clip.w) > 1.0f || std::abs(clip.y / clip.w) > 1.0f) out.onScreen = false;
  const engine::Vec3 eye = camObject.transform().position();
  const engine::Vec3 to = box.center();
  game::forEachSolidHit(s.physics, eye, glm::normalize(to - eye), glm::distance(eye, to) - 0.5f, {},
                        [&](const engine::RaycastHit& hit) {
                          if (hit.normal.y >= 0.7f) return;  // the ground it stands on
                          for (auto* part : hit.gameObject().getComponentsInChildren<engine::MeshRenderer>()) {
                            if (!sight || sight->opacity(*part) > 0.99f) {
                              out.clear = false;
                              out.blocker = hit.gameObject().name();
                            }
                          }
                        });
  const float halfHeight = cam->nearClipPlane * std::tan(glm::radians(cam->fieldOfView * 0.5f));
  const float radius = std::hypot(halfHeight, halfHeight * 16.0f / 9.0f);
  const engine::Vec3 nearCentre = eye + camObject.transform().forward() * cam->nearClipPlane;
  for (engine::Collider* c : s.physics.overlapSphere(nearCentre, radius, {}, engine::QueryTriggers::Ignore)) {
    if (!c->attachedRigidbody()) {
      out.nearPlaneFree = false;
      out.blocker = c->gameObject().name();
    }
  }
  return out;
}

}  // namespace sight_check
