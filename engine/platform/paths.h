#pragma once
// Where the game's files live on a desktop: the XDG base folders for what belongs to the player,
// and the game root (the folder holding assets/ and scenes/) for what ships with the game.
//
//   store          $XDG_DATA_HOME/rebuild-city/prefs.sqlite    (~/.local/share/... when unset)
//   user settings  $XDG_CONFIG_HOME/rebuild-city/settings.yaml (~/.config/... when unset)
//   analytics      $XDG_STATE_HOME/rebuild-city/analytics.jsonl (~/.local/state/... when unset)
//   caches         $XDG_CACHE_HOME/rebuild-city/ (~/.cache/... when unset): made again if removed
//   game root      $RC_GAME_ROOT, else ../share/rebuild-city beside the program's bin/ folder
//
// An XDG variable that is empty or not an absolute path is ignored, as the XDG rules say.

#include <filesystem>

namespace engine::paths {

/// $XDG_DATA_HOME/rebuild-city, or ~/.local/share/rebuild-city.
std::filesystem::path dataDir();
/// $XDG_CONFIG_HOME/rebuild-city, or ~/.config/rebuild-city.
std::filesystem::path configDir();
/// $XDG_STATE_HOME/rebuild-city, or ~/.local/state/rebuild-city (logs, analytics).
std::filesystem::path stateDir();
/// $XDG_CACHE_HOME/rebuild-city, or ~/.cache/rebuild-city (what can be made again: programs).
std::filesystem::path cacheDir();
/// The player's key-value store when no --prefs FILE is given.
std::filesystem::path defaultStoreFile();
/// The player's settings file when no --settings FILE is given.
std::filesystem::path userSettingsFile();
/// The folder holding assets/ and scenes/: $RC_GAME_ROOT, else share/rebuild-city in the
/// folder above the program's own (an installed game's prefix; in a build tree, the link to the
/// sources), or the nearest one further up (the build tree's tests and tools).
std::filesystem::path gameRoot();
/// The settings that ship with the game: <game root>/assets/settings/defaults.yaml.
std::filesystem::path defaultSettingsFile();

}  // namespace engine::paths
