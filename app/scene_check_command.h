#pragma once
// `rebuild-city check-scenes`: loads and checks every scene and prefab of the game.

namespace app {

/// Prints each problem found; returns non-zero if there was any.
int runSceneCheck();

}  // namespace app
