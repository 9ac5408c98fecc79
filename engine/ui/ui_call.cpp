/*
 * Resolves a call bound by type and method name at the moment it is invoked, through the type
 * registry, and reports failures to the log and by returning false. An empty binding returns false
 * silently.
 */
#include "engine/ui/ui_call.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine::ui {

bool UiCall::invoke(std::string_view owner, const float* dynamicFloat) const {
  if (empty()) return false;
  GameObject* go = target.get();
  if (!go) {
    Log::error("{}: the object for {}.{} is missing", owner, type, method);
    return false;
  }
  const TypeRegistry& r = registry();
  const TypeInfo* wanted = r.find(type);
  for (const auto& c : go->components()) {
    if (c->destroyRequested() || !r.derivesFrom(c->typeInfo(), wanted)) continue;
    const MethodInfo* m = r.findMethod(*c->typeInfo(), method);
    // Only the first live component of the wanted type is tried; if it lacks the method, the
    // search ends in the error below.
    if (!m) break;
    MethodArg arg;
    switch (m->arg) {
      case ArgKind::None: break;
      case ArgKind::Int: arg = intArg; break;
      // dynamicFloat reaches float methods only; an int or string method still gets its bound
      // argument.
      case ArgKind::Float: arg = dynamicFloat ? *dynamicFloat : floatArg; break;
      case ArgKind::String: arg = stringArg; break;
    }
    m->call(*c, arg);
    return true;
  }
  Log::error("{}: no {} with a method \"{}\" on {}", owner, type, method, go->path());
  return false;
}

void registerUiCall(TypeRegistry& r) {
  r.addRecord<UiCall>("UiCall")
      .field("target", &UiCall::target)
      .field("type", &UiCall::type)
      .field("method", &UiCall::method)
      .field("intArg", &UiCall::intArg)
      .field("floatArg", &UiCall::floatArg)
      .field("stringArg", &UiCall::stringArg);
}

}  // namespace engine::ui
