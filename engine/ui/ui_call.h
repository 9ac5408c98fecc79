#pragma once
// A call bound in scene data: a registered method of a component on an object, with an
// optional int, float or string argument.
//
//   onClick: {target: /Canvas/pnPause, type: GameManager, method: btn_pause}
//   onClick: {target: /Managers, type: LevelSelection, method: btnSelectLevel, intArg: 4}
//
// The argument passed is the one matching the method's registered parameter type.

#include "engine/core/object.h"
#include "engine/core/type_registry.h"

#include <string>

namespace engine {
class GameObject;
class TypeRegistry;
}

namespace engine::ui {

struct UiCall {
  Ref<GameObject> target;
  std::string type;
  std::string method;
  std::int32_t intArg = 0;
  float floatArg = 0.0f;
  std::string stringArg;

  bool empty() const { return method.empty(); }
  /// Calls the method; a missing object, component or method is logged (naming `owner`) and
  /// the call skipped. A float `dynamicFloat` replaces the float argument (slider values).
  bool invoke(std::string_view owner, const float* dynamicFloat = nullptr) const;
};

/// Registers the UiCall record with its fields.
void registerUiCall(TypeRegistry& r);

}  // namespace engine::ui
