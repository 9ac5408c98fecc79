#pragma once
// Draws a rope: one thin piece between each pair of neighbouring rope particles, so the rope
// is seen to bend and swing. The pieces are copies of `piece` (a child holding a unit cylinder
// along y, switched off in the scene), made as the rope grows and hidden as it shrinks.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/rope.h"

#include <vector>

namespace engine {
class GameObject;
class TypeRegistry;
}  // namespace engine

namespace game {

class RopeLine final : public engine::Behaviour {
 public:
  engine::Ref<engine::Rope> rope;
  engine::Ref<engine::GameObject> piece;  ///< the look of one rope piece
  float width = 0.06f;                    ///< rope thickness, world units

  void lateUpdate() override;

  static void registerType(engine::TypeRegistry& registry);

 private:
  std::vector<engine::Ref<engine::GameObject>> pieces_;
};

}  // namespace game
