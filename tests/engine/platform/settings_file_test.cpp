/*
 * Checks the in-place editor for settings text, first on strings and then on a real file. The
 * string tests feed a starting text and a list of dotted keys with new values to the editor, then
 * compare the whole result, so a lost comment or moved line fails as surely as a wrong value. The
 * file test runs the same kind of change on disk and reads the result back through the settings
 * loader, tying the writer's output to what the reader accepts.
 */
#include "engine/platform/settings_file.h"

#include "engine/platform/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::SettingChange;

struct EditCase {
  const char* name;
  std::string before;
  // Applied in one call, so a case can mix replacing a key with adding one. Values are written as
  // bare text: "medium" replaces "\"high\"" without its quotes.
  std::vector<SettingChange> changes;
  std::string after;
};

// Each edit touches only the changed key's text; the player's comments, blank lines, order and
// other keys stay byte for byte.
TEST(SettingsFile, EditsOnlyTheChangedKeys) {
  // A dotted key matches either nested maps or a literal dotted key at the top level. For
  // audio.music_volume = 0.3, only "1.0" changes in "music_volume: 1.0   # loud"; the three spaces
  // before the comment stay.
  const std::vector<EditCase> cases = {
      {"no file yet", "", {{"audio.music_volume", "0.4"}}, "audio:\n  music_volume: 0.4\n"},
      {"nested, with the player's comments",
       "# my settings\naudio:\n  music_volume: 1.0   # loud\n  ui_volume: 0.2\n\nwindow:\n  width: 900\n",
       {{"audio.music_volume", "0.3"}},
       "# my settings\naudio:\n  music_volume: 0.3   # loud\n  ui_volume: 0.2\n\nwindow:\n  width: 900\n"},
      {"a dotted key", "audio.master_volume: 1 # all\n", {{"audio.master_volume", "0.5"}}, "audio.master_volume: 0.5 # all\n"},
      {"a flow map, value replaced", "window: {width: 800, height: 600}\n", {{"window.height", "700"}}, "window: {width: 800, height: 700}\n"},
      {"a flow map, key added", "window: {width: 800}\n", {{"window.height", "700"}}, "window: {width: 800, height: 700}\n"},
      {"a sibling under its map, before the next block",
       "audio:\n  ui_volume: 0.2\n# graphics\nrender:\n  quality: high\n",
       {{"audio.mute", "true"}},
       "audio:\n  ui_volume: 0.2\n  mute: true\n# graphics\nrender:\n  quality: high\n"},
      {"a new block at the end, the last line without its end",
       "window:\n  width: 900", {{"render.quality", "low"}}, "window:\n  width: 900\nrender:\n  quality: low\n"},
      {"a quoted value", "render:\n  quality: \"high\"  # fast machine\n", {{"render.quality", "medium"}},
       "render:\n  quality: medium  # fast machine\n"},
      {"several at once", "audio:\n  music_volume: 1.0\n", {{"audio.music_volume", "0"}, {"audio.effects_volume", "0.5"}},
       "audio:\n  music_volume: 0\n  effects_volume: 0.5\n"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.before;
    std::string error;
    ASSERT_TRUE(engine::editSettingsText(text, c.changes, error)) << error;
    EXPECT_EQ(text, c.after);
  }
}

// The three texts fail differently: a flow list that is never closed, a list at the top level, and
// valid YAML where the key to change holds a map instead of a single value.
TEST(SettingsFile, TextThatIsNotASettingsMapIsLeftAlone) {
  for (const std::string& before : {std::string("audio: [1, 2\n"), std::string("- a list\n"), std::string("audio:\n  music_volume: {a: 1}\n")}) {
    std::string text = before;
    std::string error;
    EXPECT_FALSE(engine::editSettingsText(text, {{"audio.music_volume", "0.4"}}, error)) << before;
    EXPECT_FALSE(error.empty());
    // The editor works on the caller's string, so a failed edit must not leave it half changed.
    EXPECT_EQ(text, before);
  }
}

// The file the game writes is one the settings loader takes, with the player's own keys intact.
TEST(SettingsFile, UpdatedFileLoadsWithThePlayersKeys) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rc-settings-file-" + std::to_string(::getpid()));
  const std::filesystem::path file = dir / "rebuild-city" / "settings.yaml";
  std::filesystem::create_directories(file.parent_path());
  // The unnamed stream closes at the end of this statement, so the text is on disk before the
  // update reads it.
  std::ofstream(file) << "# mine\nwindow:\n  width: 1000 # wide\n";
  std::string error;
  ASSERT_TRUE(engine::updateSettingsFile(file, {{"audio.music_volume", "0.25"}, {"render.quality", "low"}}, error)) << error;
  engine::Settings s;
  ASSERT_TRUE(s.loadFile(file, true, error)) << error;
  EXPECT_EQ(s.getInt("window.width"), 1000);
  EXPECT_DOUBLE_EQ(s.getFloat("audio.music_volume"), 0.25);
  EXPECT_EQ(s.getString("render.quality"), "low");
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  // rfind from position 0 can match only at the very start, so this is a prefix test: the new
  // blocks must come after the player's untouched text.
  EXPECT_EQ(text.str().rfind("# mine\nwindow:\n  width: 1000 # wide\n", 0), 0u) << text.str();
  // No ".new" file may be left beside the settings after a successful update.
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".new"));
  std::filesystem::remove_all(dir);
}

}  // namespace
