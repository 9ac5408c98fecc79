/*
 * Turns sound names into shared clips. loadAudioClip() looks in the cache, then among names that
 * failed before, and only then checks the name, searches the sound directory and decodes the file.
 * Both tables live in one process-wide state, which setSoundDirectory() and resetDefaults() empty.
 */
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
  std::string directory = kDefaultSoundDirectory;
  // Weak pointers, so a clip nobody holds is freed and the next request reads its file again.
  std::map<std::string, std::weak_ptr<AudioClip>, std::less<>> cache;
  std::set<std::string, std::less<>> failed;  // logged once each
};

AudioState& state() {
  static AudioState s;
  return s;
}

// Names come from scene files and stay below the sound directory.
bool safeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
  // Whole path parts are compared: "ui/../click" is refused, while "a..b" passes.
  for (const auto& part : std::filesystem::path(name)) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

void Audio::setSoundDirectory(std::string directory) {
  // The same name may mean another file in the new directory, so both tables are dropped. Clips
  // already handed out stay valid for their holders.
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
  // A failed name stays failed without another look at the disk until the tables are emptied, even
  // if the file appears later.
  if (s.failed.contains(name)) return nullptr;

  auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
    s.failed.insert(name);
    Log::error("Audio clip \"{}\" could not be loaded: {}", name, why);
    return nullptr;
  };
  if (!safeName(name)) return fail("not a file name inside the sound folder");

  const std::filesystem::path base = std::filesystem::path(s.directory) / name;
  std::filesystem::path file = base;
  // Any extension counts, so "click.v2" is looked up exactly as written and no suffix is tried.
  if (!base.has_extension()) {
    file.clear();
    for (const char* ext : {".wav", ".flac", ".ogg"}) {
      std::filesystem::path candidate = base;
      candidate += ext;
      // With an error code, a path that cannot be queried counts as not found instead of throwing.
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
  // The key is the name as given, so "click" and "click.wav" make two separate clips.
  s.cache[name] = clip;
  return clip;
}

}  // namespace engine
