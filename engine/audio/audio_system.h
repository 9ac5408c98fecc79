#pragma once
// The world's audio: loads its sounds, advances every playing source, follows the listener, and
// feeds the sound device. The app adds it once, before the first scene loads:
//
//   world.addSystem<engine::AudioSystem>(headless ? AudioOutput::None : AudioOutput::Speakers, soundFolder);
//
// The sound folder and the clips loaded from it are the world's own: the scene loader asks this
// system for the "audio" assets its files name, and code asks clip(). A world without an audio
// system plays no sound, and its scenes keep the clips' names only.
//
// The game pauses all audio at the end of a level and un-pauses it when the next scene starts
// (setPaused). Independently of that, the app reports window focus and going to the background
// (onFocusChanged); regaining focus never undoes a pause the game asked for. While either holds,
// nothing is heard and no playing sound moves on. Both, and the volumes, live as long as the
// world, so nothing of one world's sound leaks into the next.
//
// With AudioOutput::None (headless runs) or when no sound device opens, everything still works
// logically: sources keep their play state and time, one-shots end on time, the global pause
// holds them. AudioOutput::Loopback mixes into memory instead of a device, driven by
// renderSamples(); tests use it to listen to what the game plays.
//
// Per frame: beginFrame advances play time by the frame's unscaled time (unless audio is
// silenced) and ends finished sounds; endFrame hands the frame's changes (new sounds, stops,
// volume, pitch, positions, pause) to the device. A sound started during a frame is heard
// from that frame's end.

#include "engine/audio/audio.h"
#include "engine/core/world.h"

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

class AudioSource;
class AudioListener;
class AlDevice;

enum class AudioOutput { None, Speakers, Loopback };

class AudioSystem final : public System {
 public:
  static constexpr int kLoopbackSampleRate = 48000;

  explicit AudioSystem(AudioOutput output = AudioOutput::None, std::string soundDirectory = kDefaultSoundDirectory);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  static AudioSystem* of(World& world) { return world.get<AudioSystem>(); }

  /// Where clip() finds the sounds.
  const std::string& soundDirectory() const { return directory_; }
  /// A clip by name from the sound folder (see loadAudioClipFrom), decoded once and kept while the
  /// world lives. On failure logs one line (once per name) and returns nullptr.
  std::shared_ptr<AudioClip> clip(const std::string& name);
  /// Forgets the clips nobody else holds (memory is short); they load again when next asked for.
  void dropUnusedClips();

  /// The pause the game sets ("pause all audio") and clears ("un-pause all audio").
  void setPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }
  /// Called by the app when the window gains or loses focus, and with false when the app goes
  /// to the background (true when it returns).
  void onFocusChanged(bool hasFocus) { focused_ = hasFocus; }
  bool hasFocus() const { return focused_; }
  /// Paused by the game or by a lost focus: playing sounds are held where they are.
  bool silenced() const { return paused_ || !focused_; }

  /// Volumes in [0, 1] (values outside are clamped; NaN reads as 0), read from the settings by the app.
  void setMasterVolume(float volume);
  float masterVolume() const { return master_; }
  void setCategoryVolume(AudioCategory category, float volume);
  float categoryVolume(AudioCategory category) const;

  /// A sound device (speakers or loopback) is open.
  bool hasDevice() const { return device_ != nullptr; }
  AudioOutput output() const { return output_; }

  /// Loopback only: mixes the next `frames` sample frames and returns them as interleaved
  /// stereo floats (left, right, ...). Empty without a loopback device.
  std::vector<float> renderSamples(int frames);

  /// The listener spatial sources are heard from, or nullptr.
  const AudioListener* activeListener() const { return listeners_.empty() ? nullptr : listeners_.back(); }
  /// Sources that are active and enabled.
  std::size_t sourceCount() const { return sources_.size(); }

  void beginFrame(World& world) override;
  void endFrame(World& world) override;
  bool loadsAssets(const std::string& kind) const override;
  std::shared_ptr<void> loadAsset(const std::string& kind, const std::string& name) override;

 private:
  friend class AudioSource;
  friend class AudioListener;

  void add(AudioSource& source);
  void remove(AudioSource& source);
  void addListener(AudioListener& listener);
  void removeListener(AudioListener& listener);
  void releaseChannel(std::uint32_t channel);
  void advance(AudioSource& source, double dt);
  void sync(AudioSource& source, bool held);

  AudioOutput output_ = AudioOutput::None;
  std::string directory_;
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
  std::set<std::string, std::less<>> failed_;  // logged once each
  std::unique_ptr<AlDevice> device_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
  std::uint64_t frames_ = 0;
  bool paused_ = false;
  bool focused_ = true;
  float master_ = 1.0f;
  std::array<float, kAudioCategoryCount> categories_{1.0f, 1.0f, 1.0f};
};

}  // namespace engine
