#pragma once
// The one-line notice a player sees on the menus when their progress cannot be saved (a
// read-only store file or folder): "Progress can't be saved: <why>", along the bottom of the
// screen, over the UI. The game itself plays on from what the store held.

#include "engine/core/world.h"

#include <string>

namespace engine {
class KeyValueStore;
}

namespace app {

class StoreNoticeSystem final : public engine::System {
 public:
  explicit StoreNoticeSystem(const engine::KeyValueStore& store) : store_(store) {}
  /// Appends the notice to the world's UI draw list on a menu scene while the store is not
  /// writable.
  void afterGui(engine::World& world) override;

  /// The notice for this store; empty while it is writable.
  static std::string text(const engine::KeyValueStore& store);

 private:
  const engine::KeyValueStore& store_;
};

}  // namespace app
