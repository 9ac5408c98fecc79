#pragma once
// Registers every UI component type, its fields, enums and records with the type registry.

namespace engine {
class TypeRegistry;

void registerUiTypes(TypeRegistry& registry);
}  // namespace engine
