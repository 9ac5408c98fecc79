/*
 * Turns a sound name into a decoded clip. The name is checked first, then joined to the folder,
 * given an extension if it has none, and handed to the decoder. Each failure returns nullptr with
 * its reason in `error`.
 */
#include "engine/audio/audio.h"

#include "engine/audio/audio_clip.h"

#include <filesystem>

namespace engine {
namespace {

// Names come from scene files and stay below the sound folder.
bool safeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
  // Whole path components are compared, so "a..b.wav" passes while "ui/../x" is refused.
  for (const auto& part : std::filesystem::path(name)) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<AudioClip> loadAudioClipFrom(const std::string& directory, const std::string& name, std::string& error) {
  if (!safeName(name)) {
    error = "not a file name inside the sound folder";
    return nullptr;
  }
  const std::filesystem::path base = std::filesystem::path(directory) / name;
  std::filesystem::path file = base;
  if (!base.has_extension()) {
    file.clear();
    for (const char* ext : {".wav", ".flac", ".ogg"}) {
      std::filesystem::path candidate = base;
      candidate += ext;
      // With the error_code overload, a failed file query counts as "not there" instead of
      // throwing.
      std::error_code ec;
      if (std::filesystem::is_regular_file(candidate, ec)) {
        file = candidate;
        break;
      }
    }
    if (file.empty()) {
      error = "no file " + base.string() + ".wav";
      return nullptr;
    }
  }
  std::string why;
  std::shared_ptr<AudioClip> clip = AudioClip::loadFile(file.string(), name, why);
  if (!clip) error = file.string() + ": " + why;
  return clip;
}

}  // namespace engine
