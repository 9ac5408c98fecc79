#pragma once
// A decoded sound held in memory as 16-bit samples, shared by every source that plays it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  /// Decodes a whole file (any format libsndfile reads: WAV, FLAC, Ogg Vorbis). Mono and
  /// stereo only. On failure returns nullptr and says why in error.
  static std::shared_ptr<AudioClip> loadFile(const std::string& path, std::string name, std::string& error);
  /// A clip from interleaved samples (generated sounds, tests).
  static std::shared_ptr<AudioClip> fromSamples(std::string name, int sampleRate, int channels,
                                                std::vector<std::int16_t> samples);

  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  /// Sample frames (one sample per channel each).
  std::int64_t frames() const { return channels_ > 0 ? static_cast<std::int64_t>(samples_.size()) / channels_ : 0; }
  /// Seconds at pitch 1.
  double length() const { return sampleRate_ > 0 ? static_cast<double>(frames()) / sampleRate_ : 0.0; }
  /// Interleaved samples.
  const std::vector<std::int16_t>& samples() const { return samples_; }
  /// Unique for the life of the process; the sound device keys its buffers by it.
  std::uint64_t id() const { return id_; }

 private:
  AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);

  std::string name_;
  int sampleRate_ = 0;
  int channels_ = 0;
  std::vector<std::int16_t> samples_;
  std::uint64_t id_ = 0;
};

}  // namespace engine
