#pragma once
// Registration of the game-flow component types.

namespace engine {
class TypeRegistry;
}

namespace game {

/// GameManager, LevelManager, KeyPressPaused.
void registerFlowTypes(engine::TypeRegistry& registry);

}  // namespace game
