/*
 * Checks how settings are layered, parsed and refused. Values come from built-in defaults, then a
 * defaults file, a user file and command-line overrides, with later sources winning for each key
 * separately. Failures return false and fill an error string that names the key, and for files
 * also the place. The file tests write small YAML files into a fresh temporary folder for each
 * test.
 */
#include "engine/platform/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::Settings;

class SettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable string, and it holds
    // the real folder name only after the call.
    std::string pattern = (fs::temp_directory_path() / "rc-settings-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed clean-up from throwing out of TearDown.
    fs::remove_all(dir_, ec);
  }
  fs::path write(const std::string& name, const std::string& text) {
    const fs::path p = dir_ / name;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned. An existing file of that name is overwritten.
    std::ofstream(p) << text;
    return p;
  }
  fs::path dir_;
};

TEST_F(SettingsFiles, LaterSourcesWinKeyByKey) {
  engine::SettingsSources sources;
  sources.defaultsFile = write("defaults.yaml",
                               "window:\n  width: 1000\n  height: 600\naudio:\n  master_volume: 0.5\n");
  // Uses a dotted key and a nested map in one file; both spellings must reach the same settings.
  // The width goes 1000, 900, 800 through the three sources, and the height stops at 500.
  sources.userFile = write("user.yaml", "window.width: 900\nwindow:\n  height: 500\n");
  sources.overrides = {"window.width=800", "app.platform=android"};
  Settings s;
  std::string error;
  ASSERT_TRUE(engine::loadSettings(s, sources, error)) << error;

  struct Expect {
    const char* key;
    const char* value;
  };
  for (const Expect& e : {Expect{"window.width", "800"},           // --set over user over defaults
                          Expect{"window.height", "500"},          // user over defaults
                          Expect{"audio.master_volume", "0.5"},    // defaults file over built-in
                          Expect{"app.platform", "android"},       // --set over built-in
                          Expect{"app.bundle_id", "org.rebuildcity.game"},  // built-in
                          Expect{"app.product_name", "Rebuild City"}}) {
    EXPECT_EQ(s.text(e.key), e.value) << e.key;
  }
  EXPECT_EQ(s.getInt("window.width"), 800);
  EXPECT_DOUBLE_EQ(s.getFloat("audio.master_volume"), 0.5);
}

TEST_F(SettingsFiles, MissingUserFileIsFineUnlessNamed) {
  Settings s;
  std::string error;
  // The second argument says whether the file is required: the same absent path succeeds with
  // false and fails with true.
  EXPECT_TRUE(s.loadFile(dir_ / "absent.yaml", false, error));
  EXPECT_FALSE(s.loadFile(dir_ / "absent.yaml", true, error));
  EXPECT_NE(error.find("absent.yaml"), std::string::npos) << error;
  // A file holding only a comment counts as present and valid, even when it is required.
  EXPECT_TRUE(s.loadFile(write("empty.yaml", "# nothing here\n"), true, error)) << error;
}

TEST_F(SettingsFiles, UnknownKeyInAFileIsNamedWithItsLineAndNothingIsApplied) {
  Settings s;
  std::string error;
  const fs::path f = write("user.yaml", "window:\n  width: 640\n  depth: 3\n");
  EXPECT_FALSE(s.loadFile(f, true, error));
  EXPECT_NE(error.find("unknown key \"window.depth\""), std::string::npos) << error;
  EXPECT_NE(error.find("user.yaml:3:"), std::string::npos) << error;
  EXPECT_EQ(s.getInt("window.width"), 1280);  // the good line before it did not stick
}

TEST(Settings, UnknownKeyOnTheCommandLineIsNamed) {
  Settings s;
  std::string error;
  EXPECT_FALSE(s.applyOverride("window.colour=red", error));
  EXPECT_NE(error.find("unknown key \"window.colour\""), std::string::npos) << error;
  EXPECT_FALSE(s.applyOverride("no-equals-sign", error));
  EXPECT_NE(error.find("key=value"), std::string::npos) << error;
}

TEST(Settings, ValuesOfTheWrongFormAreRefusedNamingTheKey) {
  struct Case {
    const char* key;
    const char* text;
    // Only part of the message, matched by substring, so "expected an integer" also fits the
    // longer text with a range.
    const char* expected;
  };
  // The numbers probe both form and range: 12.5 is refused rather than cut to 12, and 10 lies
  // below the minimum of 64. "nan" needs a refusal of its own, as comparing it with either limit
  // is false. Names in a fixed set are case-sensitive, so "Release" fails.
  const Case cases[] = {
      {"window.width", "abc", "expected an integer from 64 to 16384"},
      {"window.width", "12.5", "expected an integer"},
      {"window.width", "10", "expected an integer from 64 to 16384"},
      {"window.width", "", "expected an integer"},
      {"window.fullscreen", "maybe", "expected true or false"},
      {"audio.master_volume", "1.5", "expected a number from 0 to 1"},
      {"audio.master_volume", "nan", "expected a number"},
      {"app.platform", "windows", "expected one of android|ios|other"},
      {"app.build_type", "Release", "expected one of development|release"},
      {"hosts.privacy", "ftp://rebuildcity.example", "expected an http or https address"},
      {"hosts.feed", "file:///etc/passwd", "expected an http or https address"},
      {"hosts.store", "-https://play.example", "expected an http or https address"},
      {"hosts.store", "https://", "expected an http or https address"},
  };
  for (const Case& c : cases) {
    Settings s;
    // Kept to show that a refused value leaves the earlier one in place.
    const std::string before = s.text(c.key);
    std::string error;
    EXPECT_FALSE(s.set(c.key, c.text, "--set", error)) << c.key << "=" << c.text;
    EXPECT_NE(error.find(c.key), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_EQ(s.text(c.key), before);
  }
}

TEST(Settings, AcceptedFormsAreNormalised) {
  Settings s;
  std::string error;
  // The port stays but the closing slash goes, so appending "/page" later does not produce a
  // double slash.
  ASSERT_TRUE(s.set("hosts.privacy", "https://privacy.example:8443/", "", error)) << error;
  EXPECT_EQ(s.getString("hosts.privacy"), "https://privacy.example:8443");  // paths are appended
  ASSERT_TRUE(s.set("window.fullscreen", "yes", "", error));
  EXPECT_TRUE(s.getBool("window.fullscreen"));
  // The lower end of the 0 to 1 range is itself allowed.
  ASSERT_TRUE(s.set("audio.effects_volume", "0", "", error));
  EXPECT_DOUBLE_EQ(s.getFloat("audio.effects_volume"), 0.0);
}

TEST_F(SettingsFiles, BrokenFilesNameFileAndLine) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Positions read file:line:column, counted from 1. In "  width: [1, 2]" the key starts at column
  // 3 and the value at column 10. A missing value is reported at its key, a wrong one at the value
  // itself.
  const Case cases[] = {
      {"window:\n  width: [1, 2\n", "bad.yaml:"},                // YAML syntax
      {"window:\n  width:\n", "bad.yaml:2:3: window.width: no value"},
      {"window:\n  width: [1, 2]\n", "bad.yaml:2:10: window.width: expected a single value"},
      {"- a\n- b\n", "expected a map of keys"},
      {"audio:\n  master_volume: loud\n", "bad.yaml:2:18: audio.master_volume: expected a number"},
      // A map that holds itself through an alias ends at the first name no setting starts with.
      {"window: &w\n  inner: *w\n", "bad.yaml:2:3: unknown key \"window.inner\""},
  };
  for (const Case& c : cases) {
    Settings s;
    std::string error;
    EXPECT_FALSE(s.loadFile(write("bad.yaml", c.text), true, error)) << c.text;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(Settings, ShippedDefaultsLoadCleanly) {
  // The test needs RC_SOURCE_DIR to point at the source tree and fails without it, rather than
  // passing unchecked.
  const char* root = std::getenv("RC_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  Settings s;
  std::string error;
  EXPECT_TRUE(s.loadFile(fs::path(root) / "assets/settings/defaults.yaml", true, error)) << error;
  EXPECT_EQ(s.getString("app.bundle_id"), "org.rebuildcity.game");
  EXPECT_EQ(s.getString("app.product_name"), "Rebuild City");
  EXPECT_EQ(s.getString("app.platform"), "other");
}

}  // namespace
