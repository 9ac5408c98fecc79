// The graphics settings: the quality preset fills in what is left at auto, a setting given
// wins over the preset.
#include "engine/platform/settings.h"
#include "engine/render/render_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RenderSettings, PresetFillsWhatIsAutoAndGivenValuesWin) {
  // The overrides are applied in order, and the three numbers are what must end up in
  // RenderOptions.
  struct Case {
    std::vector<std::string> set;
    int msaa;
    int shadowMapSize;
    float scale;
  };
  // The fourth row shows a mix: msaa=2 replaces the preset's 4 while the shadow map keeps the
  // preset's 2048. In the last row "auto" and a scale of 0 both count as not given, so the default
  // preset's values return.
  const Case cases[] = {
      {{}, 0, 1024, 1.0f},  // the default preset
      {{"render.quality=low"}, 0, 512, 0.75f},
      {{"render.quality=high"}, 4, 2048, 1.0f},
      {{"render.quality=high", "render.msaa=2"}, 2, 2048, 1.0f},
      {{"render.quality=low", "render.shadow_map_size=4096", "render.scale=0.5"}, 0, 4096, 0.5f},
      {{"render.msaa=auto", "render.scale=0"}, 0, 1024, 1.0f},
  };
  for (const Case& c : cases) {
    // Fresh settings for each case, so no override leaks into the next.
    engine::Settings settings;
    std::string error;
    for (const std::string& s : c.set) ASSERT_TRUE(settings.applyOverride(s, error)) << error;
    engine::RenderOptions options;
    engine::applyRenderSettings(settings, options);
    const std::string what = c.set.empty() ? "defaults" : c.set.front();
    EXPECT_EQ(options.msaa, c.msaa) << what;
    EXPECT_EQ(options.shadowMapSize, c.shadowMapSize) << what;
    EXPECT_FLOAT_EQ(options.renderScale, c.scale) << what;
  }
}

TEST(RenderSettings, OutOfRangeValuesAreRefusedByTheTable) {
  engine::Settings settings;
  std::string error;
  for (const char* bad : {"render.quality=ultra", "render.msaa=8", "render.shadow_map_size=300", "render.scale=2"}) {
    // A bad value is refused outright, not clamped to the nearest allowed one.
    EXPECT_FALSE(settings.applyOverride(bad, error)) << bad;
  }
}

}  // namespace
