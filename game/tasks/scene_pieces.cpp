/*
 * Wraps the lookups of the mission steps so that a missing piece gives nullptr and a single log
 * line, and the caller only has to return. The component lookups go through the component
 * template; firstChild and ancestor walk the transforms and report through missing themselves. The
 * free functions at the end reach scene-wide objects and log at each failed call, without the
 * once-only filter.
 */
#include "game/tasks/scene_pieces.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "game/flow/fader.h"
#include "game/flow/game_manager.h"

#include <algorithm>

namespace game {

engine::Renderer* ScenePieces::renderer(engine::GameObject& object) {
  return component<engine::Renderer>(object, "renderer");
}

engine::BoxCollider* ScenePieces::boxCollider(engine::GameObject& object) {
  return component<engine::BoxCollider>(object, "box collider");
}

engine::RigidBody* ScenePieces::rigidBody(engine::GameObject& object) {
  return component<engine::RigidBody>(object, "rigid body");
}

engine::GameObject* ScenePieces::firstChild(engine::GameObject& object) {
  if (engine::Transform* child = object.transform().child(0)) return &child->gameObject();
  missing(object, "first child");
  return nullptr;
}

engine::GameObject* ScenePieces::ancestor(engine::GameObject& object, int levels) {
  engine::Transform* t = &object.transform();
  // Stops early when the parents run out, leaving t null. With levels 2 it goes to the parent,
  // then the parent's parent; with 0 it returns the object itself.
  for (int i = 0; i < levels && t; ++i) t = t->parent();
  if (t) return &t->gameObject();
  missing(object, levels == 1 ? "parent" : "parent " + std::to_string(levels) + " levels up");
  return nullptr;
}

void ScenePieces::missing(const engine::GameObject& object, std::string_view part) {
  const std::string path = object.path();
  // The key is path plus part, so one object can be reported once for each piece it lacks. The
  // list belongs to this instance: another component reports the same gap again under its own
  // name.
  std::string key = path + '\n' + std::string(part);
  if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
  reported_.push_back(std::move(key));
  engine::Log::error(owner_ + ": " + path + " has no " + std::string(part));
}

void completeLevel(std::string_view who) {
  if (GameManager* gm = GameManager::Instance()) gm->LevelComplete();
  else engine::Log::error(std::string(who) + ": no GameManager in the scene to complete the level");
}

void loseLevel(std::string_view who, LossKind kind, const std::string& machine) {
  if (GameManager* gm = GameManager::Instance()) gm->LoseLevel(kind, machine);
  else engine::Log::error(std::string(who) + ": no GameManager in the scene to end the level");
}

void fadeScreen(std::string_view who, float holdSeconds) {
  if (Fader* fader = Fader::Instance()) fader->FadeMe(holdSeconds);
  else engine::Log::error(std::string(who) + ": no Fader in the scene");
}

}  // namespace game
