#pragma once
// Routines: C++20 coroutines owned by a component and driven by the world's frame loop.
//
//   engine::Routine GameManager::completeRoutine() {
//     co_await engine::WaitSeconds{2.0};      // game time: stands still at time scale 0
//     co_await engine::NextFrame{};
//     co_await engine::WaitUntil{[this] { return ready; }};
//     co_await otherRoutine();                // runs a nested routine to its end
//   }
//   startRoutine(completeRoutine());
//
// A routine resumes at the earliest in the frame after the one in which it waited.

#include <coroutine>
#include <exception>
#include <cstdint>
#include <functional>
#include <utility>
#include <variant>

namespace engine {

struct WaitSeconds {
  double seconds = 0.0;
};
/// Waits unscaled (real) time: runs on while the game is paused.
struct WaitSecondsRealtime {
  double seconds = 0.0;
};
struct NextFrame {};
struct WaitUntil {
  std::function<bool()> condition;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    using Wait = std::variant<std::monostate, WaitSeconds, WaitSecondsRealtime, NextFrame, WaitUntil>;
    Wait wait;
    Handle child;   ///< nested routine being awaited
    Handle parent;  ///< routine awaiting this one

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    template <class W>
    std::suspend_always await_transform(W w) {
      wait = std::move(w);
      return {};
    }
    /// co_await of a nested routine: the scheduler runs it until it ends, then resumes us.
    std::suspend_always await_transform(Routine&& r);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

inline std::suspend_always Routine::promise_type::await_transform(Routine&& r) {
  child = r.release();
  if (child) child.promise().parent = Handle::from_promise(*this);
  wait = std::monostate{};
  return {};
}

/// Identifies a started routine; stays safe to use after the routine ended.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

}  // namespace engine
