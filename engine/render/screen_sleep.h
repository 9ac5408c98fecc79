#pragma once
// The desktop side of the screen-sleep timeout: a desktop has no per-app timeout, so "never"
// keeps the screen saver off while the game runs and anything else leaves it to the system.
// Lives with the window because it needs the video subsystem; the app installs it as the
// services' sleep hook.

namespace engine {

/// AppServices::kNeverSleep turns the screen saver off; any other value turns it back on.
void applyScreenSleep(int timeout);

}  // namespace engine
