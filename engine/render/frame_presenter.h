#pragma once
// Puts finished frames on the window from a thread of its own, with a GL context that shares the
// renderer's textures. Internal to engine/render.
//
// A software renderer's swap into a window waits until the driver has drawn everything it was
// given, then copies the picture out. Swapped on the game's thread, the next frame could not
// start until then; offscreen (and on a GPU) the game prepares the next frame while the driver
// still draws the last. Here the swap waits on this thread instead, and the game's thread goes on.
//
//   FramePresenter presenter(window, sharedContext, preamble, vsync);
//   if (!presenter.started()) { ... swap on the game's thread ... }
//   presenter.show(picture, width, height);   // a texture the driver has finished drawing
//   presenter.waitUntilFree(picture);         // before drawing into it again

#include "engine/core/image.h"
#include "engine/render/program_cache.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <condition_variable>
#include <mutex>
#include <string>

namespace engine {

class FramePresenter {
 public:
  /// Takes `context` (made with SDL_GL_SHARE_WITH_CURRENT_CONTEXT, current on no thread) and
  /// makes it current on `window` on its thread; `preamble` heads its shaders (GL or GLES).
  /// `programs` (may be null) loads or keeps the presenting program, as the renderer's own.
  FramePresenter(SDL_Window* window, SDL_GLContext context, std::string preamble, bool vsync,
                 const gl::ProgramCache* programs = nullptr);
  /// Shows what it was given, then deletes its context.
  ~FramePresenter();
  FramePresenter(const FramePresenter&) = delete;
  FramePresenter& operator=(const FramePresenter&) = delete;

  /// Waits until the thread is set up; false (logged) if it could not be, and it shows nothing.
  bool started();
  /// Puts `texture` (width x height, drawn completely) on the window and swaps. Returns at once,
  /// unless the frame before is still waiting to be started. `keep`: a copy of what was put on
  /// the window is kept (tests).
  void show(GLuint texture, int width, int height, bool keep = false);
  /// Returns once `texture` is neither being shown nor waiting to be.
  void waitUntilFree(GLuint texture);
  /// Returns once every frame given so far is on the window.
  void waitIdle();
  /// What was last put on the window, when it was kept.
  Image lastShown();
  void setVsync(bool on);

 private:
  struct Job {
    GLuint texture = 0;
    int width = 0;
    int height = 0;
    bool keep = false;
  };
  void run();
  bool setUp();
  void draw(const Job& job);

  SDL_Window* window_;
  SDL_GLContext context_;
  std::string preamble_;
  const gl::ProgramCache* programs_ = nullptr;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool starting_ = true;
  bool ok_ = false;
  bool stop_ = false;
  bool pending_ = false;  ///< `next_` waits to be shown
  Job next_;
  GLuint busy_ = 0;       ///< the texture being shown now
  int swapInterval_ = -1;
  int appliedInterval_ = -1;
  Image shown_;
  GLuint program_ = 0, vao_ = 0;
  GLint texLoc_ = -1;
  SDL_Thread* thread_ = nullptr;
};

}  // namespace engine
