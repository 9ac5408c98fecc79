// Frame times at 1280x720 at the game's default graphics settings (render.quality auto: the
// preset it picks for this renderer and the threads it may shade on, unless flags say
// otherwise), printed with the preset used:
//   - the showcase scene and the 2,000-object stress scene (scenes/showcase.yaml and
//     scenes/stress.yaml, loaded as the game loads them, renderer alone);
//   - "GamePlay" with each level stored as the player's level, as the level list starts it: the
//     whole game runs (settings, store, physics, UI, the level's machines), each level in a
//     process of its own so that its peak memory is its own. Per level: the scene's load, the
//     slowest of its first five frames, frame time, draw calls, and peak memory with the renderer
//     and without it (the same run headless), whose difference is the renderer's share, and how
//     much of the resident memory is pages mapped from files (code of the program and its
//     libraries, a software renderer's compiler among them) and how much is allocated (anonymous
//     pages, with the renderer and headless), both read while the level plays, at the reading
//     with the most allocated.
// Without a display run it with SDL_VIDEODRIVER=offscreen.
//
//   render_bench [--frames N] [--scene showcase|stress|both|levels|all] [--screenshot FILE.png]
//                [--quality software|low|medium|high] [--msaa SAMPLES] [--shadow-map SIZE]
//                [--scale FACTOR] [--no-batching]
//                [--level N [--no-renderer]]   (one level in this process; used by "levels")
#include "app/game_app.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/platform/settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"
#include "engine/store/key_value_store.h"
#include "game/flow/preferences.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

/// CPU time of the whole process (every renderer thread) so far, in ms: on a busy machine it
/// tells more than the wall clock about what a frame costs.
double cpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}
double processCpuMs() { return cpuMs(CLOCK_PROCESS_CPUTIME_ID); }
/// CPU time of the calling thread (the game's main thread: game code, and the driver's vertex
/// work and triangle setup, which a software renderer does there before its threads draw).
double mainThreadCpuMs() { return cpuMs(CLOCK_THREAD_CPUTIME_ID); }

/// Peak resident memory of this process so far, in MB (VmHWM: unlike getrusage's figure it
/// starts afresh in a spawned child).
double peakMb() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0.0;
  char line[256];
  double kb = 0.0;
  while (std::fgets(line, sizeof(line), f)) {
    if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
  }
  std::fclose(f);
  return kb / 1024.0;
}

/// Resident memory now, in MB: pages mapped from files (the program and its libraries' code and
/// data, a software renderer's compiler among them), which the system shares between processes
/// and can drop, and anonymous pages, what the process allocated.
struct Resident {
  double files = 0.0;
  double anonymous = 0.0;
};
Resident residentMb() {
  Resident r;
  std::FILE* f = std::fopen("/proc/self/smaps_rollup", "r");
  if (!f) return r;
  char line[256];
  double rss = 0.0, anon = 0.0, kb = 0.0;
  while (std::fgets(line, sizeof(line), f)) {
    if (std::sscanf(line, "Rss: %lf kB", &kb) == 1) rss = kb;
    if (std::sscanf(line, "Anonymous: %lf kB", &kb) == 1) anon = kb;
  }
  std::fclose(f);
  r.files = (rss - anon) / 1024.0;
  r.anonymous = anon / 1024.0;
  return r;
}

struct Options {
  int frames = 120;
  std::string scene = "all";
  std::string shot;
  std::optional<int> msaa;
  std::optional<int> shadowMap;
  std::optional<float> scale;
  std::string quality;  // a render.quality preset instead of auto
  bool batching = true;
  int level = 0;  // > 0: run this level here
  bool noRenderer = false;
  bool windowed = false;  // the level in the game's own windowed loop, not the bench's
};

/// The flags given, over what the preset chose.
void applyFlags(const Options& o, engine::RenderOptions& opt) {
  if (o.msaa) opt.msaa = *o.msaa;
  if (o.shadowMap) opt.shadowMapSize = *o.shadowMap;
  if (o.scale) opt.renderScale = *o.scale;
}

/// The game's default graphics settings (render.quality auto, chosen once the context is up)
/// with the flags that were given on top.
engine::RenderOptions renderOptions(const Options& o) {
  engine::RenderOptions opt;
  engine::Settings settings;
  std::string error;
  if (!o.quality.empty() && !settings.applyOverride("render.quality=" + o.quality, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(2);
  }
  engine::applyRenderSettings(settings, opt);
  applyFlags(o, opt);
  if (auto choose = opt.chooseQuality) {
    opt.chooseQuality = [choose, o](engine::RenderOptions& r, std::string_view renderer, int threads) {
      choose(r, renderer, threads);
      applyFlags(o, r);
    };
  }
  opt.batching = o.batching;
  return opt;
}

/// What the renderer of this process settles on: a small hidden window is opened to ask.
std::string presetText(const Options& o) {
  engine::World world;
  engine::RenderOptions opt = renderOptions(o);
  opt.width = 64;
  opt.height = 64;
  opt.hidden = true;
  auto& renderer = world.addSystem<engine::RenderSystem>(world, opt);
  const engine::RenderOptions& used = renderer.options();
  const bool custom = o.msaa || o.shadowMap || o.scale;
  char text[200];
  std::snprintf(text, sizeof(text), "msaa %d  shadow map %d  scale %.2f  (%s%s, %d shading threads)", used.msaa,
                used.shadowMapSize, used.renderScale, custom ? "flags over " : "", used.quality.c_str(),
                engine::shadingThreads());
  return text;
}

struct FrameFigures {
  double meanMs = 0.0;
  double p95Ms = 0.0;
};

FrameFigures figures(std::vector<double> ms) {
  FrameFigures f;
  if (ms.empty()) return f;
  for (double v : ms) f.meanMs += v;
  f.meanMs /= static_cast<double>(ms.size());
  std::sort(ms.begin(), ms.end());
  f.p95Ms = ms[static_cast<std::size_t>(static_cast<double>(ms.size() - 1) * 0.95)];
  return f;
}

// --- the engine scenes -------------------------------------------------------------------

double runEngineScene(const std::string& which, const Options& o, const std::string& shot) {
  engine::World world;
  if (auto error = engine::installSceneFiles(world, std::string(RC_SOURCE_DIR) + "/scenes")) {
    std::fprintf(stderr, "scenes: %s\n", error->text().c_str());
    std::exit(1);
  }
  engine::RenderOptions opt = renderOptions(o);
  opt.width = 1280;
  opt.height = 720;
  opt.vsync = false;
  opt.hidden = true;
  opt.resizable = false;
  opt.highDpi = false;
  auto& renderer = world.addSystem<engine::RenderSystem>(world, opt);
  if (!renderer.ok()) {
    std::fprintf(stderr, "no renderer: %s\n", renderer.error().c_str());
    std::exit(1);
  }
  if (!world.loadSceneNow(which)) {
    std::fprintf(stderr, "scene %s did not load\n", which.c_str());
    std::exit(1);
  }
  for (int i = 0; i < 10; ++i) world.frame(1.0 / 60.0);  // warm up: uploads, text, shadow map
  std::vector<double> ms;
  double submit = 0.0;
  ms.reserve(static_cast<std::size_t>(o.frames));
  const double cpu0 = processCpuMs();
  const double main0 = mainThreadCpuMs();
  for (int i = 0; i < o.frames; ++i) {
    const auto t0 = Clock::now();
    world.frame(1.0 / 60.0);
    ms.push_back(msSince(t0));
    submit += renderer.stats().submitMs;
  }
  const double cpuPerFrame = (processCpuMs() - cpu0) / o.frames;
  const double mainPerFrame = (mainThreadCpuMs() - main0) / o.frames;
  if (!shot.empty()) {
    renderer.requestScreenshot(0.0, shot);
    world.frame(1.0 / 60.0);
  }
  const FrameFigures f = figures(ms);
  const engine::FrameStats& s = renderer.stats();
  std::printf("%-9s %s\n", which.c_str(), renderer.apiDescription().c_str());
  std::printf("%-9s objects %zu  frame %.2f ms mean, %.2f ms p95 (CPU submit %.2f ms; CPU main thread %.1f ms, all threads %.1f ms)  "
              "draw calls %d  triangles %d  renderers %d  particles %d\n",
              which.c_str(), world.objectCount(), f.meanMs, f.p95Ms, submit / std::max(1, o.frames), mainPerFrame, cpuPerFrame,
              s.drawCalls, s.triangles, s.renderers, s.particles);
  return f.meanMs;
}

// --- one level of GamePlay in this process -------------------------------------------------

/// What the frames of a level took, kept outside the world (which is gone when the run returns).
struct FrameLog {
  std::vector<double> intervals;     ///< wall ms from one beginFrame to the next
  std::vector<double> cpuIntervals;  ///< process CPU ms over the same span
  std::vector<double> mainIntervals; ///< the main thread's CPU ms over the same span
  engine::FrameStats stats;          ///< the renderer's counts of the last frame
  Resident mostAllocated;            ///< the sample of the level's memory with the most allocated
};

/// Times each frame from one beginFrame to the next, and keeps the renderer's counts of the
/// frame before. Every kMemoryEvery frames it reads the process's memory while the level is in
/// play (after the run the level is gone and its memory freed); the reading is not timed.
struct FrameTimer final : engine::System {
  static constexpr int kMemoryEvery = 30;
  explicit FrameTimer(FrameLog& out) : log(out) {}
  void beginFrame(engine::World& world) override {
    const auto now = Clock::now();
    const double cpu = processCpuMs();
    const double mainCpu = mainThreadCpuMs();
    if (started) {
      log.intervals.push_back(std::chrono::duration<double, std::milli>(now - last).count());
      log.cpuIntervals.push_back(cpu - lastCpu);
      log.mainIntervals.push_back(mainCpu - lastMain);
    }
    lastCpu = cpu;
    lastMain = mainCpu;
    if (auto* r = world.get<engine::RenderSystem>()) log.stats = r->stats();
    started = true;
    last = now;
    if (++frame % kMemoryEvery == 0) {
      const Resident r = residentMb();
      if (r.anonymous > log.mostAllocated.anonymous) log.mostAllocated = r;
      last = Clock::now();
      lastCpu = processCpuMs();
      lastMain = mainThreadCpuMs();
    }
  }
  FrameLog& log;
  bool started = false;
  int frame = 0;
  Clock::time_point last;
  double lastCpu = 0.0;
  double lastMain = 0.0;
};

/// Runs the game into "GamePlay" with `level` stored; prints one "level" line for the parent.
int runLevel(const Options& o) {
  // A folder of its own: the player's settings and progress are neither read nor changed.
  std::string folder = (std::filesystem::temp_directory_path() / "rc-render-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) return 1;
  for (const char* xdg : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) setenv(xdg, folder.c_str(), 1);
  const std::filesystem::path prefs = std::filesystem::path(folder) / "prefs.sqlite";
  {
    auto store = engine::KeyValueStore::open(prefs);
    store->setInt(game::Preferences::kLevelKey, o.level);
    store->setInt(game::Preferences::kLevelUnlockKey, 10);
    store->commit();
  }
  // The player's first press: the briefing closed, the level in play when the timing starts.
  const std::filesystem::path script = std::filesystem::path(folder) / "start.yaml";
  {
    std::FILE* f = std::fopen(script.c_str(), "w");
    if (!f) return 1;
    std::fputs("actions:\n"
               "  - {at: 0, wait: /Canvas/panelMission, timeout: 10}\n"
               "  - {after: 0.2, press: /Canvas/panelMission/btnCloseBriefing}\n",
               f);
    std::fclose(f);
  }
  app::RunOptions run;
  run.scriptFile = script;
  // The bench's loop: fixed frame time, no sound device, no window events, unpaced frames. The
  // game's own (windowed): the wall clock, its frame pacing, sound, input, a window shown.
  run.headless = !o.windowed;
  run.prefsFile = prefs;
  run.scene = "MainMenu";  // then "GamePlay", timed, as from the level list
  const int warmup = 60;  // the briefing closes after about 0.3 s
  run.frames = static_cast<std::uint64_t>(1 + warmup + o.frames);
  // A headless run draws only for a screenshot: one asked for (at the end) or one never due.
  if (!o.noRenderer) run.screenshots.push_back({o.shot.empty() ? 1.0e9 : (warmup + o.frames) / 60.0, o.shot});
  run.settingOverrides = {"window.width=1280", "window.height=720"};
  if (!o.quality.empty()) run.settingOverrides.push_back("render.quality=" + o.quality);
  if (o.msaa) run.settingOverrides.push_back("render.msaa=" + std::to_string(*o.msaa));
  if (o.shadowMap) run.settingOverrides.push_back("render.shadow_map_size=" + std::to_string(*o.shadowMap));
  if (o.scale) run.settingOverrides.push_back("render.scale=" + std::to_string(*o.scale));
  double loadMs = 0.0;
  FrameLog frames;
  bool timed = false;
  bool loaded = false;
  run.prepareWorld = [&](engine::World& world) {
    // A headless run draws only the frames a picture is taken of; the bench times them all.
    if (auto* renderer = world.get<engine::RenderSystem>()) renderer->setDrawOnlyForScreenshots(false);
    const auto t0 = Clock::now();
    loaded = world.loadSceneNow("GamePlay");

    loadMs = msSince(t0);
    world.addSystem<FrameTimer>(frames);
    timed = true;
  };
  engine::Log::setStderr(false);
  const int code = app::runGame(run);
  std::filesystem::remove_all(folder);
  if (code != 0 || !loaded || !timed) {
    std::fprintf(stderr, "level %d: the run failed (exit %d)\n", o.level, code);
    return 1;
  }
  // The first frames carry GamePlay's Starts, uploads and shader builds: the slowest of them is
  // what a player waits for after the load. Then the warm-up (the briefing closing) is skipped.
  const std::size_t firstFew = std::min<std::size_t>(frames.intervals.size(), 5);
  const double firstMs = firstFew ? *std::max_element(frames.intervals.begin(), frames.intervals.begin() + static_cast<std::ptrdiff_t>(firstFew)) : 0.0;
  auto afterWarmup = [&](const std::vector<double>& v) {
    return std::vector<double>(v.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(v.size(), 1 + warmup)), v.end());
  };
  const FrameFigures f = figures(afterWarmup(frames.intervals));
  const FrameFigures cpu = figures(afterWarmup(frames.cpuIntervals));
  const FrameFigures mainCpu = figures(afterWarmup(frames.mainIntervals));
  const Resident& resident = frames.mostAllocated;
  std::printf("level %d load %.1f first %.1f mean %.2f p95 %.2f cpu %.1f main %.1f draws %d triangles %d peak %.1f files %.1f anon %.1f\n",
              o.level, loadMs, firstMs, f.meanMs, f.p95Ms, cpu.meanMs, mainCpu.meanMs, frames.stats.drawCalls,
              frames.stats.triangles, peakMb(), resident.files, resident.anonymous);
  return 0;
}

// --- every level, each in a child process ----------------------------------------------------

struct LevelLine {
  int level = 0;
  double loadMs = 0, firstMs = 0, meanMs = 0, p95Ms = 0, cpuMs = 0, mainMs = 0, peak = 0, files = 0, anon = 0;
  int draws = 0, triangles = 0;
};

std::optional<LevelLine> spawnLevel(const char* self, const Options& o, int level, bool noRenderer) {
  std::vector<std::string> args = {self, "--level", std::to_string(level), "--frames", std::to_string(o.frames)};
  if (o.msaa) args.insert(args.end(), {"--msaa", std::to_string(*o.msaa)});
  if (o.shadowMap) args.insert(args.end(), {"--shadow-map", std::to_string(*o.shadowMap)});
  if (o.scale) args.insert(args.end(), {"--scale", std::to_string(*o.scale)});
  if (!o.quality.empty()) args.insert(args.end(), {"--quality", o.quality});
  if (noRenderer) args.emplace_back("--no-renderer");
  if (!o.shot.empty() && !noRenderer) {
    // shot.png: level_3.png beside it, one picture per level
    const std::filesystem::path p(o.shot);
    args.insert(args.end(), {"--screenshot", (p.parent_path() / (p.stem().string() + "_" + std::to_string(level) + ".png")).string()});
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buf[512];
  for (ssize_t n; spawned == 0 && (n = read(out[0], buf, sizeof(buf))) > 0;) text.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  LevelLine l;
  const std::size_t at = text.rfind("level ");
  if (at == std::string::npos ||
      std::sscanf(text.c_str() + at,
                  "level %d load %lf first %lf mean %lf p95 %lf cpu %lf main %lf draws %d triangles %d peak %lf files %lf anon %lf",
                  &l.level, &l.loadMs, &l.firstMs, &l.meanMs, &l.p95Ms, &l.cpuMs, &l.mainMs, &l.draws, &l.triangles, &l.peak,
                  &l.files, &l.anon) != 12) {
    return std::nullopt;
  }
  return l;
}

void runLevels(const char* self, const Options& o, std::optional<double> showcaseMs) {
  std::printf("GamePlay 1280x720  %s\n", presetText(o).c_str());
  std::printf("%-5s %8s %9s %9s %8s %8s %8s %6s %9s %8s %8s %8s %8s %9s %9s\n", "level", "load ms", "1st frame", "frame ms",
              "p95 ms", "CPU ms", "main ms", "draws", "triangles", "peak MB", "headless", "renderer", "of files", "allocated",
              "headless");
  double heaviest = 0.0;
  int heaviestLevel = 0;
  for (int level = 1; level <= 10; ++level) {
    const auto drawn = spawnLevel(self, o, level, false);
    const auto bare = spawnLevel(self, o, level, true);
    if (!drawn) {
      std::printf("%-5d the run failed\n", level);
      continue;
    }
    const double fps = drawn->meanMs > 0.0 ? 1000.0 / drawn->meanMs : 0.0;
    std::printf("%-5d %8.1f %9.1f %9.2f %8.2f %8.1f %8.1f %6d %9d %8.1f %8s %8s %8.0f %9.1f %9s  (%.0f fps)\n", level,
                drawn->loadMs, drawn->firstMs, drawn->meanMs, drawn->p95Ms, drawn->cpuMs, drawn->mainMs, drawn->draws,
                drawn->triangles, drawn->peak,
                bare ? std::to_string(static_cast<int>(bare->peak + 0.5)).c_str() : "-",
                bare ? std::to_string(static_cast<int>(drawn->peak - bare->peak + 0.5)).c_str() : "-", drawn->files,
                drawn->anon, bare ? std::to_string(static_cast<int>(bare->anon + 0.5)).c_str() : "-", fps);
    if (drawn->meanMs > heaviest) {
      heaviest = drawn->meanMs;
      heaviestLevel = level;
    }
  }
  if (heaviestLevel > 0) {
    std::printf("heaviest: level %d, %.2f ms a frame", heaviestLevel, heaviest);
    if (showcaseMs && *showcaseMs > 0.0) std::printf(", %.2fx the showcase (%.2f ms)", heaviest / *showcaseMs, *showcaseMs);
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) o.frames = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--scene") && i + 1 < argc) o.scene = argv[++i];
    else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) o.shot = argv[++i];
    else if (!std::strcmp(argv[i], "--msaa") && i + 1 < argc) o.msaa = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--shadow-map") && i + 1 < argc) o.shadowMap = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--scale") && i + 1 < argc) o.scale = static_cast<float>(std::atof(argv[++i]));
    else if (!std::strcmp(argv[i], "--quality") && i + 1 < argc) o.quality = argv[++i];
    else if (!std::strcmp(argv[i], "--no-batching")) o.batching = false;
    else if (!std::strcmp(argv[i], "--level") && i + 1 < argc) o.level = std::clamp(std::atoi(argv[++i]), 1, 10);
    else if (!std::strcmp(argv[i], "--no-renderer")) o.noRenderer = true;
    else if (!std::strcmp(argv[i], "--windowed")) o.windowed = true;
  }
  if (o.level > 0) return runLevel(o);

  engine::Log::setStderr(false);
  engine::registerRenderTypes(engine::registry());
  const bool all = o.scene == "all";
  std::optional<double> showcaseMs;
  if (all || o.scene == "both" || o.scene == "showcase" || o.scene == "stress") {
    std::printf("scenes    1280x720  %s\n", presetText(o).c_str());
  }
  if (all || o.scene == "both" || o.scene == "showcase") {
    showcaseMs = runEngineScene("showcase", o, o.scene == "showcase" ? o.shot : "");
  }
  if (all || o.scene == "both" || o.scene == "stress") runEngineScene("stress", o, o.scene == "stress" ? o.shot : "");
  if (all || o.scene == "levels") runLevels(argv[0], o, showcaseMs);
  return 0;
}
