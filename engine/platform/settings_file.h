#pragma once
// Changes keys in a settings file the player may have written by hand, the way a person
// would: only the lines of the changed keys are touched, and every other key, comment, blank
// line and the order of things stay as they were.
//
// A key already in the file has its value replaced in place, whether it is written nested
// (`audio:` / `  music_volume: 0.5  # quiet`), dotted (`audio.music_volume: 0.5`) or in a flow
// map (`audio: {music_volume: 0.5}`). A new key goes under the map that already holds its
// siblings, else at the end of the file as a nested block. The new text is read back before it
// replaces the file (written to a temporary file and renamed), so a file that is not YAML, or an
// edit that would not read back as asked, leaves the file as it was.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// A dotted key and the value in its text form, as `--set key=value` takes it.
using SettingChange = std::pair<std::string, std::string>;

/// The text with the changes made. False (text unchanged, `error` says why) when the text is not
/// a YAML map or a change cannot be made.
bool editSettingsText(std::string& text, const std::vector<SettingChange>& changes, std::string& error);

/// The same, on a file (a missing file is made, with its folder).
bool updateSettingsFile(const std::filesystem::path& file, const std::vector<SettingChange>& changes, std::string& error);

}  // namespace engine
