// A lost GL context in the middle of a level: the renderer builds every GPU resource again from
// what it keeps on the CPU side (meshes, shaders, render targets) and from the sources of what
// it let go once uploaded (textures decoded from their files again, the UI's text rendered
// again), and the picture after is the picture before.
#include "ads/clients/ad_client_hub.h"
#include "app/register_types.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/data/scene_loader.h"
#include "engine/platform/settings.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "game/flow/preferences.h"
#include "tests/support/offline_settings.h"
#include "tests/support/test_window.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

struct Difference {
  int pixels = 0;   // pixels where any channel differs
  int largest = 0;  // the largest difference of one channel, 0..255
};

Difference compare(const engine::Image& a, const engine::Image& b) {
  Difference d;
  for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
    int pixel = 0;
    for (std::size_t c = 0; c < 3; ++c) pixel = std::max(pixel, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
    if (pixel > 0) ++d.pixels;
    d.largest = std::max(d.largest, pixel);
  }
  return d;
}

TEST(ContextLoss, TheLevelLooksTheSameAfterEveryGpuResourceIsBuiltAgain) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  app::registerAllTypes(engine::registry());
  auto store = engine::KeyValueStore::inMemory();
  engine::KeyValueStore* previous = engine::KeyValueStore::setCurrent(store.get());
  store->setInt("level", 4);
  store->setInt("levelUnlock", 4);
  game::Preferences::discardInstance();

  for (const bool lost : {true, false}) {
    SCOPED_TRACE(lost ? "the driver lost the context" : "the renderer let go of it in order");
    testing_support::TestWorld w;
    engine::Settings settings;
    testing_support::goOffline(settings);
    w.world.provide(settings);
    ads::clients::AdClientHub::ensure(w.world, {});
    const char* root = std::getenv("RC_SOURCE_DIR");
    ASSERT_FALSE(engine::installSceneFiles(w.world, std::string(root ? root : ".") + "/scenes"));
    engine::RenderOptions opt = testing_support::testWindow(320, 180);
    opt.shadowMapSize = 1024;
    opt.keepFrames = true;
    auto& renderer = w.world.addSystem<engine::RenderSystem>(w.world, opt);
    if (!renderer.ok()) GTEST_SKIP() << "no GL context here";
    w.world.addSystem<engine::ui::UiSystem>(w.world);
    ASSERT_TRUE(w.world.loadSceneNow("GamePlay"));
    w.step(3);
    auto* close = w.world.find("/Canvas/panelMission/btnCloseBriefing");
    ASSERT_NE(close, nullptr);
    close->getComponent<engine::ui::Button>()->click();
    w.step(30);  // the crane truck, the HUD with its task line and countdown

    // The world stands still from here: each picture draws the same moment.
    w.world.setTimeScale(0.0f);
    renderer.drawNow(w.world);
    engine::Image before, after;
    ASSERT_TRUE(renderer.readFrame(before));

    // Uploaded, the level's pictures were let go: the rebuild decodes them again.
    EXPECT_FALSE(engine::loadTextureAsset("ui/panel.png")->pixelsHeld());

    if (lost) renderer.dropContextForTest();
    ASSERT_TRUE(renderer.rebuildContext(lost));
    renderer.drawNow(w.world);
    ASSERT_TRUE(renderer.readFrame(after));

    EXPECT_EQ(renderer.contextRebuilds(), 1);
    EXPECT_TRUE(w.log.contains("renderer: context made again, every GPU resource rebuilt"));
    const Difference d = compare(before, after);
    EXPECT_EQ(d.pixels, 0) << "largest channel difference " << d.largest;
    // Two black frames would be equal too: the level is there.
    int lit = 0;
    for (std::size_t i = 0; i + 3 < before.rgba.size(); i += 4) lit += before.rgba[i] + before.rgba[i + 1] + before.rgba[i + 2] > 60;
    EXPECT_GT(lit, before.width * before.height / 2);
  }
  game::Preferences::discardInstance();
  engine::KeyValueStore::setCurrent(previous);
}

}  // namespace
