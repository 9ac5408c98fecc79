/*
 * Copies the leader image's enabled flag to a list of graphics once per frame; without a leader
 * the graphics keep their state.
 */
#include "game/levels/show_with_image.h"

#include "engine/ui/image.h"

namespace game {

void ShowWithImage::lateUpdate() {
  if (!leader) return;
  const bool on = leader->enabled();
  for (const auto& follower : followers) {
    // Empty entries are skipped, and a follower already in step gets no setEnabled call.
    if (follower && follower->enabled() != on) follower->setEnabled(on);
  }
}

void ShowWithImage::registerType(engine::TypeRegistry& registry) {
  registry.add<ShowWithImage>("ShowWithImage")
      .field("leader", &ShowWithImage::leader)
      .field("followers", &ShowWithImage::followers);
}

}  // namespace game
