#pragma once
// The crane's winch: while "ropeup" reads above 0 the rope is shortened by the frame time (one
// unit of rope per second of game time) as long as its rest length is above `minLength`; while
// "ropedown" reads above 0 it is lengthened the same way, without limit. Every frame an axis
// reads above 0 writes "Rope Up" or "Rope down" to the log, paused or not. The rope is the one
// whose length cursor sits on this object or below it, found at start.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/rope.h"

namespace engine {
class TypeRegistry;
}  // namespace engine

namespace game {

class CursorController final : public engine::Behaviour {
 public:
  /// Shortest rest length raising goes to; one last raise may pass it by up to a frame time.
  float minLength = 0.1f;

  engine::RopeCursor* lengthCursor() const { return cursor.get(); }

  void start() override;
  void update() override;

  static void registerType(engine::TypeRegistry& registry);

 private:
  void LiftRopeUp();
  void DropRopeDown();

  engine::Ref<engine::RopeCursor> cursor;
};

}  // namespace game
