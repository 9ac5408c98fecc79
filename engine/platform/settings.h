#pragma once
// Settings: the values of the game that are neither scene data nor player progress (content
// endpoints, identity, build type, window, volumes). Every key is declared once, with its kind
// and its built-in default, in the table at the top of settings.cpp; adding a key is one line there.
//
// Values come from, in rising precedence: the built-in defaults, the defaults file that ships
// with the game (assets/settings/defaults.yaml), the player's settings file (XDG config folder,
// or --settings FILE) and --set key=value on the command line. A key no table line declares is
// an error that names it.
//
// Files are YAML maps; nested maps spell dotted keys, so these two are the same setting:
//   window:
//     width: 1280
//   window.width: 1280
//
// The running game finds its settings through world.get<engine::Settings>().

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

enum class SettingKind { Bool, Int, Float, String, Url, Choice };

/// One declared setting.
struct SettingKey {
  std::string_view name;          ///< dotted key, "window.width"
  SettingKind kind = SettingKind::String;
  std::string_view defaultValue;  ///< written as in a settings file
  std::string_view limits;        ///< Int/Float: "min..max"; Choice: "a|b|c"; otherwise empty
  std::string_view help;          ///< one line for people editing the files
};

class Settings {
 public:
  /// Every key at its built-in default.
  Settings();

  /// Every declared key, in table order.
  static const std::vector<SettingKey>& keys();
  static const SettingKey* find(std::string_view name);

  /// Sets one key from its text form. On failure leaves the value alone and says why in
  /// `error` (naming the key). `origin` prefixes the message ("file.yaml:3:5", "--set").
  bool set(std::string_view name, std::string_view text, std::string_view origin, std::string& error);
  /// Applies "key=value".
  bool applyOverride(std::string_view assignment, std::string& error);
  /// Merges a YAML settings file. A missing file is fine unless required. Errors name the
  /// file, line, column and key; nothing of a file with an error is applied.
  bool loadFile(const std::filesystem::path& file, bool required, std::string& error);
  /// The same, but a bad entry (or a file that is not YAML at all) is added to `skipped`,
  /// naming its file and line, instead of failing the file; the rest is applied.
  bool loadFile(const std::filesystem::path& file, bool required, std::string& error, std::vector<std::string>* skipped);

  // Typed reads. Asking for an undeclared key, or as the wrong kind, is a programmer error: it
  // asserts, and in a release build logs an error and reads as false, 0 or empty.
  bool getBool(std::string_view name) const;
  std::int64_t getInt(std::string_view name) const;
  double getFloat(std::string_view name) const;
  /// String, Url and Choice keys.
  const std::string& getString(std::string_view name) const;

  /// The value of any key in its text form (for listings and logs).
  std::string text(std::string_view name) const;

 private:
  using Value = std::variant<bool, std::int64_t, double, std::string>;
  const Value* value(std::string_view name) const;
  std::map<std::string, Value, std::less<>> values_;
};

/// Where the settings of a run come from.
struct SettingsSources {
  std::filesystem::path defaultsFile;   ///< shipped with the game; missing is logged, not fatal
  std::filesystem::path userFile;       ///< the player's file; missing is fine unless required
  /// True when named on the command line: then it must exist and any bad entry fails the run;
  /// otherwise a bad entry is logged and skipped.
  bool userFileRequired = false;
  std::vector<std::string> overrides;   ///< "key=value", applied last, in order
};

/// Loads defaults file, user file and overrides in that order. Returns false with `error` set
/// on the first problem.
bool loadSettings(Settings& settings, const SettingsSources& sources, std::string& error);

}  // namespace engine
