#pragma once
// The game's vibration pulses, one strength and length per kind of moment, asked of the input
// (which drops them when the player switched vibration off).

namespace engine {
class World;
}

namespace game {

enum class Vibration {
  Drop,       ///< material dropped where it belongs (a crack, a hole)
  Placement,  ///< a load in its slot, a machine in its bay or through its gate
  Crash,      ///< the machine lost (into the river)
};

void vibrate(engine::World& world, Vibration kind);

}  // namespace game
