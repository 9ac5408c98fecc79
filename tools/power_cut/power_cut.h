#pragma once
// Power cuts under the player's store. A kill -9 cannot lose what the kernel already holds; a
// power cut loses whatever the disk had not made durable, and may keep any part of the rest.
//
// RecordingVfs sits between SQLite and its own file layer (a shim registered as the default
// VFS) and writes down every write, truncation, sync and deletion of the files in one folder,
// the database, its -wal and any journal. The -shm file is memory SQLite rebuilds from the WAL,
// so it is never part of what a cut keeps.
//
// A cut after the first N recorded operations keeps, for each file, everything up to its last
// sync, and of the writes since then one of: none, all, an in-order prefix (the last one torn
// at a 512-byte sector boundary), or any subset (each kept write whole or torn into any subset
// of its sectors). A deletion no sync has followed may be undone as well.
//
// checkCut() lays the files of a cut in a scratch folder, opens the store there as the game
// would, runs PRAGMA integrity_check and compares the values with the commits the store had
// reported done: the last of them must be there (or the one under way at the cut, whole).
//
//   power_cut::Workload w = power_cut::recordLevelProgress(folder, seed);
//   power_cut::CutResult r = power_cut::checkCut(w, cut, power_cut::Keep::Subset, rng, scratch);

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace power_cut {

/// One file operation as the store's database asked for it.
struct Op {
  enum class Kind { Write, Truncate, Sync, Delete };
  Kind kind = Kind::Write;
  std::string file;          ///< name inside the recorded folder ("prefs.sqlite-wal")
  std::int64_t offset = 0;   ///< Write: where; Truncate: the new size
  std::string data;          ///< Write: the bytes
};

/// While it lives, every file operation of SQLite below `folder` is recorded, and no file is
/// really flushed to the disk (a sync is only written down).
class RecordingVfs {
 public:
  explicit RecordingVfs(std::filesystem::path folder);
  ~RecordingVfs();
  RecordingVfs(const RecordingVfs&) = delete;
  RecordingVfs& operator=(const RecordingVfs&) = delete;

  const std::vector<Op>& ops() const { return ops_; }

  // For the shim's callbacks.
  int nameIndex(const char* path);
  void record(Op op) { ops_.push_back(std::move(op)); }
  const std::string& name(int index) const { return names_[static_cast<std::size_t>(index)]; }

 private:
  std::string folder_;
  std::vector<std::string> names_;
  std::vector<Op> ops_;
};

/// What the store held after a commit it reported done, and which operations that commit spans.
struct Commit {
  std::size_t begin = 0;  ///< operations recorded before commit() was called
  std::size_t end = 0;    ///< operations recorded when it returned true
  std::map<std::string, std::string> values;  ///< every key, integers as decimal text
};

/// A recorded run of the store: its operations and its commits.
struct Workload {
  std::vector<Op> ops;
  std::vector<Commit> commits;
  std::string file = "prefs.sqlite";
};

/// A player's progress over a few runs of the game (seeded): each run opens the store, counts
/// a main-menu visit, completes levels (all eight progress keys written, then a commit, as the
/// game saves), sometimes resets the progress, and closes the store. A text key of up to 3 KB
/// makes some commits span several pages.
Workload recordLevelProgress(const std::filesystem::path& folder, std::uint32_t seed);

enum class Keep { None, All, Prefix, Subset };
const char* keepName(Keep keep);

/// The files a cut after the first `cut` operations leaves (name to bytes; absent files are
/// not listed). `rng` picks the prefix, the subset, the torn sectors and undone deletions.
/// `torn` (when given) tells whether some kept write was torn. `syncsLie`: synced writes are
/// as unsure as the others (a disk that acknowledges a sync it never did).
std::map<std::string, std::string> filesAfterCut(const std::vector<Op>& ops, std::size_t cut, Keep keep, std::mt19937& rng,
                                                 bool* torn = nullptr, bool syncsLie = false);

enum class Outcome {
  LastDone,      ///< the values of the last commit reported done
  UnderWay,      ///< the values of the commit under way at the cut, whole
  Fresh,         ///< no commit was done yet, and the store opened empty
  SetAside,      ///< no commit was done yet, and the store set the file aside by its own rule
  // Faults:
  Lost,          ///< a commit reported done is missing (set aside or older values)
  Corrupt,       ///< integrity_check did not answer "ok"
  Mixed,         ///< values of no commit at all (half a transaction)
};
const char* outcomeName(Outcome outcome);
inline bool isFault(Outcome o) { return o == Outcome::Lost || o == Outcome::Corrupt || o == Outcome::Mixed; }

struct CutResult {
  Outcome outcome = Outcome::Fresh;
  std::string detail;  ///< for a fault: what was found
  bool tornWrite = false;  ///< some kept write was torn
};

/// Lays the files of the cut in `scratch` (emptied first), opens the store there and judges it.
/// `syncsLie` makes the disk forget even synced writes (a control: the check must catch it).
CutResult checkCut(const Workload& workload, std::size_t cut, Keep keep, std::mt19937& rng, const std::filesystem::path& scratch,
                   bool syncsLie = false);

/// Where cuts fall: every sync (just before it and just after it) and `between` seeded points
/// among the other operations.
std::vector<std::size_t> cutPoints(const Workload& workload, std::size_t between, std::mt19937& rng);

}  // namespace power_cut
