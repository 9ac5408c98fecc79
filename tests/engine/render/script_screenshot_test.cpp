// Script steps that take a picture, and a headless renderer that draws only those frames.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/data/script_runner.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"
#include "engine/render/texture.h"
#include "tests/support/test_window.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test gets its own world and an empty picture directory. The renderer is not part of SetUp,
// so tests that need no GL context can run without one.
class ScriptScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::registerRenderTypes(engine::registry());
    // The process id keeps test processes running at the same time out of each other's directory.
    dir = fs::temp_directory_path() / ("rc_script_shot_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A renderer drawing only the frames a screenshot is due in, over a box in front of a camera.
  bool startRenderer() {
    // The last argument 0 keeps a driver already set in the environment. This has to come before
    // the RenderSystem is built, as SDL reads the variable when its video part starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::RenderOptions opt = testing_support::testWindow(160, 90);
    opt.drawOnlyForScreenshots = true;
    renderer = &w.world.addSystem<engine::RenderSystem>(w.world, opt);
    auto& box = w.world.createObject("Box");
    // Straight ahead of the camera, which keeps its default transform, so the box covers the
    // middle pixel that a test reads.
    box.transform().setLocalPosition({0, 0, 5});
    auto* r = box.addComponent<engine::MeshRenderer>();
    r->setMesh(engine::builtinMesh("box"));
    r->setMaterial(engine::builtinMaterial("#ffffff"));
    w.world.createObject("Camera").addComponent<engine::Camera>();
    return renderer->ok();
  }

  // Installs the text as a script named shots.yaml, the name that log lines then carry. A parse
  // error is recorded as a test failure and gives null, so callers assert on the pointer before
  // using it.
  engine::ScriptRunner* run(const std::string& text) {
    if (auto error = engine::installScriptText(w.world, text, "shots.yaml")) {
      ADD_FAILURE() << error->text();
      return nullptr;
    }
    return w.world.get<engine::ScriptRunner>();
  }

  std::string file(const char* name) const { return (dir / name).string(); }
  bool logged(const std::string& part) const {
    for (const std::string& t : w.log.texts()) {
      if (t.find(part) != std::string::npos) return true;
    }
    return false;
  }

  testing_support::TestWorld w;
  // Not owned: it points at the system held by the world, and stays null until startRenderer runs.
  engine::RenderSystem* renderer = nullptr;
  fs::path dir;
};

TEST_F(ScriptScreenshot, AStepSavesTheNextFrameAndOnlyThatFrameIsDrawn) {
  if (!startRenderer()) GTEST_SKIP() << "no GL context here: " << renderer->error();
  auto* runner = run("actions:\n"
                     "  - {at: 0.5, screenshot: " + file("first.png") + "}\n"
                     "  - {at: 1.0, screenshot: " + file("second.png") + "}\n");
  ASSERT_TRUE(runner);
  // The clock goes 0.25, 0.75, 1.25, so each of the two later advances passes exactly one of the
  // due times 0.5 and 1.0.
  w.advance(0.25);
  EXPECT_EQ(renderer->stats().drawCalls, 0);  // nothing due: the frame is not drawn
  w.advance(0.5);
  EXPECT_TRUE(fs::exists(file("first.png")));
  EXPECT_FALSE(fs::exists(file("second.png")));
  w.advance(0.5);
  EXPECT_TRUE(fs::exists(file("second.png")));
  EXPECT_TRUE(runner->finished());
  EXPECT_FALSE(runner->failed());
  const auto png = engine::loadTextureAsset(file("second.png"));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width(), 160);
  const engine::Image img{png->width(), png->height(), png->pixels()};
  // The centre of the 160 by 90 picture.
  EXPECT_GT(img.at(80, 45).r, 0.5f);  // the white box in the middle: a drawn frame, not a blank one
}

TEST_F(ScriptScreenshot, AChainedStepWaitsForThePictureAndAnUnwritableOneFailsItsLine) {
  if (!startRenderer()) GTEST_SKIP() << "no GL context here: " << renderer->error();
  auto* runner = run("actions:\n"
                     "  - {after: 0.1, screenshot: " + file("no_such_dir/x.png") + "}\n"
                     "  - {after: 0, screenshot: " + file("after.png") + "}\n");
  ASSERT_TRUE(runner);
  // Well past the 0.1 seconds both steps need in total, so a missing after.png comes from the
  // failed step and not from too little time.
  w.advance(1.5);
  EXPECT_TRUE(runner->failed());
  EXPECT_TRUE(logged("shots.yaml:2: screenshot"));
  EXPECT_FALSE(fs::exists(file("after.png")));  // no later chained step after a failed one
}

TEST_F(ScriptScreenshot, ARunWithoutARendererFailsTheStepAndABadFileNameIsAParseError) {
  // startRenderer is not called, so this world has no RenderSystem and the test never skips.
  auto* runner = run("actions:\n  - {at: 0, screenshot: " + file("x.png") + "}\n");
  ASSERT_TRUE(runner);
  w.step();
  EXPECT_TRUE(runner->failed());
  EXPECT_TRUE(logged("draws no picture"));
  std::vector<engine::ScriptRunner::Step> steps;
  // Parsed directly, without a world: the .jpg name is refused before any step could run, and the
  // message has to show the expected form.
  const auto error = engine::ScriptRunner::parse("actions:\n  - {at: 0, screenshot: shot.jpg}\n", "bad.yaml", steps);
  ASSERT_TRUE(error);
  EXPECT_NE(error->text().find("FILE.png"), std::string::npos);
}

TEST_F(ScriptScreenshot, AScriptFileIsKnownToTakePictures) {
  const std::string with = file("with.yaml"), without = file("without.yaml");
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is read below.
  std::ofstream(with) << "actions:\n  - {at: 1, screenshot: a.png}\n";
  std::ofstream(without) << "actions:\n  - {at: 1, quit: true}\n";
  EXPECT_TRUE(engine::scriptFileUses(with, "screenshot"));
  EXPECT_FALSE(engine::scriptFileUses(without, "screenshot"));
  // A file that cannot be found answers false, the same as a script without the step.
  EXPECT_FALSE(engine::scriptFileUses(file("missing.yaml"), "screenshot"));
}

}  // namespace
