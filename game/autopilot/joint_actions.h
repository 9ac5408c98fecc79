#pragma once
// The crane's and the excavator's work, through their axes only (a held on-screen button feeds
// an axis at +1 or -1):
//
//   work: /MobileCrane/.../Boom, with: ExcvatorForeArm, angle: 25, around: x, within: 1
//     holds the axis until the transform's local angle (degrees, about x, y or z) is within
//     `within` of `angle`. Which way the axis turns the joint is found by trying: if the angle
//     moves away, the axis is held the other way.
//   reach: /MobileCrane/.../BoomTip, over: /Levels/Level4/PillarSlot, pivot: /MobileCrane/.../Superstructure,
//          within: 0.5
//     swings (the swing axis) and runs the telescope (the crane's arm axis) until `reach` is over the
//     target on the ground plane; the bearing and the radius are measured from the pivot.
//     Optional `swing` and `telescope` name other axes; an optional `until` ends it early, as
//     for the rope (a hook that takes its load on the way there has done what it came for).
//   rope: /MobileCrane/Hook, to: /Levels/Level4/PillarSlot, height: 1.5, within: 0.2
//     holds the winch's down or up axis until the hook is `height` metres above the target, or until
//     the object `until` names is active (the load caught and hanging under the hook, the next
//     slot armed by the one just filled).
// Each takes `timeout` (default 30 s); not getting there in time is an error saying how far off.

#include "engine/data/script_runner.h"

#include <memory>
#include <string>

namespace game::autopilot {

std::unique_ptr<engine::ScriptAction> makeWork(const engine::ScriptActionEntry& entry, std::string& error);
std::unique_ptr<engine::ScriptAction> makeReach(const engine::ScriptActionEntry& entry, std::string& error);
std::unique_ptr<engine::ScriptAction> makeRope(const engine::ScriptActionEntry& entry, std::string& error);

}  // namespace game::autopilot
