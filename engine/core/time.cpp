/*
 * Measures frame time on the monotonic steady clock; the first call has no predecessor and returns
 * 1/60 second.
 */
#include "engine/core/time.h"

#include <chrono>

namespace engine {

double RealFrameClock::nextDelta() {
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
  const double dt = last_ < 0 ? 1.0 / 60.0 : static_cast<double>(now - last_) * 1e-9;
  last_ = now;
  return dt;
}

}  // namespace engine
