#pragma once
// The volume groups, how a sound is found in a sound folder by name, and the audio types'
// registration. The folder, the clips loaded from it, the pause, the focus and the volumes
// belong to the world's audio system (engine/audio/audio_system.h).
//
// Scene files name audio assets (kind "audio") without a folder: "button_click" is
// <sound folder>/button_click.wav. The world's audio system loads them for the scene loader; a
// clip that cannot be loaded fails the load naming the field.

#include <memory>
#include <string>

namespace engine {

class TypeRegistry;
class AudioClip;

/// The volume group a source belongs to; each has its own volume in the settings.
enum class AudioCategory { Effects, Music, Ui };
inline constexpr int kAudioCategoryCount = 3;

/// Where the sounds are found (relative to the working directory) unless the app says otherwise.
inline constexpr const char* kDefaultSoundDirectory = "assets/sounds";

/// A clip by name from a sound folder. The name may carry an extension ("click.wav"); without
/// one, .wav, .flac and .ogg are tried in that order. Names are plain file names below the folder
/// (no "..", no absolute paths). On failure returns nullptr and says why in error.
std::shared_ptr<AudioClip> loadAudioClipFrom(const std::string& directory, const std::string& name, std::string& error);

/// Registers AudioSource, AudioListener and AudioCategory.
void registerAudioTypes(TypeRegistry& registry);

}  // namespace engine
