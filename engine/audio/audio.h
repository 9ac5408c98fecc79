#pragma once
// Audio settings that hold for the whole game: the global pause, focus, volumes, and clips
// loaded by name.
//
// The game pauses all audio at the end of a level and un-pauses it when the next scene
// starts (`Audio::setPaused`). Independently of that, the app reports window focus and
// going to the background (`Audio::onFocusChanged`); regaining focus never undoes a pause the
// game asked for. While either holds, nothing is heard and no playing sound moves on.
//
// Scene files name audio assets (kind "audio") without a folder: "button_click" is
// <sound directory>/button_click.wav. The scene loader resolves such names with
// loadAudioClip(); a clip that cannot be loaded logs one line and the loader gets nullptr
// (the field stays empty and the source stays silent).

#include <memory>
#include <string>

namespace engine {

class TypeRegistry;
class AudioClip;

/// The volume group a source belongs to; each has its own volume in the settings.
enum class AudioCategory { Effects, Music, Ui };
inline constexpr int kAudioCategoryCount = 3;

class Audio {
 public:
  /// The global pause flag the game sets ("pause all audio") and clears ("un-pause all audio").
  static void setPaused(bool paused);
  static bool paused();

  /// Called by the app when the window gains or loses focus, and with false when the app goes
  /// to the background (true when it returns).
  static void onFocusChanged(bool hasFocus);
  static bool hasFocus();

  /// Paused by the game or by a lost focus: playing sounds are held where they are.
  static bool silenced() { return paused() || !hasFocus(); }

  /// Volumes in [0, 1] (values outside are clamped), read from the settings by the app.
  static void setMasterVolume(float volume);
  static float masterVolume();
  static void setCategoryVolume(AudioCategory category, float volume);
  static float categoryVolume(AudioCategory category);

  /// Where loadAudioClip looks for files; "assets/sounds" (relative to the working directory)
  /// until the app sets it.
  static void setSoundDirectory(std::string directory);
  static std::string soundDirectory();

  /// Back to start-up values: not paused, focused, all volumes 1, the default directory, and
  /// an empty clip cache. For tests that share a process.
  static void resetDefaults();
};

/// The asset loader for kind "audio": a clip by name from the sound directory. The name may
/// carry an extension ("click.wav"); without one, .wav, .flac and .ogg are tried in that order.
/// Names are plain file names below the sound directory (no "..", no absolute paths).
/// Loaded clips are shared while anyone holds them. On failure logs one line (once per name)
/// and returns nullptr.
std::shared_ptr<AudioClip> loadAudioClip(const std::string& name);

/// Registers AudioSource, AudioListener and AudioCategory.
void registerAudioTypes(TypeRegistry& registry);

}  // namespace engine
