#pragma once
// The pieces of a scene object that a mission step works on (its renderer, its box collider,
// its first child, a component of a given type), looked up for one component.
//
// A missing piece is a scene-authoring error: the step that needs it stops there, and one error
// line names the component, the object and the piece, "Parking: /Levels/Level4/L4Parking has no
// box collider". A piece found missing again on the same object is not logged again, so a patch
// that every particle of a pour hits costs one line, not hundreds.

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
  /// A set reference, or an error line naming the field.
  engine::GameObject* reference(const engine::Ref<engine::GameObject>& ref, const engine::GameObject& holder,
                                std::string_view field);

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
