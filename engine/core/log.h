#pragma once
// The platform log: one plain line per call, written exactly as given, to the `--log` file when
// one is open and, by level, to standard error. Warning and error lines are marked by the
// platform with a "warning: " or "error: " prefix in the sinks; captured lines keep the text and
// the level apart.
//
// Standard error is for the player: by default it carries notices (the few lines a player needs,
// such as the renderer chosen or a missing sound device), warnings and errors. Info lines, the
// game's running commentary, go to the file only, unless the log is verbose (`--verbose`).
//
//   Log::info("renderer: {}", apiText);              // {fmt} format strings, checked at compile time
//   Log::error("store: commit failed: " + why);      // or a finished line

#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class LogLevel { Info, Notice, Warning, Error };

struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string text;
};

class Log {
 public:
  static void info(std::string_view text);
  static void notice(std::string_view text);
  static void warning(std::string_view text);
  static void error(std::string_view text);
  static void write(LogLevel level, std::string_view text);
  /// A line formatted by {fmt} from a format string and at least one argument.
  template <class First, class... Rest>
  static void info(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest) {
    write(LogLevel::Info, fmt::format(format, std::forward<First>(first), std::forward<Rest>(rest)...));
  }
  template <class First, class... Rest>
  static void notice(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest) {
    write(LogLevel::Notice, fmt::format(format, std::forward<First>(first), std::forward<Rest>(rest)...));
  }
  template <class First, class... Rest>
  static void warning(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest) {
    write(LogLevel::Warning, fmt::format(format, std::forward<First>(first), std::forward<Rest>(rest)...));
  }
  template <class First, class... Rest>
  static void error(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest) {
    write(LogLevel::Error, fmt::format(format, std::forward<First>(first), std::forward<Rest>(rest)...));
  }

  /// Also writes every line to this file (appending). Returns false if it cannot be opened.
  static bool openFile(const std::string& path);
  static void closeFile();
  /// Puts what `prefix` returns before every line written to the file (not standard error or
  /// captures), e.g. the game time and frame; empty function: no prefix (the default).
  /// `prefix` runs under the log's lock and must not log.
  static void setFilePrefix(std::function<std::string()> prefix);
  /// Standard error is on by default; tests and tools may switch it off.
  static void setStderr(bool on);
  /// Verbose: info lines go to standard error as well (off by default).
  static void setVerbose(bool on);

  /// The most recent lines, oldest first, as the sinks print them (prefix included), kept in
  /// fixed memory so that a crash report can copy them out from a signal handler.
  static constexpr std::size_t kRecentLines = 200;
  static constexpr std::size_t kRecentLineBytes = 240;
  /// Writes the kept lines to a file descriptor with write(2) only; safe in a signal handler.
  static void writeRecent(int fd);
};

/// Records every log line while it lives; used by tests and by scripted-run comparisons.
/// A quiet capture keeps the lines to itself: nothing reaches standard error or the log file
/// until it ends (whoever holds it decides what to write).
class LogCapture {
 public:
  explicit LogCapture(bool quiet = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  /// Texts only, in order.
  std::vector<std::string> texts() const;
  bool contains(std::string_view text) const;
  std::size_t count(std::string_view text) const;
  void clear() { lines_.clear(); }

 private:
  friend class Log;
  std::vector<LogLine> lines_;
  LogCapture* previous_ = nullptr;
  bool restoreStderr_ = true;
  bool restoreFile_ = true;
};

}  // namespace engine
