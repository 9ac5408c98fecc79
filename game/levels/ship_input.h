#pragma once
// Giving the ship to the player: switches controlledByInput of the ShipController on the
// ship's object. The ship's type lives with the machines and is reached here through the type
// registry by its field name, so the level setup works with whichever ship the scene carries.

namespace engine {
class GameObject;
}

namespace game {

/// Sets controlledByInput on the object's ShipController; false when it has none.
bool setShipControlledByInput(engine::GameObject& ship, bool on);

}  // namespace game
