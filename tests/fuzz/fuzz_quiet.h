#pragma once
// Shared by the harnesses: the game's log lines go nowhere (a fuzzer makes millions), and the
// player's folders point into a scratch folder, so nothing a harness builds touches a real one.

#include "engine/core/log.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace rc_fuzz {

/// A folder of this process's own for anything a harness must write.
inline const std::filesystem::path& scratch() {
  static const std::filesystem::path dir = [] {
    const std::filesystem::path d = std::filesystem::temp_directory_path() / ("rc-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) setenv(v, d.c_str(), 1);
    engine::Log::setStderr(false);
    return d;
  }();
  return dir;
}

}  // namespace rc_fuzz
