#include "game/cameras/camera_types.h"

#include "engine/core/type_registry.h"
#include "game/cameras/lookat_targ.h"

namespace game {

void registerCameraTypes(engine::TypeRegistry& registry) {
  LookatTarg::registerType(registry);
}

}  // namespace game
