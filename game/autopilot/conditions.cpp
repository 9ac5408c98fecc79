/*
 * Turns a script entry into a check on the world and runs it once or until it holds. A maker
 * function has Condition::parse validate the keys, then hands the finished Condition to an action,
 * so a malformed check is refused before anything runs. The action calls holds, which looks the
 * object up afresh each time and writes what it found into a string. That string and describe
 * together make up the failure message left in problem_.
 */
#include "game/autopilot/conditions.h"

#include "engine/core/type_registry.h"
#include "engine/data/field_text.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/autopilot/human_model.h"


#include <cmath>

namespace game::autopilot {
namespace {

using engine::ScriptActionEntry;

/// The field by name and the registered type (the component's or a base) that owns it.
std::pair<const engine::TypeInfo*, const engine::FieldInfo*> ownedField(const engine::TypeInfo& type, const std::string& name) {
  // The owner is returned with the field because readField takes the field's address from the
  // owner's part of the component. A type's own field wins over one of the same name in a base.
  if (const engine::FieldInfo* f = type.findField(name)) return {&type, f};
  for (std::type_index b : type.bases) {
    if (const engine::TypeInfo* base = engine::registry().find(b)) {
      if (auto found = ownedField(*base, name); found.second) return found;
    }
  }
  return {nullptr, nullptr};
}

std::optional<double> numberOf(const std::string& text) {
  double v = 0.0;
  // Infinity and NaN count as not a number, so a value check on them falls back to comparing text
  // and a min or max check fails.
  if (!engine::data::parseDouble(text, v) || !std::isfinite(v)) return std::nullopt;
  return v;
}

template <class T>
T* componentOn(engine::GameObject& go) {
  for (const auto& c : go.components()) {
    // A component marked for destruction can still be in the list; skipping it lets a live one
    // further on be found.
    if (c->destroyRequested()) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

class ExpectAction final : public engine::ScriptAction {
 public:
  explicit ExpectAction(Condition c) : condition_(std::move(c)) {}
  bool begin(engine::World& world) override {
    std::string seen;
    // The check is made once and the action is over either way; a failure shows only in problem_.
    if (!condition_.holds(world, seen)) problem_ = "expected " + condition_.describe() + ", saw " + seen;
    return true;
  }

 private:
  Condition condition_;
};

class WaitAction final : public engine::ScriptAction {
 public:
  WaitAction(Condition c, double timeout) : condition_(std::move(c)), timeout_(timeout) {}
  // Checking at once lets a condition that already holds finish without waiting for a tick. The
  // timeout is above 0, so this first check at 0 s cannot run out of time.
  bool begin(engine::World& world) override { return check(world, 0.0); }
  bool tick(engine::World& world, double elapsed) override { return check(world, elapsed); }

 private:
  bool check(engine::World& world, double elapsed) {
    std::string seen;
    const bool holds = condition_.holds(world, seen);
    // A person notices what came up a moment after it did.
    HumanModel* human = HumanModel::of(world);
    // With a human model the wait ends when noticed says so, not when the condition first holds.
    // It is called on every check, also while the condition is false.
    if (human ? human->noticed(this, holds, world.time().unscaledTime) : holds) return true;
    // Time is tested after the condition, so a wait satisfied on the very step that reaches the
    // timeout still succeeds.
    if (elapsed < timeout_) return false;
    problem_ = "waited " + engine::data::formatNumber(timeout_) + " s for " + condition_.describe() + ", saw " + seen;
    return true;
  }
  Condition condition_;
  double timeout_;
};

}  // namespace

std::optional<double> timeoutOf(const ScriptActionEntry& entry, double fallback, std::string& error) {
  if (!entry.has("timeout")) return fallback;
  const auto t = entry.number("timeout");
  // Nullopt here means a bad key, not a missing one, which gives the fallback. Zero is refused
  // too.
  if (!t || *t <= 0.0) {
    error = "'timeout' is a number of seconds above 0";
    return std::nullopt;
  }
  return t;
}

std::optional<Condition> Condition::parse(const ScriptActionEntry& entry, const std::string& pathKey, std::string& error) {
  Condition c;
  c.path_ = entry.text(pathKey).value_or("");
  if (c.path_.empty() || c.path_.front() != '/') {
    error = "'" + pathKey + "' takes an object path such as /Canvas/pnLevelComplete";
    return std::nullopt;
  }
  const bool text = entry.has("text"), contains = entry.has("contains"), image = entry.has("image"), field = entry.has("field");
  const bool active = entry.has("active"), above = entry.has("above");
  // Naming none of these keys is allowed and ends in the last branch, which asks for an active
  // object.
  if (int(text) + int(contains) + int(image) + int(field) + int(active) + int(above) > 1) {
    error = "a check is one of 'active', 'text', 'contains', 'image', 'field' or 'above'";
    return std::nullopt;
  }
  auto onOff = [&](const std::string& key, const char* on, const char* off) {
    const std::string v = *entry.text(key);
    c.wantOn_ = v == on;
    if (v == on || v == off) return true;
    error = "'" + key + "' is " + on + " or " + off;
    return false;
  };
  if (text || contains) {
    c.kind_ = text ? Kind::Text : Kind::Contains;
    c.want_ = *entry.text(text ? "text" : "contains");
  } else if (image) {
    c.kind_ = Kind::Image;
    if (!onOff("image", "enabled", "disabled")) return std::nullopt;
  } else if (above) {
    c.kind_ = Kind::Above;
    c.want_ = *entry.text("above");
    if (c.want_.empty() || c.want_.front() != '/') {
      error = "'above' takes the path of the object the height is measured from";
      return std::nullopt;
    }
    if (!entry.has("min") && !entry.has("max")) {
      error = "a height check has 'min' and/or 'max' metres";
      return std::nullopt;
    }
  } else if (field) {
    c.kind_ = Kind::Field;
    const std::string name = *entry.text("field");
    const std::size_t dot = name.find('.');
    // Both sides of the first dot must be non-empty: Parking.parked has its dot at 7 and splits
    // into Parking and parked, while .parked and Parking. are refused.
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) {
      error = "'field' is Type.field, e.g. Parking.parked";
      return std::nullopt;
    }
    c.type_ = name.substr(0, dot);
    c.field_ = name.substr(dot + 1);
    const engine::TypeInfo* type = engine::registry().find(c.type_);
    if (!type) {
      error = "unknown component type '" + c.type_ + "'";
      return std::nullopt;
    }
    // Looking the field up now makes a misspelt name an error at parse time instead of a check
    // that can never hold.
    if (!ownedField(*type, c.field_).second) {
      error = c.type_ + " has no field '" + c.field_ + "'";
      return std::nullopt;
    }
    const bool value = entry.has("value");
    // Equal flags mean both forms were given or neither, and each is an error: value with min is
    // true == true, a bare field is false == false.
    if (value == (entry.has("min") || entry.has("max"))) {
      error = "a field check has 'value', or 'min' and/or 'max'";
      return std::nullopt;
    }
    if (value) c.want_ = *entry.text("value");
    if (entry.has("tolerance")) {
      const auto t = entry.number("tolerance");
      if (!t || *t < 0.0) {
        error = "'tolerance' is a number from 0";
        return std::nullopt;
      }
      c.tolerance_ = *t;
    }
  } else {
    c.kind_ = Kind::Active;
    if (active && !onOff("active", "true", "false")) return std::nullopt;
  }
  if (field || above) {
    // The slots point into c, so a parsed bound lands directly in the condition; a bound not given
    // stays empty and does not limit.
    for (auto [key, slot] : {std::pair{"min", &c.min_}, std::pair{"max", &c.max_}}) {
      if (!entry.has(key)) continue;
      *slot = entry.number(key);
      if (!*slot) {
        error = std::string("'") + key + "' is a number";
        return std::nullopt;
      }
    }
  }
  return c;
}

std::optional<std::string> readField(engine::World& world, const std::string& path, const std::string& typeName,
                                     const std::string& field, std::string& why) {
  engine::GameObject* go = world.find(path, true);
  const engine::TypeInfo* type = engine::registry().find(typeName);
  if (!go || !type) {
    why = go ? "no type " + typeName : "no object " + path;
    return std::nullopt;
  }
  for (const auto& c : go->components()) {
    if (c->destroyRequested() || !engine::registry().derivesFrom(c->typeInfo(), type)) continue;
    // The search starts at the component's actual type, which may derive from the named one, so
    // fields added by the derived type are found as well.
    const auto [owner, f] = ownedField(*c->typeInfo(), field);
    if (!f) break;
    void* address = f->address(owner->self(c.get()));
    // A string is returned as stored, without going through fieldText, so it can be compared
    // directly with the script's text.
    if (f->type.kind == engine::FieldKind::String) return *static_cast<const std::string*>(address);
    return engine::data::fieldText(f->type, address);
  }
  why = "no " + typeName + "." + field + " on " + path;
  return std::nullopt;
}

bool Condition::holds(engine::World& world, std::string& seen) const {
  engine::GameObject* go = world.find(path_, true);
  // A missing object fails every kind of check, including one that asks for inactive: the object
  // has to exist and be switched off.
  if (!go) {
    seen = "no object " + path_;
    return false;
  }
  switch (kind_) {
    case Kind::Active:
      seen = go->activeInHierarchy() ? "active" : "inactive";
      return go->activeInHierarchy() == wantOn_;
    case Kind::Text:
    case Kind::Contains: {
      const auto* t = componentOn<engine::ui::Text>(*go);
      if (!t) {
        seen = "no Text on " + path_;
        return false;
      }
      seen = "\"" + t->text + "\"";
      return kind_ == Kind::Text ? t->text == want_ : t->text.find(want_) != std::string::npos;
    }
    case Kind::Image: {
      const auto* image = componentOn<engine::ui::Image>(*go);
      if (!image) {
        seen = "no Image on " + path_;
        return false;
      }
      // An enabled image under an inactive parent counts as disabled, since it takes both to be
      // on.
      const bool on = image->enabled() && go->activeInHierarchy();
      seen = on ? "enabled" : "disabled";
      return on == wantOn_;
    }
    case Kind::Above: {
      engine::GameObject* base = world.find(want_, true);
      if (!base) {
        seen = "no object " + want_;
        return false;
      }
      const double h = go->transform().position().y - base->transform().position().y;
      // Only the message is rounded. A height of 1.996 m reads as 2 m above yet fails a min of 2,
      // because the bounds are tested on h itself.
      seen = engine::data::formatNumber(std::round(h * 100.0) / 100.0) + " m above";
      return (!min_ || h >= *min_) && (!max_ || h <= *max_);
    }
    case Kind::Field: {
      // On failure readField has already put its reason into seen, so it is left as it is.
      const auto value = readField(world, path_, type_, field_, seen);
      if (!value) return false;
      seen = type_ + "." + field_ + " = " + *value;
      const auto number = numberOf(*value);
      if (min_ || max_) return number && (!min_ || *number >= *min_) && (!max_ || *number <= *max_);
      const auto want = numberOf(want_);
      // Numbers compare by distance, so differently written or slightly rounded values match: with
      // the default tolerance 0.001, 0.3005 passes for a wanted 0.3 and 0.302 does not. If either
      // side is not a number, the texts must be identical.
      if (number && want) return std::abs(*number - *want) <= tolerance_;
      return *value == want_;
    }
  }
  return false;
}

std::string Condition::describe() const {
  switch (kind_) {
    case Kind::Active: return path_ + (wantOn_ ? " active" : " inactive");
    case Kind::Text: return path_ + " text \"" + want_ + "\"";
    case Kind::Contains: return path_ + " text containing \"" + want_ + "\"";
    case Kind::Image: return path_ + " image " + (wantOn_ ? "enabled" : "disabled");
    case Kind::Above:
    case Kind::Field: {
      std::string d = path_ + (kind_ == Kind::Above ? " height over " + want_ : " " + type_ + "." + field_);
      // Without bounds the check is for a value; with both, the text reads like ">= 2 and <= 5".
      if (!min_ && !max_) return d + " = " + want_;
      if (min_) d += " >= " + engine::data::formatNumber(*min_);
      if (max_) d += std::string(min_ ? " and" : "") + " <= " + engine::data::formatNumber(*max_);
      return d;
    }
  }
  return path_;
}

std::unique_ptr<engine::ScriptAction> makeExpect(const ScriptActionEntry& entry, std::string& error) {
  auto c = Condition::parse(entry, "expect", error);
  if (!c) return nullptr;
  return std::make_unique<ExpectAction>(std::move(*c));
}

std::unique_ptr<engine::ScriptAction> makeWait(const ScriptActionEntry& entry, std::string& error) {
  auto c = Condition::parse(entry, "wait", error);
  if (!c) return nullptr;
  // Parsed after the condition, so when both are bad the error is about the condition. Without the
  // key a wait lasts up to 30 s.
  const auto timeout = timeoutOf(entry, 30.0, error);
  if (!timeout) return nullptr;
  return std::make_unique<WaitAction>(std::move(*c), *timeout);
}

}  // namespace game::autopilot
