// The graphics settings: the quality preset fills in what is left at auto, a setting given
// wins over the preset.
#include "engine/platform/settings.h"
#include "engine/render/render_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

/// The renderer's options from the settings with these --set entries applied.
::testing::AssertionResult renderOptionsFor(const std::vector<std::string>& set, engine::RenderOptions& options) {
  // A fresh Settings for each call, so an entry given in one table row cannot leak into the next.
  engine::Settings settings;
  std::string error;
  for (const std::string& s : set) {
    // The first refused entry ends the call with its message and leaves options untouched, so
    // callers assert on the result before they read any option.
    if (!settings.applyOverride(s, error)) return ::testing::AssertionFailure() << error;
  }
  // Runs once, after all the entries are in, so the preset and the values that override it are
  // resolved together.
  engine::applyRenderSettings(settings, options);
  return ::testing::AssertionSuccess();
}

TEST(RenderSettings, PresetFillsWhatIsAutoAndGivenValuesWin) {
  struct Case {
    std::vector<std::string> set;
    int msaa;
    int shadowMapSize;
    float scale;
  };
  // Row five shows the mix: low alone gives 512 and 0.75, the two given values replace both, and
  // msaa stays at the preset's 0. In the last row "auto" and a scale of 0 both count as not given,
  // so the result equals the default row.
  const Case cases[] = {
      {{}, 0, 1024, 1.0f},  // the default preset
      {{"render.quality=low"}, 0, 512, 0.75f},
      {{"render.quality=high"}, 4, 2048, 1.0f},
      {{"render.quality=high", "render.msaa=2"}, 2, 2048, 1.0f},
      {{"render.quality=low", "render.shadow_map_size=4096", "render.scale=0.5"}, 0, 4096, 0.5f},
      {{"render.msaa=auto", "render.scale=0"}, 0, 1024, 1.0f},
  };
  for (const Case& c : cases) {
    engine::RenderOptions options;
    ASSERT_TRUE(renderOptionsFor(c.set, options));
    const std::string what = c.set.empty() ? "defaults" : c.set.front();
    EXPECT_EQ(options.msaa, c.msaa) << what;
    EXPECT_EQ(options.shadowMapSize, c.shadowMapSize) << what;
    EXPECT_FLOAT_EQ(options.renderScale, c.scale) << what;
  }
}

TEST(RenderSettings, AutoPicksAPresetFromTheRendererAndItsThreads) {
  struct Case {
    const char* renderer;
    int threads;
    const char* preset;
  };
  // The same llvmpipe name gives software on 2 and 4 threads but medium on 15, so the thread count
  // decides there. The Mali row gets high on only 2 threads.
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", 2, "software"},
      {"llvmpipe (LLVM 15.0.6, 256 bits)", 4, "software"},
      {"llvmpipe (LLVM 15.0.6, 256 bits)", 15, "medium"},
      {"softpipe", 1, "software"},
      {"Mali-G78 MC20", 2, "high"},
      {"AMD Radeon RX 6600 (radeonsi, navi23)", 16, "high"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::autoRenderQuality(c.renderer, c.threads), c.preset) << c.renderer << " on " << c.threads;
  }
}

// With the quality left at auto, the choice is put off: applyRenderSettings leaves a chooseQuality
// callback in the options, to be called once the renderer's name and thread count are known. A
// named quality leaves the callback null.
TEST(RenderSettings, AutoIsDecidedByTheRendererAndGivenValuesStillWin) {
  struct Case {
    std::vector<std::string> set;
    bool chosenLater;
    const char* quality;  // after choosing for llvmpipe on two threads
    int msaa;
    int shadowMapSize;
    float scale;
  };
  // In the second row the given scale 0.75 and msaa 2 survive the late choice, while the shadow
  // map size still drops to the software preset's 512.
  const Case cases[] = {
      {{}, true, "software", 0, 512, 0.5f},
      {{"render.scale=0.75", "render.msaa=2"}, true, "software", 2, 512, 0.75f},
      {{"render.quality=medium"}, false, "medium", 0, 1024, 1.0f},
  };
  for (const Case& c : cases) {
    engine::RenderOptions options;
    ASSERT_TRUE(renderOptionsFor(c.set, options));
    const std::string what = c.set.empty() ? "defaults" : c.set.front();
    ASSERT_EQ(options.chooseQuality != nullptr, c.chosenLater) << what;
    // The test plays the renderer's part here, so no GL context is needed. The callback writes its
    // choice back into the same options object that holds it.
    if (options.chooseQuality) options.chooseQuality(options, "llvmpipe (LLVM 15.0.6, 256 bits)", 2);
    EXPECT_EQ(options.quality, c.quality) << what;
    EXPECT_EQ(options.msaa, c.msaa) << what;
    EXPECT_EQ(options.shadowMapSize, c.shadowMapSize) << what;
    EXPECT_FLOAT_EQ(options.renderScale, c.scale) << what;
    // The std::string makes this compare text; two bare const char pointers would compare
    // addresses.
    EXPECT_EQ(options.shadowTaps, c.quality == std::string("software") ? 1 : 4) << what;
    EXPECT_EQ(options.blendMips, c.quality != std::string("software")) << what;
  }
}

TEST(RenderSettings, ShadingThreadsHeedTheSoftwareRenderersOwnLimit) {
  const char* before = std::getenv("LP_NUM_THREADS");
  // Copied at once, because the setenv calls below may invalidate the pointer getenv returned.
  const std::string saved = before ? before : "";
  setenv("LP_NUM_THREADS", "2", 1);
  const int limited = engine::shadingThreads();
  setenv("LP_NUM_THREADS", "not a number", 1);
  const int unlimited = engine::shadingThreads();
  // The environment is shared by the whole process, so it is put back before the checks. A
  // variable that was unset is removed again, not left empty.
  if (before) setenv("LP_NUM_THREADS", saved.c_str(), 1);
  else unsetenv("LP_NUM_THREADS");
  EXPECT_GE(limited, 1);
  // A range instead of exactly 2, so a result of 1 passes as well.
  EXPECT_LE(limited, 2);
  EXPECT_GE(unlimited, limited);
}

TEST(RenderSettings, OutOfRangeValuesAreRefusedByTheTable) {
  engine::Settings settings;
  std::string error;
  for (const char* bad : {"render.quality=ultra", "render.msaa=8", "render.shadow_map_size=300", "render.scale=2"}) {
    EXPECT_FALSE(settings.applyOverride(bad, error)) << bad;
  }
}

}  // namespace
