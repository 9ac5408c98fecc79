// What a scene load leaves behind is let go once the scene has settled: once per load, a few
// frames in, and never while a scene plays on.
#include "app/scene_memory.h"

#include "engine/core/image.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

TEST(SceneMemoryTrim, OnceAFewFramesAfterEachLoad) {
  testing_support::TestWorld w;
  w.world.setSceneLoader([](engine::World&, const std::string&, engine::SceneId) { return true; });
  int trims = 0;
  w.world.addSystem<app::SceneMemoryTrim>([&trims] { ++trims; });
  constexpr int settle = app::SceneMemoryTrim::kFramesAfterLoad;

  w.step(settle * 4);
  EXPECT_EQ(trims, 0) << "no load yet";

  w.world.loadScene("Level");
  w.step(settle - 1);
  EXPECT_EQ(trims, 0) << "the scene's first frames are still uploading";
  w.step();
  EXPECT_EQ(trims, 1);
  w.step(settle * 20);
  EXPECT_EQ(trims, 1) << "a scene in play is not trimmed again";

  // A load during the wait starts it afresh: one trim, after the later load has settled.
  w.world.loadScene("Menu");
  w.step(settle - 1);
  w.world.loadScene("Level");
  w.step(settle - 1);
  EXPECT_EQ(trims, 1);
  w.step(settle * 4);
  EXPECT_EQ(trims, 2);
}

TEST(SceneMemoryTrim, CachedPicturesNoOneHoldsAreLetGoAndHeldOnesKept) {
  engine::Image img;
  img.width = 2;
  img.height = 2;
  img.rgba.assign(16, 200);
  const auto dir = std::filesystem::temp_directory_path() / ("rc_trim_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string held = (dir / "held.png").string(), loose = (dir / "loose.png").string();
  ASSERT_TRUE(engine::writePng(held, img));
  ASSERT_TRUE(engine::writePng(loose, img));

  const auto kept = engine::loadTextureAsset(held);
  const std::weak_ptr<engine::Texture> unheld = engine::loadTextureAsset(loose);
  ASSERT_TRUE(kept && !unheld.expired());
  app::trimUnusedMemory();
  std::filesystem::remove_all(dir);
  EXPECT_TRUE(unheld.expired()) << "the cache still holds a texture no one uses";
  EXPECT_EQ(engine::loadTextureAsset(held), kept) << "a texture in use stays cached";
}

}  // namespace
