#include "engine/store/key_value_store.h"

#include "engine/core/log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cassert>
#include <limits>
#include <map>
#include <set>
#include <system_error>

// The store keeps every value in memory (the file holds a few dozen keys at most) and tracks
// which keys changed since the last commit. A commit writes only those keys, so another process
// that changed other keys meanwhile (the `prefs` command, say) keeps its changes. The file is
// marked with our application id, so a database of some other program is never taken for ours.

namespace engine {
namespace {

constexpr std::int32_t kApplicationId = 0x52434B56;  // "RCKV"
constexpr int kBusyTimeoutMs = 2000;

std::string errorText(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

/// The database's answer says the file is not (or no longer) a store we can use.
bool isBadFile(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement(sqlite3* db, const char* sql, int* rc) { *rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
  ~Statement() { sqlite3_finalize(stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
};

enum class OpenResult { Ok, BadFile, CannotOpen };

}  // namespace

struct KeyValueStore::Impl {
  sqlite3* db = nullptr;
  std::filesystem::path file;
  std::map<std::string, Value, std::less<>> values;
  std::set<std::string, std::less<>> dirty;  // keys written or deleted since the last commit
  bool clearAll = false;                     // deleteAll since the last commit

  ~Impl() { sqlite3_close(db); }

  bool exec(const char* sql, int* rc) {
    *rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return *rc == SQLITE_OK;
  }

  /// Opens `path` (":memory:" for no file) and reads every value. On failure `why` says what.
  OpenResult openFile(const std::string& path, std::string& why) {
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      why = errorText(db);
      sqlite3_close(db);
      db = nullptr;
      return OpenResult::CannotOpen;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    auto fail = [&](int code) {
      why = errorText(db);
      const OpenResult r = isBadFile(code) ? OpenResult::BadFile : OpenResult::CannotOpen;
      sqlite3_close(db);
      db = nullptr;
      return r;
    };

    if (!exec("PRAGMA journal_mode=WAL", &rc)) return fail(rc);
    if (!exec("PRAGMA synchronous=FULL", &rc)) return fail(rc);

    std::int64_t appId = 0;
    std::int64_t objects = 0;
    {
      Statement s(db, "PRAGMA application_id", &rc);
      if (rc != SQLITE_OK) return fail(rc);
      rc = sqlite3_step(s.stmt);
      if (rc != SQLITE_ROW) return fail(rc);
      appId = sqlite3_column_int64(s.stmt, 0);
    }
    {
      Statement s(db, "SELECT count(*) FROM sqlite_master", &rc);
      if (rc != SQLITE_OK) return fail(rc);
      rc = sqlite3_step(s.stmt);
      if (rc != SQLITE_ROW) return fail(rc);
      objects = sqlite3_column_int64(s.stmt, 0);
    }
    if (appId == 0 && objects == 0) {
      // A new (or empty) file: make it ours.
      const std::string init = "BEGIN IMMEDIATE;"
                               "PRAGMA application_id=" + std::to_string(kApplicationId) + ";"
                               "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                               "COMMIT;";
      if (!exec(init.c_str(), &rc)) {
        exec("ROLLBACK", &rc);
        return fail(rc);
      }
    } else if (appId != kApplicationId) {
      why = "the file is not a store of this game";
      sqlite3_close(db);
      db = nullptr;
      return OpenResult::BadFile;
    } else {
      Statement s(db, "PRAGMA quick_check", &rc);
      if (rc != SQLITE_OK) return fail(rc);
      rc = sqlite3_step(s.stmt);
      if (rc != SQLITE_ROW) return fail(rc);
      const auto* answer = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
      if (!answer || std::string_view(answer) != "ok") {
        why = answer ? answer : "integrity check failed";
        sqlite3_close(db);
        db = nullptr;
        return OpenResult::BadFile;
      }
    }

    Statement s(db, "SELECT key, value FROM kv", &rc);
    if (rc != SQLITE_OK) {
      // Our id but no table of ours: damaged beyond use.
      if ((rc & 0xff) == SQLITE_ERROR) rc = SQLITE_CORRUPT;
      return fail(rc);
    }
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
      const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
      const std::string key = k ? std::string(k, static_cast<std::size_t>(sqlite3_column_bytes(s.stmt, 0))) : "";
      switch (sqlite3_column_type(s.stmt, 1)) {
        case SQLITE_INTEGER: values[key] = static_cast<std::int64_t>(sqlite3_column_int64(s.stmt, 1)); break;
        case SQLITE_TEXT: {
          const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 1));
          values[key] = std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(s.stmt, 1)));
          break;
        }
        default: break;  // other kinds are never written by us; leave them alone
      }
    }
    if (rc != SQLITE_DONE) {
      values.clear();
      return fail(rc);
    }
    return OpenResult::Ok;
  }

  bool writePending(std::string& why) {
    int rc = SQLITE_OK;
    if (!exec("BEGIN IMMEDIATE", &rc)) {
      why = errorText(db);
      return false;
    }
    auto rollback = [&] {
      why = errorText(db);
      int ignored = SQLITE_OK;
      exec("ROLLBACK", &ignored);
      return false;
    };
    if (clearAll && !exec("DELETE FROM kv", &rc)) return rollback();
    Statement put(db, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)", &rc);
    if (rc != SQLITE_OK) return rollback();
    Statement del(db, "DELETE FROM kv WHERE key = ?1", &rc);
    if (rc != SQLITE_OK) return rollback();
    for (const std::string& key : dirty) {
      auto it = values.find(key);
      sqlite3_stmt* st = it == values.end() ? del.stmt : put.stmt;
      sqlite3_reset(st);
      sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      if (it != values.end()) {
        if (const auto* i = std::get_if<std::int64_t>(&it->second)) {
          sqlite3_bind_int64(st, 2, *i);
        } else {
          const std::string& t = std::get<std::string>(it->second);
          sqlite3_bind_text(st, 2, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
      }
      if (sqlite3_step(st) != SQLITE_DONE) return rollback();
    }
    if (!exec("COMMIT", &rc)) return rollback();
    return true;
  }
};

namespace {

/// "<file>.bad", or "<file>.bad.N" for the first N that is free, so an earlier bad file is kept.
std::filesystem::path asidePath(const std::filesystem::path& file) {
  std::filesystem::path candidate = file;
  candidate += ".bad";
  std::error_code ec;
  for (int n = 1; std::filesystem::exists(candidate, ec); ++n) {
    candidate = file;
    candidate += ".bad." + std::to_string(n);
  }
  return candidate;
}

KeyValueStore* gCurrent = nullptr;

}  // namespace

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

KeyValueStore::~KeyValueStore() {
  if (gCurrent == this) gCurrent = nullptr;
  commit();
}

std::unique_ptr<KeyValueStore> KeyValueStore::inMemory() {
  auto impl = std::make_unique<Impl>();
  std::string why;
  // Memory databases cannot be bad; if SQLite cannot even allocate one the store still works,
  // it just has nothing to commit to.
  if (impl->openFile(":memory:", why) != OpenResult::Ok) Log::error("store: cannot open a memory store: " + why);
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

std::unique_ptr<KeyValueStore> KeyValueStore::open(const std::filesystem::path& file) {
  assert(!file.empty());
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

  auto impl = std::make_unique<Impl>();
  impl->file = file;
  std::string why;
  OpenResult r = impl->openFile(file.string(), why);
  if (r == OpenResult::BadFile) {
    const std::filesystem::path aside = asidePath(file);
    std::filesystem::rename(file, aside, ec);
    if (!ec) {
      // The journal beside a bad file belongs to it; a fresh store must not replay it.
      std::filesystem::path wal = file, walAside = aside, shm = file;
      wal += "-wal";
      walAside += "-wal";
      shm += "-shm";
      std::error_code ignored;
      if (std::filesystem::exists(wal, ignored)) std::filesystem::rename(wal, walAside, ignored);
      std::filesystem::remove(shm, ignored);
      Log::error("store: " + file.string() + " is not a valid store (" + why + "); set aside as " +
                 aside.string() + ", starting a fresh store");
      r = impl->openFile(file.string(), why);
    } else {
      why += "; cannot set it aside: " + ec.message();
      r = OpenResult::CannotOpen;
    }
  }
  if (r != OpenResult::Ok) {
    Log::error("store: cannot open " + file.string() + " (" + why + "); progress is kept in memory only");
    auto mem = inMemory();
    return mem;
  }
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

std::int32_t KeyValueStore::getInt(std::string_view key, std::int32_t defaultValue) const {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return defaultValue;
  const auto* i = std::get_if<std::int64_t>(&it->second);
  if (!i || *i < std::numeric_limits<std::int32_t>::min() || *i > std::numeric_limits<std::int32_t>::max()) {
    return defaultValue;
  }
  return static_cast<std::int32_t>(*i);
}

std::string KeyValueStore::getString(std::string_view key, std::string_view defaultValue) const {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return std::string(defaultValue);
  const auto* t = std::get_if<std::string>(&it->second);
  return t ? *t : std::string(defaultValue);
}

void KeyValueStore::setInt(std::string_view key, std::int32_t value) {
  impl_->values.insert_or_assign(std::string(key), Value(static_cast<std::int64_t>(value)));
  impl_->dirty.emplace(key);
}

void KeyValueStore::setString(std::string_view key, std::string_view value) {
  impl_->values.insert_or_assign(std::string(key), Value(std::string(value)));
  impl_->dirty.emplace(key);
}

bool KeyValueStore::has(std::string_view key) const { return impl_->values.find(key) != impl_->values.end(); }

void KeyValueStore::deleteKey(std::string_view key) {
  auto it = impl_->values.find(key);
  if (it != impl_->values.end()) impl_->values.erase(it);
  // Marked even when absent here: the file may hold it from another process's commit.
  impl_->dirty.emplace(key);
}

void KeyValueStore::deleteAll() {
  impl_->values.clear();
  impl_->dirty.clear();
  impl_->clearAll = true;
}

bool KeyValueStore::commit() {
  if (!hasPendingWrites()) return true;
  if (!impl_->db) return true;  // memory only, nothing to write to
  std::string why;
  if (!impl_->writePending(why)) {
    Log::error("store: commit failed: " + why);
    return false;
  }
  impl_->dirty.clear();
  impl_->clearAll = false;
  return true;
}

bool KeyValueStore::hasPendingWrites() const { return impl_->clearAll || !impl_->dirty.empty(); }

std::vector<KeyValueStore::Entry> KeyValueStore::entries() const {
  std::vector<Entry> out;
  out.reserve(impl_->values.size());
  for (const auto& [key, value] : impl_->values) out.push_back({key, value});
  return out;
}

const std::filesystem::path& KeyValueStore::file() const { return impl_->file; }

bool KeyValueStore::persistent() const { return !impl_->file.empty(); }

KeyValueStore& KeyValueStore::current() {
  if (gCurrent) return *gCurrent;
  static std::unique_ptr<KeyValueStore> fallback = inMemory();
  return *fallback;
}

KeyValueStore* KeyValueStore::setCurrent(KeyValueStore* store) {
  KeyValueStore* previous = gCurrent;
  gCurrent = store;
  return previous;
}

}  // namespace engine
