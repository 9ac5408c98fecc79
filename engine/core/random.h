#pragma once
// The world's random source. Everything that varies by chance in a run (particles, bobbing
// phases, spawn jitter) draws from the one source the world owns, seeded from the run's seed,
// so a seeded run replays exactly.

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0) { reseed(seed); }

  /// Starts the sequence again from seed.
  void reseed(std::uint64_t seed) {
    seed_ = seed;
    engine_.seed(seed);
  }
  std::uint64_t seed() const { return seed_; }

  /// A float in [0, 1).
  float value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine_); }
  /// A float in [min, max); min when the range is empty.
  float range(float min, float max) { return max > min ? min + (max - min) * value() : min; }
  /// An integer in [min, max] (both included); min when max < min.
  int rangeInt(int min, int max) {
    return max > min ? std::uniform_int_distribution<int>(min, max)(engine_) : min;
  }
  /// Raw 32 bits, for seeding a sub-generator.
  std::uint32_t next() { return static_cast<std::uint32_t>(engine_()); }

 private:
  std::uint64_t seed_ = 0;
  std::mt19937_64 engine_;
};

}  // namespace engine
