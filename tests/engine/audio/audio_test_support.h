#pragma once
// Shared pieces of the audio tests: generated clips and a world with an audio system.

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "tests/support/test_world.h"

#include <cmath>
#include <numbers>
#include <memory>
#include <string>
#include <vector>

namespace audio_test {

/// A mono sine clip.
inline std::shared_ptr<engine::AudioClip> sine(double hz, double seconds, int rate = 48000, double amplitude = 0.5) {
  const auto n = static_cast<std::size_t>(std::lround(seconds * rate));
  std::vector<std::int16_t> s(n);
  for (std::size_t i = 0; i < n; ++i) {
    s[i] = static_cast<std::int16_t>(std::lround(amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate)));
  }
  return engine::AudioClip::fromSamples(std::string("sine") + std::to_string(static_cast<int>(hz)), rate, 1, std::move(s));
}

/// A headless world with an audio system; Loopback lets a test hear it.
struct AudioWorld {
  explicit AudioWorld(engine::AudioOutput output = engine::AudioOutput::None) {
    audio = &tw.world.addSystem<engine::AudioSystem>(output);
  }

  engine::AudioSource& source(const std::shared_ptr<engine::AudioClip>& clip, const std::string& name = "Speaker") {
    auto& go = tw.world.createObject(name);
    auto* s = go.addComponent<engine::AudioSource>();
    s->clip = {clip ? clip->name() : std::string(), clip};
    return *s;
  }

  /// Steps frames for `seconds`, mixing each frame's share of samples; returns interleaved stereo.
  std::vector<float> listen(double seconds) {
    std::vector<float> out;
    const int perFrame = static_cast<int>(std::lround(engine::AudioSystem::kLoopbackSampleRate * tw.dt));
    for (int f = 0, n = static_cast<int>(std::lround(seconds / tw.dt)); f < n; ++f) {
      tw.step();
      std::vector<float> block = audio->renderSamples(perFrame);
      out.insert(out.end(), block.begin(), block.end());
    }
    return out;
  }

  testing_support::TestWorld tw;
  engine::AudioSystem* audio = nullptr;
};

/// Root mean square of one channel (0 left, 1 right) of interleaved stereo.
inline double rms(const std::vector<float>& stereo, int channel = 0) {
  double sum = 0.0;
  std::size_t n = 0;
  for (std::size_t i = static_cast<std::size_t>(channel); i < stereo.size(); i += 2, ++n) sum += stereo[i] * stereo[i];
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

/// Frequency of the left channel from its rising zero crossings.
inline double frequency(const std::vector<float>& stereo) {
  int crossings = 0;
  int first = -1;
  int last = -1;
  for (std::size_t i = 2; i < stereo.size(); i += 2) {
    if (stereo[i - 2] < 0.0f && stereo[i] >= 0.0f) {
      const int at = static_cast<int>(i / 2);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  if (crossings < 2) return 0.0;
  return (crossings - 1) * static_cast<double>(engine::AudioSystem::kLoopbackSampleRate) / (last - first);
}

}  // namespace audio_test
