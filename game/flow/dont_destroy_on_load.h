#pragma once
// Keeps its object alive across scene loads, once per run: the first object carrying it
// survives, and every later one (the same object in a scene entered again, or any other)
// destroys itself, so the kept object is never duplicated.

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class DontDestroyOnLoad final : public engine::Behaviour {
 public:
  /// Shared by every object that carries the component; false at process start.
  static inline bool created = false;

  void awake() override;

  static void registerType(engine::TypeRegistry& registry);
};

}  // namespace game
