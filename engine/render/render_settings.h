#pragma once
// Graphics settings: how much the renderer spends on a frame.
//
// `render.quality` picks a preset (software, low, medium, high, or auto); `render.msaa`,
// `render.shadow_map_size` and `render.scale` each follow the preset while they are "auto"
// (scale: 0) and win when set. "auto" (the default) is decided once the GL context is up, from
// the renderer and the threads it can shade on: a GPU gets high; Mesa's software renderer gets
// medium on many cores and "software", a preset made for it, on four threads or fewer, where
// shading pixels is nearly all of a frame and two cores must still give 30 frames a second.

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
  int shadowTaps = 4;        ///< filtered shadow lookups per pixel (the preset's own: no setting)
  bool blendMips = true;     ///< minified textures blend two mip levels (the preset's own: no setting)
};

/// The preset of a `render.quality` value; nullopt for an unknown name (and for "auto").
std::optional<RenderQuality> renderQualityPreset(std::string_view name);

/// Whether GL_RENDERER's text names a renderer that draws on the CPU (Mesa's llvmpipe, ...).
bool isSoftwareRenderer(std::string_view glRenderer);

/// The preset "auto" stands for on a renderer (GL_RENDERER's text) that shades on `threads`.
std::string_view autoRenderQuality(std::string_view glRenderer, int threads);

/// Threads a software renderer shades on in this process: the processors it may run on, or
/// fewer where LP_NUM_THREADS says so.
int shadingThreads();

/// Writes the graphics settings into the options the renderer is made with.
void applyRenderSettings(const Settings& settings, RenderOptions& options);

}  // namespace engine
