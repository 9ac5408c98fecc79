#pragma once
// The settings a player changes from inside the game (the settings panel): applying them to
// the running game, and keeping them in the player's own settings file.
//
// The app applies the sound settings once at start; the panel applies each change at once and
// writes the changed keys to the file the run read as the player's (the XDG one, or
// --settings FILE), leaving everything else in it as the player wrote it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioSystem;
class Settings;
class World;
}  // namespace engine

namespace game {

/// The player's settings file of the run, provided to the world by the app.
struct PlayerSettingsFile {
  std::filesystem::path path;
};

/// Master volume (0 while muted) and the category volumes from the settings.
void applyAudioSettings(const engine::Settings& settings, engine::AudioSystem& audio);

/// Sets one key from its text form in the running game's settings and applies it where the
/// running game can (sound, on-screen controls and vibration at once). False for a value the key
/// does not take.
bool changeSetting(engine::World& world, std::string_view key, std::string_view text);

/// The choices of a Choice key ("low|medium|high" as a list), empty for other kinds.
std::vector<std::string> settingChoices(std::string_view key);

}  // namespace game
