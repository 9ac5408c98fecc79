#include "engine/ui/script_press.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

#include <string>

namespace engine::ui {

bool pressAt(World& world, std::string_view path) {
  UiSystem* ui = UiSystem::of(world);
  if (!ui) {
    Log::error("press " + std::string(path) + ": the game has no UI");
    return false;
  }
  GameObject* go = world.find(path);
  if (!go) {
    Log::error("press " + std::string(path) + ": no such active object");
    return false;
  }
  auto rect = ui->screenRect(*go);
  if (!rect) {
    Log::error("press " + std::string(path) + ": not on a shown canvas");
    return false;
  }
  const Vec2 at = rect->center();
  world.input().queuePointer(PointerEvent{PointerEvent::Phase::Down, kScriptPointerId, at});
  world.input().queuePointer(PointerEvent{PointerEvent::Phase::Up, kScriptPointerId, at});
  return true;
}

}  // namespace engine::ui
