/*
 * Walks an object tree and reports the hold buttons and joysticks that feed an axis name absent
 * from kAll.
 */
#include "game/machines/axes.h"

#include "engine/core/game_object.h"
#include "engine/ui/hold_button.h"
#include "engine/ui/joystick.h"

#include <algorithm>

namespace game::axes {

namespace {

void check(const engine::GameObject& go, std::vector<std::string>& out) {
  auto need = [&](const std::string& name, const char* field) {
    if (!known(name)) out.push_back(go.path() + ": " + field + " feeds \"" + name + "\", which no machine reads");
  };
  for (const auto* hold : go.getComponents<engine::ui::HoldButton>()) need(hold->axisName, "HoldButton.axisName");
  // Both stick axes are tested separately, so one joystick can add two lines.
  for (const auto* stick : go.getComponents<engine::ui::Joystick>()) {
    need(stick->horizontalAxis, "Joystick.horizontalAxis");
    need(stick->verticalAxis, "Joystick.verticalAxis");
  }
  for (const engine::Transform* c : go.transform().children()) check(c->gameObject(), out);
}

}  // namespace

// The match is exact: "RopeUp" and an empty name both count as unknown.
bool known(std::string_view name) { return std::find(kAll.begin(), kAll.end(), name) != kAll.end(); }

std::vector<std::string> controlAxisProblems(const engine::GameObject& root) {
  std::vector<std::string> out;
  check(root, out);
  return out;
}

}  // namespace game::axes
