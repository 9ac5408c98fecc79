#pragma once
// Writes the level being played into its text when it starts ("LEVEL 4"), for the in-level
// panels' titles.

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

#include <string>

namespace game {

class LevelNumberLabel final : public engine::Behaviour {
 public:
  /// Put before the number.
  std::string prefix = "LEVEL ";

  void start() override;

  static void registerType(engine::TypeRegistry& registry);
};

}  // namespace game
