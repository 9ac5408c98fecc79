#pragma once
// The analytics service: custom events, the player's gender and birth year, written as JSON
// lines to a file (by default analytics.jsonl in the XDG state folder, setting
// "analytics.file"). Nothing leaves the machine. Records are written as they happen and reach
// the disk at each scene change and when the service ends (the game's quit); every record is
// also kept in memory for the run, which is all a world without a file gets (tests).
// The screens name themselves through `AnalyticsScreen` (ads/analytics_screen.h).
//
//   {"time":"2026-12-23T06:30:00Z","kind":"event","name":"MainMenu"}
//   {"time":"2026-12-23T06:30:02Z","kind":"gender","gender":"Male"}
//   {"time":"2026-12-23T06:30:02Z","kind":"birth_year","year":1996}

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace ads {

enum class AnalyticsGender { Male, Female, Unknown };
/// "Male", "Female", "Unknown".
std::string_view analyticsGenderName(AnalyticsGender gender);

class Analytics {
 public:
  /// Keeps records in memory only.
  Analytics() = default;
  /// Appends records to this file, creating its folder; logs one error line if it cannot.
  explicit Analytics(const std::filesystem::path& file);
  ~Analytics();
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  /// $XDG_STATE_HOME/rebuild-city/analytics.jsonl, or ~/.local/state/rebuild-city/analytics.jsonl.
  static std::filesystem::path defaultFile();
  /// The world's analytics. A world without one gets a service of its own (writing to the
  /// settings' file in the running game, in memory in a bare world); that adds a system to the
  /// world, so the first call must not come from inside a system's hook (TellarSdk makes it at
  /// wake).
  static Analytics& of(engine::World& world);

  void customEvent(std::string_view name);
  void setUserGender(AnalyticsGender gender);
  void setUserBirthYear(int year);
  /// Hands what was written so far to the file.
  void flush();

  /// The records written this run, as JSON lines without the time field.
  const std::vector<std::string>& records() const { return records_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  void write(const std::string& body);
  std::filesystem::path file_;
  std::ofstream out_;
  std::vector<std::string> records_;
};

/// Text as a JSON string literal (quotes, backslashes and control characters escaped).
std::string jsonString(std::string_view text);

}  // namespace ads
