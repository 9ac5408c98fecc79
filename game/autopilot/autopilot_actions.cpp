/*
 * Binds six script keywords to the maker functions that build their actions from a script entry,
 * so scripts can use them by name; the key press action is set up by its own call,
 * registerKeyPress.
 */
#include "game/autopilot/autopilot_actions.h"

#include "engine/data/script_runner.h"
#include "game/autopilot/conditions.h"
#include "game/autopilot/drive_action.h"
#include "game/autopilot/joint_actions.h"
#include "game/autopilot/key_press.h"

namespace game::autopilot {

void registerAutopilotActions() {
  engine::registerScriptAction("expect", makeExpect);
  engine::registerScriptAction("wait", makeWait);
  engine::registerScriptAction("drive", makeDrive);
  engine::registerScriptAction("work", makeWork);
  engine::registerScriptAction("reach", makeReach);
  engine::registerScriptAction("rope", makeRope);
  registerKeyPress();
}

}  // namespace game::autopilot
