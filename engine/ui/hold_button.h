#pragma once
// A hold button: while any pointer holds it, the named virtual axis reads exactly +1 or -1
// from this button (`direction`), and 0 from it once the last pointer lets go. Several hold
// buttons held by different fingers work at once (steer and accelerate together). The joint
// machines move only at exactly +-1, so the value is never scaled or smoothed.

#include "engine/ui/control.h"

#include <string>
#include <vector>

namespace engine {
class TypeRegistry;
}

namespace engine::ui {

class HoldButton : public UiControl {
 public:
  /// Registers the type with its fields and methods.
  static void registerType(TypeRegistry& r);
  HoldButton() = default;
  HoldButton(const HoldButton& o) : UiControl(o), axisName(o.axisName), direction(o.direction) {}

  std::string axisName;
  /// +1 or -1 (any negative number means -1, anything else +1).
  std::int32_t direction = 1;

  bool held() const { return !holders_.empty(); }

  void pointerDown(const UiPointer& p) override;
  void pointerUp(const UiPointer& p, bool /*over*/) override { pointerCancel(p.id); }
  void pointerCancel(std::int64_t id) override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void apply();
  std::vector<std::int64_t> holders_;
  std::string fedAxis_;  // the axis this button last fed, cleared on release even if renamed
};

}  // namespace engine::ui
