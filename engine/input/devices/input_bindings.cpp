/*
 * Turns the text form of control bindings into InputBinding records and keeps a list of them. Text
 * is cut at ';' and line ends, parseEntry makes a record or an error message of each piece, and
 * apply merges the records into a copy that replaces entries_ only if every piece parsed.
 * applyEach takes the same path one piece at a time, so a bad piece costs only itself. The name
 * tables serve both ways: parsing finds an index by name, and padButtonName and padAxisName find a
 * name by index.
 */
#include "engine/input/devices/input_bindings.h"

#include <array>
#include <charconv>
#include <sstream>

namespace engine {

namespace {

// The position of a name must equal its PadButton value, because parseEntry casts the found index
// straight to the enum. The axis names below follow the same rule.
constexpr std::array<std::string_view, static_cast<std::size_t>(PadButton::Count)> kButtonNames = {
    "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder", "rightshoulder",
    "dpup", "dpdown", "dpleft", "dpright"};
constexpr std::array<std::string_view, static_cast<std::size_t>(PadAxis::Count)> kAxisNames = {
    "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};


std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits at runs of spaces and tabs and gives no empty pieces. The views point into the caller's
// text, which must outlive them.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

template <std::size_t N>
std::optional<std::size_t> indexOf(const std::array<std::string_view, N>& names, std::string_view n) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == n) return i;
  }
  return std::nullopt;
}

/// Parses one "source: target" entry; nullopt target means "none" (remove).
bool parseEntry(std::string_view entry, InputBinding& out, bool& remove, std::string& error) {
  const std::size_t colon = entry.find(':');
  if (colon == std::string_view::npos) {
    error = "expected 'source: target'";
    return false;
  }
  const std::string_view source = trim(entry.substr(0, colon));
  const std::vector<std::string_view> target = words(entry.substr(colon + 1));
  InputBinding b;
  if (source.starts_with("pad.")) {
    const std::string_view name = source.substr(4);
    if (auto i = indexOf(kButtonNames, name)) {
      b.source = InputBinding::Source::PadButton;
      b.button = static_cast<PadButton>(*i);
    } else if (auto a = indexOf(kAxisNames, name)) {
      b.source = InputBinding::Source::PadAxis;
      b.padAxis = static_cast<PadAxis>(*a);
    } else {
      error = "unknown gamepad control \"" + std::string(name) + "\"";
      return false;
    }
  } else if (auto k = keyFromName(source); k && *k != Key::None) {
    b.source = InputBinding::Source::Key;
    b.key = *k;
  } else {
    error = "unknown key \"" + std::string(source) + "\"";
    return false;
  }
  // The word counts as a removal only when it stands alone: "Q: none" removes, while "Q: none +1"
  // binds an axis called "none".
  remove = target.size() == 1 && target[0] == "none";
  if (remove) {
    // Only the source is filled in here, which is enough for apply to find the entry to erase.
    out = b;
    return true;
  }
  if (target.empty()) {
    error = "nothing to drive";
    return false;
  }
  // "key" as the first word is reserved for this form, so an axis of that name cannot be bound.
  if (target[0] == "key") {
    if (b.source != InputBinding::Source::PadButton || target.size() != 2) {
      error = "only a gamepad button can act as a key: 'pad.a: key Return'";
      return false;
    }
    auto k = keyFromName(target[1]);
    if (!k || *k == Key::None) {
      error = "unknown key \"" + std::string(target[1]) + "\"";
      return false;
    }
    b.asKey = *k;
    out = b;
    return true;
  }
  b.axis = std::string(target[0]);
  if (b.source == InputBinding::Source::PadAxis) {
    for (std::size_t i = 1; i < target.size(); ++i) {
      if (target[i] == "invert") {
        b.invert = true;
      } else if (target[i] == "digital") {
        b.digital = true;
      } else {
        error = "a stick takes 'invert' and 'digital', not \"" + std::string(target[i]) + "\"";
        return false;
      }
    }
  } else {
    // The sign is compared as text, so "1" or "+1.0" is refused.
    if (target.size() != 2 || (target[1] != "+1" && target[1] != "-1")) {
      error = "a key or button drives an axis to +1 or -1: 'W: Vertical +1'";
      return false;
    }
    b.value = target[1] == "+1" ? 1.0f : -1.0f;
  }
  out = b;
  return true;
}

}  // namespace

bool InputBinding::sameSource(const InputBinding& o) const {
  // Only the field chosen by source is compared. The others keep their defaults: two key bindings
  // both hold button A, which says nothing about them.
  if (source != o.source) return false;
  switch (source) {
    case Source::Key: return key == o.key;
    case Source::PadButton: return button == o.button;
    case Source::PadAxis: return padAxis == o.padAxis;
  }
  return false;
}

bool InputBindings::apply(std::string_view text, std::string& error) {
  // Work happens on a copy, so an error halfway through leaves entries_ untouched.
  std::vector<InputBinding> result = entries_;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(";\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view entry = trim(text.substr(start, end - start));
    // Stepping past the separator also ends the loop. For "a;b" the pieces start at 0 and 2, and
    // then start is 4, beyond the size of 3.
    start = end + 1;
    // A comment ends at ';' too: "# Q: none; W: Vertical +1" still binds W.
    if (entry.empty() || entry.front() == '#') continue;
    InputBinding b;
    bool remove = false;
    std::string why;
    if (!parseEntry(entry, b, remove, why)) {
      error = "input binding \"" + std::string(entry) + "\": " + why;
      return false;
    }
    // Erasing before adding keeps one entry per source, also when the same text names a source
    // twice. Removing a source that has no entry is no error.
    std::erase_if(result, [&](const InputBinding& e) { return e.sameSource(b); });
    if (!remove) result.push_back(std::move(b));
  }
  entries_ = std::move(result);
  return true;
}

std::vector<std::string> InputBindings::applyEach(std::string_view text) {
  std::vector<std::string> dropped;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(";\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view entry = text.substr(start, end - start);
    start = end + 1;
    std::string error;
    // The piece holds no separator, so apply sees a single entry and its all-or-nothing rule
    // covers just that one.
    if (!apply(entry, error)) dropped.push_back(error);
  }
  return dropped;
}

std::string_view padButtonName(PadButton b) {
  const auto i = static_cast<std::size_t>(b);
  // Count and values beyond the table give "?" instead of a read past its end.
  return i < kButtonNames.size() ? kButtonNames[i] : std::string_view("?");
}

std::string_view padAxisName(PadAxis a) {
  const auto i = static_cast<std::size_t>(a);
  return i < kAxisNames.size() ? kAxisNames[i] : std::string_view("?");
}

}  // namespace engine
