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
std::filesystem::path cacheDir() { return xdg("XDG_CACHE_HOME", ".cache"); }
std::filesystem::path defaultStoreFile() { return dataDir() / "prefs.sqlite"; }
std::filesystem::path userSettingsFile() { return configDir() / "settings.yaml"; }

std::filesystem::path gameRoot() {
  if (const char* r = std::getenv("RC_GAME_ROOT"); r && *r) return r;
  // Installed, the data lies in share/rebuild-city beside the program's bin/ folder. A build
  // tree has the same shape (the build links share/rebuild-city to the sources' assets/ and
  // scenes/); its tools and tests sit deeper, so the nearest such folder above is taken.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && !exe.empty()) {
    for (std::filesystem::path dir = exe.parent_path().parent_path();; dir = dir.parent_path()) {
      const std::filesystem::path candidate = dir / "share" / kFolder;
      if (std::filesystem::is_directory(candidate, ec)) return candidate;
      if (dir == dir.parent_path()) break;
    }
  }
  return std::filesystem::path("..") / "share" / kFolder;
}

std::filesystem::path defaultSettingsFile() { return gameRoot() / "assets" / "settings" / "defaults.yaml"; }

}  // namespace engine::paths
