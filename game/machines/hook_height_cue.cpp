/*
 * Turns the guide's drop distance into a line of text each frame, after start has filled in
 * whichever of the two references was empty.
 */
#include "game/machines/hook_height_cue.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

#include <cmath>
#include <cstdio>

namespace game {

void HookHeightCue::start() {
  if (!guide) guide = world().findObjectOfType<HookDropGuide>();
  if (!text) text = gameObject().getComponent<engine::ui::Text>();
}

void HookHeightCue::lateUpdate() {
  engine::ui::Text* t = text.get();
  if (!t) return;
  // A missing guide gives the same negative value as a guide with no surface below, so both read
  // "Hook --"; a distance of exactly 0 is still shown as a number.
  const float distance = guide ? guide->dropDistance() : -1.0f;
  std::string line = "Hook --";
  if (distance >= 0.0f) {
    char buffer[32];
    // One decimal also steadies the text: 3.41 and 3.44 both print as 3.4, so such small changes
    // do not touch it.
    std::snprintf(buffer, sizeof buffer, "Hook %.1f m", static_cast<double>(distance));
    line = buffer;
  }
  // Only a changed reading re-lays the text.
  if (t->text != line) t->text = line;
}

void HookHeightCue::registerType(engine::TypeRegistry& registry) {
  registry.add<HookHeightCue>("HookHeightCue").field("guide", &HookHeightCue::guide).field("text", &HookHeightCue::text);
}

}  // namespace game
