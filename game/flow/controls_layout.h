#pragma once
// Sizes and sides of a machine's on-screen controls, as the player set them
// (`input.controls_size`: small, medium, large; `input.left_handed`: mirrors them left to right).
// Sits on the root of a control panel (the crane's, the ship's, ...) and lays out its direct
// children from the places the scene gave them: each control is scaled about its own pivot and
// its distance from its screen corner scaled alike, so a control keeps to its corner. Mirrored,
// the controls along each edge move to the other edge as a group, in the same order.

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <vector>

namespace engine {
class TypeRegistry;
class World;
}  // namespace engine

namespace game {

class ControlsLayout final : public engine::Behaviour {
 public:
  /// Scale factors of the sizes "small", "medium" and "large".
  static float sizeScale(std::string_view size);

  void awake() override;
  void onEnable() override { apply(); }
  /// Lays the controls out again from the current settings.
  void apply();
  /// apply() on every layout in the world (after the player changed a setting).
  static void applyAll(engine::World& world);

  static void registerType(engine::TypeRegistry& registry);

 private:
  struct Placed {
    engine::Ref<engine::GameObject> object;
    engine::Vec2 anchorMin{0.0f};
    engine::Vec2 anchorMax{0.0f};
    engine::Vec2 pivot{0.5f};
    engine::Vec2 anchoredPosition{0.0f};
    engine::Vec3 scale{1.0f};
  };
  /// The control's size as the scene gave it (fixed-size controls: their sizeDelta).
  static engine::Vec2 rectSize(const Placed& p);
  std::vector<Placed> placed_;
};

}  // namespace game
