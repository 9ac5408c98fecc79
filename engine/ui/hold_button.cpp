/*
 * Pointer events, disabling and destruction only edit the list of holding pointers, then call
 * apply(), which brings the input axis into line with that list.
 */
#include "engine/ui/hold_button.h"

#include "engine/core/type_registry.h"
#include "engine/core/world.h"

#include <algorithm>

namespace engine::ui {

void HoldButton::pointerDown(const UiPointer& p) {
  if (std::find(holders_.begin(), holders_.end(), p.id) == holders_.end()) holders_.push_back(p.id);
  apply();
}

void HoldButton::pointerCancel(std::int64_t id) {
  std::erase(holders_, id);
  apply();
}

void HoldButton::onDisable() {
  holders_.clear();
  apply();
}

void HoldButton::onDestroy() {
  holders_.clear();
  apply();
}

void HoldButton::apply() {
  Input& input = world().input();
  // Zeroing comes before feeding: if axisName changes from "Gas" to "Brake" during a hold, the
  // next apply() sets "Gas" to 0 before it feeds "Brake".
  if (!fedAxis_.empty() && (holders_.empty() || fedAxis_ != axisName)) {
    input.setAxis(fedAxis_, this, 0.0f);
    fedAxis_.clear();
  }
  if (holders_.empty() || axisName.empty()) return;
  input.setAxis(axisName, this, direction < 0 ? -1.0f : 1.0f);
  fedAxis_ = axisName;
}

void HoldButton::registerType(TypeRegistry& r) {
  auto b = r.add<HoldButton>("HoldButton");
  UiControl::registerFields(b);
  b.field("axisName", &HoldButton::axisName).field("direction", &HoldButton::direction);
}

}  // namespace engine::ui
