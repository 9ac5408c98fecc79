#pragma once
// The desktop bindings as the settings say: the built-in table changed by "input.bindings",
// with the dead zone "input.gamepad_dead_zone".

#include "engine/input/devices/input_bindings.h"

namespace engine {

class Settings;

/// builtIn is the game's own table (the app ships it); each broken entry of "input.bindings"
/// is logged and dropped, the others apply.
InputBindings bindingsFromSettings(const Settings& settings, std::string_view builtIn);

}  // namespace engine
