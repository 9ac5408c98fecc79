#pragma once
// Names the screen its scene shows to the analytics service, once, when the scene starts:
// `TellarSdk::LogScreen(title)` where the ad layer runs, the analytics service itself where it
// does not (a scene started on its own with --scene).
//
//   - name: Analytics
//     components:
//       - type: AnalyticsScreen
//         fields: {title: MainMenu}

#include "engine/core/component.h"

#include <string>

namespace engine {
class TypeRegistry;
}

namespace ads {

class AnalyticsScreen final : public engine::Behaviour {
 public:
  std::string title;

  void awake() override;
  void start() override;

  static void registerType(engine::TypeRegistry& registry);
};

}  // namespace ads
