#include "engine/render/render_settings.h"

#include "engine/platform/settings.h"

#include <sched.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>

namespace engine {

std::optional<RenderQuality> renderQualityPreset(std::string_view name) {
  // On llvmpipe at 1280x720 multisampling and the shadow map's size cost the most (see
  // render_bench), so the cheaper presets give those up first; low also draws fewer pixels.
  // "software" draws the 3D view at half the window's size each way: a quarter of the pixels
  // to shade, the rest of the frame (vertices, the shadow map, the UI) left as it is.
  // One shadow lookup instead of four: the edge softens over two texels instead of three. One
  // mip level per texture lookup instead of two: texture lookups are a fifth of a 3D pixel's
  // cost there and most of the UI's, and half of it is the second level.
  if (name == "software") return RenderQuality{0, 512, 0.5f, 1, false};
  if (name == "low") return RenderQuality{0, 512, 0.75f};
  if (name == "medium") return RenderQuality{0, 1024, 1.0f};
  if (name == "high") return RenderQuality{4, 2048, 1.0f};
  return std::nullopt;
}

bool isSoftwareRenderer(std::string_view glRenderer) {
  std::string name(glRenderer);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
         name.find("swrast") != std::string::npos || name.find("swiftshader") != std::string::npos;
}

std::string_view autoRenderQuality(std::string_view glRenderer, int threads) {
  if (!isSoftwareRenderer(glRenderer)) return "high";
  // Measured with render_bench on llvmpipe at 1280x720: medium needs 70-95 ms of CPU a level
  // frame, software 35-45 ms; pinned to two cores medium gives 12-25 fps, software over 30.
  return threads <= 4 ? "software" : "medium";
}

int shadingThreads() {
  int threads = 1;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) threads = std::max(1, CPU_COUNT(&set));
  if (const char* env = std::getenv("LP_NUM_THREADS")) {
    int limit = 0;
    const std::string_view text(env);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), limit);
    if (ec == std::errc() && end == text.data() + text.size() && limit >= 0) threads = std::min(threads, std::max(1, limit));
  }
  return threads;
}

namespace {

/// A Choice value that is a number, or nullopt for "auto".
std::optional<int> chosenNumber(const std::string& text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

void applyRenderSettings(const Settings& settings, RenderOptions& options) {
  // The table's limits keep the quality name to the known presets and "auto".
  const std::string quality = settings.getString("render.quality");
  const std::optional<int> msaa = chosenNumber(settings.getString("render.msaa"));
  const std::optional<int> shadowMap = chosenNumber(settings.getString("render.shadow_map_size"));
  const double scaleSetting = settings.getFloat("render.scale");
  const std::optional<float> scale = scaleSetting > 0.0 ? std::optional<float>(static_cast<float>(scaleSetting)) : std::nullopt;
  auto apply = [msaa, shadowMap, scale](RenderOptions& o, std::string_view presetName) {
    const RenderQuality preset = renderQualityPreset(presetName).value_or(RenderQuality{});
    o.quality = std::string(presetName);
    o.msaa = msaa.value_or(preset.msaa);
    o.shadowMapSize = shadowMap.value_or(preset.shadowMapSize);
    o.renderScale = scale.value_or(preset.scale);
    o.shadowTaps = preset.shadowTaps;
    o.blendMips = preset.blendMips;
  };
  if (quality != "auto") {
    apply(options, quality);
    options.chooseQuality = nullptr;
    return;
  }
  // Until the context says which renderer this is: the default preset's figures.
  apply(options, "medium");
  options.quality = "auto";
  options.chooseQuality = [apply](RenderOptions& o, std::string_view glRenderer, int threads) {
    apply(o, autoRenderQuality(glRenderer, threads));
  };
}

}  // namespace engine
