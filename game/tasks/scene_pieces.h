#pragma once
// The pieces of the objects a mission step meets during play (the bay's own renderer and box
// collider, the load's first child, the arriving vehicle's root and its rigid body), looked up
// for one component. References the component holds are not looked up here: the registry's marks
// on its fields (required, carrying a component) are checked when the scene loads.
//
// A missing piece is a scene-authoring error (or one destroyed during play): the step that needs
// it stops there, and one error line names the component, the object and the piece,
// "Parking: /Levels/Level4/L4Parking has no box collider". A piece found missing again on the
// same object is not logged again, so a patch that every particle of a pour hits costs one
// line, not hundreds. `rebuild-city check-scenes` checks the same pieces on authored content
// (game/tasks/task_scene_rules.h).

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "game/flow/level_report.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class BoxCollider;
class Renderer;
class RigidBody;
}  // namespace engine

namespace game {

class ScenePieces {
 public:
  explicit ScenePieces(std::string owner) : owner_(std::move(owner)) {}

  engine::Renderer* renderer(engine::GameObject& object);
  engine::BoxCollider* boxCollider(engine::GameObject& object);
  engine::RigidBody* rigidBody(engine::GameObject& object);
  /// Child index 0.
  engine::GameObject* firstChild(engine::GameObject& object);
  /// The parent `levels` steps up (1 is the parent).
  engine::GameObject* ancestor(engine::GameObject& object, int levels);
  /// A component of type T on the object; part names it in the error line.
  template <class T>
  T* component(engine::GameObject& object, std::string_view part) {
    T* found = object.getComponent<T>();
    if (!found) missing(object, part);
    return found;
  }
  /// Logs the missing piece once per object and piece.
  void missing(const engine::GameObject& object, std::string_view part);

 private:
  std::string owner_;
  std::vector<std::string> reported_;
};

/// LevelComplete on the scene's game manager (an error line when the scene has none).
void completeLevel(std::string_view who);
/// GameOver on the scene's game manager, with its reason (an error line when the scene has none).
void loseLevel(std::string_view who, LossKind kind = LossKind::Unknown, const std::string& machine = {});
/// FadeMe(hold) on the scene's fader (an error line when the scene has none).
void fadeScreen(std::string_view who, float holdSeconds);

}  // namespace game
