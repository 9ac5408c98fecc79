#pragma once
// Registration of the levels component types.

namespace engine {
class TypeRegistry;
}

namespace game {

/// Every component type of game/levels/.
void registerLevelTypes(engine::TypeRegistry& registry);

}  // namespace game
