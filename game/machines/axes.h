#pragma once
// The game's virtual axes, named once. The machines read them, the on-screen controls, the keys
// and the gamepad feed them, and the autopilot holds them as a player would. Scene data names
// them as plain text (a hold button's `axisName`); check-scenes holds every control to this list.
//
// The joint machines share names: the excavator and the crane both swing on kSwing, and
// kForeArm is the excavator's stick but the crane's boom. What each means on each machine is
// the machine's own business (see its header); the controls follow the machine.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace game::axes {

inline constexpr std::string_view kThrottle = "Vertical";    ///< drive forward (+1) and back, the ship's throttle
inline constexpr std::string_view kSteer = "Horizontal";     ///< steer right (+1) and left
inline constexpr std::string_view kSwing = "ExcvatorBody";   ///< swing the excavator's or crane's upper part
inline constexpr std::string_view kArm = "ExcvatorArm";      ///< the excavator's boom
inline constexpr std::string_view kForeArm = "ExcvatorForeArm";  ///< the excavator's stick, the crane's boom
inline constexpr std::string_view kHand = "ExcvatorHand";    ///< the excavator's bucket
inline constexpr std::string_view kCraneArm = "craneArm";    ///< the crane's telescopic arm, out (+1) and in
inline constexpr std::string_view kRopeUp = "ropeup";        ///< the crane's winch: held above 0 raises the hook
inline constexpr std::string_view kRopeDown = "ropedown";    ///< held above 0 lowers the hook

inline constexpr std::array<std::string_view, 9> kAll = {kThrottle, kSteer, kSwing, kArm, kForeArm, kHand, kCraneArm, kRopeUp, kRopeDown};

/// True when the game reads an axis of this name.
bool known(std::string_view name);

/// Every on-screen control under root (hold buttons, joysticks) that feeds an axis the game does
/// not read, one line each: "<object path>: <field> feeds \"<name>\", which no machine reads".
std::vector<std::string> controlAxisProblems(const engine::GameObject& root);

}  // namespace game::axes
