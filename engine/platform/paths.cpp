#include "engine/platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace engine::paths {
namespace {

constexpr const char* kFolder = "rebuild-city";

std::filesystem::path home() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  // No HOME (a service or a stripped environment): ask the password database.
  passwd pw{};
  passwd* found = nullptr;
  std::string buf(16384, '\0');
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir) return found->pw_dir;
  return std::filesystem::current_path();
}

std::filesystem::path xdg(const char* variable, const char* fallbackUnderHome) {
  const char* value = std::getenv(variable);
  if (value && *value) {
    std::filesystem::path p(value);
    if (p.is_absolute()) return p / kFolder;
  }
  return home() / fallbackUnderHome / kFolder;
}

}  // namespace

std::filesystem::path dataDir() { return xdg("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path configDir() { return xdg("XDG_CONFIG_HOME", ".config"); }
std::filesystem::path stateDir() { return xdg("XDG_STATE_HOME", ".local/state"); }
std::filesystem::path defaultStoreFile() { return dataDir() / "prefs.sqlite"; }
std::filesystem::path userSettingsFile() { return configDir() / "settings.yaml"; }

std::filesystem::path gameRoot() {
  if (const char* r = std::getenv("RC_GAME_ROOT"); r && *r) return r;
  return RC_DEFAULT_GAME_ROOT;
}

std::filesystem::path defaultSettingsFile() { return gameRoot() / "assets" / "settings" / "defaults.yaml"; }

}  // namespace engine::paths
