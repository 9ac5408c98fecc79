// The showcase scene file, loaded as the game loads scenes and drawn offscreen: the picture is
// lit, shadowed and fogged.
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/data/scene_loader.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"
#include "tests/support/test_window.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The weights add up to 1, so white has luma 1 and the thresholds below are on the same scale as
// the colour channels.
float luma(const engine::Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

struct Shot {
  engine::Image image;
  // Stays false both when there is no renderer and when the frame cannot be read back.
  bool ok = false;
};

// Builds a new world for each picture, so two shots differ only in the switches passed in and
// their pixels can be compared one to one.
Shot drawShowcase(bool shadows, bool fog) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::registerRenderTypes(engine::registry());
  testing_support::TestWorld w;
  const char* src = std::getenv("RC_SOURCE_DIR");
  EXPECT_FALSE(engine::installSceneFiles(w.world, std::string(src ? src : ".") + "/scenes").has_value());
  engine::RenderOptions opt = testing_support::testWindow(320, 180);
  opt.keepFrames = true;
  auto& renderer = w.world.addSystem<engine::RenderSystem>(w.world, opt);
  Shot shot;
  if (!renderer.ok()) return shot;
  EXPECT_TRUE(w.world.loadSceneNow("showcase"));
  auto* sun = w.world.findObjectOfType<engine::Light>();
  auto* env = w.world.findObjectOfType<engine::RenderEnvironment>();
  EXPECT_TRUE(sun && env);
  if (!sun || !env) return shot;
  // Set after the scene is loaded, which creates these components, and before the first step, so
  // every drawn frame has them.
  sun->shadows = shadows;
  env->fog = fog;
  w.step(3);
  shot.ok = renderer.readFrame(shot.image);
  return shot;
}

TEST(ShowcaseScene, IsLitShadowedAndFogged) {
  const Shot full = drawShowcase(true, true);
  // Only the first shot may skip the test. Once it has worked, a later shot that fails is a real
  // failure.
  if (!full.ok) GTEST_SKIP() << "no GL context here";
  const Shot noShadow = drawShowcase(false, true);
  const Shot noFog = drawShowcase(true, false);
  ASSERT_TRUE(noShadow.ok && noFog.ok);
  const engine::Image& img = full.image;

  const engine::Color sky = img.at(img.width / 2, 1);
  EXPECT_GT(sky.b, sky.r);

  // Shadows darken part of the ground and machines.
  int darker = 0;
  for (int y = img.height / 3; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      // The margin of 0.08 keeps small rounding differences from counting as shadow.
      if (luma(img.at(x, y)) + 0.08f < luma(noShadow.image.at(x, y))) ++darker;
    }
  }
  // At 320 by 180 this asks for more than 576 darker pixels.
  EXPECT_GT(darker, img.width * img.height / 100) << "shadowed pixels";

  // Fog changes the far ground near the horizon much more than the near ground.
  auto change = [&](int y0, int y1) {
    float sum = 0.0f;
    for (int y = y0; y < y1; ++y) {
      for (int x = 0; x < img.width; ++x) {
        const engine::Color a = img.at(x, y), b = noFog.image.at(x, y);
        sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
      }
    }
    return sum / static_cast<float>((y1 - y0) * img.width);
  };
  // With 180 rows, the far band is rows 28 to 42 and the near band rows 153 to 179.
  const float farChange = change(img.height * 16 / 100, img.height * 24 / 100);
  const float nearChange = change(img.height * 85 / 100, img.height);
  EXPECT_GT(farChange, nearChange + 0.03f);
}

}  // namespace
