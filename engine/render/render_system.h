#pragma once
// The renderer: a window with a GL context and the System that draws the world each frame.
//
//   auto& renderer = world.addSystem<engine::RenderSystem>(world, engine::RenderOptions{});
//   if (!renderer.ok()) { ... run without a picture ... }
//   renderer.requestScreenshot(2.0, "shot.png");
//
// In System::render it draws every active, enabled Camera (lower depth first): sky, shadow map
// of the sun, opaque surfaces batched by mesh and material into instanced draws, water and
// other see-through surfaces back to front, then particles. In System::endFrame it draws the
// UiDrawList (filled by the UI after OnGUI), writes due screenshots and presents the frame.
//
// Without a display, set SDL_VIDEODRIVER=offscreen (Mesa EGL) or run under Xvfb.

#include "engine/core/image.h"
#include "engine/core/world.h"
#include "engine/render/ui_draw_list.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class GraphicsApi { Auto, Desktop, Gles };

struct RenderOptions {
  std::string title = "Rebuild City";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool resizable = true;
  bool highDpi = true;
  bool vsync = true;
  bool hidden = false;           ///< no visible window (benchmarks, tests)
  std::string iconFile;          ///< PNG shown as the window's icon; empty: none
  /// Folder where linked shader programs are kept between runs and loaded instead of compiled
  /// (engine/render/program_cache.h); empty: every program is compiled.
  std::string programCacheDir;
  /// Try SDL's offscreen driver (Mesa EGL, no display needed) before the desktop's, unless
  /// SDL_VIDEODRIVER says otherwise. Without it the offscreen driver is still tried when no
  /// display can be opened.
  bool preferOffscreen = false;
  int msaa = 4;                  ///< samples (0, 2 or 4); falls back to none when unavailable
  int shadowMapSize = 2048;      ///< texels along a side of the sun's shadow map
  /// Resolution of the 3D pass relative to the drawable (0.25..1); below 1 the scene is drawn
  /// into a smaller image and stretched to the window, while the UI is drawn at full size.
  float renderScale = 1.0f;
  /// Filtered lookups of the shadow map per pixel: 4 soften an edge over 3x3 texels, 1 over 2x2.
  int shadowTaps = 4;
  /// Minified textures blend the two nearest mip levels (off: they sample the nearer one, half
  /// the texel reads; the step between levels shows as a faint seam on tiled ground).
  bool blendMips = true;
  /// The quality preset these figures come from ("medium", "software", ...; "auto" until chosen).
  std::string quality;
  /// Set: the three figures above are chosen by it once the context is up, from the renderer's
  /// name (GL_RENDERER) and the threads a software renderer shades on (render.quality auto).
  std::function<void(RenderOptions&, std::string_view glRenderer, int threads)> chooseQuality;
  /// Auto: OpenGL 3.3 core, else OpenGL ES 3.0. RC_GL=es or RC_GL=gl in the environment wins.
  GraphicsApi api = GraphicsApi::Auto;
  /// Keep a copy of every frame for readFrame() (tests); costs a read-back per frame.
  bool keepFrames = false;
  /// Draw only the frames a screenshot is due in (headless runs: the game goes at simulation
  /// speed and the pictures are the same). Ignored with keepFrames.
  bool drawOnlyForScreenshots = false;
  /// Draw objects that share mesh and material with one instanced call (off: one call each,
  /// for comparison in the benchmark).
  bool batching = true;
  /// Show each frame one frame late, from a second context, so that the swap does not hold up
  /// the next frame (see RenderSystem::Impl::presentLate). Unset: where a swap waits for the
  /// frame to be drawn (a software renderer drawing into a window) on more than four shading
  /// threads.
  std::optional<bool> presentLate;
};

struct FrameStats {
  int drawCalls = 0;
  int triangles = 0;
  int renderers = 0;      ///< mesh renderers drawn (after culling), all cameras
  int cameras = 0;
  int particles = 0;
  int uiItems = 0;
  double submitMs = 0.0;  ///< CPU time spent building and issuing the frame (before the swap)
};

/// Writes an RGBA8 image as PNG; false (after logging) when it cannot.
bool writePng(const std::string& path, const Image& image);

class RenderSystem final : public System {
 public:
  RenderSystem(World& world, RenderOptions options = {});
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  /// The window and context exist; false means the frame is not drawn (see error()).
  bool ok() const;
  const std::string& error() const;
  /// "OpenGL 4.5 (Core Profile) Mesa ..." or "OpenGL ES 3.2 Mesa ...", and the renderer name.
  std::string apiDescription() const;
  /// The options in force: the quality preset and figures chosen, sizes clamped to what exists.
  const RenderOptions& options() const;
  bool isGles() const;

  /// Writes what the window shows to path at the first frame whose unscaled time reaches
  /// `unscaledTime` seconds. Any number may be pending.
  void requestScreenshot(double unscaledTime, std::string path);
  std::size_t pendingScreenshots() const;
  /// Screenshots written so far (paths).
  const std::vector<std::string>& writtenScreenshots() const;
  /// Copies the frame drawn last (before it was presented).
  bool readFrame(Image& out) const;
  /// With keepFrames: copies what was last put on the window, which is the frame before the
  /// last one drawn while frames are shown late (the first frame is shown at once).
  bool readShownFrame(Image& out) const;

  const FrameStats& stats() const;
  /// Drawable size in pixels (larger than the window on high-DPI screens). Read afresh at the
  /// start of every frame, so after F11, a resize or a window the system sized otherwise than
  /// asked, the 3D view and the UI of that frame use what the window really has.
  Vec2 drawableSize() const;
  /// Asks for a new window size in points; the system may give another, which the next frame
  /// draws at.
  void setWindowSize(int width, int height);
  void setFullscreen(bool on);
  /// True while the window covers the desktop.
  bool fullscreen() const;
  void setVsync(bool on);
  /// Turns RenderOptions::drawOnlyForScreenshots on or off (the render bench times every frame
  /// of a headless run).
  void setDrawOnlyForScreenshots(bool on);
  UiDrawList& uiDrawList();

  /// While suspended (the app is in the background) the renderer makes no GL call: frames are
  /// neither drawn nor presented, and due screenshots wait for the first frame drawn after.
  /// Resuming checks the context first and builds it again if it was lost.
  void setSuspended(bool on);
  bool suspended() const;
  /// Builds the GL context and every GPU resource again from what the renderer and the assets
  /// keep on the CPU side (mesh data, texture pixels, shader sources, render target sizes, the
  /// UI's text lines). `lost`: the old context is gone already, so nothing of it is deleted (a
  /// context made meanwhile by the platform layer is taken over). False (see error()) when no
  /// context could be made; the renderer then draws nothing.
  bool rebuildContext(bool lost);
  /// Deletes the context without releasing anything in it, as a driver that loses it does
  /// (tests of rebuildContext).
  void dropContextForTest();
  /// How many times the context was built again.
  int contextRebuilds() const;
  /// How many shader programs were loaded from the program folder instead of compiled.
  int programsLoaded() const;
  /// Lets go of what is drawn again on demand: text lines not on screen.
  void releaseCaches();

  void beginFrame(World& world) override;
  void render(World& world) override;
  void endFrame(World& world) override;

  /// Draws and presents one frame outside the world loop (benchmarks): render + endFrame.
  void drawNow(World& world);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
