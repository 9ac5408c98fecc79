#pragma once
// Presses made by scripts go through the same path as a finger: a pointer goes down and up at
// the centre of the object's rectangle at the start of the next frame, so whatever a finger
// would hit there is pressed (or nothing, when the button's image is switched off or a panel
// covers it).

#include <string_view>

namespace engine {
class World;
}

namespace engine::ui {

/// Queues a press at the centre of the object at `path` ("/Canvas/pnPause/btnResume").
/// Returns false (after logging) when there is no UI system, no such active object, or the
/// object is not laid out on an enabled canvas; a press that lands but hits nothing still
/// returns true, as a finger would have touched the screen.
bool pressAt(World& world, std::string_view path);

}  // namespace engine::ui
