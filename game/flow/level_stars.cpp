/*
 * Reads the level's stored stars once, at start, and writes them over the tile's scene text,
 * clearing it when there are none.
 */
#include "game/flow/level_stars.h"

#include "engine/core/type_registry.h"
#include "engine/ui/text.h"
#include "game/flow/level_records.h"

namespace game {

void LevelStars::start() {
  auto* text = getComponent<engine::ui::Text>();
  if (!text) return;
  const std::int32_t stars = LevelRecords::read(level).stars;
  text->text = stars > 0 ? starsText(stars) : "";
}

void LevelStars::registerType(engine::TypeRegistry& registry) {
  registry.add<LevelStars>("LevelStars").field("level", &LevelStars::level);
}

}  // namespace game
