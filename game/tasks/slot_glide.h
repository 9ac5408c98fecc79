#pragma once
// The glide of a delivered load into its slot, shared by the pillar and base slots: the load
// becomes the slot's child (keeping where it is in the world) and its local position and
// rotation ease to zero over the same time, so it ends exactly on the slot's origin with the
// slot's orientation, however crooked it came in. `settled` runs once, when the rotation ends,
// and only while both the slot's component and the load still exist.

#include "engine/core/component.h"

#include <functional>

namespace game {

void glideIntoSlot(engine::Behaviour& slot, engine::GameObject& load, float seconds, std::function<void()> settled);

}  // namespace game
