#pragma once
// Counts the GL calls the renderer makes, for tests that must see none (a game in the
// background). Every GL function the renderer uses is routed through a counting wrapper while
// a GlCallCounter lives; the real function is still called.
//
// libepoxy reaches each GL function through a writable pointer (glClear is epoxy_glClear). The
// pointer starts at a resolver that, on its first call, writes the real function over itself:
// the wrapper notices that and puts itself back, so a first call is counted like any other.
// Link PkgConfig::EPOXY.

#include <epoxy/gl.h>

#include <cstdint>
#include <type_traits>

namespace testing_support {

inline std::uint64_t& glCallCount() {
  static std::uint64_t count = 0;
  return count;
}

template <auto* Slot, class Fn = std::remove_reference_t<decltype(*Slot)>>
struct GlHook;

template <auto* Slot, class R, class... A>
struct GlHook<Slot, R (*)(A...)> {
  static inline R (*original)(A...) = nullptr;
  static R call(A... args) {
    ++glCallCount();
    if constexpr (std::is_void_v<R>) {
      original(args...);
      rehook();
    } else {
      R result = original(args...);
      rehook();
      return result;
    }
  }
  static void rehook() {
    if (*Slot != &call) {
      original = *Slot;
      *Slot = &call;
    }
  }
  static void install() {
    original = *Slot;
    *Slot = &call;
  }
  static void remove() {
    if (*Slot == &call) *Slot = original;
  }
};

#define RC_GL_FUNCTIONS(X)                                                                                        \
  X(glActiveTexture) X(glAttachShader) X(glBindBuffer) X(glBindFramebuffer) X(glBindRenderbuffer)                \
  X(glBindTexture) X(glBindVertexArray) X(glBlendFuncSeparate) X(glBlitFramebuffer) X(glBufferData)               \
  X(glCheckFramebufferStatus) X(glClear) X(glClearColor) X(glClientWaitSync) X(glCompileShader)                   \
  X(glCreateProgram) X(glCreateShader) X(glDeleteBuffers) X(glDeleteFramebuffers) X(glDeleteProgram)              \
  X(glDeleteRenderbuffers) X(glDeleteShader) X(glDeleteSync) X(glDeleteTextures) X(glDeleteVertexArrays)         \
  X(glDepthFunc) X(glDepthMask) X(glDisable) X(glDrawArrays) X(glDrawBuffers) X(glDrawElements)                   \
  X(glDrawElementsInstanced) X(glEnable) X(glEnableVertexAttribArray) X(glFenceSync) X(glFinish)                  \
  X(glFramebufferRenderbuffer) X(glFramebufferTexture2D) X(glFrontFace) X(glGenBuffers) X(glGenFramebuffers)      \
  X(glGenRenderbuffers) X(glGenTextures) X(glGenVertexArrays) X(glGetIntegerv) X(glGetProgramInfoLog)             \
  X(glGetProgramiv) X(glGetShaderInfoLog) X(glGetShaderiv) X(glGetString) X(glGetUniformLocation)                 \
  X(glLinkProgram) X(glPixelStorei) X(glPolygonOffset) X(glReadBuffer) X(glReadPixels) X(glRenderbufferStorage)   \
  X(glRenderbufferStorageMultisample) X(glScissor) X(glShaderSource) X(glTexImage2D) X(glTexParameteri)           \
  X(glUniform1f) X(glUniform1i) X(glUniform2f) X(glUniform3f) X(glUniform4f) X(glUniformMatrix4fv)               \
  X(glVertexAttribDivisor) X(glVertexAttribPointer) X(glViewport) X(glFlush) X(glGetError)

/// Routes the GL functions through the counter for as long as it lives.
class GlCallCounter {
 public:
  GlCallCounter() {
#define RC_GL_INSTALL(f) GlHook<&f>::install();
    RC_GL_FUNCTIONS(RC_GL_INSTALL)
#undef RC_GL_INSTALL
  }
  ~GlCallCounter() {
#define RC_GL_REMOVE(f) GlHook<&f>::remove();
    RC_GL_FUNCTIONS(RC_GL_REMOVE)
#undef RC_GL_REMOVE
  }
  GlCallCounter(const GlCallCounter&) = delete;
  GlCallCounter& operator=(const GlCallCounter&) = delete;

  std::uint64_t calls() const { return glCallCount(); }
};

}  // namespace testing_support
