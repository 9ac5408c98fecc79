#pragma once
// Frame timing. Game time is kept in double so that waits end on the frame a player expects.

#include <cstdint>

namespace engine {

struct Time {
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr float kMaxDeltaTime = 1.0f / 3.0f;

  float timeScale = 1.0f;          ///< global time scale; 0 pauses game time
  float deltaTime = 0.0f;          ///< scaled; fixedDeltaTime inside fixed steps
  float unscaledDeltaTime = 0.0f;  ///< clamped to kMaxDeltaTime
  float fixedDeltaTime = kFixedDeltaTime;
  double time = 0.0;               ///< scaled game time since start
  double unscaledTime = 0.0;
  double fixedTime = 0.0;
  std::uint64_t frameCount = 0;
  bool inFixedStep = false;
};

/// Where frame times come from: the wall clock when playing, a fixed step when headless.
class FrameClock {
 public:
  virtual ~FrameClock() = default;
  /// Seconds since the previous call (the first call returns the nominal frame time).
  virtual double nextDelta() = 0;
};

class FixedFrameClock final : public FrameClock {
 public:
  explicit FixedFrameClock(double dt = 1.0 / 60.0) : dt_(dt) {}
  double nextDelta() override { return dt_; }

 private:
  double dt_;
};

class RealFrameClock final : public FrameClock {
 public:
  double nextDelta() override;

 private:
  std::int64_t last_ = -1;
};

}  // namespace engine
