#include "game/levels/last_level_panel.h"

#include "engine/core/type_registry.h"

namespace game {

void LastLevelPanel::update() {
  // The game hides the button in the frame the panel comes up, after this panel's first look.
  const bool last = nextButton && !nextButton->activeSelf();
  if (finishedLine) finishedLine->setActive(last);
  if (last == lifted_) return;
  lifted_ = last;
  const float dy = last ? lift : -lift;
  for (const auto& button : buttons) {
    if (button) button->anchoredPosition.y += dy;
  }
}

void LastLevelPanel::registerType(engine::TypeRegistry& registry) {
  registry.add<LastLevelPanel>("LastLevelPanel")
      .field("nextButton", &LastLevelPanel::nextButton)
      .field("finishedLine", &LastLevelPanel::finishedLine)
      .field("buttons", &LastLevelPanel::buttons)
      .field("lift", &LastLevelPanel::lift);
}

}  // namespace game
