#pragma once
// Where the game's sounds are found and how they are loaded by name. The pause, the focus and
// the volumes belong to the world's audio system (engine/audio/audio_system.h).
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
  /// Where loadAudioClip looks for files; "assets/sounds" (relative to the working directory)
  /// until the app sets it.
  static void setSoundDirectory(std::string directory);
  static std::string soundDirectory();

  /// Back to the default directory and an empty clip cache. For tests that share a process.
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
