#pragma once
// Pictures taken by scripts at a moment of the play rather than at a fixed time: the step saves
// the next frame drawn after it runs, so a script can shoot "when the pillar is in its slot".
//
// The script action (engine/data/script_runner.h):
//   - {after: 0, wait: /Canvas/pnLevelComplete, timeout: 60}
//   - {after: 0.5, screenshot: /tmp/level_complete.png}
//
// The step finishes once the file is written; a run without a picture (headless without the
// renderer) or a file that cannot be written fails the step, naming the script's line. A
// headless run whose script has such a step starts the renderer (app/game_app.cpp).

namespace engine {

/// Adds the "screenshot" action kind to scripted runs (registerRenderTypes does this).
void registerScreenshotAction();

}  // namespace engine
