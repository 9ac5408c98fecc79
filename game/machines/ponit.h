#pragma once
// Marks a point of a level with a flag that starts cleared; what uses the flag is up to the scene.

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class Ponit final : public engine::Behaviour {
 public:
  bool Assigned = false;

  void start() override { Assigned = false; }

  static void registerType(engine::TypeRegistry& registry);
};

}  // namespace game
