#include "engine/render/frame_presenter.h"

#include "engine/core/log.h"
#include "engine/render/gl_resources.h"


namespace engine {
namespace {

// One triangle over the whole window, texel for pixel: both the picture and the window have
// their first row at the bottom.
const char* kVertex =
    "out vec2 vUv;\n"
    "void main() {\n"
    "  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n"
    "  vUv = p;\n"
    "  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n"
    "}\n";
const char* kFragment =
    "in vec2 vUv;\n"
    "uniform sampler2D uTex;\n"
    "out vec4 fragColor;\n"
    "void main() { fragColor = texture(uTex, vUv); }\n";

}  // namespace

FramePresenter::FramePresenter(SDL_Window* window, SDL_GLContext context, std::string preamble, bool vsync,
                               const gl::ProgramCache* programs)
    : window_(window), context_(context), preamble_(std::move(preamble)), programs_(programs), swapInterval_(vsync ? 1 : 0) {
  // An SDL thread, not a std::thread: SDL keeps data of its own per thread (its error text),
  // which it frees only when one of its threads ends.
  thread_ = SDL_CreateThread(
      [](void* self) {
        static_cast<FramePresenter*>(self)->run();
        return 0;
      },
      "frame presenter", this);
  if (!thread_) {
    Log::error("renderer: the presenting thread did not start: {}", SDL_GetError());
    std::lock_guard lock(mutex_);
    starting_ = false;
    ok_ = false;
  }
}

FramePresenter::~FramePresenter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_) SDL_WaitThread(thread_, nullptr);
}

bool FramePresenter::started() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !starting_; });
  return ok_;
}

void FramePresenter::show(GLuint texture, int width, int height, bool keep) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !pending_ || !ok_; });
  if (!ok_) return;
  next_ = Job{texture, width, height, keep};
  pending_ = true;
  lock.unlock();
  changed_.notify_all();
}

void FramePresenter::waitUntilFree(GLuint texture) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this, texture] { return busy_ != texture && !(pending_ && next_.texture == texture); });
}

void FramePresenter::waitIdle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !starting_ && busy_ == 0 && !pending_; });
}

Image FramePresenter::lastShown() {
  waitIdle();
  std::lock_guard lock(mutex_);
  return shown_;
}

void FramePresenter::setVsync(bool on) {
  std::lock_guard lock(mutex_);
  swapInterval_ = on ? 1 : 0;
}

bool FramePresenter::setUp() {
  if (SDL_GL_MakeCurrent(window_, context_) != 0) {
    Log::error("renderer: the presenting context cannot be used: {}", SDL_GetError());
    return false;
  }
  // Through the renderer's program folder when it has one: a program loaded is one less reason
  // for the driver to start its GLSL compiler, whose state it would keep for the whole run.
  gl::Program program;
  if (!program.build("present", preamble_, kVertex, kFragment, programs_)) {
    Log::error("renderer: the presenting program did not build");
    return false;
  }
  program_ = program.id();
  program.forget();  // program_ owns it now
  texLoc_ = glGetUniformLocation(program_, "uTex");
  glGenVertexArrays(1, &vao_);  // the core profile draws only with an array bound
  return true;
}

void FramePresenter::draw(const Job& job) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, job.width, job.height);
  glUseProgram(program_);
  glUniform1i(texLoc_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, job.texture);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void FramePresenter::run() {
  const bool ok = setUp();
  {
    std::lock_guard lock(mutex_);
    starting_ = false;
    ok_ = ok;
  }
  changed_.notify_all();
  while (ok) {
    Job job;
    int interval = 0;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return stop_ || pending_; });
      if (!pending_) break;  // stopping, with everything given shown
      job = next_;
      pending_ = false;
      busy_ = job.texture;
      interval = swapInterval_;
    }
    changed_.notify_all();
    if (interval != appliedInterval_) {
      SDL_GL_SetSwapInterval(interval);
      appliedInterval_ = interval;
    }
    draw(job);
    Image kept;
    if (job.keep) kept = gl::readPixels(job.width, job.height);
    // The swap waits for this context's one draw and copies the picture out; the game's
    // thread meanwhile prepares the next frame.
    SDL_GL_SwapWindow(window_);
    {
      std::lock_guard lock(mutex_);
      busy_ = 0;
      if (job.keep) shown_ = std::move(kept);
    }
    changed_.notify_all();
  }
  if (program_) glDeleteProgram(program_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(context_);
}

}  // namespace engine
