#pragma once
// What the mission triggers need of the objects they meet, checked on authored content (a
// prefab's template) by `rebuild-city check-scenes`, so that a mis-authored level fails there
// and not in front of a player:
//   - a parking bay (Parking) carries a renderer, a box collider and a first child;
//   - a pillar or base slot carries a renderer and a box collider; a paving checkpoint and a rod
//     bundle's detector carry a box collider;
//   - a road patch (tag "Patch") carries a renderer, a box collider and its fill heap (a child);
//   - the collider tagged "Player" sits two levels (a bay's vehicle) or three levels (a paving
//     machine) below a root with a rigid body and a car controller;
//   - the ship's root (tag "Boat") carries its rigid body and ShipController.

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

/// One line per problem under root, "<object path>: <what is missing>".
std::vector<std::string> taskSceneProblems(const engine::GameObject& root);

}  // namespace game
