/*
 * Walks an object tree and gathers one text line for each rule an object breaks. taskSceneProblems
 * owns the list and passes it to check, which tests one object by its components and tags, then
 * recurses into the children, so a parent's lines come before those of its children. One object
 * may add several lines, and an empty result means no rule was broken.
 */
#include "game/tasks/task_scene_rules.h"

#include "engine/core/game_object.h"
#include "engine/physics/car_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "game/machines/ship_controller.h"
#include "game/tasks/base_detector.h"
#include "game/tasks/parking.h"
#include "game/tasks/pillar_detector.h"
#include "game/tasks/road_creator_detector.h"
#include "game/tasks/roddetector.h"

namespace game {

namespace {

// Returns null when the climb passes the root. Unlike ScenePieces::ancestor it logs nothing,
// because a miss here is an ordinary answer.
const engine::GameObject* ancestor(const engine::GameObject& go, int levels) {
  const engine::Transform* t = &go.transform();
  for (int i = 0; i < levels && t; ++i) t = t->parent();
  return t ? &t->gameObject() : nullptr;
}

// Accepts null, so the result of ancestor can go straight in. Both components must sit on the same
// object.
bool isVehicleRoot(const engine::GameObject* go) {
  return go && go->getComponent<engine::RigidBody>() && go->getComponent<engine::CarController>();
}

void check(const engine::GameObject& go, std::vector<std::string>& out) {
  auto need = [&](bool ok, const char* who, const char* what) {
    if (!ok) out.push_back(go.path() + ": " + who + " needs " + what);
  };
  const bool renderer = go.getComponent<engine::Renderer>() != nullptr;
  const bool box = go.getComponent<engine::BoxCollider>() != nullptr;
  const bool child = go.transform().childCount() > 0;
  if (go.getComponent<Parking>()) {
    need(renderer, "a parking bay", "a renderer (its marker)");
    need(box, "a parking bay", "a box collider (its trigger)");
    need(child, "a parking bay", "a first child (its second marker)");
  }
  // One test covers both slot kinds, so an object with both detectors still gives one line per
  // missing piece.
  if (go.getComponent<PillarDetector>() || go.getComponent<BaseDetector>()) {
    need(renderer, "a slot", "a renderer (its marker)");
    need(box, "a slot", "a box collider (its trigger)");
  }
  if (go.getComponent<RoadCreatorDetector>()) need(box, "a paving checkpoint", "a box collider (its trigger)");
  if (go.getComponent<Roddetector>()) need(box, "a rod bundle's detector", "a box collider");
  if (go.compareTag("Patch")) {
    need(renderer, "a road patch", "a renderer (its surface)");
    need(box, "a road patch", "a box collider");
    need(child, "a road patch", "a first child (its fill heap)");
  }
  // Objects tagged "Player" without a collider are passed over. Either depth is enough: for
  // root/body/collider ancestor(go, 2) is the root, and with one more level between them
  // ancestor(go, 3) is.
  if (go.compareTag("Player") && go.getComponent<engine::Collider>()) {
    need(isVehicleRoot(ancestor(go, 2)) || isVehicleRoot(ancestor(go, 3)), "the \"Player\" collider",
         "a root two levels up (three for a paving machine) with a rigid body and a car controller");
  }
  if (go.compareTag("Boat")) {
    need(go.getComponent<engine::RigidBody>() != nullptr, "the ship's root", "a rigid body");
    need(go.getComponent<ShipController>() != nullptr, "the ship's root", "a ShipController");
  }
  for (const engine::Transform* c : go.transform().children()) check(c->gameObject(), out);
}

}  // namespace

std::vector<std::string> taskSceneProblems(const engine::GameObject& root) {
  std::vector<std::string> out;
  check(root, out);
  return out;
}

}  // namespace game
