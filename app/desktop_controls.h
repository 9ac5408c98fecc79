#pragma once
// The game's built-in desktop controls: keys and gamepad parts feeding the machines' virtual axes
// and the panels' keys. The "input.bindings" setting changes entries of this table; the README's
// "Desktop controls" section lists the same.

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
I: ExcvatorArm +1
K: ExcvatorArm -1
U: ExcvatorForeArm +1
O: ExcvatorForeArm -1
Y: ExcvatorHand +1
H: ExcvatorHand -1
R: craneArm +1
F: craneArm -1
T: ropeup +1
G: ropedown +1
pad.leftx: Horizontal
pad.lefty: Vertical invert
pad.rightx: ExcvatorBody digital
pad.righty: ExcvatorArm digital invert
pad.dpup: ExcvatorForeArm +1
pad.dpdown: ExcvatorForeArm -1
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
