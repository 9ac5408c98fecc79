#pragma once
// The engine modules the game is made of, as installers in the order their systems run.

#include "engine/platform/app_context.h"

#include <vector>

namespace app {

/// Every module's installer, in frame order (input devices and window first, audio last).
const std::vector<engine::ModuleInstaller>& moduleInstallers();

}  // namespace app
