/*
 * Hands the registry to each camera component's own registerType(), where, as in CameraSight, its
 * fields and execution order are set; a new component type here needs its own call in the list.
 */
#include "game/cameras/camera_types.h"

#include "engine/core/type_registry.h"
#include "game/cameras/camera_sight.h"
#include "game/cameras/crane_camera.h"
#include "game/cameras/follow_camera.h"
#include "game/cameras/guide_edge_marker.h"
#include "game/cameras/lookat_targ.h"
#include "game/cameras/player_follower.h"

namespace game {

void registerCameraTypes(engine::TypeRegistry& registry) {
  CameraSight::registerType(registry);
  CraneCamera::registerType(registry);
  FollowCamera::registerType(registry);
  GuideEdgeMarker::registerType(registry);
  LookatTarg::registerType(registry);
  PlayerFollower::registerType(registry);
}

}  // namespace game
