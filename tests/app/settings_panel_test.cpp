// The settings panel and Quit, played as a player would: by presses and keys in a headless run,
// then the player's settings file and store read back.
#include "tests/support/game_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Result = rc_test::GameResult;

class SettingsPanelRun : public ::testing::Test, protected rc_test::GameProcess {
 protected:
  SettingsPanelRun() : GameProcess("rc-settings", rc_test::Streams::Separate) {}

  fs::path settingsFile() const { return dir() / "config" / "rebuild-city" / "settings.yaml"; }

  /// The main menu played by these script steps (after a second to settle).
  Result playMenu(const std::string& steps, std::vector<std::string> extra = {}) {
    const fs::path script = dir() / "script.yaml";
    std::ofstream(script) << "actions:\n  - {at: 1.0, wait: /Canvas/btnPlay}\n" << steps;
    std::vector<std::string> args = {"--headless", "--scene", "MainMenu", "--prefs", prefs(), "--script", script.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return run(args);
  }
  void store(const std::string& key, const std::string& value) {
    ASSERT_EQ(run({"prefs", "set", key, value, "--prefs", prefs()}).exitCode, 0);
  }
};

// A volume stepped down twice and the graphics preset moved on: the player's file gets those
// two keys, and what the player wrote there (a key the panel does not touch, comments, the
// volume's own comment) is as it was.
TEST_F(SettingsPanelRun, ChangesReachThePlayersFileAndKeepWhatThePlayerWrote) {
  store("PolicyAgreed", "1");
  fs::create_directories(settingsFile().parent_path());
  std::ofstream(settingsFile()) << "# my own settings\nwindow:\n  width: 1000   # fits my screen\naudio:\n  music_volume: 0.5  # quiet music\n";
  const Result r = playMenu(
      "  - {after: 0.2, press: /Canvas/btnSettings}\n"
      "  - {after: 0.3, press: /Canvas/SettingsPanel/Card/Music/Down}\n"
      "  - {after: 0.1, press: /Canvas/SettingsPanel/Card/Music/Down}\n"
      "  - {after: 0.1, press: /Canvas/SettingsPanel/Card/Quality}\n"
      "  - {after: 0.1, expect: /Canvas/SettingsPanel/Card/Quality/Label, text: \"GRAPHICS: HIGH\"}\n"
      "  - {after: 0.1, key: Escape}\n"
      "  - {after: 0.3, expect: /Canvas/SettingsPanel, active: false}\n"
      "  - {after: 0.1, quit: true}\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(rc_test::readFile(settingsFile()),
            "# my own settings\nwindow:\n  width: 1000   # fits my screen\naudio:\n  music_volume: 0.3  # quiet music\n"
            "render:\n  quality: high\n");
}

// Reset asks first: left unanswered it changes nothing; answered, it clears the levels, unlocks,
// stars and best times, and keeps the privacy consent and the rest of the store.
TEST_F(SettingsPanelRun, ResetAsksFirstAndKeepsTheConsent) {
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"PolicyAgreed", "1"}, {"level", "3"}, {"levelUnlock", "4"}, {"levelStars1", "3"}, {"levelBest1", "612"}}) {
    store(key, value);
  }
  const std::string ask =
      "  - {after: 0.2, press: /Canvas/btnSettings}\n"
      "  - {after: 0.3, press: /Canvas/SettingsPanel/Card/Reset}\n"
      "  - {after: 0.2, expect: /Canvas/SettingsPanel/ConfirmReset}\n";
  ASSERT_EQ(playMenu(ask + "  - {after: 0.1, quit: true}\n").exitCode, 0);
  EXPECT_EQ(prefsGet("levelUnlock"), "4");
  EXPECT_EQ(prefsGet("levelStars1"), "3");

  const Result r = playMenu(ask + "  - {after: 0.1, press: /Canvas/SettingsPanel/ConfirmReset/Card/Yes}\n"
                                  "  - {after: 0.2, expect: /Canvas/SettingsPanel/Card/Status, text: \"Progress reset\"}\n"
                                  "  - {after: 0.1, quit: true}\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* cleared : {"level", "levelUnlock", "levelStars1", "levelBest1"}) EXPECT_EQ(prefsGet(cleared), "<absent>") << cleared;
  EXPECT_EQ(prefsGet("PolicyAgreed"), "1");
  EXPECT_NE(prefsGet("rateUs"), "<absent>");  // the menu's visit counter is not progress
}

// Escape on the main menu asks, with the focus on STAY: Return there keeps the player in. Left
// then Return quits at once (the step at 30 s would fail the run if it were still going). On a
// phone there is no Quit button.
TEST_F(SettingsPanelRun, EscapeAsksToQuitAndPhonesHaveNoQuit) {
  store("PolicyAgreed", "1");
  const Result quit = playMenu(
      "  - {after: 0.2, key: Escape}\n"
      "  - {after: 0.3, expect: /Canvas/QuitConfirm}\n"
      "  - {after: 0.1, key: Return}\n"
      "  - {after: 0.3, expect: /Canvas/QuitConfirm, active: false}\n"
      "  - {after: 0.1, key: Escape}\n"
      "  - {after: 0.3, expect: /Canvas/QuitConfirm}\n"
      "  - {after: 0.1, key: LeftArrow}\n"
      "  - {after: 0.1, key: Return}\n"
      "  - {at: 30, expect: /Canvas/NoSuchObject}\n");
  EXPECT_EQ(quit.exitCode, 0) << quit.err;

  const Result phone = playMenu("  - {after: 0.2, expect: /Canvas/btnQuit, active: false}\n  - {after: 0.1, quit: true}\n",
                                {"--set", "app.platform=android"});
  EXPECT_EQ(phone.exitCode, 0) << phone.err;
}

}  // namespace
