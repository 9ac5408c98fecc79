#include "app/store_notice.h"

#include "engine/render/ui_draw_list.h"
#include "engine/store/key_value_store.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace app {
namespace {

// Where progress is shown and chosen; a level in play is not interrupted by it.
constexpr std::array<std::string_view, 2> kMenuScenes = {"MainMenu", "LevelSelection"};

constexpr float kHeightShare = 0.045f;  // of the screen height, so it reads on a phone and a monitor

}  // namespace

std::string StoreNoticeSystem::text(const engine::KeyValueStore& store) {
  if (store.writable()) return {};
  return "Progress can't be saved: " + store.unwritableReason();
}

void StoreNoticeSystem::afterGui(engine::World& world) {
  if (store_.writable()) return;
  const std::string& scene = world.activeScene().name;
  if (std::find(kMenuScenes.begin(), kMenuScenes.end(), scene) == kMenuScenes.end()) return;
  engine::UiDrawList* list = world.get<engine::UiDrawList>();
  if (!list) return;
  const engine::Vec2 screen = list->screenSize;
  const float height = std::max(16.0f, screen.y * kHeightShare);
  engine::UiQuad band;
  // Along the bottom edge: the top one is the ad banner's.
  band.rect = {0.0f, screen.y - height, screen.x, height};
  band.color = engine::Color{0.0f, 0.0f, 0.0f, 0.6f};
  list->add(band);
  engine::UiText line;
  line.text = text(store_);
  line.size = static_cast<int>(height * 0.6f);
  line.color = engine::Color{1.0f, 0.85f, 0.4f, 1.0f};
  line.rect = {height * 0.3f, screen.y - height, screen.x - height * 0.6f, height};
  line.align = engine::UiTextAlign::MiddleCenter;
  line.wrap = false;
  list->add(line);
}

}  // namespace app
