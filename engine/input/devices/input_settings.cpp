#include "engine/input/devices/input_settings.h"

#include "engine/core/log.h"
#include "engine/platform/settings.h"

namespace engine {

InputBindings bindingsFromSettings(const Settings& settings) {
  InputBindings bindings = InputBindings::defaults();
  bindings.deadZone = static_cast<float>(settings.getFloat("input.gamepad_dead_zone"));
  std::string error;
  if (!bindings.apply(settings.getString("input.bindings"), error)) {
    Log::error("settings: input.bindings: " + error + "; using the built-in controls");
  }
  return bindings;
}

}  // namespace engine
