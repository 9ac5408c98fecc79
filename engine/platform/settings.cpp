/*
 * Keeps the game's settings as typed values, checked against one table that declares each key with
 * its kind, default and limits. The constructor fills in the defaults; loadSettings then lays the
 * defaults file, the player's file and the command-line overrides on top, a later source replacing
 * what an earlier one set. Text from all of these goes through set, which parses it by the key's
 * kind and stores it only when it fits. loadFile works on a copy of the settings and takes it over
 * at the end. Readers use the getter that matches the key's kind, or text for a printable form.
 */
#include "engine/platform/settings.h"

#include "engine/core/log.h"
#include "engine/core/regular_file.h"
#include "engine/platform/url_opener.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <functional>
#include <sstream>

namespace engine {
namespace {

// Every setting of the game, one line each. Hosts are origins ("scheme://host[:port]") that the
// game appends its fixed paths to, so they carry no trailing slash.
// clang-format off
const std::vector<SettingKey> kSettingKeys = {
  // name                  kind                  default                                  limits                    help
  {"hosts.ads_switch",     SettingKind::Url,     "http://content.rebuildcity.example",    "",                       "content endpoint of the ad-switch document"},
  {"hosts.feed",           SettingKind::Url,     "http://content.rebuildcity.example",    "",                       "content endpoint of the cross-promotion feeds"},
  {"hosts.privacy",        SettingKind::Url,     "https://rebuildcity.example",           "",                       "host of the privacy page"},
  {"hosts.store",          SettingKind::Url,     "https://play.google.com",               "",                       "the app store's secure web endpoint"},
  {"hosts.more_games",     SettingKind::Url,     "https://rebuildcity.example",           "",                       "host of the page of our other games"},
  {"app.bundle_id",        SettingKind::String,  "org.rebuildcity.game",                  "",                       "bundle identifier"},
  {"app.product_name",     SettingKind::String,  "Rebuild City",                          "",                       "product name"},
  {"app.build_type",       SettingKind::Choice,  "development",                           "development|release",    "build type the game reports"},
  {"app.platform",         SettingKind::Choice,  "other",                                 "android|ios|other",      "running platform the game reports"},
  {"window.width",         SettingKind::Int,     "1280",                                  "64..16384",              "window width in pixels"},
  {"window.height",        SettingKind::Int,     "720",                                   "64..16384",              "window height in pixels"},
  {"window.fullscreen",    SettingKind::Bool,    "false",                                 "",                       "start in fullscreen"},
  {"render.quality",       SettingKind::Choice,  "auto",                                  "auto|high|medium|low|software", "graphics preset: sets the three below while they are auto; auto: chosen from the renderer and its cores (README)"},
  {"render.msaa",          SettingKind::Choice,  "auto",                                  "auto|0|2|4",             "samples per pixel against jagged edges; auto: as render.quality says"},
  {"render.shadow_map_size", SettingKind::Choice, "auto",                                 "auto|512|1024|2048|4096", "texels along a side of the sun's shadow map; auto: as render.quality says"},
  {"render.scale",         SettingKind::Float,   "0",                                     "0..1",                   "resolution of the 3D view relative to the window (at least 0.25; the UI stays sharp); 0: as render.quality says"},
  {"audio.master_volume",  SettingKind::Float,   "1.0",                                   "0..1",                   "volume of all sound"},
  {"audio.music_volume",   SettingKind::Float,   "1.0",                                   "0..1",                   "volume of music"},
  {"audio.effects_volume", SettingKind::Float,   "1.0",                                   "0..1",                   "volume of sound effects"},
  {"audio.ui_volume",      SettingKind::Float,   "1.0",                                   "0..1",                   "volume of button clicks and other UI sounds"},
  {"audio.mute",           SettingKind::Bool,    "false",                                 "",                       "no sound at all (the volumes are kept)"},
  {"net.headless_lockstep", SettingKind::Bool,   "true",                                  "",                       "headless runs: a fetch finishes in the frame after it started, so scripted runs replay exactly"},
  {"physics.layers",       SettingKind::String,  "",                                      "",                       "names of physics layers, e.g. '8 Player; 9 Water'"},
  {"physics.ignore",       SettingKind::String,  "",                                      "",                       "pairs of physics layers that never collide, e.g. 'Player Water; 8 10'"},
  {"input.bindings",       SettingKind::String,  "",                                      "",                       "desktop controls changed from the built-in ones, e.g. 'W: Vertical +1; pad.a: key Return' (README)"},
  {"input.controls_size",  SettingKind::Choice,  "medium",                                "small|medium|large",     "size of the on-screen controls"},
  {"input.left_handed",    SettingKind::Bool,    "false",                                 "",                       "on-screen controls mirrored left to right"},
  {"input.vibration",      SettingKind::Bool,    "true",                                  "",                       "short pulses of the gamepad's rumble (a phone's vibrator) on a drop, a placement and a crash"},
  {"input.gamepad_dead_zone", SettingKind::Float, "0.25",                                  "0..0.95",                "gamepad stick values below this read 0"},
  {"ads.admob.fill_rate",  SettingKind::Float,   "0.9",                                   "0..1",                   "simulated AdMob: share of loads that fill"},
  {"ads.admob.latency",    SettingKind::Float,   "0.8",                                   "0..60",                  "simulated AdMob: seconds a load takes"},
  {"ads.vidra.fill_rate",  SettingKind::Float,   "0.8",                                   "0..1",                   "simulated Vidra: share of loads that fill"},
  {"ads.vidra.latency",    SettingKind::Float,   "1.2",                                   "0..60",                  "simulated Vidra: seconds a load takes"},
  {"ads.applovin.fill_rate", SettingKind::Float, "0.7",                                   "0..1",                   "simulated AppLovin: share of loads that fill"},
  {"ads.applovin.latency", SettingKind::Float,   "0.6",                                   "0..60",                  "simulated AppLovin: seconds a load takes"},
  {"ads.audience.fill_rate", SettingKind::Float, "0.6",                                   "0..1",                   "simulated Audience Network: share of loads that fill"},
  {"ads.audience.latency", SettingKind::Float,   "1.0",                                   "0..60",                  "simulated Audience Network: seconds a load takes"},
  {"ads.min_interval_seconds", SettingKind::Float, "0",                                   "0..3600",                "a placement shows nothing this soon after the last ad a placement put up; 0 shows every one"},
  {"ads.headless_close",   SettingKind::Float,   "3.0",                                   "0..600",                 "seconds a full-screen ad stays up in a headless run"},
  {"ads.applovin_sdk_key", SettingKind::String,  "",                                      "",                       "AppLovin SDK key (kept out of scene files)"},
  {"analytics.file",       SettingKind::String,  "",                                      "",                       "analytics JSON lines file; empty: analytics.jsonl in the XDG state folder"},
};
// clang-format on

std::string lower(std::string_view s) {
  // Only ASCII letters are folded, so the result does not depend on the locale; all other bytes
  // pass through unchanged.
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

/// "min..max" of a numeric key.
bool parseLimits(std::string_view limits, double& lo, double& hi) {
  // "64..16384" splits into "64" and "16384". Cutting at the dots first matters for "0..0.95",
  // where each half is parsed alone and the decimal point stays in the second. Empty limits and a
  // choice list such as "auto|0|2|4" have no ".." and return false; lo and hi mean something only
  // when the result is true.
  const std::size_t dots = limits.find("..");
  if (dots == std::string_view::npos) return false;
  const std::string_view a = limits.substr(0, dots);
  const std::string_view b = limits.substr(dots + 2);
  return std::from_chars(a.data(), a.data() + a.size(), lo).ec == std::errc() &&
         std::from_chars(b.data(), b.data() + b.size(), hi).ec == std::errc();
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string formatNumber(double v) {
  // The stream's default precision keeps six significant digits and drops trailing zeros: 1.0
  // gives "1", 16384 gives "16384", 0.1234567 gives "0.123457". That suits messages and display;
  // the stored double keeps its full value.
  std::ostringstream os;
  os << v;
  return os.str();
}

}  // namespace

// Defaults take the same path as text from a file, so they are parsed and limited by the same
// rules, and each declared key has a value before any source is read. The table is filled during
// static initialisation, so a Settings object must not be built before that, for instance as a
// global of another file.
Settings::Settings() {
  for (const SettingKey& key : kSettingKeys) {
    std::string error;
    const bool ok = set(key.name, key.defaultValue, "built-in", error);
    assert(ok && "a built-in default does not fit its own key");
    (void)ok;
  }
}

const std::vector<SettingKey>& Settings::keys() { return kSettingKeys; }

// Names match exactly, case included. The pointer leads into the constant table and stays valid
// for the whole run; null means the key is not declared.
const SettingKey* Settings::find(std::string_view name) {
  for (const SettingKey& key : kSettingKeys) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

// Each kind stores its value only after its last check, so a refused text leaves the key's earlier
// value in place. The error text is written only on failure, and origin just tells the user where
// the text came from.
bool Settings::set(std::string_view name, std::string_view text, std::string_view origin, std::string& error) {
  const std::string where = origin.empty() ? std::string("settings: ") : "settings: " + std::string(origin) + ": ";
  const SettingKey* key = find(name);
  if (!key) {
    error = where + "unknown key " + inQuotes(name);
    return false;
  }
  // Returns false so that a refusal is a single return statement at the place where the check
  // fails.
  auto bad = [&](std::string_view expected) {
    error = where + std::string(name) + ": expected " + std::string(expected) + ", got " + inQuotes(text);
    return false;
  };
  const char* first = text.data();
  const char* last = text.data() + text.size();
  double lo = 0.0;
  double hi = 0.0;
  // Only numeric kinds use the bounds. For the other kinds in the table the limits hold no "..",
  // so limited is false and the range text stays empty.
  const bool limited = parseLimits(key->limits, lo, hi);
  const std::string range = limited ? " from " + formatNumber(lo) + " to " + formatNumber(hi) : "";

  switch (key->kind) {
    case SettingKind::Bool: {
      // Words are accepted in any case, so "Yes" and "ON" both work, but "1" and "0" are refused.
      const std::string t = lower(text);
      if (t == "true" || t == "yes" || t == "on") {
        values_[std::string(name)] = true;
      } else if (t == "false" || t == "no" || t == "off") {
        values_[std::string(name)] = false;
      } else {
        return bad("true or false");
      }
      return true;
    }
    case SettingKind::Int: {
      std::int64_t v = 0;
      const auto r = std::from_chars(first, last, v);
      // from_chars stops at the first character it cannot use, so the end pointer has to be
      // checked as well: "1280px" parses as 1280 but stops at the p and is refused, and so is
      // "12.5". It also takes no leading space or plus sign, and a number too large for 64 bits
      // comes back as an error.
      if (text.empty() || r.ec != std::errc() || r.ptr != last) return bad("an integer" + range);
      // Both bounds are allowed values: with "64..16384", 64 passes and 63 is refused.
      if (limited && (static_cast<double>(v) < lo || static_cast<double>(v) > hi)) return bad("an integer" + range);
      values_[std::string(name)] = v;
      return true;
    }
    case SettingKind::Float: {
      double v = 0.0;
      const auto r = std::from_chars(first, last, v);
      // from_chars reads "inf" and "nan" as valid numbers. A NaN would slip through the range
      // check below, since comparing it with either bound is false, so it has to be stopped here.
      if (text.empty() || r.ec != std::errc() || r.ptr != last || !std::isfinite(v)) return bad("a number" + range);
      if (limited && (v < lo || v > hi)) return bad("a number" + range);
      values_[std::string(name)] = v;
      return true;
    }
    case SettingKind::String:
      values_[std::string(name)] = std::string(text);
      return true;
    case SettingKind::Url: {
      std::string_view url = text;
      while (url.size() > 1 && url.back() == '/') url.remove_suffix(1);
      if (checkUrl(url) != UrlVerdict::Ok) return bad("an http or https address");
      values_[std::string(name)] = std::string(url);
      return true;
    }
    case SettingKind::Choice: {
      // Takes the words off the front one at a time: for "2" in "auto|0|2|4" it compares "auto",
      // then "0", then matches "2". After the last word there is no bar, so the rest becomes empty
      // and the loop ends. The match is case-sensitive, unlike that of the booleans, and a choice
      // that looks like a number is still stored as a string, to be read with getString.
      std::string_view choices = key->limits;
      while (!choices.empty()) {
        const std::size_t bar = choices.find('|');
        const std::string_view choice = choices.substr(0, bar);
        if (choice == text) {
          values_[std::string(name)] = std::string(text);
          return true;
        }
        choices = bar == std::string_view::npos ? std::string_view() : choices.substr(bar + 1);
      }
      std::string expected = "one of " + std::string(key->limits);
      return bad(expected);
    }
  }
  // Every case above returns, so only a kind without a case of its own gets here; its keys would
  // then refuse any text, their own defaults included.
  return bad("a value");
}

bool Settings::applyOverride(std::string_view assignment, std::string& error) {
  // Splits at the first equals sign, so the value may contain more of them:
  // "analytics.file=a=b.jsonl" sets analytics.file to "a=b.jsonl". Nothing after the sign is an
  // empty value, which a string key accepts and a number refuses.
  const std::size_t eq = assignment.find('=');
  if (eq == std::string_view::npos || eq == 0) {
    error = "settings: --set " + inQuotes(assignment) + ": expected key=value";
    return false;
  }
  return set(assignment.substr(0, eq), assignment.substr(eq + 1), "--set", error);
}

bool Settings::loadFile(const std::filesystem::path& file, bool required, std::string& error) {
  // Without a list for skipped entries the load is strict: the first bad entry fails the whole
  // file.
  return loadFile(file, required, error, nullptr);
}

bool Settings::loadFile(const std::filesystem::path& file, bool required, std::string& error, std::vector<std::string>* skipped) {
  std::error_code ec;
  // With an error code passed in, exists returns false instead of throwing, so a path that cannot
  // be examined counts as missing. For an optional file that is a success which sets nothing.
  if (!std::filesystem::exists(file, ec)) {
    if (!required) return true;
    error = "settings: " + file.string() + ": no such file";
    return false;
  }
  // A settings file is a few lines; a folder or a device is refused before it is read.
  constexpr std::uintmax_t kMaxSettingsFileBytes = 1u << 20;
  // /dev/null is not a regular file but is let through, because it reads as an empty document and
  // so sets nothing. A problem found here fails the load even when a list for skipped entries is
  // given; that list covers only what goes wrong from parsing onwards.
  if (std::string why = regularFileProblem(file, kMaxSettingsFileBytes); !why.empty() && file != "/dev/null") {
    error = "settings: " + file.string() + " " + why;
    return false;
  }
  // A file that cannot be read as a whole fails, or with `skipped` is noted and passed over.
  auto unreadable = [&](std::string why) {
    // The result is meant to be returned from loadFile directly: false with the error set, or true
    // after noting the problem, with no setting changed.
    if (!skipped) {
      error = std::move(why);
      return false;
    }
    skipped->push_back(std::move(why));
    return true;
  };
  YAML::Node root;
  try {
    root = YAML::LoadFile(file.string());
  } catch (const YAML::ParserException& e) {
    // yaml-cpp counts lines and columns from zero, and editors count from one. ParserException
    // derives from Exception, so it has to be caught first or its position would not be reported
    // this way.
    return unreadable("settings: " + file.string() + ":" + std::to_string(e.mark.line + 1) + ":" +
                      std::to_string(e.mark.column + 1) + ": " + e.msg);
  } catch (const YAML::Exception& e) {
    return unreadable("settings: " + file.string() + ": " + e.what());
  }
  if (!root || root.IsNull()) return true;  // an empty file sets nothing

  auto at = [&](const YAML::Node& n) {
    return file.string() + ":" + std::to_string(n.Mark().line + 1) + ":" + std::to_string(n.Mark().column + 1);
  };
  if (!root.IsMap()) return unreadable("settings: " + at(root) + ": expected a map of keys");

  // Apply to a copy so that a file with an error changes nothing (a skipped entry changes only
  // itself). Walk in file order, nested
  // maps where they stand, so the error reported is the first one in the file.
  Settings next = *this;
  // A std::function is used because the lambda calls itself for nested maps. The prefix carries
  // the path so far: width inside a window map becomes "window.width", the same name that a flat
  // "window.width" entry has at the top level. If a file uses both spellings, the one that stands
  // later wins. A false result passes up through all levels and ends the walk.
  std::function<bool(const YAML::Node&, const std::string&)> walk = [&](const YAML::Node& map, const std::string& prefix) {
    for (auto it = map.begin(); it != map.end(); ++it) {
      const YAML::Node key = it->first;
      const YAML::Node value = it->second;
      // A bad entry fails the file, or with `skipped` is noted and passed over.
      auto bad = [&](std::string why) {
        if (!skipped) {
          error = std::move(why);
          return false;
        }
        skipped->push_back(std::move(why));
        // True tells the caller to go on with the next entry; false makes it leave the walk.
        return true;
      };
      if (!key.IsScalar()) {
        if (!bad("settings: " + at(key) + ": keys must be plain words")) return false;
        continue;
      }
      const std::string name = prefix + key.Scalar();
      if (value.IsMap()) {
        // Only a map some declared key lies under is walked into, so the walk is no deeper than
        // the longest key, even when an alias makes a map hold itself.
        const std::string inner = name + ".";
        // The dot at the end of the prefix makes whole name parts match: a map called "render" is
        // entered because of "render.quality", while one called "render.shadow" is not, although
        // "render.shadow_map_size" starts with the same letters.
        const bool declared = std::any_of(kSettingKeys.begin(), kSettingKeys.end(),
                                          [&](const SettingKey& k) { return k.name.starts_with(inner); });
        if (!declared) {
          if (!bad("settings: " + at(key) + ": unknown key " + inQuotes(name))) return false;
          continue;
        }
        if (!walk(value, inner)) return false;
        continue;
      }
      // Checked before the value is looked at, so that a misspelt key is reported as unknown, at
      // the key's own position, whatever its value is.
      if (!find(name)) {
        if (!bad("settings: " + at(key) + ": unknown key " + inQuotes(name))) return false;
        continue;
      }
      // A key with nothing after the colon, or with ~, is null in YAML. It is refused rather than
      // read as empty text, which a string key would accept; to set an empty string, the file has
      // to say "" in quotes.
      if (value.IsNull()) {
        if (!bad("settings: " + at(key) + ": " + name + ": no value")) return false;
        continue;
      }
      // Maps were dealt with above, so this turns away lists.
      if (!value.IsScalar()) {
        if (!bad("settings: " + at(value) + ": " + name + ": expected a single value")) return false;
        continue;
      }
      std::string why;
      // The value's position serves as the origin, giving messages such as: settings: FILE:3:10:
      // window.width: expected an integer from 64 to 16384, got "9". When the problem is noted and
      // passed over, the key in the copy keeps the value it had.
      if (!next.set(name, value.Scalar(), at(value), why) && !bad(why)) return false;
    }
    return true;
  };
  // A failed walk returns before the copy is taken over, so this object is left exactly as it was,
  // even if earlier entries of the file were good.
  if (!walk(root, "")) return false;
  *this = std::move(next);
  return true;
}

// The constructor gave each declared key a value, so a miss means that the name is not in the
// table. The pointer leads into this object's own values; do not hold it, or a reference from
// getString, across a loadFile, which replaces them all.
const Settings::Value* Settings::value(std::string_view name) const {
  auto it = values_.find(name);
  assert(it != values_.end() && "undeclared setting; add it to the table in settings.cpp");
  return it == values_.end() ? nullptr : &it->second;
}

namespace {

/// The value as T, or T's empty value (after asserting) when the key is undeclared or of another kind.
template <class T, class V>
const T& as(const V* v, std::string_view name) {
  // A static object, so that a reference to it can be returned: false, 0, 0.0 or an empty string,
  // depending on T.
  static const T kEmpty{};
  // The stored type has to match exactly, with no conversion between numbers: getFloat on
  // window.width, an integer key, finds nothing here and, where asserts are off, logs an error and
  // returns 0.0.
  const T* typed = v ? std::get_if<T>(v) : nullptr;
  // A null v is left out because value has already asserted for an undeclared name.
  assert((typed || !v) && "setting read as the wrong kind");
  if (!typed) Log::error("settings: {} read as the wrong kind or not declared", name);
  return typed ? *typed : kEmpty;
}

}  // namespace

bool Settings::getBool(std::string_view name) const { return as<bool>(value(name), name); }
std::int64_t Settings::getInt(std::string_view name) const { return as<std::int64_t>(value(name), name); }
double Settings::getFloat(std::string_view name) const { return as<double>(value(name), name); }
// Also serves Url and Choice keys, since set stores those as strings too.
const std::string& Settings::getString(std::string_view name) const { return as<std::string>(value(name), name); }

std::string Settings::text(std::string_view name) const {
  const Value* found = value(name);
  if (!found) return {};
  const Value& v = *found;
  if (const auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  // Goes through formatNumber, so a float is shown with at most six significant digits; use
  // getFloat where the exact value matters.
  if (const auto* d = std::get_if<double>(&v)) return formatNumber(*d);
  return std::get<std::string>(v);
}

// Sources are applied from weakest to strongest: if the defaults file sets window.width to 1600
// and an override sets it to 800, the result is 800. When this returns false, settings may already
// hold values from the sources before the one that failed.
bool loadSettings(Settings& settings, const SettingsSources& sources, std::string& error) {
  if (!sources.defaultsFile.empty()) {
    std::error_code ec;
    // Tested here so that a missing defaults file is only a warning, as the constructor's values
    // already cover every key. A file that is present is loaded strictly, and an error in it stops
    // the start.
    if (!std::filesystem::exists(sources.defaultsFile, ec)) {
      Log::warning("settings: no defaults file at {}; using built-in defaults", sources.defaultsFile.string());
    } else if (!settings.loadFile(sources.defaultsFile, true, error)) {
      return false;
    }
  }
  if (!sources.userFile.empty()) {
    // The player's own file never stops the game: a bad entry is logged, with its place, and
    // its key keeps the value it had. A file named on the command line is held to the letter.
    std::vector<std::string> skipped;
    // A null list selects the strict mode of loadFile.
    std::vector<std::string>* lenient = sources.userFileRequired ? nullptr : &skipped;
    if (!settings.loadFile(sources.userFile, sources.userFileRequired, error, lenient)) return false;
    for (const std::string& why : skipped) Log::error(why + " (skipped)");
  }
  // Applied in the order given, so the last override of a key wins; the first bad one ends the
  // loop, and those before it stay applied.
  for (const std::string& assignment : sources.overrides) {
    if (!settings.applyOverride(assignment, error)) return false;
  }
  return true;
}

}  // namespace engine
