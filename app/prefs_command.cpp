#include "app/prefs_command.h"

#include "app/game_app.h"
#include "engine/core/log.h"
#include "engine/store/key_value_store.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

namespace app {
namespace {

std::string shown(const engine::KeyValueStore::Value& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  // Texts are quoted so that "7" the text and 7 the number look different.
  std::string out = "\"";
  for (char c : std::get<std::string>(value)) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

}  // namespace

int runPrefs(const std::filesystem::path& file, const PrefsRequest& request) {
  // A store that cannot be written is still read (list, get); a change to it fails at the
  // commit, after the store's one line saying why.
  auto store = engine::KeyValueStore::open(file);

  switch (request.action) {
    case PrefsAction::List:
      for (const auto& entry : store->entries()) std::printf("%s = %s\n", entry.key.c_str(), shown(entry.value).c_str());
      return kExitOk;
    case PrefsAction::Get:
      for (const auto& entry : store->entries()) {
        if (entry.key != request.key) continue;
        if (const auto* t = std::get_if<std::string>(&entry.value)) {
          std::printf("%s\n", t->c_str());
        } else {
          std::printf("%s\n", shown(entry.value).c_str());
        }
        return kExitOk;
      }
      engine::Log::error("prefs: no key \"" + request.key + "\"");
      return kExitFailure;
    case PrefsAction::Set:
      if (request.text) {
        store->setString(request.key, request.value);
      } else {
        std::int32_t v = 0;
        const char* end = request.value.data() + request.value.size();
        const auto r = std::from_chars(request.value.data(), end, v);
        if (request.value.empty() || r.ec != std::errc() || r.ptr != end) {
          engine::Log::error("prefs: \"" + request.value + "\" is not a 32-bit integer (use --text to store a text)");
          return kExitUsage;
        }
        store->setInt(request.key, v);
      }
      break;
    case PrefsAction::Reset:
      store->deleteAll();
      break;
  }
  return store->commit() ? kExitOk : kExitFailure;
}

}  // namespace app
