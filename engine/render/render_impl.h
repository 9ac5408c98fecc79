#pragma once
// Internals of RenderSystem shared by its source files (window, scene pass, UI pass).

#include "engine/render/camera.h"
#include "engine/render/draw_order.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/gl_resources.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/render_system.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

/// The surface's pixels as a straight-RGBA texture (any SDL pixel format); nullptr when SDL
/// cannot convert it (logged). The surface stays the caller's.
std::shared_ptr<Texture> textureFromSurface(SDL_Surface* surface, std::string name);

/// What one frame draws, gathered in one walk over the active objects.
struct SceneCollection {
  std::vector<Camera*> cameras;
  std::vector<DrawItem> items;  ///< enabled mesh renderers with a mesh to draw
  std::vector<ParticleEmitter*> emitters;
  Light* sun = nullptr;
  RenderEnvironment* environment = nullptr;
};

struct SceneUniforms {
  Vec3 toSun{0.0f, 1.0f, 0.0f};
  Vec3 sunColor{1.0f};
  bool shadows = true;
  float shadowStrength = 0.75f;
  float shadowDistance = 80.0f;
  RenderEnvironment env;  ///< a detached copy of the scene's (or the defaults): values only
};

/// Caches rendered text lines as textures, keyed by everything that changes their pixels. Once
/// uploaded a line's pixels are let go; its texture renders them again if asked (a new context).
class TextCache {
 public:
  struct Entry {
    std::shared_ptr<Texture> texture;  ///< its size is the text's size in pixels
    std::uint64_t lastUsed = 0;
  };
  TextCache() : self_(std::make_shared<TextCache*>(this)) {}
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;
  ~TextCache();
  /// The text rendered white (tinted when drawn); nullptr for empty text or a font error.
  const Entry* get(const UiText& t, std::uint64_t frame);
  void trim(std::uint64_t frame);
  /// Drops every line not drawn in `frame` (memory is short).
  void dropUnused(std::uint64_t frame);
  void shutdown();

  /// Everything a line's pixels depend on.
  struct Line {
    std::string font;
    int size = 0;
    bool bold = false;
    int column = 0;     ///< 0 left, 1 centre, 2 right
    int wrapWidth = 0;  ///< 0: one line as wide as it is
    std::string text;
  };

 private:
  TTF_Font* font(const std::string& path, int size, bool bold);
  /// The line rendered white on clear, as straight RGBA; nullptr on a font error.
  std::shared_ptr<Texture> render(const Line& line);
  std::shared_ptr<TextCache*> self_;  ///< what a line's pixel source finds the cache through
  std::map<std::tuple<std::string, int, bool>, TTF_Font*> fonts_;
  std::unordered_map<std::string, Entry> entries_;
  bool ttfReady_ = false;
  bool ttfFailed_ = false;
};

struct RenderSystem::Impl {
  World* world = nullptr;
  RenderOptions options;
  SDL_Window* window = nullptr;
  SDL_Rect windowedPlace{0, 0, 0, 0};  // where the window was before F11 took it fullscreen
  SDL_GLContext context = nullptr;
  bool ok = false;
  bool gles = false;
  std::string error;
  std::string apiText;
  gl::ContextToken token;
  int drawW = 0;
  int drawH = 0;

  // water, litUnshadowed, litPlain and litPlainUnshadowed: lit's sources with WATER,
  // NO_SUN_SHADOW, NO_TEXTURE or both of the last defined
  // uiPlain: ui's sources with NO_TEXTURE defined, for quads without a texture
  gl::Program lit, water, litUnshadowed, litPlain, litPlainUnshadowed, shadow, sky, particle, ui, uiPlain;
  GLuint instanceVbo = 0;
  GLuint emptyVao = 0;
  GLuint particleVao = 0, particleVbo = 0, particleIbo = 0;
  std::size_t particleQuadCapacity = 0;
  GLuint uiVao = 0, uiVbo = 0;
  /// One of the sun's two depth maps (see prepareShadows).
  struct ShadowMap {
    GLuint fbo = 0, tex = 0;
    Mat4 lightViewProj{1.0f};
    const Camera* camera = nullptr;  ///< drawn for; only compared, never followed
    Vec3 centre{0.0f};               ///< of the map's square in the world
    std::uint64_t frame = 0;         ///< the value of renderCalls it was drawn in
    GLsync drawn = nullptr;          ///< signalled once the driver has drawn it
  };
  std::array<ShadowMap, 2> shadowMaps;
  std::uint64_t renderCalls = 0;  ///< frames rendered or skipped: a map from before a skip is stale
  // The 3D pass's own target (see scaledScene): depth and colour, multisampled (sceneColor,
  // resolved into sceneColorTex) or not (sceneColorTex itself), stretched to the window.
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0, resolveFbo = 0;
  int sceneW = 0;
  int sceneH = 0;
  std::shared_ptr<Texture> white;
  std::shared_ptr<Texture> particleDefault;

  /// Frames presented but perhaps not drawn yet, oldest first (see limitFramesInFlight).
  std::deque<GLsync> frameFences;
  static constexpr std::size_t kFramesInFlight = 1;
  bool firstFrameShown = false;
  void limitFramesInFlight();

  FrameStats stats;
  UiDrawList uiList;
  TextCache text;
  std::vector<std::pair<double, std::string>> screenshots;
  std::vector<std::string> written;
  bool keepFrames = false;
  bool drawOnlyForScreenshots = false;
  bool skippedFrame = false;  ///< this frame is not drawn (no screenshot due)
  bool screenshotDue(double now) const;
  Image lastFrame;
  std::uint64_t frameNumber = 0;
  double time = 0.0;

  bool init();
  /// Everything made in a context, after it: programs, buffers, shadow maps.
  bool createGpuResources();
  /// Lets go of every GL object the renderer made; deletes them only while `contextAlive`.
  void releaseGpuResources(bool contextAlive);
  /// The context attributes of the kind chosen at start (GLES or desktop, window samples).
  void setContextAttributes(bool es, int samples) const;
  /// See RenderSystem::rebuildContext.
  bool rebuildContext(bool lost);
  /// Makes the context current and gives it a new token (copies of other contexts are redone).
  void adoptContext();
  int windowSamples = 0;
  bool suspended = false;
  int contextRebuilds = 0;
  /// Shader sources as read the first time: a rebuilt context compiles the same text.
  std::map<std::string, std::string> shaderSources;
  const std::string& shaderSource(const std::string& file);
  bool startVideo();       ///< SDL video, offscreen when there is no display
  bool createContext();    ///< window and GL 3.3 core or ES 3.0 context, multisampled if asked
  void createBuffers();    ///< the shared vertex buffers and arrays of the passes
  void createShadowMaps();  ///< the sun's depth textures and their framebuffers (none if refused)
  void shutdown();
  /// Builds the UI's program; the scene's programs wait for the first frame that draws with
  /// them (see ready()), so a menu start compiles only what its first frame shows.
  bool buildPrograms();
  /// Builds one of the scene's programs the first time a frame needs it; false (logged once)
  /// when it cannot be built, and what it draws is left out.
  bool ready(gl::Program& program, const char* name, const char* defines = "");
  std::map<const gl::Program*, bool> programsBuilt;  // tried so far: whether it built
  gl::ProgramCache programCache;  ///< set up with the first context (off where GL cannot load binaries)
  void updateDrawableSize();
  /// The 3D pass draws into a target of its own: scaled, or multisampled where the window has
  /// no samples (a preset chosen after the window was made).
  bool scaledScene() const { return options.renderScale < 1.0f || sceneSamplesOwn; }
  bool sceneSamplesOwn = false;
  /// The framebuffer the 3D pass draws into and its size.
  GLuint sceneTarget() const { return scaledScene() ? sceneFbo : frameTarget(); }
  int targetW() const { return scaledScene() ? sceneW : drawW; }
  /// Far meshes take over nearer in a view drawn at a fraction of the window's size.
  float farScale() const { return std::clamp(options.renderScale, 0.25f, 1.0f); }
  int targetH() const { return scaledScene() ? sceneH : drawH; }
  /// (Re)makes the scaled scene target for the current drawable size.
  void ensureSceneTarget();
  void releaseSceneTarget();
  /// Clears the window (and the scaled scene's target) the first time in a frame. It waits
  /// until the first camera's shadow map is drawn: on a software renderer each switch of
  /// framebuffer ends a pass over the whole target, and a clear drawn before the shadow map
  /// would be a pass of its own.
  void clearTargetsOnce();
  bool targetsCleared = false;
  /// Stretches the scaled scene onto the window (or the frame's own picture).
  void presentSceneTarget();
  /// The scene target's colour, single-sampled: drawn into, or resolved into from samples.
  /// Copied at the same size it is drawn as a quad, which the driver's threads do in turn; a
  /// blit of equal size makes a software renderer wait for the picture and copy it itself.
  GLuint sceneColorTex = 0;
  /// Draws a window-sized texture texel for pixel into the bound framebuffer.
  void drawWindowTexture(GLuint texture);

  // --- frames shown late ------------------------------------------------------------------
  // A software renderer's swap into a window waits until the driver has drawn everything it
  // was given, then copies the picture out: swapped here, the next frame could not start until
  // this one is drawn, where offscreen (and on a GPU) it is prepared while the driver still
  // draws the last one. So there each frame is drawn into a picture of its own, and once the
  // driver has drawn it (at the end of the next frame, see limitFramesInFlight) a
  // FramePresenter puts it on the window and swaps on a thread of its own. Four pictures, in
  // turn: the driver draws the presenter's copy of frame N-1 after all of frame N (one queue
  // for every context), and the X server's copy follows, so that picture is free again only
  // around the start of frame N+2; with three, frame N+2 would wait for it. The renderer's context is then current on a hidden window of its own, never on the
  // one shown. Frames are seen a frame later; the first one is shown at once, before any of
  // this is set up. A context made again shows its frames itself.
  bool wantPresentLate = false;  ///< from the second frame on
  bool presentLate = false;
  std::unique_ptr<FramePresenter> presenter;
  Image lastShown;  ///< with keepFrames: what was last swapped onto the window here
  SDL_Window* contextWindow = nullptr;  ///< where the renderer's context is current while presenting late
  SDL_Window* glWindow() const { return contextWindow ? contextWindow : window; }
  static constexpr std::size_t kPictures = 4;
  std::array<GLuint, kPictures> frameFbo{}, frameTex{};
  GLuint frameDepth = 0;  ///< the 3D pass's depth when it draws straight into the picture
  int frameW = 0, frameH = 0;
  std::size_t frameIndex = 0;    ///< the picture this frame draws into
  bool framePending = false;     ///< the picture before holds a frame not handed over yet
  /// The framebuffer a frame's window-sized picture is drawn into: the window's, or its own.
  GLuint frameTarget() const { return presentLate ? frameFbo[frameIndex] : 0; }
  /// Sets up presenting late (see above); false leaves frames shown at once.
  bool startPresenting();
  void stopPresenting();
  void ensureFrameTargets();
  void releaseFrameTargets();
  SceneCollection collect(World& w) const;
  SceneUniforms sceneUniforms(const SceneCollection& s) const;
  void drawCamera(Camera& cam, const SceneCollection& s, const SceneUniforms& u);
  void drawSky(const SceneUniforms& u, const Mat4& viewProj, const Vec3& camPos);
  /// Items [from, to): opaque surfaces batched, see-through ones (from blendStart) one by one;
  /// an item's receiveShadows says whether the shadow map reaches it in this view.
  void drawSurfaces(const std::vector<DrawItem>& items, std::size_t from, std::size_t to, std::size_t blendStart,
                    const SceneUniforms& u, const Mat4& viewProj, const ShadowMap& sun, const Vec3& camPos);
  /// Draws this frame's shadow map and gives the one the camera's pass samples.
  const ShadowMap& prepareShadows(const Camera& cam, const Mat4& viewProj, const SceneCollection& s, const SceneUniforms& u);
  void drawShadowMap(const Camera& cam, const Mat4& viewProj, const SceneCollection& s, const SceneUniforms& u,
                     ShadowMap& into);
  void drawParticles(const SceneCollection& s, const Mat4& viewProj, const Camera& cam, const SceneUniforms& u);
  /// One instanced draw of `count` copies of the mesh whose matrices start at `first` in the
  /// instance buffer; counted in the frame's stats.
  void drawInstances(Mesh& mesh, std::size_t first, std::size_t count);
  void drawUi();
  void capture(Image& out) const;
};

}  // namespace engine
