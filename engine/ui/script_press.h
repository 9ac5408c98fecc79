#pragma once
// Presses made by scripts go through the same path as a finger: a pointer goes down (and up)
// at the centre of the object's rectangle at the start of the next frame, so whatever a finger
// would hit there is pressed — or nothing, when the button's image is switched off or a panel
// covers it. A press of an object that is not on screen at all (no such object, the object or
// a parent inactive, not on a shown canvas) is a failed step: an error naming the script's line.
//
// The script action (engine/data/script_runner.h):
//   - {at: 2.0, press: /Canvas/pnLevelComplete/btn_Next}          # tap
//   - {at: 3.0, press: /Canvas/Controls/GasBtn, for: 1.5}         # hold, then let go

#include "engine/core/math.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace engine::ui {

/// Where a finger would press the object at `path`: the centre of its rectangle in window
/// pixels (origin bottom-left). nullopt with `why` set when there is no UI system, no such
/// active object, or the object is not on a shown canvas.
std::optional<Vec2> pressPoint(World& world, std::string_view path, std::string& why);

/// Queues a tap at the object's press point. Returns false (after logging why) when it has
/// none; a tap that lands but hits nothing still returns true, as a finger touched the screen.
bool pressAt(World& world, std::string_view path);

/// Adds the "press" action kind to scripted runs (registerUiTypes does this).
void registerPressAction();

}  // namespace engine::ui
