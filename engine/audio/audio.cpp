#include "engine/audio/audio.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>

namespace engine {
namespace {

constexpr const char* kDefaultSoundDirectory = "assets/sounds";

struct AudioState {
  bool paused = false;
  bool focused = true;
  float master = 1.0f;
  std::array<float, kAudioCategoryCount> categories{1.0f, 1.0f, 1.0f};
  std::string directory = kDefaultSoundDirectory;
  std::map<std::string, std::weak_ptr<AudioClip>, std::less<>> cache;
  std::set<std::string, std::less<>> failed;  // logged once each
};

AudioState& state() {
  static AudioState s;
  return s;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Names come from scene files and stay below the sound directory.
bool safeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
  for (const auto& part : std::filesystem::path(name)) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

void Audio::setPaused(bool paused) { state().paused = paused; }
bool Audio::paused() { return state().paused; }
void Audio::onFocusChanged(bool hasFocus) { state().focused = hasFocus; }
bool Audio::hasFocus() { return state().focused; }

void Audio::setMasterVolume(float volume) { state().master = clamp01(volume); }
float Audio::masterVolume() { return state().master; }

void Audio::setCategoryVolume(AudioCategory category, float volume) {
  const auto i = static_cast<std::size_t>(category);
  if (i < state().categories.size()) state().categories[i] = clamp01(volume);
}

float Audio::categoryVolume(AudioCategory category) {
  const auto i = static_cast<std::size_t>(category);
  return i < state().categories.size() ? state().categories[i] : 1.0f;
}

void Audio::setSoundDirectory(std::string directory) {
  state().directory = std::move(directory);
  state().cache.clear();
  state().failed.clear();
}

std::string Audio::soundDirectory() { return state().directory; }

void Audio::resetDefaults() { state() = AudioState{}; }

std::shared_ptr<AudioClip> loadAudioClip(const std::string& name) {
  AudioState& s = state();
  if (auto it = s.cache.find(name); it != s.cache.end()) {
    if (auto clip = it->second.lock()) return clip;
  }
  if (s.failed.contains(name)) return nullptr;

  auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
    s.failed.insert(name);
    Log::error("Audio clip \"{}\" could not be loaded: {}", name, why);
    return nullptr;
  };
  if (!safeName(name)) return fail("not a file name inside the sound folder");

  const std::filesystem::path base = std::filesystem::path(s.directory) / name;
  std::filesystem::path file = base;
  if (!base.has_extension()) {
    file.clear();
    for (const char* ext : {".wav", ".flac", ".ogg"}) {
      std::filesystem::path candidate = base;
      candidate += ext;
      std::error_code ec;
      if (std::filesystem::is_regular_file(candidate, ec)) {
        file = candidate;
        break;
      }
    }
    if (file.empty()) return fail("no file " + base.string() + ".wav");
  }
  std::string error;
  std::shared_ptr<AudioClip> clip = AudioClip::loadFile(file.string(), name, error);
  if (!clip) return fail(file.string() + ": " + error);
  s.cache[name] = clip;
  return clip;
}

}  // namespace engine
