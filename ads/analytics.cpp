/*
 * Turns each analytics call into one JSON object, kept in memory and, when a file is open,
 * appended to it with a UTC time. The public setters build only the inner members of the object
 * and pass them to write, which adds the braces. Analytics::of creates the service on first use
 * inside an engine system, so it lives with its world and is flushed as scenes unload.
 */
#include "ads/analytics.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/paths.h"
#include "engine/platform/settings.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace ads {

std::string_view analyticsGenderName(AnalyticsGender gender) {
  switch (gender) {
    case AnalyticsGender::Male: return "Male";
    case AnalyticsGender::Female: return "Female";
    case AnalyticsGender::Unknown: break;
  }
  return "Unknown";
}

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8] = {};
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

Analytics::Analytics(const std::filesystem::path& file) : file_(file) {
  // A failure to create the folder is not reported here; it shows when the open below fails.
  // Records then stay in memory only.
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  out_.open(file, std::ios::app);
  if (!out_) engine::Log::error("analytics: cannot write " + file.string());
}

std::filesystem::path Analytics::defaultFile() { return engine::paths::stateDir() / "analytics.jsonl"; }

Analytics& Analytics::of(engine::World& world) {
  if (Analytics* a = world.get<Analytics>()) return *a;
  // The running game (it has settings) writes to the file of "analytics.file", or the default
  // one; a bare world (tests, tools) keeps the records in memory. One service per world.
  struct Owned final : engine::System {
    Owned() = default;
    explicit Owned(const std::filesystem::path& file) : analytics(file) {}
    void sceneUnloading(engine::World&) override { analytics.flush(); }
    Analytics analytics;
  };
  Owned* made = nullptr;
  if (const auto* settings = world.get<engine::Settings>()) {
    // The key is looked up first, so an undeclared setting gives an empty path and ends at the
    // default file, as an empty value does.
    std::filesystem::path file = engine::Settings::find("analytics.file") ? settings->getString("analytics.file") : "";
    if (file.empty()) file = defaultFile();
    made = &world.addSystem<Owned>(file);
  } else {
    made = &world.addSystem<Owned>();
  }
  Owned& owned = *made;
  // From here on world.get finds the service, so later calls return this one instead of adding
  // another system.
  world.provide<Analytics>(owned.analytics);
  return owned.analytics;
}

void Analytics::customEvent(std::string_view name) {
  write("\"kind\":\"event\",\"name\":" + jsonString(name));
}

void Analytics::setUserGender(AnalyticsGender gender) {
  write("\"kind\":\"gender\",\"gender\":" + jsonString(analyticsGenderName(gender)));
}

void Analytics::setUserBirthYear(int year) {
  write("\"kind\":\"birth_year\",\"year\":" + std::to_string(year));
}

void Analytics::write(const std::string& body) {
  // The memory copy has no time, so it depends only on the calls made:
  // {"kind":"birth_year","year":1996}.
  records_.push_back("{" + body + "}");
  if (!out_.is_open()) return;
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  out_ << "{\"time\":\"" << stamp << "\"," << body << "}\n";
}

void Analytics::flush() {
  if (out_.is_open()) out_.flush();
}

Analytics::~Analytics() { flush(); }

}  // namespace ads
