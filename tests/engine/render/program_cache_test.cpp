// Shader programs kept between runs: a second renderer loads every program the first one
// compiled and draws the same picture; a stored program the driver refuses (a damaged file) is
// compiled again, stored afresh, and the picture is still the same.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"
#include "tests/support/test_window.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// What one run of `draw` leaves behind once its world is gone. `ok` stays false both when the
// renderer cannot start and when the frame cannot be read, so the other fields mean something only
// when it is true.
struct Drawn {
  bool ok = false;
  int loaded = 0;
  engine::Image picture;
  bool refusedLine = false;
};

/// A lit, shadowed block under the sky with a UI quad on top: every program of a level's frame.
Drawn draw(const fs::path& programs) {
  Drawn d;
  // World and renderer are local to the call, so the directory `programs` is the only thing one
  // run hands to the next.
  testing_support::TestWorld w;
  engine::RenderOptions opt = testing_support::testWindow(160, 90);
  opt.keepFrames = true;
  opt.programCacheDir = programs.string();
  auto& renderer = w.world.addSystem<engine::RenderSystem>(w.world, opt);
  if (!renderer.ok()) return d;
  auto& block = w.world.createObject("Block");
  block.transform().setLocalPosition({0, 0, 6});
  auto* r = block.addComponent<engine::MeshRenderer>();
  r->setMesh(engine::builtinMesh("box"));
  r->setMaterial(engine::builtinMaterial("#ff8800"));
  w.world.createObject("Sun").addComponent<engine::Light>();
  w.world.createObject("Camera").addComponent<engine::Camera>();
  engine::UiQuad corner;
  corner.rect = {0, 0, 20, 20};
  corner.color = {0, 1, 0, 1};
  // The quad has to be queued before `step`, which draws the frame that `readFrame` then fetches.
  renderer.uiDrawList().add(corner);
  w.step();
  d.ok = renderer.readFrame(d.picture);
  d.loaded = renderer.programsLoaded();
  for (const auto& line : w.log.texts()) d.refusedLine = d.refusedLine || line.find("refused, compiling it again") != std::string::npos;
  return d;
}

TEST(ProgramCache, ProgramsStoredOnceAreLoadedAndADamagedOneIsCompiledAgain) {
  // The last argument 0 keeps a video driver already set in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // The process id keeps test processes running at once apart; the removal clears what an earlier
  // process with the same id may have left.
  const fs::path dir = fs::temp_directory_path() / ("rc_programs_" + std::to_string(::getpid()));
  fs::remove_all(dir);

  const Drawn first = draw(dir);
  // Only this first run may skip. Once it has drawn, a later run that cannot is a failure.
  if (!first.ok) GTEST_SKIP() << "no GL context here";
  std::vector<fs::path> stored;
  for (const auto& e : fs::directory_iterator(dir)) stored.push_back(e.path());
  if (stored.empty()) GTEST_SKIP() << "this driver gives no program binaries";
  EXPECT_EQ(first.loaded, 0);

  const Drawn second = draw(dir);
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(second.loaded, static_cast<int>(stored.size())) << "every program drawn with was stored and loaded";
  EXPECT_EQ(second.picture.rgba, first.picture.rgba);

  // Files that cannot be used, each a miss: compiled again, the same picture, stored afresh.
  auto readAll = [](const fs::path& f) {
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::ifstream in(f, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string good = readAll(stored.front());
  const std::vector<std::pair<const char*, std::function<std::string(std::string)>>> spoilt = {
      {"damaged", [](std::string) { return std::string("RCPB not a program"); }},
      {"cut short", [](std::string b) { return b.substr(0, b.size() / 2); }},
      {"another driver's format", [](std::string b) { b[4] ^= 0x5a; return b; }},
      {"not ours", [](std::string b) { b[0] = 'X'; return b; }},
  };
  for (const auto& [what, spoil] : spoilt) {
    SCOPED_TRACE(what);
    // The left side of `<<` is evaluated first, so the file is already truncated when `readAll(f)`
    // runs: it reads empty and `good` is what gets spoilt. Hence `good` is read before the loop,
    // and every file receives the same spoilt bytes. The temporary stream closes at the end of the
    // statement, before `draw` reads the files.
    for (const fs::path& f : stored) std::ofstream(f, std::ios::binary | std::ios::trunc) << spoil(readAll(f).empty() ? good : readAll(f));
    const Drawn again = draw(dir);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.loaded, 0);
    EXPECT_TRUE(again.refusedLine);
    EXPECT_EQ(again.picture.rgba, first.picture.rgba);
    // The run above must have replaced every spoilt file for this one to load them all.
    EXPECT_EQ(draw(dir).loaded, static_cast<int>(stored.size())) << "compiled again and stored afresh";
  }
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().extension(), ".bin") << "no half-written file left";
  fs::remove_all(dir);
}

}  // namespace
