#pragma once
// A crane aid on the HUD: a text that reads how high the hook hangs above what is below it
// ("Hook 3.4 m"), from the drop guide. With no guide given it uses the first one in the scene;
// with nothing below the hook it reads "Hook --". When the guide has a target it adds which way,
// on screen, the target lies from the hook and how far ("Hook 3.4 m  target ↗ 2.5 m"), or a tick
// over the target ("Hook 1.1 m  ✓").

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/machines/hook_drop_guide.h"

#include <string>

namespace engine {
class Camera;
class TypeRegistry;
}

namespace game {

class HookHeightCue final : public engine::Behaviour {
 public:
  engine::Ref<HookDropGuide> guide;
  engine::Ref<engine::ui::Text> text;  ///< empty: the text on this object

  void start() override;
  void lateUpdate() override;

  static void registerType(engine::TypeRegistry& registry);

 private:
  std::string wayToGo(const HookDropGuide& g) const;
  const engine::Camera* viewer() const;
  mutable engine::Ref<engine::Camera> camera_;  // a cache of the shown camera
};

}  // namespace game
