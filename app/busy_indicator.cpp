#include "app/busy_indicator.h"

#include "engine/platform/app_services.h"
#include "engine/render/ui_draw_list.h"

#include <cmath>
#include <numbers>

namespace app {

void BusyIndicatorSystem::afterGui(engine::World& world) {
  if (!services_.busy().shown) return;
  engine::UiDrawList* list = world.get<engine::UiDrawList>();
  if (!list) return;
  const bool large = services_.busy().style == engine::BusyStyle::Large;
  const float radius = large ? 36.0f : 18.0f;
  const float dot = large ? 10.0f : 5.0f;
  const engine::Vec2 centre = list->screenSize * 0.5f;
  // Unscaled time: the ring keeps turning while the game is paused or loading.
  const int lead = static_cast<int>(std::floor(world.time().unscaledTime / (kTurnSeconds / kDots))) % kDots;
  for (int i = 0; i < kDots; ++i) {
    const float angle = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(kDots);
    engine::UiQuad q;
    q.rect = {centre.x + radius * std::sin(angle) - dot * 0.5f, centre.y - radius * std::cos(angle) - dot * 0.5f, dot, dot};
    // The leading dot is brightest; the ones behind it fade out.
    const int behind = (lead - i + kDots) % kDots;
    q.color = engine::Color{1.0f, 1.0f, 1.0f, 1.0f - static_cast<float>(behind) / static_cast<float>(kDots)};
    list->add(q);
  }
}

}  // namespace app
