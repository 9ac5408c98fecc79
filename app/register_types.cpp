#include "app/register_types.h"

#include "ads/ad_types.h"
#include "ads/promo/register_feed_types.h"
#include "engine/audio/audio.h"
#include "engine/core/type_registry.h"
#include "engine/data/asset_loaders.h"
#include "engine/physics/physics_system.h"
#include "engine/render/render_types.h"
#include "game/flow/flow_types.h"
#include "game/flow/menu_types.h"
#include "game/cameras/camera_types.h"
#include "game/levels/level_types.h"
#include "game/machines/machine_types.h"
#include "game/tasks/task_types.h"
#include "engine/ui/register_ui_types.h"
#include "game/autopilot/autopilot_actions.h"

// One include and one call per module that has component types.

namespace app {

void registerAllTypes(engine::TypeRegistry& registry) {
  static bool done = false;
  if (done) return;
  done = true;
  engine::registerAudioTypes(registry);
  // Scene files' "audio" assets are loaded by each world's audio system, from its own folder.
  engine::assetLoaders().addWorldKind(engine::AssetKind<engine::AudioClip>::name);
  engine::registerPhysicsTypes(registry);
  engine::registerRenderTypes(registry);
  engine::registerUiTypes(registry);
  ads::registerFeedTypes(registry);
  ads::registerAdTypes(registry);
  game::registerFlowTypes(registry);
  game::registerMenuTypes(registry);
  game::registerMachineTypes(registry);
  game::registerCameraTypes(registry);
  game::registerTaskTypes(registry);
  game::registerLevelTypes(registry);
  game::autopilot::registerAutopilotActions();  // script actions, not types: the runs that play levels
  (void)registry;
}

}  // namespace app
