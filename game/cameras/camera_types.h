#pragma once
// Registration of the cameras component types.

namespace engine {
class TypeRegistry;
}

namespace game {

/// Every component type of game/cameras/.
void registerCameraTypes(engine::TypeRegistry& registry);

}  // namespace game
