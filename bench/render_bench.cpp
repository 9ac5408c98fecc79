// Renders the showcase scene and the 2,000-object stress scene (scenes/showcase.yaml and
// scenes/stress.yaml, loaded as the game loads them) at 1280x720 and prints the frame time and
// draw calls per frame. Without a display run it with SDL_VIDEODRIVER=offscreen.
//
//   render_bench [--frames N] [--scene showcase|stress|both] [--screenshot FILE.png]
//                [--msaa SAMPLES] [--shadow-map SIZE] [--scale FACTOR] [--no-batching]
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/data/scene_loader.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Measures whole World::frame calls, one scene at a time. main reads the options, registers the
// render types and calls run once for each chosen scene. run builds a World and a RenderSystem of
// its own, so the two scenes share no objects, then warms up, times the frames and prints two
// lines. Any setup failure ends the process with status 1. The returned figures are those already
// printed, and main does not use them.
struct Result {
  double meanMs = 0.0;
  double p95Ms = 0.0;
  engine::FrameStats stats;
};

// An empty shot means no screenshot. The scene files are installed before loadSceneNow asks for a
// scene by name, and the renderer is checked before any scene is loaded.
Result run(const std::string& which, int frames, const std::string& shot, int msaa, int shadowSize, float scale,
           bool batching) {
  engine::World world;
  if (auto error = engine::installSceneFiles(world, std::string(RC_SOURCE_DIR) + "/scenes")) {
    std::fprintf(stderr, "scenes: %s\n", error->text().c_str());
    std::exit(1);
  }
  engine::RenderOptions opt;
  opt.width = 1280;
  opt.height = 720;
  // With vsync on, a frame would wait for the display's refresh and the times would show that wait
  // rather than the work.
  opt.vsync = false;
  opt.hidden = true;
  opt.resizable = false;
  opt.highDpi = false;
  opt.msaa = msaa;
  opt.shadowMapSize = shadowSize;
  opt.renderScale = scale;
  opt.batching = batching;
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
  ms.reserve(static_cast<std::size_t>(frames));
  // The world advances a fixed 1/60 s per frame however long the frame really took, so a slow
  // machine simulates the same stretch of time as a fast one.
  for (int i = 0; i < frames; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    world.frame(1.0 / 60.0);
    const auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    submit += renderer.stats().submitMs;
  }
  // The screenshot gets an extra frame after the timed loop, so its cost stays out of the mean and
  // the p95. The stats read below then come from that frame.
  if (!shot.empty()) {
    renderer.requestScreenshot(0.0, shot);
    world.frame(1.0 / 60.0);
  }
  Result r;
  for (double v : ms) r.meanMs += v;
  r.meanMs /= static_cast<double>(std::max(1, frames));
  std::sort(ms.begin(), ms.end());
  // Takes the sorted sample at 95% of the last index, rounded down: with 120 frames, 119 * 0.95 =
  // 113.05, so ms[113], the 114th fastest.
  r.p95Ms = ms.empty() ? 0.0 : ms[static_cast<std::size_t>(static_cast<double>(ms.size() - 1) * 0.95)];
  r.stats = renderer.stats();
  std::printf("%-9s 1280x720  msaa %d  shadow map %d  scale %.2f  batching %s  %s\n", which.c_str(), msaa, shadowSize,
              scale, batching ? "on" : "off", renderer.apiDescription().c_str());
  std::printf("%-9s objects %zu  frame %.2f ms mean, %.2f ms p95 (CPU submit %.2f ms)  draw calls %d  triangles %d  "
              "renderers %d  particles %d\n",
              which.c_str(), world.objectCount(), r.meanMs, r.p95Ms, submit / std::max(1, frames), r.stats.drawCalls,
              r.stats.triangles, r.stats.renderers, r.stats.particles);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 120;
  std::string scene = "both";
  std::string shot;
  int msaa = 4;
  int shadow = 2048;
  float scale = 1.0f;
  bool batching = true;
  for (int i = 1; i < argc; ++i) {
    // Each option with a value needs a further argument, so one left last on the line is ignored.
    // Text that is no number reads as 0, which the clamp here turns into one frame.
    if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--scene") && i + 1 < argc) scene = argv[++i];
    else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) shot = argv[++i];
    else if (!std::strcmp(argv[i], "--msaa") && i + 1 < argc) msaa = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--shadow-map") && i + 1 < argc) shadow = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--scale") && i + 1 < argc) scale = static_cast<float>(std::atof(argv[++i]));
    else if (!std::strcmp(argv[i], "--no-batching")) batching = false;
  }
  engine::Log::setStderr(false);
  engine::registerRenderTypes(engine::registry());
  // The screenshot path is handed on only when a single scene was named; with "both" neither run
  // takes one.
  if (scene == "both" || scene == "showcase") run("showcase", frames, scene == "showcase" ? shot : "", msaa, shadow, scale, batching);
  if (scene == "both" || scene == "stress") run("stress", frames, scene == "stress" ? shot : "", msaa, shadow, scale, batching);
  return 0;
}
