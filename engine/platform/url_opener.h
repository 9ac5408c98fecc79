#pragma once
// Opening web pages in the player's browser. Pages come from settings and from remote feeds, so
// every URL is checked first: only http and https, with a host, and nothing a browser launcher
// could take for an option or split into two arguments. The system's launcher gets the URL as
// one argument (SDL_OpenURL), never through a shell.

#include <string>
#include <string_view>

namespace engine {

enum class UrlVerdict {
  Ok,
  Empty,
  TooLong,
  NotHttp,       ///< any scheme but http and https, or no scheme (this also covers a leading "-")
  NoHost,
  BadCharacter,  ///< spaces, control characters or bytes a launcher could misread
};

/// Checks a URL for opening in a browser.
UrlVerdict checkUrl(std::string_view url);
/// Words for a log line: "not an http or https URL".
std::string_view describe(UrlVerdict verdict);
/// A URL made safe to print in one log line: control bytes become '?', long ones are cut.
std::string printableUrl(std::string_view url);

/// Starts something that shows a page. Receives only URLs checkUrl accepted.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  /// Returns false (after logging) when the page could not be handed on.
  virtual bool open(const std::string& url) = 0;
};

/// Hands the URL to the system through SDL (an intent on phones, the desktop's launcher on
/// Linux), on a short-lived thread of its own so the frame never waits for the launcher; a
/// launcher that fails is logged from there.
class SystemUrlOpener final : public UrlOpener {
 public:
  bool open(const std::string& url) override;
};

/// For runs without a window: writes "open url: <url>" to the log instead.
class LoggingUrlOpener final : public UrlOpener {
 public:
  bool open(const std::string& url) override;
};

}  // namespace engine
