#pragma once
// Debug dumps: objects, their components and every registered field value, written in the scene
// file format (docs/scene-format.md), so a dump can be read back as a scene.

#include "engine/core/world.h"

#include <string>

namespace engine {

/// One object and its children as a scene-file object (YAML).
std::string dumpObject(const GameObject& object);
/// Every root object of the loaded scenes (templates excluded) as a scene file.
std::string dumpScene(const World& world);
/// The registered fields and methods of every component type, one type a paragraph.
std::string dumpTypes();

}  // namespace engine
