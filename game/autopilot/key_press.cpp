/*
 * Wraps the "press" action registered earlier, so that a step is played with a key when the world
 * has a human model and is passed to the wrapped action otherwise. begin() settles which of the
 * two it is, and tick() keeps to that choice. Either way the result leaves through the returned
 * done flag and problem_.
 */
#include "game/autopilot/key_press.h"

#include "engine/core/game_object.h"
#include "engine/core/key.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "game/autopilot/human_model.h"

#include <memory>
#include <string>

namespace game::autopilot {
namespace {

class KeyPress final : public engine::ScriptAction {
 public:
  KeyPress(std::string path, double hold, std::unique_ptr<engine::ScriptAction> byFinger)
      : path_(std::move(path)), hold_(hold), byFinger_(std::move(byFinger)) {}

  bool begin(engine::World& world) override {
    human_ = HumanModel::of(world) != nullptr;
    if (!human_) return relay(byFinger_->begin(world));
    engine::GameObject* go = world.find(path_);
    const auto* button = go ? go->getComponent<engine::ui::Button>() : nullptr;
    if (!button) {
      problem_ = "press " + path_ + ": " + (go ? "no button there" : "no such active object") + ", nothing pressed";
      return true;
    }
    if (button->shortcut == engine::Key::None) {
      problem_ = "press " + path_ + ": the button has no key, and a player without a mouse cannot press it";
      return true;
    }
    key_ = button->shortcut;
    world.input().queueKey(key_, true);
    return false;  // let go on a later frame, as a key press takes at least one
  }

  bool tick(engine::World& world, double elapsed) override {
    if (!human_) return relay(byFinger_->tick(world, elapsed));
    constexpr double kSlack = 1e-6;
    // The slack absorbs rounding in the elapsed time: with a hold of 0.5, an elapsed 0.4999995
    // already lets go. A hold of 0 lets go on the first tick.
    if (elapsed + kSlack < hold_) return false;
    world.input().queueKey(key_, false);
    return true;
  }

 private:
  bool relay(bool done) {
    // Copied after every forwarded call, or a failure of the wrapped action would stay hidden
    // inside it.
    problem_ = byFinger_->problem();
    return done;
  }

  std::string path_;
  double hold_;
  std::unique_ptr<engine::ScriptAction> byFinger_;
  bool human_ = false;
  engine::Key key_ = engine::Key::None;
};

}  // namespace

void registerKeyPress() {
  engine::ScriptActionFactory byFinger = engine::scriptActionFactory("press");
  if (!byFinger) return;  // no UI, nothing to press
  engine::registerScriptAction("press", [byFinger](const engine::ScriptActionEntry& entry, std::string& error) -> std::unique_ptr<engine::ScriptAction> {
    // Built even if a key will be used, because only begin() sees the world; its refusal of an
    // entry also stands.
    auto finger = byFinger(entry, error);
    if (!finger) return nullptr;
    const double hold = entry.number("for").value_or(0.0);
    return std::make_unique<KeyPress>(entry.text("press").value_or(""), hold, std::move(finger));
  });
}

}  // namespace game::autopilot
