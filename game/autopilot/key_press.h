#pragma once
// `press: /Canvas/panelMission/btnCloseBriefing` played by a person without a mouse: with a
// human model in the world (game/autopilot/human_model.h) the press is the button's key (its
// `shortcut`), held as long as the press says; a button that has no key is a failed step naming
// it, for a keyboard or gamepad player could not press it either. Without a human model the
// press is the finger's, as the UI's own action makes it.

#include "engine/data/script_runner.h"

namespace game::autopilot {

/// Replaces the "press" action kind (registered by the UI before) with the one above.
void registerKeyPress();

}  // namespace game::autopilot
