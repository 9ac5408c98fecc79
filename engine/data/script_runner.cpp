/*
 * Parses a YAML script of timed actions into steps and plays them against a world. While parsing,
 * the key that names an action's kind selects a factory, which checks the other keys and builds a
 * ScriptAction; included step files are expanded in place. While playing, pump() first ticks the
 * running actions and then begins the steps that are due: begin() returns true for an action that
 * is finished at once, otherwise tick() is called on later pumps until it returns true. An action
 * that ends with a problem text marks the run as failed and asks the world to quit. The tables of
 * kinds and axis names are global and locked, and must be filled before a script is parsed.
 */
#include "engine/data/script_runner.h"

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/data/field_io.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

namespace engine {
namespace {

// With a hold of 0.5 s, an elapsed time of 0.4999995 already counts as finished, so rounding does
// not cost another frame.
constexpr double kTimeSlack = 1e-6;  // frame times are summed in float steps

// An absent optional 'for' gives 0.0, which is a valid hold. Callers must therefore test the
// optional and not the number; nullopt means `error` is set.
std::optional<double> holdTime(const ScriptActionEntry& entry, std::string& error, bool required) {
  if (!entry.has("for")) {
    if (required) error = "'for' gives how long to hold, in seconds";
    return required ? std::nullopt : std::optional<double>(0.0);
  }
  const auto v = entry.number("for");
  if (!v || *v < 0.0) {
    error = "'for' is a number of seconds from 0";
    return std::nullopt;
  }
  return v;
}

// Presses in begin() and releases in tick(). The first tick comes one pump after begin(), so even
// a hold of 0 keeps the key down from one pump to the next.
class KeyAction final : public ScriptAction {
 public:
  KeyAction(Key key, double hold) : key_(key), hold_(hold) {}
  bool begin(World& world) override {
    world.input().queueKey(key_, true);
    return false;
  }
  bool tick(World& world, double elapsed) override {
    if (elapsed + kTimeSlack < hold_) return false;
    world.input().queueKey(key_, false);
    return true;
  }

 private:
  Key key_;
  double hold_;
};

// Both setAxis calls pass `this`, so the final 0 comes from the same source as the value it ends.
// The action therefore needs a fixed address, which its unique_ptr gives it while steps are moved
// or sorted.
class AxisAction final : public ScriptAction {
 public:
  AxisAction(std::string axis, float value, double hold) : axis_(std::move(axis)), value_(value), hold_(hold) {}
  bool begin(World& world) override {
    world.input().setAxis(axis_, this, value_);
    return false;
  }
  bool tick(World& world, double elapsed) override {
    if (elapsed + kTimeSlack < hold_) return false;
    world.input().setAxis(axis_, this, 0.0f);
    return true;
  }

 private:
  std::string axis_;
  float value_;
  double hold_;
};

// Type, method and argument are settled while parsing, but the object is looked up when the step
// begins, since earlier steps may have created it. The call always finishes in begin(); a failed
// lookup leaves its text in problem_ for report(). The type and method are kept as pointers, so
// their registry entries must outlive the action.
class CallAction final : public ScriptAction {
 public:
  CallAction(std::string path, const TypeInfo& type, const MethodInfo& method, MethodArg arg)
      : path_(std::move(path)), type_(&type), method_(&method), arg_(std::move(arg)) {}
  bool begin(World& world) override {
    GameObject* go = world.find(path_, true);
    if (!go) {
      problem_ = "no object at " + path_;
      return true;
    }
    for (const auto& c : go->components()) {
      // A component of a derived type counts too, and one already marked for destruction is passed
      // over. Only the first match is called.
      if (!c->destroyRequested() && registry().derivesFrom(c->typeInfo(), type_)) {
        method_->call(*c, arg_);
        return true;
      }
    }
    problem_ = "no " + type_->name + " on " + path_;
    return true;
  }

 private:
  std::string path_;
  const TypeInfo* type_;
  const MethodInfo* method_;
  MethodArg arg_;
};

class QuitAction final : public ScriptAction {
 public:
  bool begin(World& world) override {
    world.requestQuit();
    return true;
  }
};

// Reads 'key' without testing it, because a factory is chosen by that key being present. The other
// built-in factories rely on the same for their own kind key.
std::unique_ptr<ScriptAction> makeKey(const ScriptActionEntry& entry, std::string& error) {
  const std::string name = *entry.text("key");
  const auto key = keyFromName(name);
  if (!key || *key == Key::None) {
    error = "'" + name + "' is not a key name";
    return nullptr;
  }
  const auto hold = holdTime(entry, error, false);
  if (!hold) return nullptr;
  return std::make_unique<KeyAction>(*key, *hold);
}

/// The axes the game reads, as the app declared them; empty: any name is taken.
struct AxisNames {
  std::mutex mutex;
  std::set<std::string> names;
};
// A function-local static is built on first use, so the table is ready even when called during
// static initialisation.
AxisNames& axisNames() {
  static AxisNames n;
  return n;
}

std::unique_ptr<ScriptAction> makeAxis(const ScriptActionEntry& entry, std::string& error) {
  const std::string axis = *entry.text("axis");
  const auto value = entry.number("value");
  if (axis.empty()) {
    error = "an axis action names the axis";
    return nullptr;
  }
  {
    AxisNames& known = axisNames();
    // Held only for this block, since setScriptAxisNames may replace the set from another thread.
    std::lock_guard lock(known.mutex);
    if (!known.names.empty() && !known.names.count(axis)) {
      std::string list;
      for (const std::string& n : known.names) list += (list.empty() ? "" : ", ") + n;
      error = "'" + axis + "' is not an axis the game reads (" + list + ")";
      return nullptr;
    }
  }
  if (!value || *value < -1.0 || *value > 1.0) {
    error = "'value' is the axis value, from -1 to 1";
    return nullptr;
  }
  // An axis action must give 'for', whereas a key action without it holds for 0 seconds.
  const auto hold = holdTime(entry, error, true);
  if (!hold) return nullptr;
  return std::make_unique<AxisAction>(axis, static_cast<float>(*value), *hold);
}

// Checks everything that needs no running world, so a misspelled type or method, or a wrong
// argument, is reported with its line before the script starts.
std::unique_ptr<ScriptAction> makeCall(const ScriptActionEntry& entry, std::string& error) {
  const std::string method = *entry.text("call");
  const auto typeName = entry.text("type");
  const auto path = entry.text("object");
  if (!typeName || !path) {
    error = "a call names the component 'type' and the 'object' path";
    return nullptr;
  }
  if (path->empty() || path->front() != '/') {
    error = "an object path starts with '/'";
    return nullptr;
  }
  const TypeInfo* type = registry().find(*typeName);
  if (!type) {
    error = "unknown component type '" + *typeName + "'";
    return nullptr;
  }
  const MethodInfo* m = registry().findMethod(*type, method);
  if (!m) {
    error = type->name + " has no method '" + method + "'";
    return nullptr;
  }
  MethodArg arg;
  const auto argText = entry.text("arg");
  if (m->arg == ArgKind::None) {
    if (argText) {
      error = method + " takes no argument";
      return nullptr;
    }
  } else if (!argText) {
    error = method + " takes an argument ('arg')";
    return nullptr;
  } else if (m->arg == ArgKind::Int) {
    long long v = 0;
    // Parsed as 64 bits and then range-checked, so 2147483648 is refused instead of wrapping in
    // the cast below.
    if (!data::parseInt64(*argText, v) || v < INT32_MIN || v > INT32_MAX) {
      error = method + " takes an integer";
      return nullptr;
    }
    arg = static_cast<int>(v);
  } else if (m->arg == ArgKind::Float) {
    double v = 0.0;
    if (!data::parseDouble(*argText, v) || !std::isfinite(v)) {
      error = method + " takes a number";
      return nullptr;
    }
    arg = static_cast<float>(v);
  } else {
    // The remaining argument kinds receive the text as written.
    arg = *argText;
  }
  return std::make_unique<CallAction>(*path, *type, *m, std::move(arg));
}

std::unique_ptr<ScriptAction> makeQuit(const ScriptActionEntry& entry, std::string& error) {
  // An exact comparison of the text: 'yes' and 'True' are refused.
  if (entry.text("quit") != "true") {
    error = "write 'quit: true'";
    return nullptr;
  }
  return std::make_unique<QuitAction>();
}

// The built-in kinds are present from the start; registerScriptAction adds to them or replaces one
// of the same name.
struct ActionKinds {
  std::mutex mutex;
  std::map<std::string, ScriptActionFactory> factories{
      {"key", makeKey}, {"axis", makeAxis}, {"call", makeCall}, {"quit", makeQuit}};
};

ActionKinds& actionKinds() {
  static ActionKinds kinds;
  return kinds;
}

SceneError scriptError(const std::string& file, const YAML::Mark& mark, std::string message) {
  return SceneError{file, mark.line >= 0 ? mark.line + 1 : 0, mark.column >= 0 ? mark.column + 1 : 0, {}, {}, std::move(message)};
}

}  // namespace

// Looking a key up marks it as used, and the parser rejects an action with unused keys. A factory
// must therefore read every key it accepts, through here or number().
std::optional<std::string> ScriptActionEntry::text(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  used_.insert(key);
  return it->second;
}

// A missing key and a malformed number both give nullopt; call has() first where the difference
// matters.
std::optional<double> ScriptActionEntry::number(const std::string& key) const {
  const auto t = text(key);
  double v = 0.0;
  if (!t || !data::parseDouble(*t, v) || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Affects only parses that start afterwards, because each one works on its own copy of the table.
void registerScriptAction(const std::string& kind, ScriptActionFactory factory) {
  ActionKinds& kinds = actionKinds();
  std::lock_guard lock(kinds.mutex);
  kinds.factories[kind] = std::move(factory);
}

// Returns a copy made under the lock. An unknown kind gives an empty factory, so test it before
// calling.
ScriptActionFactory scriptActionFactory(const std::string& kind) {
  ActionKinds& kinds = actionKinds();
  std::lock_guard lock(kinds.mutex);
  const auto it = kinds.factories.find(kind);
  return it != kinds.factories.end() ? it->second : ScriptActionFactory{};
}

// Replaces the whole set instead of adding to it. Axis actions that are already parsed are not
// checked again.
void setScriptAxisNames(const std::vector<std::string>& names) {
  AxisNames& known = axisNames();
  std::lock_guard lock(known.mutex);
  known.names = std::set<std::string>(names.begin(), names.end());
}

namespace {

// An empty file gives an empty text, not nullopt, so it is reported as a malformed script and not
// as unreadable.
std::optional<std::string> readScript(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The script itself counts as the first file, so 15 includes can be nested below it.
constexpr int kMaxIncludeDepth = 16;

/// The files being read, outermost first, for an include that would read one of them again.
struct IncludeChain {
  std::vector<std::string> files;  // as the lines name them
  std::vector<std::filesystem::path> paths;  // as they are on disk (weakly canonical)
};

/// `value` with each `${name}` replaced by its parameter; an unknown name is the error.
std::optional<std::string> fillIn(const std::string& value, const std::map<std::string, std::string>& params,
                                  std::set<std::string>& used, std::string& error) {
  std::string out;
  std::size_t from = 0;
  // One pass from left to right; inserted values are not scanned again. For "/Row${n}/x" with n =
  // 3, `at` is 4 and `end` is 7, the name is the one character from 6, and the result is
  // "/Row3/x".
  for (std::size_t at; (at = value.find("${", from)) != std::string::npos;) {
    const std::size_t end = value.find('}', at);
    if (end == std::string::npos) {
      error = "'${' without its '}' in '" + value + "'";
      return std::nullopt;
    }
    const std::string name = value.substr(at + 2, end - at - 2);
    auto it = params.find(name);
    // The outermost script has no parameters, so any ${name} in it ends here.
    if (it == params.end()) {
      error = "no value for ${" + name + "} (the include gives " + std::to_string(params.size()) + " values)";
      return std::nullopt;
    }
    used.insert(name);
    out += value.substr(from, at - from) + it->second;
    from = end + 1;
  }
  return out + value.substr(from);
}

}  // namespace

// State shared by all files of one script: the copied factories, the stack of open files, and
// whether any file used 'after'. parse() and include() call each other, one level for each nested
// file.
struct ScriptParser {
  std::map<std::string, ScriptActionFactory> factories;
  IncludeChain chain;
  bool anyChained = false;

  // Appends to `out` without clearing it, which is how the steps of an include land at the place
  // of its line. On an error `out` may hold the steps read so far.
  std::optional<SceneError> parse(const std::string& text, const std::string& file, const std::map<std::string, std::string>& params,
                                  std::set<std::string>& usedParams, std::vector<ScriptRunner::Step>& out) {
    YAML::Node root;
    try {
      root = YAML::Load(text);
    } catch (const YAML::Exception& ex) {
      return scriptError(file, ex.mark, "YAML syntax: " + ex.msg);
    }
    if (!root.IsMap() || root.size() != 1 || !root["actions"] || !root["actions"].IsSequence()) {
      return scriptError(file, root.Mark(), "a script is 'actions:' with a list of timed actions");
    }
    // The outermost script is always in the chain, so more than one entry means a step file is
    // being read.
    const bool included = chain.files.size() > 1;
    for (const YAML::Node& node : root["actions"]) {
      const YAML::Mark mark = node.Mark();
      if (!node.IsMap()) return scriptError(file, mark, "an action is a map with 'at' and one action kind");
      ScriptActionEntry entry;
      entry.line_ = mark.line + 1;
      for (const auto& kv : node) {
        if (!kv.first.IsScalar() || !kv.second.IsScalar()) {
          return scriptError(file, kv.first.Mark(), "action values are plain values (numbers, names, paths)");
        }
        std::string error;
        // Only values are filled in; keys are taken literally.
        const auto value = fillIn(kv.second.Scalar(), params, usedParams, error);
        if (!value) return scriptError(file, kv.second.Mark(), error);
        if (!entry.values_.emplace(kv.first.Scalar(), *value).second) {
          return scriptError(file, kv.first.Mark(), "key '" + kv.first.Scalar() + "' appears twice");
        }
      }
      // Handled before the timing keys, since an include has no time of its own: an 'at' beside it
      // becomes a parameter that the step file must use.
      if (entry.has("include")) {
        if (auto error = include(entry, file, mark, out)) return error;
        continue;
      }
      const bool chained = entry.has("after");
      if (chained && entry.has("at")) return scriptError(file, mark, "an action has 'at' or 'after', not both");
      const auto at = entry.number(chained ? "after" : "at");
      if (!at || *at < 0.0) {
        return scriptError(file, mark, chained ? "'after' is the delay after the action above, in seconds from 0"
                                               : "'at' is the time of the action, in seconds from 0");
      }
      entry.at_ = *at;
      anyChained = anyChained || chained;
      std::string kind;
      // Any key that matches a registered kind counts as one, so a kind must not share its name
      // with another kind's parameter. Registering a kind called "value", for example, would make
      // every axis action fail as having two kinds.
      for (const auto& [key, value] : entry.values_) {
        if (!factories.count(key)) continue;
        if (!kind.empty()) return scriptError(file, mark, "an action has one kind, not both '" + kind + "' and '" + key + "'");
        kind = key;
      }
      if (kind.empty()) {
        std::string names = "include";
        for (const auto& [k, f] : factories) names += ", " + k;
        return scriptError(file, mark, "the action has no kind (one of " + names + ")");
      }
      std::string error;
      std::unique_ptr<ScriptAction> action = factories[kind](entry, error);
      // A factory may return null without a text; the message then names just the kind.
      if (!action) return scriptError(file, mark, error.empty() ? "bad " + kind + " action" : error);
      // Must follow the factory call, because it is the factory's reads that mark keys as used.
      // 'at' or 'after' was marked when the time was read above.
      for (const auto& [key, value] : entry.values_) {
        if (!entry.used_.count(key)) return scriptError(file, mark, "unknown key '" + key + "' in a " + kind + " action");
      }
      // The file name is stored only for steps from an include; report() uses the script's own
      // name when it is empty.
      out.push_back(ScriptRunner::Step{entry.at_, entry.line_, std::move(action), chained, std::nullopt, kind, included ? file : std::string()});
    }
    return std::nullopt;
  }

  /// The steps of the step file an `include:` names, in its place; the include's other keys are
  /// the values of the file's `${name}`s, each of which it must use.
  std::optional<SceneError> include(const ScriptActionEntry& entry, const std::string& file, const YAML::Mark& mark,
                                    std::vector<ScriptRunner::Step>& out) {
    const std::string name = *entry.text("include");
    if (name.empty()) return scriptError(file, mark, "'include' names a step file");
    // Step files sit beside the script or below it: an include reads nothing else on the disk.
    const std::filesystem::path asked(name);
    // Compares whole path parts, so "a/../b.yaml" is refused while "a..b.yaml" is allowed.
    if (asked.is_absolute() || std::any_of(asked.begin(), asked.end(), [](const std::filesystem::path& p) { return p == ".."; })) {
      return scriptError(file, mark, "'include' names a step file below the including file's folder (no '/' at the start, no '..')");
    }
    // Relative to the including file and not to the outermost script: "steps/a.yaml" including
    // "b.yaml" reads "steps/b.yaml".
    const std::filesystem::path base = std::filesystem::path(file).parent_path();
    const std::filesystem::path path = base / name;
    std::error_code ec;
    // Resolved so that different spellings of one file compare equal. The error_code form reports
    // failure without throwing.
    const std::filesystem::path onDisk = std::filesystem::weakly_canonical(path, ec);
    // Only files still being read are in the chain, so including the same step file twice in a row
    // is allowed.
    for (std::size_t i = 0; i < chain.paths.size(); ++i) {
      if (chain.paths[i] == onDisk) {
        std::string loop;
        for (std::size_t k = i; k < chain.files.size(); ++k) loop += chain.files[k] + " > ";
        return scriptError(file, mark, "the include of " + name + " includes itself (" + loop + path.string() + ")");
      }
    }
    if (chain.files.size() >= kMaxIncludeDepth) return scriptError(file, mark, "includes nested deeper than 16 files");
    const auto text = readScript(path.string());
    if (!text) return scriptError(file, mark, "cannot read the step file " + path.string());
    std::map<std::string, std::string> params;
    for (const auto& [key, value] : entry.values_) {
      if (key != "include") params.emplace(key, value);
    }
    std::set<std::string> used;
    chain.files.push_back(path.string());
    chain.paths.push_back(onDisk);
    auto error = parse(*text, path.string(), params, used, out);
    // Popped before the error is looked at, so the chain is back in its earlier state on both
    // outcomes.
    chain.files.pop_back();
    chain.paths.pop_back();
    if (error) return error;
    // Catches misspelled parameters. Passing a value on to a deeper include counts as use, because
    // the step file's own ${name} is filled in while that line is read.
    for (const auto& [key, value] : params) {
      if (!used.count(key)) return scriptError(file, mark, "'" + key + "' is not used by " + name);
    }
    return std::nullopt;
  }
};

std::optional<SceneError> ScriptRunner::parse(const std::string& text, const std::string& file, std::vector<Step>& out) {
  out.clear();
  ScriptParser parser;
  {
    // Copied so that the mutex is free while factories run; one that itself looks up or registers
    // a kind would otherwise lock it twice.
    std::lock_guard lock(actionKinds().mutex);
    parser.factories = actionKinds().factories;
  }
  std::error_code ec;
  parser.chain.files.push_back(file);
  parser.chain.paths.push_back(std::filesystem::weakly_canonical(file, ec));
  std::set<std::string> none;
  if (auto error = parser.parse(text, file, {}, none, out)) return error;
  // An 'after' refers to the step above it, so a single one in any file keeps the written order
  // for all steps. Otherwise steps are sorted by time, and the stable sort leaves steps with equal
  // times as written.
  if (!parser.anyChained) std::stable_sort(out.begin(), out.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
  return std::nullopt;
}

ScriptRunner::ScriptRunner(std::vector<Step> steps, std::string file) : steps_(std::move(steps)), file_(std::move(file)) {}

// Called once for each step, when it finishes. Setting doneAt is what lets a chained step below
// become due, so it happens on failure too; due() then stops the chain through failed_.
void ScriptRunner::report(World& world, Step& step, double now) {
  step.doneAt = now;
  if (step.action->problem().empty()) return;
  failed_ = true;
  Log::error("{}:{}: {}", step.file.empty() ? file_ : step.file, step.line, step.action->problem());
  // What the script meant to check or do after this step cannot happen any more, and a run
  // whose own quit step sits below the failure would otherwise never end.
  world.requestQuit();
}

// Ticking comes first, so a step that finishes now can release a chained step with delay 0 in the
// same pump. running_ points into steps_, which must not grow or be reordered during play.
void ScriptRunner::pump(World& world) {
  const double now = world.time().unscaledTime;
  std::erase_if(running_, [&](const Running& r) {
    // Time counts from the pump that began the step, not from its planned time: a 0.5 s hold
    // planned for 1.0 but begun at 1.01 ends at about 1.51.
    const bool done = r.step->action->tick(world, now - r.began);
    if (done) report(world, *r.step, now);
    return done;
  });
  // Stops at the first step that is not due, even if later ones are. In an unsorted script, a step
  // at 2 written below one at 5 therefore begins no earlier than 5.
  while (next_ < steps_.size() && due(steps_[next_], now)) {
    Step& step = steps_[next_++];
    if (step.action->begin(world)) {
      report(world, step, now);
    } else {
      running_.push_back(Running{&step, now});
    }
  }
}

// Must be asked about steps_[next_] before next_ moves on, because it finds the step above at
// next_ - 1. If that one was done at 2.0, an 'after' of 0.5 is due from 2.5.
bool ScriptRunner::due(const Step& step, double now) const {
  if (!step.chained) return step.at <= now + kTimeSlack;
  // After a failure chained steps never begin, while steps with a fixed time still do.
  if (failed_) return false;
  // A chained first step has nothing above it, so its delay counts from time 0.
  if (next_ == 0) return step.at <= now + kTimeSlack;
  const Step& above = steps_[next_ - 1];
  return above.doneAt && *above.doneAt + step.at <= now + kTimeSlack;
}

// `file` names the script in messages and also sets the folder its includes are read from, even
// though the text itself is passed in.
std::optional<SceneError> installScriptText(World& world, const std::string& text, const std::string& file) {
  std::vector<ScriptRunner::Step> steps;
  if (auto error = ScriptRunner::parse(text, file, steps)) return error;
  ScriptRunner& runner = world.addSystem<ScriptRunner>(std::move(steps), file);
  // Begins the steps that are already due, such as those at 0, without waiting for the system's
  // first regular pump.
  runner.pump(world);
  return std::nullopt;
}

std::optional<SceneError> installScript(World& world, const std::string& path) {
  const auto text = readScript(path);
  if (!text) return SceneError{path, 0, 0, {}, {}, "cannot read the script"};
  return installScriptText(world, *text, path);
}

// Kinds used in included step files count, since their steps are in the list; "include" itself
// never matches, as it leaves no step. A script that cannot be read or parsed gives false, with
// the error dropped.
bool scriptFileUses(const std::string& path, const std::string& kind) {
  const auto text = readScript(path);
  std::vector<ScriptRunner::Step> steps;
  if (!text || ScriptRunner::parse(*text, path, steps)) return false;
  return std::any_of(steps.begin(), steps.end(), [&](const ScriptRunner::Step& s) { return s.kind == kind; });
}

}  // namespace engine
