// rebuild-city: the command line. `rebuild-city` plays from the launch scene; the subcommands
// check the scene files and look at or edit the player's store. README.md documents every option.

#include "app/autoplay_command.h"
#include "app/game_app.h"
#include "app/prefs_command.h"
#include "app/scene_check_command.h"
#include "app/stop_signals.h"
#include "engine/core/log.h"
#include "engine/platform/crash_report.h"
#include "engine/platform/paths.h"

#include <CLI/CLI.hpp>
#ifdef __ANDROID__
#include <SDL2/SDL_main.h>  // main becomes SDL_main, which SDL's Android glue calls
#endif

#include <charconv>
#include <cmath>
#include <string>

namespace {

/// "T:FILE.png" into a screenshot request.
bool parseScreenshot(const std::string& text, engine::ScreenshotRequest& out, std::string& error) {
  const std::size_t colon = text.find(':');
  // The message is written before the checks so that each early return below already carries it;
  // only a request that passes them all clears it.
  error = "--screenshot " + text + ": expected SECONDS:FILE.png";
  // Only the first colon splits the text, so the file name may hold more of them. A colon in front
  // means the time was left out.
  if (colon == std::string::npos || colon == 0) return false;
  double t = 0.0;
  const char* end = text.data() + colon;
  // The number must fill the whole part before the colon: "1.5s:a.png" stops at the s, so r.ptr
  // falls short of end and the text is refused. from_chars also reads "inf" and "nan", hence the
  // isfinite test.
  const auto r = std::from_chars(text.data(), end, t);
  if (r.ec != std::errc() || r.ptr != end || !std::isfinite(t) || t < 0.0) return false;
  const std::string file = text.substr(colon + 1);
  // The name needs something before the extension, so a bare ".png" is refused, and the match is
  // case-sensitive. "12.5:a.png" passes with t = 12.5 and a five-character name.
  if (file.size() <= 4 || file.compare(file.size() - 4, 4, ".png") != 0) return false;
  out.time = t;
  out.file = file;
  error.clear();
  return true;
}

// Binds each option to a local or a field, parses, moves the results into RunOptions and hands
// over to one command, whose return value becomes the exit code. The bound variables must outlive
// cli.parse, which writes through the references.
int run(int argc, char** argv) {
  app::RunOptions options;
  std::string prefsFile;
  std::string logFile;
  std::string settingsFile;
  std::string scriptFile;
  double frameTime = 0.0;
  double seconds = 0.0;
  std::uint64_t frames = 0;
  std::vector<std::string> screenshots;

  CLI::App cli{"Rebuild City: rebuild a war-damaged city's bridges and roads, level by level.", "rebuild-city"};
  cli.set_version_flag("--version", std::string("rebuild-city ") + RC_VERSION);
  cli.footer(
      "Files: store $XDG_DATA_HOME/rebuild-city/prefs.sqlite, settings $XDG_CONFIG_HOME/rebuild-city/settings.yaml, "
      "analytics $XDG_STATE_HOME/rebuild-city/analytics.jsonl, game data $RC_GAME_ROOT or ../share/rebuild-city beside the program.\n"
      "Exit codes: 0 done, 1 the run failed (a scene, a script step, progress that could not be saved), "
      "2 a bad command line, settings file or script.");
  cli.fallthrough();  // run options may also follow a subcommand: `rebuild-city prefs list --prefs F`
  // No subcommand means play; more than one is refused, so the order of the tests at the end does
  // not matter.
  cli.require_subcommand(0, 1);

  cli.add_flag("--headless", options.headless, "No window, no sound device, fixed frame time, as fast as it goes");
  auto* dtOption = cli.add_option("--dt", frameTime, "Fixed frame time in seconds (headless default 1/60)")
                       ->check(CLI::Range(0.0001, 1.0));
  // Bounds a person can read in an error message: a day of play, a billion frames.
  auto* secondsOption = cli.add_option("--seconds", seconds, "Stop after this many seconds of unscaled time")
                            ->check(CLI::Range(0.0, 86400.0));
  auto* framesOption = cli.add_option("--frames", frames, "Stop after this many frames")->check(CLI::Range(0.0, 1.0e9));
  // Giving both limits is a parse error, so at most one of the two optionals is filled below.
  secondsOption->excludes(framesOption);
  cli.add_option("--scene", options.scene, "Start in this scene instead of the launch scene");
  cli.add_option("--prefs", prefsFile, "The player's store file (default: XDG data folder)");
  cli.add_option("--log", logFile, "Also append the log to this file");
  bool verbose = false;
  cli.add_flag("--verbose", verbose, "Print every log line on standard error, not only notices, warnings and errors");
  cli.add_flag("--log-times", options.logTimes, "Start each line of the --log file with the game time and frame: [12.350 741]");
  cli.add_option("--settings", settingsFile, "Settings file to use instead of the player's own");
  // One value per occurrence keeps the vector from also taking the words after it: in `prefs get
  // --set a=1 KEY`, KEY stays the positional. TakeAll then gathers repeated uses in order.
  cli.add_option("--set", options.settingOverrides, "Override one setting, key=value (repeatable)")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  cli.add_option("--seed", options.seed, "Random seed of the run");
  cli.add_option("--script", scriptFile, "Play this script of timed inputs");
  std::string recordFile;
  cli.add_option("--record", recordFile, "Write what the player did as a script --script replays");
  cli.add_option("--screenshot", screenshots, "Save a screenshot at T seconds, T:FILE.png (repeatable)")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);

  auto* checkScenes = cli.add_subcommand("check-scenes", "Load and check every scene and prefab; non-zero exit on any problem");

  app::PrefsRequest prefs;
  auto* prefsCommand = cli.add_subcommand("prefs", "Look at or edit the player's store");
  // Exactly one action is required, so one of the callbacks below sets prefs.action during the
  // parse.
  prefsCommand->require_subcommand(1, 1);
  prefsCommand->add_subcommand("list", "Print every key and value")->callback([&] { prefs.action = app::PrefsAction::List; });
  auto* get = prefsCommand->add_subcommand("get", "Print the value of KEY");
  get->add_option("KEY", prefs.key)->required();
  get->callback([&] { prefs.action = app::PrefsAction::Get; });
  auto* set = prefsCommand->add_subcommand("set", "Store VALUE (a 32-bit integer) under KEY");
  set->add_option("KEY", prefs.key)->required();
  // VALUE stays text here; runPrefs turns it into a number unless --text is given, and reports a
  // bad one.
  set->add_option("VALUE", prefs.value)->required();
  set->add_flag("--text", prefs.text, "Store VALUE as text");
  set->callback([&] { prefs.action = app::PrefsAction::Set; });
  prefsCommand->add_subcommand("reset", "Delete every key")->callback([&] { prefs.action = app::PrefsAction::Reset; });

  app::AutoplayRequest autoplay;
  int autoplayLevel = 0;
  // The default is in place before the parse, which overwrites it only when --scripts is given.
  std::string autoplayScripts = app::defaultLevelScripts();
  auto* autoplayCommand = cli.add_subcommand("autoplay", "Play every level (or --level N) headless by its script; print the table");
  auto* levelOption = autoplayCommand->add_option("--level", autoplayLevel, "Only this level");
  autoplayCommand->add_option("--scripts", autoplayScripts, "Folder of the level scripts, level_N.yaml");
  autoplayCommand->add_flag("--human", autoplay.human,
                            "Play at a person's speed: seeing 0.3 s late, keys changed at most every 0.15 s, seeded aim errors");

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version also arrive as ParseError. exit prints the text or the message and
    // returns 0 for those two; other codes from the parser are folded into kExitUsage.
    const int code = cli.exit(e);
    return code == 0 ? app::kExitOk : app::kExitUsage;
  }

  engine::Log::setVerbose(verbose);
  // An option tests true when it was given, whatever its value: `--seconds 0` yields an optional
  // holding 0.0, while leaving it out yields an empty one, meaning no limit.
  if (*dtOption) options.frameTime = frameTime;
  if (*secondsOption) options.seconds = seconds;
  if (*framesOption) options.frames = frames;
  options.prefsFile = prefsFile;
  options.logFile = logFile;
  options.settingsFile = settingsFile;
  options.scriptFile = scriptFile;
  options.recordFile = recordFile;
  // Checked ahead of the dispatch, so one malformed request ends the program with the usage code
  // before any command starts, subcommands included.
  for (const std::string& s : screenshots) {
    engine::ScreenshotRequest request;
    std::string error;
    if (!parseScreenshot(s, request, error)) {
      engine::Log::error(error);
      return app::kExitUsage;
    }
    options.screenshots.push_back(request);
  }

  if (*autoplayCommand) {
    // Without --level the field keeps its own default; the 0 in autoplayLevel is never passed on
    // as a choice.
    if (*levelOption) autoplay.level = autoplayLevel;
    autoplay.scripts = autoplayScripts;
    return app::runAutoplay(options, autoplay);
  }
  // The path comes from the same options as a run's, so --prefs selects the store for both.
  if (*prefsCommand) return app::runPrefs(app::storeFile(options), prefs);
  if (*checkScenes) return app::runSceneCheck();
  return app::runGame(options);
}

}  // namespace

int main(int argc, char** argv) {
  // Both setups precede the command line, so they are in place for the subcommands as well as for
  // a game run.
  app::catchStopSignals();
  engine::crash::install(engine::paths::stateDir());
  app::pauseAtForTests("main");
  // run returns its code instead of ending the process, so its locals are gone and the second
  // pause is reached after usage errors too.
  const int code = run(argc, argv);
  app::pauseAtForTests("exit");
  return code;
}
