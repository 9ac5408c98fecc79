#pragma once
// LevelStars: on a level tile of the level list, the stars kept for that level ("★★☆") on the
// tile's text; a level never completed shows none.

#include "engine/core/component.h"

#include <cstdint>

namespace engine {
class TypeRegistry;
}

namespace game {

class LevelStars final : public engine::Behaviour {
 public:
  // Scene data.
  std::int32_t level = 1;

  void start() override;

  static void registerType(engine::TypeRegistry& registry);
};

}  // namespace game
