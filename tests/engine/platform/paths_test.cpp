/*
 * Checks that the folders for data, settings and game files follow environment variables.
 * Variables belong to the whole process, so each test sets them through a scoped guard that puts
 * the old values back.
 */
#include "engine/platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

/// Sets (or unsets) an environment variable for the length of a test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied because setenv may invalidate the pointer from getenv.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Not copied, so the name must outlive the guard; the string literals used here do.
  const char* name_;
  // Empty means the variable was unset, which differs from being set to "".
  std::optional<std::string> old_;
};

TEST(Paths, XdgFoldersFollowTheVariablesAndIgnoreRelativeOnes) {
  ScopedEnv home("HOME", "/home/player");
  {
    ScopedEnv data("XDG_DATA_HOME", "/data");
    ScopedEnv config("XDG_CONFIG_HOME", "/conf");
    EXPECT_EQ(engine::paths::defaultStoreFile(), "/data/rebuild-city/prefs.sqlite");
    EXPECT_EQ(engine::paths::userSettingsFile(), "/conf/rebuild-city/settings.yaml");
  }
  // The cast gives the list one element type; a bare nullptr would not deduce.
  for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
    ScopedEnv data("XDG_DATA_HOME", ignored);
    ScopedEnv config("XDG_CONFIG_HOME", ignored);
    EXPECT_EQ(engine::paths::dataDir(), "/home/player/.local/share/rebuild-city");
    EXPECT_EQ(engine::paths::configDir(), "/home/player/.config/rebuild-city");
  }
}

TEST(Paths, GameRootCanBeMoved) {
  ScopedEnv root("RC_GAME_ROOT", "/opt/rebuild-city");
  EXPECT_EQ(engine::paths::defaultSettingsFile(), "/opt/rebuild-city/assets/settings/defaults.yaml");
}

}  // namespace
