#include "app/scene_check_command.h"

#include "engine/core/log.h"

namespace app {

int runSceneCheck(const RunOptions&) {
  engine::Log::error("check-scenes: this build has no scene data module");
  return kExitFailure;
}

}  // namespace app
