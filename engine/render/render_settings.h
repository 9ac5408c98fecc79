#pragma once
// Graphics settings: how much the renderer spends on a frame.
//
// `render.quality` picks a preset (low, medium, high); `render.msaa`, `render.shadow_map_size`
// and `render.scale` each follow the preset while they are "auto" (scale: 0) and win when set.
// The default preset ("medium") gives up multisampling and a large shadow map, the costliest
// parts of a frame on a software renderer; phones and desktops with a GPU can afford "high".

#include "engine/render/render_system.h"

#include <optional>
#include <string_view>

namespace engine {

class Settings;

/// What a quality preset sets.
struct RenderQuality {
  int msaa = 0;              ///< samples per pixel: 0, 2 or 4
  int shadowMapSize = 1024;  ///< texels along a side of the shadow map
  float scale = 1.0f;        ///< resolution of the 3D pass relative to the window
};

/// The preset of a `render.quality` value; nullopt for an unknown name.
std::optional<RenderQuality> renderQualityPreset(std::string_view name);

/// Writes the graphics settings into the options the renderer is made with.
void applyRenderSettings(const Settings& settings, RenderOptions& options);

}  // namespace engine
