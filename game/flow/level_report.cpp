/*
 * Picks one sentence per loss kind; Unknown, or a value outside the enum, ends at the general
 * failure line.
 */
#include "game/flow/level_report.h"

namespace game {

std::string lossReasonText(LossKind kind, const std::string& machine) {
  switch (kind) {
    case LossKind::TimeUp:
      return "Time's up";
    case LossKind::FellIntoRiver:
      return "The " + (machine.empty() ? std::string("truck") : machine) + " fell into the river";
    case LossKind::Unknown:
      break;
  }
  return "The mission failed";
}

}  // namespace game
