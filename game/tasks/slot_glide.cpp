/*
 * Parents a load to its slot and runs two tweens of equal length, with the completion hung on the
 * second one started.
 */
#include "game/tasks/slot_glide.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/core/tween.h"

namespace game {

void glideIntoSlot(engine::Behaviour& slot, engine::GameObject& load, float seconds, std::function<void()> settled) {
  engine::Transform& t = load.transform();
  // Parenting comes first because the tweens work on local values: zero then means the slot's
  // origin, not the former parent's.
  t.setParent(&slot.transform(), true);
  engine::World& world = slot.world();
  engine::tweens::moveLocal(world, t, engine::Vec3(0.0f), seconds);
  engine::Ref<engine::Behaviour> slotRef(slot);
  engine::Ref<engine::GameObject> loadRef(load);
  engine::tweens::rotateLocal(world, t, engine::Vec3(0.0f), seconds)
      .onComplete([slotRef, loadRef, settled = std::move(settled)] {
        if (slotRef && loadRef) settled();
      });
}

}  // namespace game
