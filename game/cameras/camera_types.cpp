#include "game/cameras/camera_types.h"

#include "engine/core/type_registry.h"

namespace game {

void registerCameraTypes(engine::TypeRegistry& registry) {
  // One registerType line per component of this folder.
  (void)registry;
}

}  // namespace game
