#include "engine/render/render_settings.h"

#include "engine/platform/settings.h"

#include <charconv>
#include <string>

namespace engine {

std::optional<RenderQuality> renderQualityPreset(std::string_view name) {
  // On llvmpipe at 1280x720 multisampling and the shadow map's size cost the most (see
  // render_bench), so the cheaper presets give those up first; low also draws fewer pixels.
  if (name == "low") return RenderQuality{0, 512, 0.75f};
  if (name == "medium") return RenderQuality{0, 1024, 1.0f};
  if (name == "high") return RenderQuality{4, 2048, 1.0f};
  return std::nullopt;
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
  // The table's limits keep the quality name to the known presets.
  const RenderQuality preset = renderQualityPreset(settings.getString("render.quality")).value_or(RenderQuality{});
  options.msaa = chosenNumber(settings.getString("render.msaa")).value_or(preset.msaa);
  options.shadowMapSize = chosenNumber(settings.getString("render.shadow_map_size")).value_or(preset.shadowMapSize);
  const double scale = settings.getFloat("render.scale");
  options.renderScale = scale > 0.0 ? static_cast<float>(scale) : preset.scale;
}

}  // namespace engine
