#pragma once
// A holder of four references a level scene may fill in; it does nothing of its own.

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <string>

namespace engine {
class GameObject;
class TypeRegistry;
}  // namespace engine

namespace game {

class StartingMechanism final : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> RuntimeInst;
  std::string Instruction;
  engine::Ref<engine::GameObject> VehicleCam;
  engine::Ref<engine::GameObject> ShipCam;

  static void registerType(engine::TypeRegistry& registry);
};

}  // namespace game
