#pragma once
// A rope of jointed rigid-body segments, built on request. Spawn() stacks floor(length /
// partDistance) copies of `PartPrefab` under `ParentObject`, the first one spacing above this
// object and each next one a spacing higher, turned upside down. Each segment is named with the
// container's child count right after it was added ("1", "2", ... in an empty container), so a
// second chain continues the numbering. Every segment but the first hangs by its ball joint on
// the segment made just before it; the first has its joint removed. `snapFirst` / `snapLast`
// freeze the first / last segment of the chain in place.
//
// The `reset` (destroy every "ropePart" object, at the end of the frame) and `spawn` requests
// are served every frame, reset first; each is cleared when served.

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <cstdint>

namespace engine {
class GameObject;
class TypeRegistry;
}  // namespace engine

namespace game {

class RopeController final : public engine::Behaviour {
 public:
  void update() override;
  /// Builds one chain at once.
  void Spawn();

  void requestReset() { reset = true; }
  void requestSpawn() { spawn = true; }

  static void registerType(engine::TypeRegistry& registry);

 private:
  engine::AssetRef<engine::GameObject> PartPrefab;  // one segment: body, ball joint, tag "ropePart"
  engine::Ref<engine::GameObject> ParentObject;     // the segments' container
  std::int32_t length = 1;                          // rope length, world units
  float partDistance = 0.21f;                       // segment spacing, world units
  bool reset = false;
  bool spawn = false;
  bool snapFirst = false;
  bool snapLast = false;
};

}  // namespace game
