#pragma once
// `rebuild-city prefs list|get KEY|set KEY VALUE|reset`: looks at and edits the player's store.

#include <filesystem>
#include <string>

namespace app {

enum class PrefsAction { List, Get, Set, Reset };

struct PrefsRequest {
  PrefsAction action = PrefsAction::List;
  std::string key;
  std::string value;
  bool text = false;  ///< set stores VALUE as text instead of a 32-bit integer
};

/// Runs one prefs command on the store in `file`; output goes to standard output, problems to
/// the log. Returns the process exit code.
int runPrefs(const std::filesystem::path& file, const PrefsRequest& request);

}  // namespace app
