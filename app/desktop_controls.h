#pragma once
// The game's built-in desktop controls: keys and gamepad parts feeding the machines' virtual axes
// (game/machines/axes.h) and the panels' keys. The "input.bindings" setting changes entries of
// this table; the README's "Desktop controls" section lists the same by machine.
//
// One layout per machine, the same on every device. The crane: swing on J/L and the right
// stick's x, the boom on I/K and its y (as the on-screen stick), the arm out/in on R/F and the
// shoulders, the hook up/down on T/G and the triggers. The excavator: swing as the crane's, the
// stick out/in where the crane's boom is (its axis), the boom on Y/H and the d-pad's up/down,
// the bucket on U/O and the d-pad's right/left.

#include <string_view>

namespace app {

inline constexpr std::string_view kDesktopControls = R"(
W: Vertical +1
UpArrow: Vertical +1
S: Vertical -1
DownArrow: Vertical -1
D: Horizontal +1
RightArrow: Horizontal +1
A: Horizontal -1
LeftArrow: Horizontal -1
J: ExcvatorBody -1
L: ExcvatorBody +1
I: ExcvatorForeArm +1
K: ExcvatorForeArm -1
Y: ExcvatorArm +1
H: ExcvatorArm -1
U: ExcvatorHand +1
O: ExcvatorHand -1
R: craneArm +1
F: craneArm -1
T: ropeup +1
G: ropedown +1
pad.leftx: Horizontal
pad.lefty: Vertical invert
pad.rightx: ExcvatorBody digital
pad.righty: ExcvatorForeArm digital invert
pad.dpup: ExcvatorArm +1
pad.dpdown: ExcvatorArm -1
pad.dpright: ExcvatorHand +1
pad.dpleft: ExcvatorHand -1
pad.rightshoulder: craneArm +1
pad.leftshoulder: craneArm -1
pad.righttrigger: ropeup digital
pad.lefttrigger: ropedown digital
pad.a: key Return
pad.b: key Escape
pad.start: key Escape
pad.back: key Backspace
pad.x: key Space
pad.y: key Tab
)";

}  // namespace app
