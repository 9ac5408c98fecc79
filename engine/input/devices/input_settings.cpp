#include "engine/input/devices/input_settings.h"

#include "engine/core/log.h"
#include "engine/platform/settings.h"

namespace engine {

InputBindings bindingsFromSettings(const Settings& settings, std::string_view builtIn) {
  InputBindings bindings;
  std::string error;
  if (!bindings.apply(builtIn, error)) Log::error("built-in controls: {}", error);
  bindings.deadZone = static_cast<float>(settings.getFloat("input.gamepad_dead_zone"));
  // A bad entry drops only itself: the player's other changes still hold.
  for (const std::string& dropped : bindings.applyEach(settings.getString("input.bindings"))) {
    Log::error("settings: input.bindings: {}; entry skipped", dropped);
  }
  return bindings;
}

}  // namespace engine
