#pragma once
// MachineName: what the player calls the machine ("truck", "road roller"), on its root, for
// the lines that speak of it ("The road roller fell into the river").

#include "engine/core/component.h"

#include <string>

namespace engine {
class TypeRegistry;
}

namespace game {

class MachineName final : public engine::Behaviour {
 public:
  // Scene data.
  std::string noun = "truck";

  /// The noun of the machine the object belongs to (the nearest MachineName on it or above),
  /// or empty.
  static std::string of(const engine::GameObject& part);

  static void registerType(engine::TypeRegistry& registry);
};

}  // namespace game
