// The app going to the background and coming back, through the events SDL delivers: play
// pauses, sound holds, the store commits, and not one GL call is made until the app is in front
// again; a low-memory warning while away draws nothing either.
#include "app/app_lifecycle.h"

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/input/devices/sdl_input_pump.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/store/key_value_store.h"
#include "tests/support/gl_call_counter.h"
#include "tests/support/test_window.h"
#include "tests/support/test_world.h"

#include <SDL2/SDL_events.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

// Keeps each pause notice in order, so a repeated or missing one shows up as well as a wrong
// value.
struct PauseListener final : engine::Behaviour {
  std::vector<bool> heard;
  void onApplicationPause(bool paused) override { heard.push_back(paused); }
};

void push(Uint32 type) {
  // SDL_PushEvent returns 1 only when the event was queued; 0 means it was filtered out. A failed
  // ASSERT here leaves this helper, not the test that called it.
  SDL_Event e{};
  e.type = type;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

class AppLifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The final 0 keeps a video driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The process id keeps test processes running side by side off each other's file.
    storeFile = std::filesystem::temp_directory_path() / ("rc-lifecycle-" + std::to_string(getpid()) + ".sqlite");
    store = engine::KeyValueStore::open(storeFile);
    previous = engine::KeyValueStore::setCurrent(store.get());
  }
  void TearDown() override {
    // The previous store is made current again before this one is destroyed, so the current
    // pointer is not left dangling.
    engine::KeyValueStore::setCurrent(previous);
    store.reset();
    // SQLite may leave write-ahead log and shared-memory files beside the database; removing one
    // that is not there does no harm.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(storeFile.string() + suffix);
  }

  std::filesystem::path storeFile;
  std::unique_ptr<engine::KeyValueStore> store;
  engine::KeyValueStore* previous = nullptr;
};

TEST_F(AppLifecycleTest, AwayPausesKeepsProgressAndDrawsNothingUntilBack) {
  testing_support::TestWorld w;
  engine::RenderOptions opt = testing_support::testWindow(160, 90);
  auto& renderer = w.world.addSystem<engine::RenderSystem>(w.world, opt);
  if (!renderer.ok()) GTEST_SKIP() << "no GL context here";
  auto& pump = w.world.addSystem<engine::SdlInputPump>(w.world.input());
  auto& audio = w.world.addSystem<engine::AudioSystem>(engine::AudioOutput::None);
  w.world.addSystem<app::AppLifecycle>(w.world).listenTo(pump);
  w.world.createObject("Camera").addComponent<engine::Camera>();
  auto* listener = w.world.createObject("Listener").addComponent<PauseListener>();
  w.step(2);

  testing_support::GlCallCounter gl;
  w.step();
  // Guards the later equality check, which would also pass if the counter saw no calls at all.
  ASSERT_GT(gl.calls(), 0u) << "the counter sees a frame being drawn";

  // Leaves a write pending, so that going to the background has something to commit.
  store->setInt("levelStars3", 2);
  ASSERT_TRUE(store->hasPendingWrites());
  push(SDL_WINDOWEVENT);  // something unrelated first
  push(SDL_APP_WILLENTERBACKGROUND);
  push(SDL_APP_DIDENTERBACKGROUND);
  w.step();  // the pump drains the queue at the frame's end
  // Taken after the step that handles the events, so whatever that frame still drew is part of the
  // baseline.
  const std::uint64_t atBackground = gl.calls();

  EXPECT_EQ(listener->heard, (std::vector<bool>{true}));
  EXPECT_TRUE(audio.silenced());
  EXPECT_TRUE(renderer.suspended());
  EXPECT_FALSE(store->hasPendingWrites());
  // A second handle on the file reads what was committed rather than values held in memory by the
  // first.
  EXPECT_EQ(engine::KeyValueStore::open(storeFile)->getInt("levelStars3"), 2) << "on disk";

  w.step(20);
  push(SDL_APP_LOWMEMORY);
  w.step(5);
  push(SDL_APP_WILLENTERFOREGROUND);  // not in front yet
  w.step(5);
  // Covers 30 frames away, including the memory warning and the first foreground event, which
  // alone must not resume anything.
  EXPECT_EQ(gl.calls(), atBackground) << "no GL call while away";
  EXPECT_EQ(listener->heard, (std::vector<bool>{true}));

  push(SDL_APP_DIDENTERFOREGROUND);
  w.step();
  EXPECT_EQ(listener->heard, (std::vector<bool>{true, false}));
  EXPECT_FALSE(audio.silenced());
  EXPECT_FALSE(renderer.suspended());
  // The events are drained at the end of a frame, so the step above only lifts the suspension and
  // this one is the first sure to draw.
  w.step();
  EXPECT_GT(gl.calls(), atBackground) << "drawing again";
  EXPECT_EQ(renderer.contextRebuilds(), 0) << "the context was kept, nothing to build again";
}

}  // namespace
