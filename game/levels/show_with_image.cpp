#include "game/levels/show_with_image.h"

#include "engine/ui/image.h"

namespace game {

void ShowWithImage::lateUpdate() {
  auto* own = getComponent<engine::ui::Image>();
  if (!own || !leader) return;
  if (own->enabled() != leader->enabled()) own->setEnabled(leader->enabled());
}

void ShowWithImage::registerType(engine::TypeRegistry& registry) {
  registry.add<ShowWithImage>("ShowWithImage").field("leader", &ShowWithImage::leader);
}

}  // namespace game
