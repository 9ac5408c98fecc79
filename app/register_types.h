#pragma once
// Registration of every component type of the engine, the game and the ads layer.

namespace engine {
class TypeRegistry;
}

namespace app {

/// Registers every component type, record and enum once; safe to call more than once.
void registerAllTypes(engine::TypeRegistry& registry);

}  // namespace app
