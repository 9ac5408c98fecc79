#pragma once
// Scripted runs: a YAML file of timed actions played into a world, for end-to-end tests and for
// reproducing a bug. Times are seconds of unscaled run time, so a paused game (time scale 0)
// still gets its scripted taps.
//
//   actions:
//     - {at: 0.5, key: Escape}                              # press, release on the next frame
//     - {at: 1.0, key: Space, for: 0.5}                     # press, hold, release
//     - {at: 2.0, axis: craneArm, value: 1, for: 1.5}       # hold a virtual axis
//     - {at: 4.0, call: btnSelectLevel, type: LevelButton, object: /Canvas/L3, arg: 3}
//     - {at: 9.0, quit: true}
//
// An action due at time t runs at the end of the first frame whose unscaled time reaches t (or
// before the first frame for t = 0), so what it feeds is seen from the next frame on, exactly
// like a player's input. The same script with the same seed and frame time plays the same run.
//
// A step written with 'after' instead of 'at' waits for the step above it to finish, then that
// many more seconds: closed-loop actions (a wait, a drive to a spot) take as long as they take,
// and what follows them starts when they are done. A script with such steps keeps its written
// order; once a step has failed, no later 'after' step starts.
//
// A step that fails logs its error line (file:line: what went wrong) and ends the run: the
// world is asked to quit at the end of that frame, and the run exits 1.
//
//     - {after: 0, wait: /Canvas/pnLevelComplete, active: true, timeout: 60}
//     - {after: 0.5, press: /Canvas/pnLevelComplete/btn_Next}
//
// Action kinds are named by one key of the action ("key", "axis", "call", "quit"); modules add
// their own with registerScriptAction (the UI adds "press: /Canvas/btnPlay").

#include "engine/core/world.h"
#include "engine/data/scene_error.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {

/// The keys and plain values of one action as written in the script.
struct ScriptParser;

class ScriptActionEntry {
 public:
  int line() const { return line_; }
  double at() const { return at_; }
  bool has(const std::string& key) const { return values_.count(key) != 0; }
  /// The value as written; marks the key as understood.
  std::optional<std::string> text(const std::string& key) const;
  /// The value as a number; nullopt if missing or not a number.
  std::optional<double> number(const std::string& key) const;

 private:
  friend class ScriptRunner;
  friend struct ScriptParser;
  int line_ = 0;
  double at_ = 0.0;
  std::map<std::string, std::string> values_;
  mutable std::set<std::string> used_;
};

/// One action while it runs.
class ScriptAction {
 public:
  virtual ~ScriptAction() = default;
  /// Runs at the action's time; returns true when already done, false to be ticked each frame.
  virtual bool begin(World& world) = 0;
  /// Called at the end of each later frame; `elapsed` is unscaled seconds since begin.
  virtual bool tick(World& /*world*/, double /*elapsed*/) { return true; }
  /// A problem met while running (the runner logs it with the line, marks the run failed and
  /// ends it).
  const std::string& problem() const { return problem_; }

 protected:
  std::string problem_;
};

/// Makes an action from its script entry, or sets `error` (the runner adds file and line).
using ScriptActionFactory = std::function<std::unique_ptr<ScriptAction>(const ScriptActionEntry&, std::string& error)>;

/// Registers (or replaces) the action kind named by key `kind`.
void registerScriptAction(const std::string& kind, ScriptActionFactory factory);
/// The factory registered for `kind` (empty when none): a module that replaces a kind can
/// still hand the cases it leaves alone to the one it replaced.
ScriptActionFactory scriptActionFactory(const std::string& kind);

/// The virtual axes the game reads (its bindings, controls and components). Once set, an
/// `axis:` action naming any other axis is an error naming its line, as a bad key name is.
/// Empty (the default): any name is taken.
void setScriptAxisNames(const std::vector<std::string>& names);

/// Plays a parsed script into the world it is a system of.
class ScriptRunner final : public System {
 public:
  struct Step {
    double at = 0.0;       ///< run time, or with `chained` the delay after the step above finished
    int line = 0;
    std::unique_ptr<ScriptAction> action;
    bool chained = false;  ///< written with 'after'
    std::optional<double> doneAt;  ///< run time it finished
    std::string kind;      ///< the action kind ("key", "press", ...)
    std::string file;      ///< the step file it was written in, when included; empty: the script
  };

  /// Parses a script; an error names the file and line. An `include:` step reads a step file
  /// (relative to the including file's folder) in its place, its `${name}` values filled from
  /// the include's other keys.
  static std::optional<SceneError> parse(const std::string& text, const std::string& file, std::vector<Step>& out);

  ScriptRunner(std::vector<Step> steps, std::string file);
  /// Runs every step due at `now` and ticks the running ones.
  void pump(World& world);
  void endFrame(World& world) override { pump(world); }

  /// Every step has run and finished.
  bool finished() const { return next_ >= steps_.size() && running_.empty(); }
  /// A step met a problem (logged as an error line).
  bool failed() const { return failed_; }

 private:
  struct Running {
    Step* step = nullptr;
    double began = 0.0;
  };
  void report(World& world, Step& step, double now);
  bool due(const Step& step, double now) const;

  std::vector<Step> steps_;
  std::string file_;
  std::size_t next_ = 0;
  std::vector<Running> running_;
  bool failed_ = false;
};

/// Reads the script file, adds its runner to the world and runs the steps due at time 0.
/// Returns the parse error, if any (then nothing is installed).
std::optional<SceneError> installScript(World& world, const std::string& path);
std::optional<SceneError> installScriptText(World& world, const std::string& text, const std::string& file);

/// The script file parses and has at least one action of `kind` (a run that must set up more
/// before the script starts asks this: a headless run with screenshot steps needs the renderer).
bool scriptFileUses(const std::string& path, const std::string& kind);

}  // namespace engine
