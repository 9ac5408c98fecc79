// Window, context, the frame and screenshots. The scene and UI passes live in their own files.
#include "engine/render/render_impl.h"

#include "engine/core/log.h"
#include "engine/render/model.h"
#include "engine/render/render_settings.h"

#include "engine/core/regular_file.h"
#include "engine/image/png_decoder.h"

#include <fstream>
#include <iterator>

#include <png.h>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace engine {
namespace {

// Hands out one number per context made, so a later context in the same process cannot be mistaken
// for an earlier one.
std::atomic<std::uint64_t> gContextIds{1};

// Passed to the program build along with the shader text, so one pair of shader files serves both
// APIs.
const char* kDesktopPreamble = "#version 330 core\n";
// ES fragment shaders have no default precision for floats, and sampler2DShadow has none in any
// stage, so the precisions are spelled out.
const char* kGlesPreamble =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";

// RC_GL overrides the configured API: es or gles forces ES, gl forces desktop, and an unset or
// different value keeps fallback. The comparison is case sensitive, so "ES" changes nothing.
GraphicsApi apiFromEnv(GraphicsApi fallback) {
  const char* env = std::getenv("RC_GL");
  if (!env) return fallback;
  if (std::strcmp(env, "es") == 0 || std::strcmp(env, "gles") == 0) return GraphicsApi::Gles;
  if (std::strcmp(env, "gl") == 0) return GraphicsApi::Desktop;
  return fallback;
}

}  // namespace

// Expects packed RGBA with the top row first: a 2x3 picture must hold exactly 24 bytes. The size
// is checked because libpng is given no buffer length and would read past the end of a short one.
// Failures are logged and return false.
bool writePng(const std::string& path, const Image& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4u) {
    Log::error("screenshot {}: no picture to write", path);
    return false;
  }
  png_image png;
  // libpng's simplified API needs the struct zeroed and its version set before the write call.
  std::memset(&png, 0, sizeof(png));
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  // The zero before the pixels leaves the 8-bit data unconverted; the one after them means rows
  // follow each other without gaps.
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr)) {
    Log::error("screenshot " + path + ": " + png.message);
    return false;
  }
  return true;
}

RenderSystem::RenderSystem(World& world, RenderOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->world = &world;
  impl_->options = std::move(options);
  impl_->keepFrames = impl_->options.keepFrames;
  impl_->drawOnlyForScreenshots = impl_->options.drawOnlyForScreenshots && !impl_->keepFrames;
  impl_->uiList.screenSize = {static_cast<float>(impl_->options.width), static_cast<float>(impl_->options.height)};
  world.provide(impl_->uiList);
  impl_->ok = impl_->init();
  if (!impl_->ok) {
    Log::error("renderer: {}", impl_->error);
    impl_->shutdown();
  } else {
    Impl* impl = impl_.get();
    impl_->uiList.measureText = [impl](const UiText& t) -> Vec2 {
      const TextCache::Entry* e = impl->text.get(t, impl->frameNumber);
      return e ? Vec2(static_cast<float>(e->texture->width()), static_cast<float>(e->texture->height())) : Vec2(0.0f);
    };
  }
}

RenderSystem::~RenderSystem() {
  // The world may have been given another list since, so this one is cleaned up only if it is
  // still the provided one. Clearing measureText drops the pointer into Impl that it holds.
  if (impl_->world && impl_->world->get<UiDrawList>() == &impl_->uiList) {
    impl_->uiList.clear();
    impl_->uiList.measureText = nullptr;
  }
  impl_->shutdown();
}

namespace {

/// The window's icon from a PNG of the game's (a missing or bad one is logged, not fatal).
void setWindowIcon(SDL_Window* window, const std::string& file) {
  // 4u << 20 is 4 MiB, checked before the whole file is read into memory.
  constexpr std::uintmax_t kMaxIconBytes = 4u << 20;
  if (const std::string why = regularFileProblem(file, kMaxIconBytes); !why.empty()) {
    Log::error("window icon: " + file + " " + why);
    return;
  }
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PngResult png = decodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  if (!png.image) {
    Log::error("window icon: " + file + ": " + png.error);
    return;
  }
  // The surface below borrows these pixels instead of copying them, so png has to outlive it.
  Image& img = *png.image;
  // Bytes R, G, B, A in memory are ABGR8888 in SDL's words.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(img.rgba.data(), img.width, img.height, 32, img.width * 4,
                                                         SDL_PIXELFORMAT_ABGR8888);
  if (!icon) return;
  // SDL converts the icon into a copy of its own, so the surface and the pixels can go right
  // after.
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace

bool RenderSystem::Impl::init() {
  if (!startVideo() || !createContext() || !createGpuResources()) return false;
  white = Texture::solid({1.0f, 1.0f, 1.0f, 1.0f});
  particleDefault = builtinTexture("particle");
  updateDrawableSize();
  Log::notice("renderer: {}", apiText);
  return true;
}

// With preferOffscreen the offscreen driver is tried first and SDL's own choice second; otherwise
// the order is reversed. A driver named in SDL_VIDEODRIVER is the one used, with no fallback. If
// video is already up, it is taken as it is.
bool RenderSystem::Impl::startVideo() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    bool up = false;
    if (options.preferOffscreen && !driverChosen) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
      up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
      // Without the reset, the attempt below would be tied to the offscreen driver that has just
      // failed.
      SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    if (!up) up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!up && !driverChosen) {
      // No display: draw offscreen through Mesa's EGL instead.
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
      up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    if (!up) {
      error = std::string("no video: ") + SDL_GetError();
      return false;
    }
  }
  return true;
}

bool RenderSystem::Impl::createContext() {
  // Load the GL driver once per process and keep it: closing a window would otherwise unload it
  // and every new window (a test, a display change) would load and set up Mesa again.
  static const bool driverLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
  if (!driverLoaded) {
    error = std::string("no GL driver: ") + SDL_GetError();
    return false;
  }
  const GraphicsApi api = apiFromEnv(options.api);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;

  // Try desktop GL 3.3 core, then GLES 3.0; each with multisampling first, then without.
  // A scaled scene is multisampled in its own target, so the window needs no samples of its own.
  options.renderScale = std::clamp(options.renderScale, 0.25f, 1.0f);
  // A preset still to be chosen draws multisampled, if at all, into a target of its own.
  const int samplesWanted = scaledScene() || options.chooseQuality ? 0 : options.msaa;
  std::vector<std::pair<bool, int>> attempts;
  for (bool es : {false, true}) {
    if ((api == GraphicsApi::Desktop && es) || (api == GraphicsApi::Gles && !es)) continue;
    if (samplesWanted > 1) attempts.emplace_back(es, samplesWanted);
    attempts.emplace_back(es, 0);
  }
  // A window larger than the screen would show only its middle (without a window manager
  // nothing shrinks it): one shown on a real display asks for at most the screen's free area,
  // and a fullscreen one for the screen's size (which SDL reports from the start, whether or
  // not a window manager makes it so).
  int width = options.width;
  int height = options.height;
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool realDisplay = !options.hidden && driver && std::string_view(driver) != "offscreen";
  SDL_Rect screen{0, 0, 0, 0};
  if (realDisplay && options.fullscreen && SDL_GetDisplayBounds(0, &screen) == 0 && screen.w > 0 && screen.h > 0) {
    width = screen.w;
    height = screen.h;
  } else if (realDisplay && SDL_GetDisplayUsableBounds(0, &screen) == 0 && screen.w > 0 && screen.h > 0 &&
             (width > screen.w || height > screen.h)) {
    width = std::min(width, screen.w);
    height = std::min(height, screen.h);
    Log::info("renderer: the screen has room for {}x{}; the window opens at that size, not {}x{}", screen.w,
              screen.h, options.width, options.height);
  }
  for (const auto& [es, samples] : attempts) {
    setContextAttributes(es, samples);
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              flags);
    if (!window) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      continue;
    }
    context = SDL_GL_CreateContext(window);
    if (context) {
      gles = es;
      windowSamples = samples;
      break;
    }
    error = std::string(es ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 context: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    window = nullptr;
  }
  if (!context) return false;
  if (!options.iconFile.empty()) setWindowIcon(window, options.iconFile);
  adoptContext();
  // Once, with the first context: a context made again keeps the quality chosen here.
  if (options.chooseQuality) {
    const int threads = shadingThreads();
    options.chooseQuality(options, reinterpret_cast<const char*>(glGetString(GL_RENDERER)), threads);
    options.renderScale = std::clamp(options.renderScale, 0.25f, 1.0f);
    sceneSamplesOwn = options.msaa > 1 && options.renderScale >= 1.0f;
    token.blendMips = options.blendMips;  // nothing is uploaded yet
    Log::info("renderer: quality auto: {} ({} shading threads)", options.quality, threads);
  }
  // Offscreen the swap of a software renderer does nothing; into a window, shown or hidden, it
  // waits for the frame and copies it out (see presentLate).
  const bool intoWindow = driver && std::string_view(driver) != "offscreen";
  // Worth it where the game's own share of a frame is large: many shading threads. On four or
  // fewer the driver's drawing is nearly all of it, and the extra copy and thread cost more than
  // the overlap gives (render_bench --windowed on two cores: 1.15x against 1.00x shown at once).
  // Set up once the first frame is shown, which goes to the window at once as a start needs.
  const bool software = isSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  wantPresentLate = options.presentLate.value_or(intoWindow && software && shadingThreads() > 4);
  return true;
}

bool RenderSystem::Impl::startPresenting() {
  // The presenter's context shares the pictures; the renderer's own moves to a hidden window of
  // the same kind, so no window is current in two threads.
  setContextAttributes(gles, windowSamples);
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
  SDL_GLContext shared = SDL_GL_CreateContext(window);  // current from here
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
  if (shared) contextWindow = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!shared || !contextWindow || SDL_GL_MakeCurrent(contextWindow, context) != 0) {
    Log::info("renderer: frames are shown at once ({})", SDL_GetError());
    SDL_GL_MakeCurrent(window, context);
    if (shared) SDL_GL_DeleteContext(shared);
    if (contextWindow) SDL_DestroyWindow(contextWindow);
    contextWindow = nullptr;
    return false;
  }
  presenter = std::make_unique<FramePresenter>(window, shared, gles ? kGlesPreamble : kDesktopPreamble, options.vsync,
                                               &programCache);
  // A multisampled window is drawn into no more: the samples move to the scene's own target.
  if (windowSamples > 1) sceneSamplesOwn = options.msaa > 1 && options.renderScale >= 1.0f;
  return true;
}

void RenderSystem::Impl::stopPresenting() {
  presenter.reset();  // shows what it was given, then lets go of the window
  if (contextWindow) {
    if (context) SDL_GL_MakeCurrent(window, context);
    SDL_DestroyWindow(contextWindow);
    contextWindow = nullptr;
  }
  presentLate = false;
}

void RenderSystem::Impl::setContextAttributes(bool es, int samples) const {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
}

void RenderSystem::Impl::adoptContext() {
  SDL_GL_MakeCurrent(window, context);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  token.id = gContextIds.fetch_add(1);
  token.alive = std::make_shared<bool>(true);
  token.blendMips = options.blendMips;
  apiText = std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + " on " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER));
}

bool RenderSystem::Impl::createGpuResources() {
  if (!buildPrograms()) {
    error = "shaders did not build";
    return false;
  }
  createBuffers();
  createShadowMaps();
  return true;
}

void RenderSystem::Impl::releaseGpuResources(bool contextAlive) {
  if (contextAlive) {
    for (gl::Program* p : {&lit, &water, &litUnshadowed, &litPlain, &litPlainUnshadowed, &shadow, &sky, &particle, &ui, &uiPlain}) {
      p->destroy();
    }
    const GLuint buffers[] = {instanceVbo, particleVbo, particleIbo, uiVbo};
    glDeleteBuffers(4, buffers);
    const GLuint vaos[] = {emptyVao, particleVao, uiVao};
    glDeleteVertexArrays(3, vaos);
    for (ShadowMap& map : shadowMaps) {
      if (map.fbo) glDeleteFramebuffers(1, &map.fbo);
      if (map.tex) glDeleteTextures(1, &map.tex);
      if (map.drawn) glDeleteSync(map.drawn);
    }
    releaseSceneTarget();
    releaseFrameTargets();
    for (GLsync fence : frameFences) {
      if (fence) glDeleteSync(fence);
    }
  } else {
    for (gl::Program* p : {&lit, &water, &litUnshadowed, &litPlain, &litPlainUnshadowed, &shadow, &sky, &particle, &ui, &uiPlain}) {
      p->forget();
    }
  }
  instanceVbo = particleVbo = particleIbo = uiVbo = 0;
  emptyVao = particleVao = uiVao = 0;
  particleQuadCapacity = 0;
  for (ShadowMap& map : shadowMaps) map = ShadowMap{};
  sceneFbo = resolveFbo = sceneColor = sceneDepth = sceneColorTex = 0;
  sceneW = sceneH = 0;
  frameFbo = frameTex = {};
  frameDepth = 0;
  frameW = frameH = 0;
  framePending = false;
  frameFences.clear();
  programsBuilt.clear();
  // The copies of meshes, textures and text lines made in this context are dropped without a
  // GL call (their names die with the context) and made again in the next one.
  token.alive.reset();
}

bool RenderSystem::Impl::rebuildContext(bool lost) {
  if (!window) return false;
  stopPresenting();
  if (context && !lost) {
    SDL_GL_MakeCurrent(window, context);
    releaseGpuResources(true);
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
  } else {
    releaseGpuResources(false);
  }
  context = nullptr;
  // A platform layer that lost the context may have made its replacement current already.
  SDL_GLContext replacement = lost ? SDL_GL_GetCurrentContext() : nullptr;
  if (replacement && SDL_GL_MakeCurrent(window, replacement) == 0) {
    context = replacement;
  } else {
    setContextAttributes(gles, windowSamples);
    context = SDL_GL_CreateContext(window);
  }
  if (!context) {
    error = std::string("cannot make the GL context again: ") + SDL_GetError();
    Log::error("renderer: {}", error);
    ok = false;
    return false;
  }
  adoptContext();
  if (!createGpuResources()) {
    Log::error("renderer: {} after the context was made again", error);
    ok = false;
    return false;
  }
  ++contextRebuilds;
  updateDrawableSize();
  Log::info("renderer: context made again, every GPU resource rebuilt");
  return true;
}

// Creates the names and records the vertex layouts; no vertex storage is allocated yet.
// glVertexAttribPointer remembers the buffer bound to GL_ARRAY_BUFFER at the time of the call, so
// each layout follows its own bind.
void RenderSystem::Impl::createBuffers() {
  glGenBuffers(1, &instanceVbo);
  glGenVertexArrays(1, &emptyVao);
  glGenVertexArrays(1, &particleVao);
  glGenBuffers(1, &particleVbo);
  glGenBuffers(1, &particleIbo);
  glGenVertexArrays(1, &uiVao);
  glGenBuffers(1, &uiVbo);
  glBindVertexArray(particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
  glEnableVertexAttribArray(0);
  // A particle vertex is 9 floats, 36 bytes: three at byte 0, two at 12 and four at 20. The
  // shader's locations 0 to 2 and the code filling the buffer must agree with this.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(float) * 9, reinterpret_cast<const void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(float) * 9, reinterpret_cast<const void*>(sizeof(float) * 3));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(float) * 9, reinterpret_cast<const void*>(sizeof(float) * 5));
  // The index buffer binding belongs to the vertex array, so it is made while particleVao is still
  // bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glEnableVertexAttribArray(0);
  // A UI vertex is 8 floats, 32 bytes: two at byte 0, two at 8 and four at 16.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(float) * 8, reinterpret_cast<const void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(float) * 8, reinterpret_cast<const void*>(sizeof(float) * 2));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(float) * 8, reinterpret_cast<const void*>(sizeof(float) * 4));
  glBindVertexArray(0);
}

void RenderSystem::Impl::createShadowMaps() {
  const int size = std::clamp(options.shadowMapSize, 256, 8192);
  bool complete = true;
  for (ShadowMap& map : shadowMaps) {
    glGenTextures(1, &map.tex);
    glBindTexture(GL_TEXTURE_2D, map.tex);
    // 16-bit depth: the lookup's bias (0.0008 of the map's depth range) is some fifty of its
    // steps, and each map takes half the memory of a 24-bit one (2 MiB at 1024 texels).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &map.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, map.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.tex, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    Log::error("renderer: shadow map unavailable, drawing without shadows");
    for (ShadowMap& map : shadowMaps) {
      glDeleteFramebuffers(1, &map.fbo);
      map.fbo = 0;
    }
  }
  options.shadowMapSize = size;
}

bool RenderSystem::Impl::buildPrograms() {
  if (!options.programCacheDir.empty() && !programCache.enabled() && gl::ProgramCache::supported()) {
    programCache.useFolder(options.programCacheDir);
  }
  const std::string pre = gles ? kGlesPreamble : kDesktopPreamble;
  return ui.build("ui", pre, shaderSource("ui.vert"), shaderSource("ui.frag"), &programCache);
}

bool RenderSystem::Impl::ready(gl::Program& program, const char* name, const char* defines) {
  if (auto it = programsBuilt.find(&program); it != programsBuilt.end()) return it->second;
  const std::string pre = std::string(gles ? kGlesPreamble : kDesktopPreamble) +
                          (options.shadowTaps == 1 ? "#define SHADOW_ONE_TAP 1\n" : "") + defines;
  const std::string file(name);
  const bool built = program.build(file, pre, shaderSource(file + ".vert"), shaderSource(file + ".frag"), &programCache);
  if (!built) Log::error("renderer: the {} shader did not build, drawing without it", file);
  programsBuilt[&program] = built;
  return built;
}

void RenderSystem::Impl::shutdown() {
  text.shutdown();
  stopPresenting();
  if (context) {
    SDL_GL_MakeCurrent(window, context);
    // Meshes and textures still holding GPU copies release them now, while the context lives.
    white.reset();
    particleDefault.reset();
    releaseGpuResources(true);
    SDL_GL_DeleteContext(context);
    context = nullptr;
  }
  if (window) {
    SDL_DestroyWindow(window);
    window = nullptr;
  }
  ok = false;
}

const std::string& RenderSystem::Impl::shaderSource(const std::string& file) {
  auto it = shaderSources.find(file);
  if (it == shaderSources.end()) it = shaderSources.emplace(file, gl::readShader(file)).first;
  return it->second;
}

// Works in pixels, not window units: on a high-DPI display a 1280x720 window may have a 2560x1440
// drawable. The UI's screen size is kept equal to it.
void RenderSystem::Impl::updateDrawableSize() {
  if (!window) return;
  SDL_GL_GetDrawableSize(window, &drawW, &drawH);
  uiList.screenSize = {static_cast<float>(drawW), static_cast<float>(drawH)};
}

void RenderSystem::Impl::releaseSceneTarget() {
  const GLuint fbos[] = {sceneFbo, resolveFbo};
  const GLuint rbs[] = {sceneColor, sceneDepth};
  glDeleteFramebuffers(2, fbos);
  glDeleteRenderbuffers(2, rbs);
  glDeleteTextures(1, &sceneColorTex);
  sceneFbo = resolveFbo = sceneColor = sceneDepth = sceneColorTex = 0;
  sceneW = sceneH = 0;
}

namespace {

/// A window-sized RGBA picture to draw into and to copy texel for pixel.
GLuint pictureTexture(int w, int h) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return tex;
}

}  // namespace

void RenderSystem::Impl::releaseFrameTargets() {
  if (presenter) presenter->waitIdle();  // none of them is on its way to the window
  glDeleteFramebuffers(static_cast<GLsizei>(kPictures), frameFbo.data());
  glDeleteTextures(static_cast<GLsizei>(kPictures), frameTex.data());
  glDeleteRenderbuffers(1, &frameDepth);
  frameFbo = frameTex = {};
  frameDepth = 0;
  frameW = frameH = 0;
  frameIndex = 0;
  framePending = false;  // a frame still in the old pictures is not shown
}

void RenderSystem::Impl::ensureFrameTargets() {
  if (frameFbo[0] && frameW == drawW && frameH == drawH) return;
  releaseFrameTargets();
  // One depth buffer for all: the driver draws the frames in turn.
  glGenRenderbuffers(1, &frameDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, frameDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, drawW, drawH);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  bool complete = true;
  for (std::size_t i = 0; i < kPictures; ++i) {
    frameTex[i] = pictureTexture(drawW, drawH);
    glGenFramebuffers(1, &frameFbo[i]);
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameTex[i], 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, frameDepth);
    complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    Log::error("renderer: no picture of its own for a frame, frames are shown at once");
    releaseFrameTargets();
    stopPresenting();
    return;
  }
  frameW = drawW;
  frameH = drawH;
}

void RenderSystem::Impl::ensureSceneTarget() {
  if (!scaledScene()) return;
  const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(drawW) * options.renderScale)));
  const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(drawH) * options.renderScale)));
  if (sceneFbo && w == sceneW && h == sceneH) return;
  releaseSceneTarget();
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  const int samples = options.msaa > 1 ? std::min(options.msaa, static_cast<int>(maxSamples)) : 0;
  sceneColorTex = pictureTexture(w, h);
  glGenFramebuffers(1, &sceneFbo);
  glGenRenderbuffers(1, &sceneDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  if (samples > 1) {
    glGenRenderbuffers(1, &sceneColor);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
  } else {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColorTex, 0);
  }
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete && samples > 1) {
    // A multisampled image is resolved at its own size before it can be stretched.
    glGenFramebuffers(1, &resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColorTex, 0);
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    Log::error("renderer: no target for the scaled scene, drawing at full size");
    releaseSceneTarget();
    options.renderScale = 1.0f;
    sceneSamplesOwn = false;
    return;
  }
  sceneW = w;
  sceneH = h;
}

void RenderSystem::Impl::clearTargetsOnce() {
  if (targetsCleared) return;
  targetsCleared = true;
  glBindFramebuffer(GL_FRAMEBUFFER, frameTarget());
  glViewport(0, 0, drawW, drawH);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (scaledScene()) {
    glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget());
    glViewport(0, 0, targetW(), targetH());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
}

void RenderSystem::Impl::presentSceneTarget() {
  if (!scaledScene() || !sceneFbo) return;
  glDisable(GL_SCISSOR_TEST);
  GLuint source = sceneFbo;
  if (resolveFbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
    glBlitFramebuffer(0, 0, sceneW, sceneH, 0, 0, sceneW, sceneH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    source = resolveFbo;
  }
  if (sceneW == drawW && sceneH == drawH) {
    glBindFramebuffer(GL_FRAMEBUFFER, frameTarget());
    drawWindowTexture(sceneColorTex);
    return;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameTarget());
  // Where each scene pixel becomes a whole block of window pixels (half size: 2x2) it is copied
  // as it is: as sharp, and on a software renderer about 2 ms of CPU a frame cheaper at
  // 1280x720 than blending neighbours for every window pixel. Other sizes blend.
  const bool wholeBlocks = drawW % sceneW == 0 && drawH % sceneH == 0 && drawW / sceneW == drawH / sceneH;
  glBlitFramebuffer(0, 0, sceneW, sceneH, 0, 0, drawW, drawH, GL_COLOR_BUFFER_BIT, wholeBlocks ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, frameTarget());
}

void RenderSystem::Impl::drawWindowTexture(GLuint texture) {
  // Window pixels from the top left, as the UI's; the texture's first row is the bottom.
  const float w = static_cast<float>(drawW);
  const float h = static_cast<float>(drawH);
  const float quad[6][8] = {{0, 0, 0, 1, 1, 1, 1, 1}, {w, 0, 1, 1, 1, 1, 1, 1}, {0, h, 0, 0, 1, 1, 1, 1},
                            {0, h, 0, 0, 1, 1, 1, 1}, {w, 0, 1, 1, 1, 1, 1, 1}, {w, h, 1, 0, 1, 1, 1, 1}};
  glViewport(0, 0, drawW, drawH);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  ui.use();
  glUniform2f(ui.loc("uScreen"), w, h);
  glUniform1i(ui.loc("uTex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

void RenderSystem::Impl::capture(Image& out) const { out = gl::readPixels(drawW, drawH); }

bool RenderSystem::ok() const { return impl_->ok; }
const std::string& RenderSystem::error() const { return impl_->error; }
std::string RenderSystem::apiDescription() const { return impl_->apiText; }
const RenderOptions& RenderSystem::options() const { return impl_->options; }
bool RenderSystem::isGles() const { return impl_->gles; }
const FrameStats& RenderSystem::stats() const { return impl_->stats; }
Vec2 RenderSystem::drawableSize() const { return {static_cast<float>(impl_->drawW), static_cast<float>(impl_->drawH)}; }
UiDrawList& RenderSystem::uiDrawList() { return impl_->uiList; }
std::size_t RenderSystem::pendingScreenshots() const { return impl_->screenshots.size(); }
const std::vector<std::string>& RenderSystem::writtenScreenshots() const { return impl_->written; }

// The time is on the world's unscaled clock. Requests may come in any order, and one whose time
// has passed is served by the next endFrame().
void RenderSystem::requestScreenshot(double unscaledTime, std::string path) {
  impl_->screenshots.emplace_back(unscaledTime, std::move(path));
}

// endFrame() fills lastFrame only while keepFrames is set, so without that option there is nothing
// to read. When it returns false, out is left as it was.
bool RenderSystem::readFrame(Image& out) const {
  if (!impl_->ok || impl_->lastFrame.rgba.empty()) return false;
  out = impl_->lastFrame;
  return true;
}

bool RenderSystem::readShownFrame(Image& out) const {
  Image shown = impl_->presenter ? impl_->presenter->lastShown() : Image{};
  if (shown.rgba.empty()) shown = impl_->lastShown;  // none from the presenter yet
  if (!impl_->ok || shown.rgba.empty()) return false;
  out = std::move(shown);
  return true;
}

void RenderSystem::setWindowSize(int width, int height) {
  if (impl_->window && width > 0 && height > 0) SDL_SetWindowSize(impl_->window, width, height);
}

void RenderSystem::setFullscreen(bool on) {
  SDL_Window* window = impl_->window;
  if (!window || on == fullscreen()) return;
  // Without a window manager nothing carries out the fullscreen request, yet SDL reports the
  // desktop's size from then on: the window is moved and sized to the display first (and back
  // afterwards), so the size the frame draws at is the window's own with a manager or without.
  SDL_Rect& before = impl_->windowedPlace;
  if (on) {
    SDL_GetWindowPosition(window, &before.x, &before.y);
    SDL_GetWindowSize(window, &before.w, &before.h);
    SDL_Rect display{0, 0, 0, 0};
    const int index = SDL_GetWindowDisplayIndex(window);
    if (index >= 0 && SDL_GetDisplayBounds(index, &display) == 0 && display.w > 0 && display.h > 0) {
      SDL_SetWindowPosition(window, display.x, display.y);
      SDL_SetWindowSize(window, display.w, display.h);
    }
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(window, 0);
    if (before.w > 0 && before.h > 0) {
      SDL_SetWindowSize(window, before.w, before.h);
      SDL_SetWindowPosition(window, before.x, before.y);
    }
  }
}

bool RenderSystem::fullscreen() const {
  // The desktop flag contains the bit of ordinary fullscreen, so a plain non-zero test would also
  // accept that mode; comparing the whole mask does not.
  return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void RenderSystem::setVsync(bool on) {
  if (!impl_->ok) return;
  if (impl_->presenter) impl_->presenter->setVsync(on);  // the one that swaps
  else SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void RenderSystem::setSuspended(bool on) {
  Impl& m = *impl_;
  if (on == m.suspended) return;
  m.suspended = on;
  m.framePending = false;  // nothing is drawn or shown while away
  if (on || !m.ok) return;
  // Back in the foreground: a context the platform could not keep is built again here, before
  // the first frame draws with it.
  if (!m.context || SDL_GL_MakeCurrent(m.glWindow(), m.context) != 0) m.rebuildContext(true);
}

bool RenderSystem::suspended() const { return impl_->suspended; }
bool RenderSystem::rebuildContext(bool lost) {
  if (!impl_->window) return false;
  impl_->ok = impl_->rebuildContext(lost);
  return impl_->ok;
}

void RenderSystem::dropContextForTest() {
  Impl& m = *impl_;
  if (!m.context) return;
  SDL_GL_MakeCurrent(m.glWindow(), nullptr);
  SDL_GL_DeleteContext(m.context);
  m.context = nullptr;
}

int RenderSystem::contextRebuilds() const { return impl_->contextRebuilds; }
int RenderSystem::programsLoaded() const { return impl_->programCache.loaded(); }
void RenderSystem::releaseCaches() { impl_->text.dropUnused(impl_->frameNumber); }

void RenderSystem::beginFrame(World&) {
  if (!impl_->ok || impl_->suspended) return;
  impl_->updateDrawableSize();
}

bool RenderSystem::Impl::screenshotDue(double now) const {
  for (const auto& s : screenshots) {
    if (now + 1e-6 >= s.first) return true;
  }
  return false;
}

void RenderSystem::setDrawOnlyForScreenshots(bool on) { impl_->drawOnlyForScreenshots = on && !impl_->keepFrames; }

void RenderSystem::render(World& world) {
  Impl& m = *impl_;
  if (!m.ok || m.suspended) return;
  ++m.renderCalls;
  m.skippedFrame = m.drawOnlyForScreenshots && !m.screenshotDue(world.time().unscaledTime);
  if (m.skippedFrame) {
    m.stats = FrameStats{};
    return;
  }
  SDL_GL_MakeCurrent(m.glWindow(), m.context);
  const auto start = std::chrono::steady_clock::now();
  m.stats = FrameStats{};
  m.time = world.time().time;
  ++m.frameNumber;
  m.ensureSceneTarget();
  if (m.presentLate && !m.presenter->started()) m.stopPresenting();  // it said why
  if (m.presentLate) m.ensureFrameTargets();
  if (m.presentLate) m.presenter->waitUntilFree(m.frameTex[m.frameIndex]);  // as a rule long since shown
  m.targetsCleared = false;

  const SceneCollection scene = m.collect(world);
  {
    std::vector<const Texture*> textures;
    for (const DrawItem& d : scene.items) {
      // Only files still to decode: nearly every frame this gathers nothing and allocates nothing.
      if (d.material && d.material->texture && d.material->texture->decodeWaiting()) textures.push_back(d.material->texture.get());
    }
    gl::preparePixels(std::move(textures));
  }
  const SceneUniforms u = m.sceneUniforms(scene);
  std::vector<Camera*> cams = scene.cameras;
  std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  for (Camera* cam : cams) m.drawCamera(*cam, scene, u);
  m.clearTargetsOnce();  // no camera drew: the UI goes over black
  m.presentSceneTarget();
  m.stats.cameras = static_cast<int>(cams.size());
  forgetReloadedModels();  // read again for a new context's uploads, if any
  m.stats.submitMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void RenderSystem::endFrame(World& world) {
  Impl& m = *impl_;
  if (!m.ok || m.suspended || m.skippedFrame) return;
  SDL_GL_MakeCurrent(m.glWindow(), m.context);
  const auto start = std::chrono::steady_clock::now();
  glBindFramebuffer(GL_FRAMEBUFFER, m.frameTarget());
  m.drawUi();
  m.text.trim(m.frameNumber);
  m.stats.submitMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  const double now = world.time().unscaledTime;
  if (m.screenshotDue(now) || m.keepFrames) {
    Image img;
    m.capture(img);
    for (auto it = m.screenshots.begin(); it != m.screenshots.end();) {
      if (now + 1e-6 >= it->first) {
        if (writePng(it->second, img)) {
          Log::info("screenshot written: {}", it->second);
          m.written.push_back(it->second);
        }
        it = m.screenshots.erase(it);
      } else {
        ++it;
      }
    }
    if (m.keepFrames) m.lastFrame = std::move(img);
  }
  if (!m.presentLate) {
    SDL_GL_SwapWindow(m.window);
    if (m.keepFrames) m.lastShown = m.lastFrame;
  }
  if (!m.firstFrameShown) {
    // The start-up benchmark times a windowed start to this line.
    glFinish();
    m.firstFrameShown = true;
    Log::info("renderer: first frame shown");
    if (m.wantPresentLate) m.presentLate = m.startPresenting();
  }
  m.limitFramesInFlight();  // the frame before is drawn from here on
  if (m.presentLate && m.frameFbo[0]) {  // a frame was drawn into a picture
    const std::size_t before = (m.frameIndex + Impl::kPictures - 1) % Impl::kPictures;
    if (m.framePending) m.presenter->show(m.frameTex[before], m.frameW, m.frameH, m.keepFrames);
    m.framePending = true;
    m.frameIndex = (m.frameIndex + 1) % Impl::kPictures;
  }
}

void RenderSystem::Impl::limitFramesInFlight() {
  // The game may run at most one frame ahead of what the driver has drawn. A software renderer
  // otherwise queues frame after frame, each holding its binned triangles (tens of megabytes at
  // 1280x720), and what the player sees lags behind the input by as many frames.
  frameFences.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
  while (frameFences.size() > kFramesInFlight) {
    GLsync oldest = frameFences.front();
    frameFences.pop_front();
    if (oldest) {
      glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);  // at most a second
      glDeleteSync(oldest);
    }
  }
}

// Skips beginFrame(), so it draws at the drawable size that was last stored.
void RenderSystem::drawNow(World& world) {
  render(world);
  endFrame(world);
}

}  // namespace engine
