#pragma once
// A sound emitter on a scene object: one clip it plays (and loops), plus any number of
// overlapping one-shots.
//
//   auto* src = go.addComponent<engine::AudioSource>();
//   src->clip = {"button_click", engine::AudioSystem::of(world)->clip("button_click")};
//   src->play();
//   src->playOneShot(tick);       // overlaps; does not touch `clip`
//   src->pitch = 1.5f;            // heard from the next frame on
//
// Playback runs on real (unscaled) time, so sounds go on while the game's time scale is 0;
// the audio pause (AudioSystem::setPaused) is what holds them. A source that is disabled or
// whose object is inactive plays nothing: play() is ignored there, and deactivating a playing
// source stops it (re-activating it starts `clip` again when playOnAwake is set).
// The AudioSystem of the world advances play time and feeds the sound device; without one a
// played source simply stays playing.

#include "engine/audio/audio.h"
#include "engine/core/asset_ref.h"
#include "engine/core/component.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class AudioSystem;

class AudioSource final : public Behaviour {
 public:
  /// At most this many one-shots sound at once on one source; a new one replaces the oldest.
  static constexpr int kMaxOneShots = 16;
  /// The pitch actually used is clamped to this range.
  static constexpr float kMinPitch = 1.0f / 64.0f;
  static constexpr float kMaxPitch = 8.0f;

  // Tunable fields (scene data).
  AssetRef<AudioClip> clip;        ///< what play() plays
  bool loop = false;               ///< clip starts over at its end (one-shots never loop)
  float volume = 1.0f;             ///< [0, 1], times the category and master volumes
  float pitch = 1.0f;              ///< playback speed; 2 is an octave up and twice as fast
  bool playOnAwake = true;         ///< play clip whenever the source becomes active and enabled
  AudioCategory category = AudioCategory::Effects;
  bool spatial = false;            ///< mono clips are placed at the object, heard from the listener
                                   ///< (stereo clips always play as they are)
  float minDistance = 1.0f;        ///< spatial: full volume up to this distance (metres)
  float maxDistance = 500.0f;      ///< spatial: no further fall-off beyond this distance

  AudioSource() = default;
  AudioSource(const AudioSource& other) = default;
  ~AudioSource() override;

  /// Plays clip from its start (restarting it if it was playing).
  void play();
  /// Plays a clip once over whatever else this source plays, at volume × volumeScale.
  void playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
  void playOneShot(const AssetRef<AudioClip>& oneShot, float volumeScale = 1.0f) {
    playOneShot(oneShot.shared(), volumeScale);
  }
  /// Stops clip and every one-shot.
  void stop();
  /// Holds this source where it is (one-shots too) until unPause().
  void pause();
  void unPause();

  /// Clip or a one-shot is playing (also while the global pause holds it; not while pause()d).
  bool isPlaying() const;
  /// Seconds into clip (0 when it is not playing).
  double time() const;
  /// The pitch used for playback: pitch clamped to [kMinPitch, kMaxPitch].
  float effectivePitch() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class AudioSystem;

  /// One sound being played: clip itself, or a one-shot.
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    double time = 0.0;          ///< seconds into the clip
    float volumeScale = 1.0f;
    std::uint32_t channel = 0;  ///< the sound device's voice, 0 when it has none
  };
  /// Play state; a copy of the component starts silent.
  struct Playback {
    Playback() = default;
    Playback(const Playback&) {}
    Playback& operator=(const Playback&) { return *this; }
    bool mainPlaying = false;
    bool paused = false;
    Voice main;
    std::vector<Voice> oneShots;
    AudioSystem* system = nullptr;  ///< set while registered with the world's audio system
    std::size_t index = 0;          ///< place in the system's list
  };

  void release(Voice& voice);
  void detach();

  Playback playback_;
};

}  // namespace engine
