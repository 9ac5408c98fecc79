#pragma once
// Registration of the machines component types.

namespace engine {
class TypeRegistry;
}

namespace game {

/// Every component type of game/machines/.
void registerMachineTypes(engine::TypeRegistry& registry);

}  // namespace game
