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
constexpr const char* kReadOnlyFile = "the file is read-only";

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

enum class OpenResult { Ok, BadFile, ReadOnly, CannotOpen };

/// The answer says the file, or the folder it lies in, cannot be written (as opposed to a
/// busy or full disk, which a later commit may get past).
bool isUnwritable(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM || primary == SQLITE_AUTH;
}

/// A path as the file part of an SQLite URI: '%', '?' and '#' escaped.
std::string uriEscaped(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
      out += kHex[static_cast<unsigned char>(c) & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

struct KeyValueStore::Impl {
  sqlite3* db = nullptr;
  std::filesystem::path file;
  std::map<std::string, Value, std::less<>> values;
  std::set<std::string, std::less<>> dirty;  // keys written or deleted since the last commit
  bool clearAll = false;                     // deleteAll since the last commit
  std::string unwritable;                    // why nothing can be saved; empty while we can

  ~Impl() { sqlite3_close(db); }

  bool exec(const char* sql, int* rc) {
    *rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return *rc == SQLITE_OK;
  }

  /// Reads every value of the open database into `values`.
  int readValues() {
    int rc = SQLITE_OK;
    Statement s(db, "SELECT key, value FROM kv", &rc);
    if (rc != SQLITE_OK) {
      // Our id but no table of ours: damaged beyond use.
      return (rc & 0xff) == SQLITE_ERROR ? SQLITE_CORRUPT : rc;
    }
    std::map<std::string, Value, std::less<>> read;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
      const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
      const std::string key = k ? std::string(k, static_cast<std::size_t>(sqlite3_column_bytes(s.stmt, 0))) : "";
      switch (sqlite3_column_type(s.stmt, 1)) {
        case SQLITE_INTEGER: read[key] = static_cast<std::int64_t>(sqlite3_column_int64(s.stmt, 1)); break;
        case SQLITE_TEXT: {
          const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 1));
          read[key] = std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(s.stmt, 1)));
          break;
        }
        default: break;  // other kinds are never written by us; leave them alone
      }
    }
    if (rc != SQLITE_DONE) return rc;
    values = std::move(read);
    return SQLITE_OK;
  }

  void close() {
    sqlite3_close(db);
    db = nullptr;
  }

  /// Looks at an existing file without changing a byte of it: is it a store of ours, and
  /// whole? Reads its values when it is. Another program's database is only ever read here.
  OpenResult identify(const std::string& path, std::string& why) {
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) rc = probe(why);
    if ((rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_READONLY) {
      // A WAL file in a folder we cannot write has no shared-memory file to read through;
      // nothing can change it while we look, so read it as it lies.
      close();
      const std::string uri = "file:" + uriEscaped(path) + "?immutable=1";
      rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
      if (rc == SQLITE_OK) rc = probe(why);
    }
    if (rc == SQLITE_OK) {
      close();
      return OpenResult::Ok;
    }
    if (why.empty()) why = errorText(db);
    close();
    return isBadFile(rc) ? OpenResult::BadFile : OpenResult::CannotOpen;
  }

  /// Checks the id, the integrity and the table of the open database and reads the values.
  /// `why` is set for a foreign or damaged file.
  int probe(std::string& why) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    int rc = SQLITE_OK;
    std::int64_t appId = 0;
    std::int64_t objects = 0;
    if (!queryInt("PRAGMA application_id", appId, rc)) return rc;
    if (!queryInt("SELECT count(*) FROM sqlite_master", objects, rc)) return rc;
    if (appId == 0 && objects == 0) return SQLITE_OK;  // an empty database: ours to take
    if (appId != kApplicationId) {
      why = "the file is not a store of this game";
      return SQLITE_NOTADB;
    }
    Statement s(db, "PRAGMA quick_check", &rc);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.stmt);
    if (rc != SQLITE_ROW) return rc;
    const auto* answer = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
    if (!answer || std::string_view(answer) != "ok") {
      why = answer ? answer : "integrity check failed";
      return SQLITE_CORRUPT;
    }
    return readValues();
  }

  bool queryInt(const char* sql, std::int64_t& out, int& rc) {
    Statement s(db, sql, &rc);
    if (rc != SQLITE_OK) return false;
    rc = sqlite3_step(s.stmt);
    if (rc != SQLITE_ROW) return false;
    out = sqlite3_column_int64(s.stmt, 0);
    rc = SQLITE_OK;
    return true;
  }

  /// Opens `path` (":memory:" for no file) for writing, makes a new file ours and reads every
  /// value. Only called on a file identify() accepted (or on none at all).
  OpenResult openFile(const std::string& path, std::string& why) {
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
      why = errorText(db);
      const OpenResult r = isBadFile(code) ? OpenResult::BadFile : isUnwritable(code) ? OpenResult::ReadOnly : OpenResult::CannotOpen;
      close();
      return r;
    };
    if (rc != SQLITE_OK) return fail(rc);
    if (sqlite3_db_readonly(db, "main") == 1) {
      why = kReadOnlyFile;
      close();
      return OpenResult::ReadOnly;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (!exec("PRAGMA journal_mode=WAL", &rc)) return fail(rc);
    if (!exec("PRAGMA synchronous=FULL", &rc)) return fail(rc);
    std::int64_t appId = 0;
    std::int64_t objects = 0;
    if (!queryInt("PRAGMA application_id", appId, rc)) return fail(rc);
    if (!queryInt("SELECT count(*) FROM sqlite_master", objects, rc)) return fail(rc);
    if (appId == 0 && objects == 0) {
      // A new (or empty) file: make it ours.
      const std::string init = "BEGIN IMMEDIATE;"
                               "PRAGMA application_id=" + std::to_string(kApplicationId) + ";"
                               "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                               "COMMIT;";
      if (!exec(init.c_str(), &rc)) {
        int ignored = SQLITE_OK;
        exec("ROLLBACK", &ignored);
        return fail(rc);
      }
    } else if (appId != kApplicationId) {
      // Changed under us since it was identified: still not ours to touch.
      why = "the file is not a store of this game";
      close();
      return OpenResult::BadFile;
    }
    rc = readValues();
    if (rc != SQLITE_OK) return fail(rc);
    return OpenResult::Ok;
  }

  /// Stops writing to the file for good: says why once, keeps every value and pending write.
  void markUnwritable(std::string reason) {
    unwritable = std::move(reason);
    close();
    Log::error("store: progress can't be saved: {}; the game goes on from what was stored and keeps new progress in memory only", unwritable);
  }

  bool writePending(std::string& why, int& code) {
    int rc = SQLITE_OK;
    if (!exec("BEGIN IMMEDIATE", &rc)) {
      why = errorText(db);
      code = rc;
      return false;
    }
    auto rollback = [&] {
      why = errorText(db);
      code = sqlite3_extended_errcode(db);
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
std::uint64_t gGeneration = 0;

}  // namespace

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

KeyValueStore::~KeyValueStore() {
  if (gCurrent == this) {
    gCurrent = nullptr;
    ++gGeneration;
  }
  commit();
}

std::unique_ptr<KeyValueStore> KeyValueStore::inMemory() {
  auto impl = std::make_unique<Impl>();
  std::string why;
  // Memory databases cannot be bad; if SQLite cannot even allocate one the store still works,
  // it just has nothing to commit to.
  if (impl->openFile(":memory:", why) != OpenResult::Ok) Log::error("store: cannot open a memory store: {}", why);
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

std::unique_ptr<KeyValueStore> KeyValueStore::open(const std::filesystem::path& file) {
  assert(!file.empty());
  namespace fs = std::filesystem;
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

  auto impl = std::make_unique<Impl>();
  impl->file = file;
  std::unique_ptr<KeyValueStore> store(new KeyValueStore(std::move(impl)));
  Impl& in = *store->impl_;
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");

  const fs::file_status status = fs::status(file, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    in.markUnwritable(file.string() + (fs::is_directory(status) ? " is a folder" : " is not a regular file"));
    return store;
  }
  const bool existed = fs::exists(status);
  std::string why;
  // Look before touching: a file that is not ours is set aside exactly as it was.
  OpenResult r = existed && fs::file_size(file, ec) > 0 ? in.identify(file.string(), why) : OpenResult::Ok;
  if (r == OpenResult::CannotOpen) {
    in.markUnwritable(file.string() + " cannot be read (" + why + ")");
    return store;
  }
  if (r == OpenResult::BadFile) {
    const fs::path aside = asidePath(file);
    fs::rename(file, aside, ec);
    if (ec) {
      in.markUnwritable(file.string() + " is not a valid store (" + why + ") and cannot be set aside (" + ec.message() + ")");
      return store;
    }
    // The journal beside a bad file belongs to it; a fresh store must not replay it.
    fs::path wal = file, walAside = aside, shm = file;
    wal += "-wal";
    walAside += "-wal";
    shm += "-shm";
    std::error_code ignored;
    if (fs::exists(wal, ignored)) fs::rename(wal, walAside, ignored);
    fs::remove(shm, ignored);
    Log::error("store: {} is not a valid store ({}); set aside as {}, starting a fresh store", file.string(), why, aside.string());
  }
  why.clear();
  r = in.openFile(file.string(), why);
  if (r == OpenResult::Ok) return store;
  if (r == OpenResult::ReadOnly && existed && why == kReadOnlyFile) {
    in.markUnwritable(file.string() + " is read-only");
  } else {
    in.markUnwritable("the folder " + folder.string() + " cannot be written (" + why + ")");
  }
  return store;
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

std::optional<KeyValueStore::Value> KeyValueStore::value(std::string_view key) const {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return std::nullopt;
  return it->second;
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
  if (!impl_->unwritable.empty()) return false;  // said once, when it was found
  if (!impl_->db) return true;                   // memory only, nothing to write to
  std::string why;
  int code = SQLITE_OK;
  if (!impl_->writePending(why, code)) {
    // A file or folder made read-only while the game runs is the same case as one found so
    // at start: one line, and the progress stays in memory. Anything else may pass: retry.
    if (isUnwritable(code)) {
      impl_->markUnwritable(impl_->file.string() + " can no longer be written (" + why + ")");
    } else {
      Log::error("store: commit failed: {}", why);
    }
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

bool KeyValueStore::persistent() const { return !impl_->file.empty() && impl_->unwritable.empty(); }

bool KeyValueStore::writable() const { return impl_->unwritable.empty(); }

const std::string& KeyValueStore::unwritableReason() const { return impl_->unwritable; }

KeyValueStore& KeyValueStore::current() {
  if (gCurrent) return *gCurrent;
  static std::unique_ptr<KeyValueStore> fallback = inMemory();
  return *fallback;
}

KeyValueStore* KeyValueStore::setCurrent(KeyValueStore* store) {
  KeyValueStore* previous = gCurrent;
  gCurrent = store;
  ++gGeneration;
  return previous;
}

std::uint64_t KeyValueStore::currentGeneration() { return gGeneration; }

}  // namespace engine
