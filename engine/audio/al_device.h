#pragma once
// Internal to engine/audio: the OpenAL Soft device, context, voice pool and clip buffers.
// Only al_device.cpp sees OpenAL types; voices are handed out as small integers.

#include "engine/audio/audio_system.h"
#include "engine/core/math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

class AlDevice {
 public:
  /// The most voices mixed at once; further sounds play on silently (logically).
  static constexpr int kMaxChannels = 128;

  /// Opens the speakers or a loopback device; nullptr with a reason in error if it cannot.
  static std::unique_ptr<AlDevice> open(AudioOutput output, std::string& error);
  ~AlDevice();
  AlDevice(const AlDevice&) = delete;
  AlDevice& operator=(const AlDevice&) = delete;

  struct VoiceParams {
    float gain = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool spatial = false;
    Vec3 position{0.0f};
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
  };

  /// A free voice with the clip loaded, positioned at `offset` seconds and not yet playing;
  /// 0 when every voice is taken.
  std::uint32_t acquire(const std::shared_ptr<AudioClip>& clip, double offset);
  void release(std::uint32_t channel);
  void update(std::uint32_t channel, const VoiceParams& params);
  /// Plays or holds a voice. A voice that reached its end by itself stays quiet.
  void setPlaying(std::uint32_t channel, bool playing);
  /// Listener pose in world space (left-handed, +Z forward) and the master gain.
  void setListener(const Vec3& position, const Vec3& forward, const Vec3& up, float gain);
  /// Frees buffers of clips nobody holds any more.
  void collectBuffers();
  /// Loopback only: mixes frames of interleaved stereo float.
  bool render(float* out, int frames);

 private:
  struct Impl;
  explicit AlDevice(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
