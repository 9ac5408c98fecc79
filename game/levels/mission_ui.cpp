/*
 * Ties the briefing panel to the world's time scale: panel shown means 0, panel hidden means 1.
 * start() chooses the text once; the open and close methods, registered by name, switch only panel
 * and time, so reopening shows the same text.
 */
#include "game/levels/mission_ui.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/flow/level_manager.h"

namespace game {

void MissionUI::start() {
  world().setTimeScale(0.0f);
  showPanel(true);
  const int level = LevelManager::levelOf(world());
  std::string briefing;
  if (const auto* levels = LevelManager::in(world()); levels && !levels->hasLevel()) {
    briefing = unavailable;  // the level's own error line has been logged
  } else if (level >= 1 && static_cast<std::size_t>(level) <= missions.size()) {
    // Levels count from 1 and elements from 0, so level 3 reads missions[2]. Testing level >= 1
    // first keeps a negative number from turning into a huge index in the cast.
    briefing = missions[static_cast<std::size_t>(level) - 1];
  } else {
    engine::Log::error("MissionUI: no briefing for level " + std::to_string(level));
  }
  if (txtMission) {
    txtMission->text = briefing;
  } else {
    engine::Log::error("MissionUI: txtMission is not set");
  }
}

void MissionUI::btnCloseBriefing() {
  // Time returns to exactly 1, whatever scale was set before the briefing opened.
  world().setTimeScale(1.0f);
  showPanel(false);
}

void MissionUI::btnOpenBriefing() {
  world().setTimeScale(0.0f);
  showPanel(true);
}

void MissionUI::showPanel(bool on) {
  if (panelMission) panelMission->setActive(on);
}

void MissionUI::registerType(engine::TypeRegistry& registry) {
  registry.add<MissionUI>("MissionUI")
      .field("txtMission", &MissionUI::txtMission)
      .field("panelMission", &MissionUI::panelMission)
      .field("missions", &MissionUI::missions)
      .field("unavailable", &MissionUI::unavailable)
      .method("btnCloseBriefing", &MissionUI::btnCloseBriefing)
      .method("btnOpenBriefing", &MissionUI::btnOpenBriefing)
      .executionOrder(kExecutionOrder);
}

}  // namespace game
