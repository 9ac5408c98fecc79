#pragma once
// A switcher for whole control groups given as lists, for buttons and other scene bindings:
// enabling a control switches its image on (drawn and touchable), the ship's extra parts are
// activated as objects. No game code calls it.

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <vector>

namespace engine {
class GameObject;
class TypeRegistry;
namespace ui {
class Image;
}
}  // namespace engine

namespace game {

class UIController final : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::ui::Image>> Machinecontrols;
  std::vector<engine::Ref<engine::ui::Image>> MacContBg;
  std::vector<engine::Ref<engine::ui::Image>> VehicleControls;
  std::vector<engine::Ref<engine::ui::Image>> ShipControls;
  std::vector<engine::Ref<engine::GameObject>> shipControlsObj;

  /// The current scene's controller, or nullptr.
  static UIController* Instance();

  void awake() override;
  void onDestroy() override;

  void EnableMachineControls();
  void DisableMachineControls();
  void EnableVehicleControls();
  void DisableVehicleControls();
  void EnableShipControls();
  void DisableShipControls();

  static void registerType(engine::TypeRegistry& registry);
};

}  // namespace game
