#pragma once
// PillarDetector: a slot on the bridge for a load the crane brings.
//
// A pillar (tag "Base") that enters is taken off the hook: the slot's marker and trigger go
// off, the pillar becomes the slot's child, hides its own marker (first child) and glides into
// the slot's origin and orientation over 2 s (ease-out). When it has settled the chain goes on:
// the next load (`Next`) gets its trigger back and shows its marker, and the next slot
// (`NextDetector`) appears; a slot without `Next` completes the level instead.
//
// A bridge side (tag "Bridgeside") that enters is swapped for the finished side (`BridgeSide`);
// it arms nothing and completes nothing. Every other collider is ignored.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/tasks/scene_pieces.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class PillarDetector final : public engine::Behaviour {
 public:
  static constexpr float kGlideSeconds = 2.0f;

  // Scene data.
  engine::Ref<engine::GameObject> Next;          ///< empty on the last slot
  engine::Ref<engine::GameObject> NextDetector;  ///< required where Next is set
  engine::Ref<engine::GameObject> BridgeSide;    ///< on slots that take a bridge side

  void onTriggerEnter(engine::Collider& other) override;

  static void registerType(engine::TypeRegistry& registry);

 private:
  void receivePillar(engine::GameObject& load);
  void receiveBridgeSide(engine::GameObject& load);
  /// The slot's own marker and trigger go off; false (logged) when one is missing.
  bool closeSlot();
  void armNext();

  ScenePieces pieces_{"PillarDetector"};
};

}  // namespace game
