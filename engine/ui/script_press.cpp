#include "engine/ui/script_press.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/script_runner.h"
#include "engine/ui/ui_system.h"

#include <cmath>
#include <memory>
#include <string>

namespace engine::ui {

std::optional<Vec2> pressPoint(World& world, std::string_view path, std::string& why) {
  UiSystem* ui = UiSystem::of(world);
  if (!ui) {
    why = "the game has no UI";
    return std::nullopt;
  }
  GameObject* go = world.find(path);
  if (!go) {
    why = "no such active object";
    return std::nullopt;
  }
  auto rect = ui->screenRect(*go);
  if (!rect) {
    why = "not on a shown canvas";
    return std::nullopt;
  }
  return rect->center();
}

bool pressAt(World& world, std::string_view path) {
  std::string why;
  const auto at = pressPoint(world, path, why);
  if (!at) {
    Log::error("press {}: {}", path, why);
    return false;
  }
  world.input().queuePointer(PointerEvent{PointerEvent::Phase::Down, kScriptPointerId, *at});
  world.input().queuePointer(PointerEvent{PointerEvent::Phase::Up, kScriptPointerId, *at});
  return true;
}

namespace {

/// Why a press of `path` finds nothing on screen, in the words a script's author needs.
std::string whyNotOnScreen(World& world, const std::string& path, const std::string& why) {
  const GameObject* go = world.find(path, true);
  if (!go) return "no such object";
  if (go->activeInHierarchy()) return why;
  // The outermost switched-off object is the one to look at (a panel, usually).
  const GameObject* off = go;
  for (const Transform* t = &go->transform(); t; t = t->parent()) {
    if (!t->gameObject().activeSelf()) off = &t->gameObject();
  }
  return off == go ? std::string("inactive") : "inactive (" + off->path() + " is switched off)";
}

// Script presses use pointer ids of their own, one per running press, below every real one.
std::int64_t nextScriptPointer = kScriptPointerId;

class PressAction final : public ScriptAction {
 public:
  PressAction(std::string path, double hold) : path_(std::move(path)), hold_(hold) {}

  bool begin(World& world) override {
    std::string why;
    const auto at = pressPoint(world, path_, why);
    if (!at) {
      // A press that cannot land means the script and the game disagree (a typo, or the
      // screen it meant is not up): fail it, so the run does not go on as if it had pressed.
      problem_ = "press " + path_ + ": " + whyNotOnScreen(world, path_, why) + ", nothing pressed";
      return true;
    }
    at_ = *at;
    id_ = nextScriptPointer--;
    world.input().queuePointer(PointerEvent{PointerEvent::Phase::Down, id_, at_});
    if (hold_ > 0.0) return false;
    world.input().queuePointer(PointerEvent{PointerEvent::Phase::Up, id_, at_});
    return true;
  }

  bool tick(World& world, double elapsed) override {
    constexpr double kSlack = 1e-6;  // frame times are summed in float steps
    // With a hold of 0.5, an elapsed sum of 0.4999995 already counts as done; without the slack
    // the release would slip to a later tick.
    if (elapsed + kSlack < hold_) return false;
    world.input().queuePointer(PointerEvent{PointerEvent::Phase::Up, id_, at_});
    return true;
  }

 private:
  std::string path_;
  double hold_ = 0.0;
  Vec2 at_{0.0f};
  std::int64_t id_ = kScriptPointerId;
};

}  // namespace

void registerPressAction() {
  registerScriptAction("press", [](const ScriptActionEntry& entry, std::string& error) -> std::unique_ptr<ScriptAction> {
    const std::string path = entry.text("press").value_or("");
    // A missing entry becomes an empty path, which must be tested first because front() on an
    // empty string is undefined.
    if (path.empty() || path.front() != '/') {
      error = "press takes an object path such as /Canvas/btnPlay";
      return nullptr;
    }
    double hold = 0.0;
    if (entry.has("for")) {
      const auto v = entry.number("for");
      // NaN passes the negative test and an infinite hold would never end, hence the isfinite
      // check.
      if (!v || !std::isfinite(*v) || *v < 0.0) {
        error = "'for' is a number of seconds, 0 or more";
        return nullptr;
      }
      hold = *v;
    }
    return std::make_unique<PressAction>(path, hold);
  });
}

}  // namespace engine::ui
