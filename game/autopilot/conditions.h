#pragma once
// What a script can check on screen and in the world: an object active, a UI text's content,
// an image enabled, a component's registered field (read as the scene format writes it).

#include "engine/core/world.h"
#include "engine/data/script_runner.h"

#include <memory>
#include <optional>
#include <string>

namespace game::autopilot {

class Condition {
 public:
  /// From the action's keys: the object path is the value of `pathKey`; then one of
  /// `active: true|false` (the default, true), `text: T`, `contains: T`, `image: enabled|disabled`,
  /// `field: Type.name` with `value: V` (numbers compare within `tolerance`, default 0.001) or
  /// `min:`/`max:`. Nullopt with `error` set if the keys do not make a condition.
  static std::optional<Condition> parse(const engine::ScriptActionEntry& entry, const std::string& pathKey, std::string& error);

  /// True when it holds; `seen` says what was there (for the error line).
  bool holds(engine::World& world, std::string& seen) const;
  /// What it asks for, e.g. "/Canvas/pnGameOver active".
  std::string describe() const;

 private:
  enum class Kind { Active, Text, Contains, Image, Field };
  Kind kind_ = Kind::Active;
  std::string path_;
  bool wantOn_ = true;
  std::string want_;
  std::string type_;
  std::string field_;
  std::optional<double> min_;
  std::optional<double> max_;
  double tolerance_ = 1e-3;
};

/// The value of a registered field of the first component of `typeName` on the object, as the
/// scene format writes it; nullopt with `why` set if there is no such object, component or field.
std::optional<std::string> readField(engine::World& world, const std::string& path, const std::string& typeName,
                                     const std::string& field, std::string& why);

std::unique_ptr<engine::ScriptAction> makeExpect(const engine::ScriptActionEntry& entry, std::string& error);
std::unique_ptr<engine::ScriptAction> makeWait(const engine::ScriptActionEntry& entry, std::string& error);

/// The `timeout` key in seconds (default `fallback`); nullopt with `error` set if it is bad.
std::optional<double> timeoutOf(const engine::ScriptActionEntry& entry, double fallback, std::string& error);

}  // namespace game::autopilot
