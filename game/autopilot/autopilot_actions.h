#pragma once
// The autopilot's script actions, registered once with the script runner:
//   expect / wait   a condition on an object, a UI text or image, a registered field
//   drive           a machine to an object through its throttle and steering axes
//   work            a joint axis until a transform reaches an angle
//   reach           the crane's swing and telescope axes until the hook is over a target
//   rope            the rope axes until the hook is at a height over a target
// They read the world to decide and feed only what a player feeds: axes and pointer presses.

namespace game::autopilot {

void registerAutopilotActions();

}  // namespace game::autopilot
