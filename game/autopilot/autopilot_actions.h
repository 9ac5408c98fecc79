#pragma once
// The autopilot's script actions, registered once with the script runner:
//   expect / wait   a condition on an object, a UI text or image, a registered field
//   drive           a machine to an object through its throttle and steering axes
//   work            a joint axis until a transform reaches an angle
//   reach           the crane's swing and telescope axes until the hook is over a target
//   rope            the rope axes until the hook is at a height over a target
//   press           (replaced) a button's key instead of a finger when a person is modelled
// They read the world to decide and feed only what a player feeds: axes and pointer presses.
// A human model in the world (human_model.h) makes them play as a person at the keyboard would.

namespace game::autopilot {

void registerAutopilotActions();

}  // namespace game::autopilot
