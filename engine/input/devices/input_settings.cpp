#include "engine/input/devices/input_settings.h"

#include "engine/core/log.h"
#include "engine/platform/settings.h"

namespace engine {

InputBindings bindingsFromSettings(const Settings& settings, std::string_view builtIn) {
  InputBindings bindings;
  std::string error;
  if (!bindings.apply(builtIn, error)) Log::error("built-in controls: {}", error);
  bindings.deadZone = static_cast<float>(settings.getFloat("input.gamepad_dead_zone"));
  if (!bindings.apply(settings.getString("input.bindings"), error)) {
    Log::error("settings: input.bindings: {}; using the built-in controls", error);
  }
  return bindings;
}

}  // namespace engine
