/*
 * Follows a web address from the check to the desktop launcher. A table pins the verdict for each
 * kind of URL, then the service tests show that a refused one is logged and stops before the
 * opener, while an accepted one goes through, or is only logged in a headless run. The last test
 * runs the system opener against a probe program placed on PATH under the launcher's name, and
 * reads back the arguments it received.
 */
#include "engine/platform/url_opener.h"

#include "engine/core/log.h"
#include "engine/platform/app_services.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The probe launcher writes what it was given once it has run; it runs on its own, so wait up
// to 5 s for the file to fill.
std::string waitForProbeOutput(const fs::path& out) {
  std::string text;
  // A file that is missing or still empty both read as empty text, so either means try again. The
  // probe renames its finished file into place, so the first text found is complete. After 500
  // tries the result is empty and the caller's comparison fails.
  for (int i = 0; i < 500 && text.empty(); ++i) {
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    if (text.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return text;
}

using engine::UrlVerdict;

TEST(UrlCheck, OnlyHttpAndHttpsWithAHostPass) {
  struct Case {
    const char* url;
    UrlVerdict verdict;
  };
  const Case cases[] = {
      {"https://rebuildcity.example/Privacy.html", UrlVerdict::Ok},
      {"http://content.rebuildcity.example:8080/Ads_iOS.xml", UrlVerdict::Ok},
      {"HTTPS://play.example/store/apps/details?id=org.rebuildcity.game", UrlVerdict::Ok},
      {"https://user@host.example/", UrlVerdict::Ok},
      {"", UrlVerdict::Empty},
      {"file:///etc/passwd", UrlVerdict::NotHttp},
      {"javascript:alert(1)", UrlVerdict::NotHttp},
      {"ftp://host.example/", UrlVerdict::NotHttp},
      {"mailto:someone@example.org", UrlVerdict::NotHttp},
      {"--help", UrlVerdict::NotHttp},
      {"-https://host.example/", UrlVerdict::NotHttp},
      {"host.example/page", UrlVerdict::NotHttp},
      {"https:/host.example", UrlVerdict::NotHttp},
      {"https://", UrlVerdict::NoHost},
      {"https:///path", UrlVerdict::NoHost},
      {"http://:80/", UrlVerdict::NoHost},
      {"https://host.example/a b", UrlVerdict::BadCharacter},
      {"https://host.example/\n--version", UrlVerdict::BadCharacter},
      {"https://host.example/\x7f", UrlVerdict::BadCharacter},
      {"https://h\xc3\xa9.example/", UrlVerdict::BadCharacter},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::checkUrl(c.url), c.verdict) << engine::printableUrl(c.url);
  // 18 characters plus 9000 letters, each allowed, so length alone can cause the refusal.
  EXPECT_EQ(engine::checkUrl("https://h.example/" + std::string(9000, 'a')), UrlVerdict::TooLong);
}

/// Remembers what it was asked to open.
class RecordingOpener final : public engine::UrlOpener {
 public:
  explicit RecordingOpener(std::vector<std::string>& seen) : seen_(seen) {}
  bool open(const std::string& url) override {
    seen_.push_back(url);
    return true;
  }

 private:
  // Refers to the test's own vector, because the services take ownership of the opener. The vector
  // must outlive them, so tests declare it first.
  std::vector<std::string>& seen_;
};

TEST(OpenUrl, RefusedUrlsNeverReachTheOpener) {
  std::vector<std::string> seen;
  engine::AppServices services({}, std::make_unique<RecordingOpener>(seen));
  engine::LogCapture log;
  for (const char* url : {"file:///etc/passwd", "--new-window", "https://x.example/\nrm"}) {
    EXPECT_FALSE(services.openUrl(url));
  }
  EXPECT_TRUE(seen.empty());
  // Stops here if the count is off, since the lines below index into the list.
  ASSERT_EQ(log.lines().size(), 3u);
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(log.lines()[0].text, "open url refused (not an http or https URL): file:///etc/passwd");
  // The newline is logged as '?', so a URL cannot split its message into two log lines.
  EXPECT_EQ(log.lines()[2].text, "open url refused (space or control character in URL): https://x.example/?rm");

  // Shows the opener really is connected; otherwise the empty list above would prove nothing.
  EXPECT_TRUE(services.openUrl("https://rebuildcity.example/Privacy.html"));
  EXPECT_EQ(seen, std::vector<std::string>{"https://rebuildcity.example/Privacy.html"});
}

TEST(OpenUrl, HeadlessRunsLogThePage) {
  engine::AppInfo info;
  info.headless = true;
  // With no opener given, a headless run still reports success and leaves the log line as the only
  // trace.
  engine::AppServices services(info, nullptr);
  engine::LogCapture log;
  EXPECT_TRUE(services.openUrl("https://rebuildcity.example/Privacy.html"));
  EXPECT_EQ(log.texts(), std::vector<std::string>{"open url: https://rebuildcity.example/Privacy.html"});
}

TEST(SystemUrlOpener, HandsTheUrlToTheDesktopLauncherUnchanged) {
  std::string pattern = (fs::temp_directory_path() / "rc-url-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so it needs writable text, and pattern holds
  // the real directory name from here on.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir(pattern);
  fs::create_symlink(RC_URL_PROBE, dir / "xdg-open");
  const fs::path out = dir / "args.txt";
  ASSERT_EQ(setenv("RC_URL_PROBE_OUT", out.c_str(), 1), 0);
  // Copied before PATH is changed, because the pointer from getenv may not survive setenv.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // PATH now holds only this directory, so looking up xdg-open finds the probe and no real browser
  // starts.
  ASSERT_EQ(setenv("PATH", pattern.c_str(), 1), 0);

  // Everything here would mean something to a shell; the launcher must receive it verbatim.
  const std::string url = "https://h.example/a?b=1&c=$(touch${IFS}pwned);d=`id`|e>f'\"";
  // These characters pass the URL check, so it is the opener that must keep them from being
  // interpreted.
  ASSERT_EQ(engine::checkUrl(url), UrlVerdict::Ok);
  engine::SystemUrlOpener opener;
  EXPECT_TRUE(opener.open(url));
  // Wait before restoring the environment: the launcher runs on its own, and the probe needs
  // RC_URL_PROBE_OUT when it starts.
  const std::string text = waitForProbeOutput(out);
  setenv("PATH", oldPath.c_str(), 1);
  unsetenv("RC_URL_PROBE_OUT");
  // The probe prints one line per argument, so the URL and a single newline mean it arrived whole,
  // as the only argument.
  EXPECT_EQ(text, url + "\n");
  // A shell would have expanded ${IFS} to whitespace and run touch, leaving this file in the
  // working directory.
  EXPECT_FALSE(fs::exists("pwned"));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the launcher thread finishes
  fs::remove_all(pattern);
}

}  // namespace
