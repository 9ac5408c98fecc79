#include "engine/platform/settings_file.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace engine {
namespace {

std::vector<std::string> splitKey(const std::string& key) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (true) {
    const std::size_t dot = key.find('.', at);
    parts.push_back(key.substr(at, dot == std::string::npos ? std::string::npos : dot - at));
    if (dot == std::string::npos) return parts;
    at = dot + 1;
  }
}

std::string joinKey(const std::vector<std::string>& parts, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < parts.size(); ++i) out += (i > from ? "." : "") + parts[i];
  return out;
}

/// Plain when YAML reads it back as the same text, double-quoted otherwise.
std::string yamlValue(const std::string& value) {
  const bool plain = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_' || c == '+';
  });
  if (plain) return value;
  std::string out = "\"";
  for (const char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

/// Where a scalar written at `start` ends: the closing quote, or in plain form the end of the
/// line, a comment, or (in a flow map) the next separator; trailing spaces left out.
std::size_t scalarEnd(const std::string& text, std::size_t start, bool inFlow) {
  if (start < text.size() && (text[start] == '"' || text[start] == '\'')) {
    const char quote = text[start];
    for (std::size_t i = start + 1; i < text.size(); ++i) {
      if (quote == '"' && text[i] == '\\') {
        ++i;
      } else if (text[i] == quote) {
        if (quote == '\'' && i + 1 < text.size() && text[i + 1] == '\'') {
          ++i;
        } else {
          return i + 1;
        }
      }
    }
    return text.size();
  }
  std::size_t end = start;
  while (end < text.size() && text[end] != '\n' && text[end] != '\r') {
    if (text[end] == '#' && end > start && (text[end - 1] == ' ' || text[end - 1] == '\t')) break;
    if (inFlow && (text[end] == ',' || text[end] == '}' || text[end] == ']')) break;
    ++end;
  }
  while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return end;
}

/// The byte after the flow collection opening at `open` closes.
std::size_t flowEnd(const std::string& text, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      i = scalarEnd(text, i, true) - 1;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      if (--depth == 0) return i;
    }
  }
  return text.size();
}

/// The last line (0-based) any node under `node` starts on.
int lastLine(const YAML::Node& node) {
  int last = node.Mark().line;
  if (node.IsMap()) {
    for (const auto& kv : node) last = std::max({last, lastLine(kv.first), lastLine(kv.second)});
  } else if (node.IsSequence()) {
    for (const auto& item : node) last = std::max(last, lastLine(item));
  }
  return last;
}

std::size_t lineStart(const std::string& text, int line) {
  std::size_t at = 0;
  for (int i = 0; i < line && at < text.size(); ++i) {
    const std::size_t nl = text.find('\n', at);
    if (nl == std::string::npos) return text.size();
    at = nl + 1;
  }
  return at;
}

/// A nested block for the parts from `from` on, each level indented two more spaces.
std::string block(const std::vector<std::string>& parts, std::size_t from, const std::string& value, int indent) {
  std::string out;
  for (std::size_t i = from; i < parts.size(); ++i) {
    out += std::string(static_cast<std::size_t>(indent), ' ') + parts[i] + ":";
    out += i + 1 == parts.size() ? " " + yamlValue(value) + "\n" : "\n";
    indent += 2;
  }
  return out;
}

/// `{b: {c: value}}` for the parts from `from` on, without the outer braces.
std::string flowEntry(const std::vector<std::string>& parts, std::size_t from, const std::string& value) {
  std::string out = parts[from] + ": ";
  if (from + 1 == parts.size()) return out + yamlValue(value);
  return out + "{" + flowEntry(parts, from + 1, value) + "}";
}

/// Finds the key's value under the root, nested or dotted at any level. (yaml-cpp's Node
/// assignment writes into the node assigned to; reset() is what points a node elsewhere.)
struct Found {
  YAML::Node map;         // the deepest map on the key's way that exists
  YAML::Node value{YAML::NodeType::Undefined};  // the value, when the whole key exists
  std::size_t depth = 0;  // parts matched by nesting
};
Found find(const YAML::Node& root, const std::vector<std::string>& parts) {
  Found f;
  f.map.reset(root);
  YAML::Node map;
  map.reset(root);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string rest = joinKey(parts, i);
    for (const auto& kv : map) {
      if (kv.first.Scalar() == rest) {
        f.value.reset(kv.second);
        return f;
      }
    }
    YAML::Node next;
    for (const auto& kv : map) {
      if (kv.first.Scalar() == parts[i]) next.reset(kv.second);
    }
    if (!next.IsDefined() || !next.IsMap()) return f;
    map.reset(next);
    f.map.reset(next);
    f.depth = i + 1;
  }
  return f;
}

bool editOne(std::string& text, const SettingChange& change, std::string& error) {
  YAML::Node root;
  try {
    root = YAML::Load(text);
  } catch (const YAML::Exception& e) {
    error = "not YAML: " + e.msg;
    return false;
  }
  if (!root.IsDefined() || root.IsNull()) {
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += block(splitKey(change.first), 0, change.second, 0);
    return true;
  }
  if (!root.IsMap()) {
    error = "not a map of settings";
    return false;
  }
  const std::vector<std::string> parts = splitKey(change.first);
  const Found f = find(root, parts);
  if (f.value.IsDefined()) {
    if (!f.value.IsScalar() && !f.value.IsNull()) {
      error = change.first + " holds a map or a list";
      return false;
    }
    const std::size_t start = static_cast<std::size_t>(f.value.Mark().pos);
    const bool inFlow = f.map.Style() == YAML::EmitterStyle::Flow;
    const std::size_t end = f.value.IsNull() ? start : scalarEnd(text, start, inFlow);
    const std::string written = (f.value.IsNull() && start > 0 && text[start - 1] == ':' ? " " : "") + yamlValue(change.second);
    text.replace(start, end - start, written);
    return true;
  }
  if (f.map.Style() == YAML::EmitterStyle::Flow) {
    const std::size_t open = text.find('{', static_cast<std::size_t>(f.map.Mark().pos));
    const std::size_t close = flowEnd(text, open);
    if (close >= text.size()) {
      error = "a flow map without its end";
      return false;
    }
    const bool empty = f.map.size() == 0;
    text.insert(close, std::string(empty ? "" : ", ") + flowEntry(parts, f.depth, change.second));
    return true;
  }
  if (f.depth == 0) {
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += block(parts, 0, change.second, 0);
    return true;
  }
  // Under the last line of the map that holds its siblings, at their indentation.
  const int indent = f.map.begin()->first.Mark().column;
  std::size_t at = lineStart(text, lastLine(f.map) + 1);
  if (at == text.size() && !text.empty() && text.back() != '\n') {
    text += '\n';
    at = text.size();
  }
  text.insert(at, block(parts, f.depth, change.second, indent));
  return true;
}

/// The value the edited text gives the key, read as the settings loader reads it.
std::optional<std::string> readBack(const std::string& text, const std::vector<std::string>& parts) {
  try {
    const Found f = find(YAML::Load(text), parts);
    if (f.value.IsDefined() && f.value.IsScalar()) return f.value.Scalar();
  } catch (const YAML::Exception&) {
  }
  return std::nullopt;
}

}  // namespace

bool editSettingsText(std::string& text, const std::vector<SettingChange>& changes, std::string& error) {
  std::string edited = text;
  for (const SettingChange& change : changes) {
    if (change.first.empty() || change.first.front() == '.' || change.first.back() == '.') {
      error = "\"" + change.first + "\" is not a setting's name";
      return false;
    }
    if (!editOne(edited, change, error)) return false;
    if (readBack(edited, splitKey(change.first)) != change.second) {
      error = change.first + " does not read back as " + change.second;
      return false;
    }
  }
  text = std::move(edited);
  return true;
}

bool updateSettingsFile(const std::filesystem::path& file, const std::vector<SettingChange>& changes, std::string& error) {
  std::string text;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      error = "cannot read " + file.string();
      return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  }
  if (!editSettingsText(text, changes, error)) {
    error = file.string() + ": " + error;
    return false;
  }
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path temp = file.string() + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      error = "cannot write " + temp.string();
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    error = "cannot replace " + file.string() + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace engine
