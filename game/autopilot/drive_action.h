#pragma once
// `drive: /Levels/Level1/Mixture, to: /Levels/Level1/L1Parking, within: 2.5`
// Drives the machine (a land vehicle or the ship) to the target object's position through its
// throttle and steering axes only (a car's `throttleAxis` and `steerAxis`, the ship's own):
// steers towards the target as a player would, slows down as it nears it and, once inside `within` metres (on the ground plane), brakes until the machine
// stands still. Optional: `throttle` (0..1, default 1), `slow` (the distance from which it slows,
// default 10 m), `speed` (the top speed it keeps to, default 8 m/s), `stop: false` (for a string
// of waypoints: full throttle all the way and no braking ahead of the circle, so the machine
// rolls into it at speed; it still brakes to a stand inside it), `timeout` (default 60 s). A drive that does not arrive in time is an error
// naming the distance left.
//
// `with: /path` names the part of the machine that must come over the target instead of the
// machine's middle: a part behind it (the mixer's pour) follows the machine's track, so the
// machine drives over the target without stopping and on, straight, until the part is inside
// `within` (for a part that pours, where its particles come down). With `reverse: true` the
// machine backs up and the part, leading, is steered to the target. A part that passes the
// target further off than `within` is an error saying how far.

#include "engine/data/script_runner.h"

#include <memory>
#include <string>

namespace game::autopilot {

std::unique_ptr<engine::ScriptAction> makeDrive(const engine::ScriptActionEntry& entry, std::string& error);

}  // namespace game::autopilot
