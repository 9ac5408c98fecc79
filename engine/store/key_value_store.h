#pragma once
// The persistent key-value store: the player's progress and the few flags the game keeps between
// runs, one SQLite file (WAL journal, synchronous=FULL).
//
// Writes go to memory first and are pending until commit(): reads see them at once, a commit
// writes them all in one transaction, and a crash loses only what was not committed yet. The
// file is never left half-written: a commit is atomic, and a file that is not a valid store
// when opened is renamed aside (one logged line) and a fresh store is started in its place.
// Destroying the store commits what is still pending, as an orderly shutdown should.
//
// Finding the store: the game reaches the running store through the process-wide accessor
// KeyValueStore::current(). The app installs its store there at start-up; a test installs its
// own (an in-memory store, or one on a temporary file) and puts the previous one back.
//
//   auto store = engine::KeyValueStore::open(path);
//   engine::KeyValueStore::setCurrent(store.get());
//   auto& kv = engine::KeyValueStore::current();
//   kv.setInt("level", kv.getInt("level", 1) + 1);
//   kv.commit();
//
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class KeyValueStore {
 public:
  /// A stored value: an integer or a text.
  using Value = std::variant<std::int64_t, std::string>;
  struct Entry {
    std::string key;
    Value value;
  };

  /// Opens the store in this file, creating it and its folder when missing. A file that is not
  /// a valid store (another program's database included) is first looked at read-only, then
  /// set aside unchanged as "<file>.bad" (or "<file>.bad.N"), and a fresh one is started.
  /// A store that cannot be written (a read-only file or folder, a folder where the file
  /// should be) is read as far as it can be and then kept in memory: reads see what it held,
  /// writes stay in memory, commits return false, nothing on disk is changed, and one error
  /// line says why (writable() is false). Never returns null.
  static std::unique_ptr<KeyValueStore> open(const std::filesystem::path& file);
  /// A store that lives in memory only (tests, tools).
  static std::unique_ptr<KeyValueStore> inMemory();

  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  /// The integer under key, or defaultValue when the key is absent or holds no 32-bit integer.
  std::int32_t getInt(std::string_view key, std::int32_t defaultValue = 0) const;
  /// The text under key, or defaultValue when the key is absent or holds no text.
  std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
  void setInt(std::string_view key, std::int32_t value);
  void setString(std::string_view key, std::string_view value);
  /// The value under key as stored, of either kind; empty when the key is absent.
  std::optional<Value> value(std::string_view key) const;
  /// True when the key holds a value of either kind.
  bool has(std::string_view key) const;
  void deleteKey(std::string_view key);
  /// Removes every key (pending until the next commit, like any write).
  void deleteAll();

  /// Writes the pending changes in one transaction. On failure logs one error line, keeps the
  /// changes pending (a later commit retries them) and returns false. A store that cannot be
  /// written returns false while it has pending writes, without a further line.
  bool commit();
  bool hasPendingWrites() const;

  /// Every key with its value, sorted by key (pending writes included).
  std::vector<Entry> entries() const;
  /// The file the store lives in; empty for an in-memory store.
  const std::filesystem::path& file() const;
  /// True when commits reach the file.
  bool persistent() const;
  /// False once the file or its folder turned out not to be writable; the store then plays on
  /// from memory.
  bool writable() const;
  /// Why nothing can be saved ("/home/p/prefs.sqlite is read-only"); empty while writable.
  const std::string& unwritableReason() const;

  /// The store the running game uses. If none was installed, a process-wide in-memory store
  /// is created on first use, so code that only reads and writes keys works in any test.
  static KeyValueStore& current();
  /// Installs the store current() returns (nullptr goes back to the in-memory fallback).
  /// Returns the store installed before. The caller keeps ownership.
  static KeyValueStore* setCurrent(KeyValueStore* store);
  /// Changes with every setCurrent: what was read from the current store is stale once it moved
  /// on (a store freed and another opened at the same address still counts as a change).
  static std::uint64_t currentGeneration();

 private:
  struct Impl;
  explicit KeyValueStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
