#include "ads/analytics_screen.h"

#include "ads/analytics.h"
#include "ads/tellar_sdk.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace ads {

// The service joins the world at wake, outside any system's walk (see Analytics::of).
void AnalyticsScreen::awake() { Analytics::of(world()); }

void AnalyticsScreen::start() {
  if (title.empty()) return;
  if (TellarSdk* sdk = TellarSdk::Instance()) {
    sdk->LogScreen(title);
  } else {
    Analytics::of(world()).customEvent(title);
  }
}

void AnalyticsScreen::registerType(engine::TypeRegistry& registry) {
  registry.add<AnalyticsScreen>("AnalyticsScreen").field("title", &AnalyticsScreen::title);
}

}  // namespace ads
