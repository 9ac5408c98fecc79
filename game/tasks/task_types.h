#pragma once
// Registration of the tasks component types.

namespace engine {
class TypeRegistry;
}

namespace game {

/// Every component type of game/tasks/.
void registerTaskTypes(engine::TypeRegistry& registry);

}  // namespace game
