/*
 * Records what SQLite does to the files of one folder, then rebuilds from that list what a disk
 * could hold after a power cut and judges the store opened on it. While a RecordingVfs lives, its
 * shim callbacks find it through gRecorder and hand the real work to gReal, so these globals allow
 * one recorder at a time. recordLevelProgress() turns a seeded run into a Workload of operations
 * and commits. checkCut() passes its operations to filesAfterCut(), writes the resulting files to
 * a scratch folder, opens the store there and compares its values with the commits. The random
 * draws come from the caller's generator, so a result can be repeated only with the same sequence
 * of calls.
 */
#include "tools/power_cut/power_cut.h"

#include "engine/core/log.h"
#include "engine/store/key_value_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <variant>

namespace power_cut {
namespace {

namespace fs = std::filesystem;

// Tears fall on multiples of this counted from the start of the file, not from the start of the
// write.
constexpr std::int64_t kSector = 512;

// --- the shim VFS ------------------------------------------------------------------------------

RecordingVfs* gRecorder = nullptr;
// The VFS that was the default when the recorder was built; the callbacks pass their work on to
// it, and the destructor makes it the default again.
sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gShim{};

// SQLite allocates szOsFile bytes per file and sees them as a sqlite3_file, so base has to stay
// the first member for the casts in shim() to hold.
struct ShimFile {
  sqlite3_file base;
  sqlite3_file* real;  // the default VFS's own file, right behind this struct
  int name;            // index into the recorder's names; -1: not recorded
};

ShimFile* shim(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f); }
sqlite3_file* real(sqlite3_file* f) { return shim(f)->real; }

// The meaning of offset follows the kind: a position for Write, the new size for Truncate, 0 for
// Sync. Files outside the recorded folder carry name -1 and leave no trace.
void recordOp(sqlite3_file* f, Op::Kind kind, std::int64_t offset, std::string data = {}) {
  const ShimFile* s = shim(f);
  if (s->name < 0 || !gRecorder) return;
  gRecorder->record(Op{kind, gRecorder->name(s->name), offset, std::move(data)});
}

// A file whose real open left pMethods null has nothing to close.
int shimClose(sqlite3_file* f) { return real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK; }
int shimRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
  return real(f)->pMethods->xRead(real(f), buf, amount, offset);
}
int shimWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
  // The real write goes first and is recorded only if it succeeded, so replaying the list gives
  // the bytes the file really received. shimTruncate and shimDelete keep the same order.
  const int rc = real(f)->pMethods->xWrite(real(f), buf, amount, offset);
  if (rc == SQLITE_OK) recordOp(f, Op::Kind::Write, offset, std::string(static_cast<const char*>(buf), static_cast<std::size_t>(amount)));
  return rc;
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
  const int rc = real(f)->pMethods->xTruncate(real(f), size);
  if (rc == SQLITE_OK) recordOp(f, Op::Kind::Truncate, size);
  return rc;
}
// Durability is what the recording models, so the real file is never flushed: a sync costs
// nothing, and thousands of cuts take seconds instead of minutes of waiting on the disk.
int shimSync(sqlite3_file* f, int) {
  // The flags are ignored: a full, a normal and a data-only sync are all recorded as the same
  // operation.
  recordOp(f, Op::Kind::Sync, 0);
  return SQLITE_OK;
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int shimLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int shimUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int shimCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int shimFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int shimSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int shimDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
// The WAL index travels through the shared-memory calls and not through xWrite, so its contents
// leave no operations in the recording.
int shimShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); }
void shimShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int shimShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
int shimFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int shimUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) { return real(f)->pMethods->xUnfetch(real(f), offset, p); }

// The entries are positional and must follow the order of sqlite3_io_methods. Version 3 announces
// both the shared-memory calls and xFetch/xUnfetch; these wrappers call the real file's methods
// directly, so the default VFS has to provide them too.
const sqlite3_io_methods kShimMethods = {
    3,           shimClose,        shimRead,         shimWrite,     shimTruncate,         shimSync,
    shimFileSize, shimLock,        shimUnlock,       shimCheckReservedLock, shimFileControl, shimSectorSize,
    shimDeviceCharacteristics,     shimShmMap,       shimShmLock,   shimShmBarrier,       shimShmUnmap,
    shimFetch,   shimUnfetch,
};

// Opens the real file in the space behind the ShimFile and decides once, here, whether the file is
// recorded. SQLite passes a null name for temporary files, which therefore get -1.
int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  ShimFile* s = shim(f);
  // This offset must match the sum in the constructor's szOsFile, which reserves room for both
  // structs in one allocation.
  s->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(ShimFile));
  s->name = name && gRecorder ? gRecorder->nameIndex(name) : -1;
  s->base.pMethods = nullptr;
  const int rc = gReal->xOpen(gReal, name, s->real, flags, outFlags);
  // SQLite calls xClose on any file whose pMethods is set, even after a failed open, so the shim
  // sets its own table exactly when the real file has one.
  if (s->real->pMethods) s->base.pMethods = &kShimMethods;
  return rc;
}
int shimDelete(sqlite3_vfs*, const char* name, int syncDir) {
  (void)syncDir;  // nothing is flushed (see shimSync)
  // Passing 0 keeps the real VFS from flushing the folder after the deletion. A deletion that
  // fails, for example of a file that is not there, is not recorded.
  const int rc = gReal->xDelete(gReal, name, 0);
  if (rc == SQLITE_OK && gRecorder) {
    const int index = gRecorder->nameIndex(name);
    if (index >= 0) gRecorder->record(Op{Op::Kind::Delete, gRecorder->name(index), 0, {}});
  }
  return rc;
}
int shimAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return gReal->xAccess(gReal, name, flags, out); }
int shimFullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return gReal->xFullPathname(gReal, name, n, out); }
void* shimDlOpen(sqlite3_vfs*, const char* name) { return gReal->xDlOpen(gReal, name); }
void shimDlError(sqlite3_vfs*, int n, char* out) { gReal->xDlError(gReal, n, out); }
void (*shimDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return gReal->xDlSym(gReal, handle, symbol); }
void shimDlClose(sqlite3_vfs*, void* handle) { gReal->xDlClose(gReal, handle); }
int shimRandomness(sqlite3_vfs*, int n, char* out) { return gReal->xRandomness(gReal, n, out); }
int shimSleep(sqlite3_vfs*, int micros) { return gReal->xSleep(gReal, micros); }
int shimCurrentTime(sqlite3_vfs*, double* out) { return gReal->xCurrentTime(gReal, out); }
// A VFS may leave xGetLastError null, hence the test.
int shimGetLastError(sqlite3_vfs*, int n, char* out) { return gReal->xGetLastError ? gReal->xGetLastError(gReal, n, out) : 0; }
int shimCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return gReal->xCurrentTimeInt64(gReal, out); }
int shimSetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) { return gReal->xSetSystemCall(gReal, name, call); }
sqlite3_syscall_ptr shimGetSystemCall(sqlite3_vfs*, const char* name) { return gReal->xGetSystemCall(gReal, name); }
const char* shimNextSystemCall(sqlite3_vfs*, const char* name) { return gReal->xNextSystemCall(gReal, name); }

// --- the disk after a cut ----------------------------------------------------------------------

void applyBytes(std::string& file, std::int64_t offset, const char* data, std::size_t size) {
  const auto at = static_cast<std::size_t>(offset);
  // A write beyond the end fills the gap with zeros. With 4096 bytes present and a surviving write
  // of 4096 at offset 8192, the file becomes 12288 bytes long and bytes 4096 to 8191 are zero,
  // which is what a lost write in between looks like.
  if (file.size() < at + size) file.resize(at + size, '\0');
  std::copy(data, data + size, file.begin() + static_cast<std::ptrdiff_t>(at));
}

// Takes only writes and truncations: whatever is not a Truncate is applied as a write. Resizing
// can also lengthen the file, with zeros.
void applyWhole(std::string& file, const Op& op) {
  if (op.kind == Op::Kind::Truncate) {
    file.resize(static_cast<std::size_t>(op.offset), '\0');
  } else {
    applyBytes(file, op.offset, op.data.data(), op.data.size());
  }
}

/// The 512-byte sectors a write covers, as [begin, end) ranges inside its data.
std::vector<std::pair<std::size_t, std::size_t>> sectorsOf(const Op& op) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  std::size_t at = 0;
  while (at < op.data.size()) {
    const std::int64_t fileAt = op.offset + static_cast<std::int64_t>(at);
    // The first piece runs only to the next boundary in the file. A write of 600 bytes at offset
    // 500 gives [0, 12), then [12, 524), then [524, 600), since the file boundaries lie at 512 and
    // 1024.
    const std::size_t toBoundary = static_cast<std::size_t>(kSector - fileAt % kSector);
    const std::size_t end = std::min(op.data.size(), at + toBoundary);
    out.emplace_back(at, end);
    at = end;
  }
  return out;
}

// Flattens the values to text so that two states compare with ==. The type is lost on the way: the
// integer 5 and the string "5" look the same here.
std::map<std::string, std::string> snapshot(const engine::KeyValueStore& store) {
  std::map<std::string, std::string> out;
  for (const auto& e : store.entries()) {
    if (const auto* i = std::get_if<std::int64_t>(&e.value)) {
      out[e.key] = std::to_string(*i);
    } else {
      out[e.key] = std::get<std::string>(e.value);
    }
  }
  return out;
}

// Answers exactly "ok" for a sound database; any other text describes the problem. The open flags
// leave out SQLITE_OPEN_CREATE, so a missing file is reported instead of being created empty and
// passing.
std::string integrityOf(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string answer;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, which is why the message is read
    // from it and sqlite3_close() runs on this path too.
    answer = std::string("cannot open: ") + (db ? sqlite3_errmsg(db) : "out of memory");
  } else {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) {
      answer = sqlite3_errmsg(db);
    } else {
      int rc;
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        answer += (answer.empty() ? "" : "; ") + std::string(text ? text : "");
      }
      // An error that ends the stepping is appended to the rows read so far, so even an "ok" row
      // followed by an error no longer equals "ok".
      if (rc != SQLITE_DONE) answer += (answer.empty() ? "" : "; ") + std::string(sqlite3_errmsg(db));
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return answer;
}

}  // namespace

// --- RecordingVfs ------------------------------------------------------------------------------

RecordingVfs::RecordingVfs(std::filesystem::path folder) : folder_(fs::weakly_canonical(folder).string()) {
  // The callbacks reach the recorder through globals, so a second one would take over the files of
  // the first.
  if (gRecorder) throw std::logic_error("one RecordingVfs at a time");
  gReal = sqlite3_vfs_find(nullptr);
  if (!gReal) throw std::runtime_error("SQLite has no default VFS");
  // Starts from a cleared struct, because an earlier recorder leaves its values and SQLite's list
  // link in this global.
  gShim = sqlite3_vfs{};
  gShim.iVersion = 3;
  gShim.szOsFile = static_cast<int>(sizeof(ShimFile)) + gReal->szOsFile;
  gShim.mxPathname = gReal->mxPathname;
  gShim.zName = "power-cut";
  gShim.xOpen = shimOpen;
  gShim.xDelete = shimDelete;
  gShim.xAccess = shimAccess;
  gShim.xFullPathname = shimFullPathname;
  gShim.xDlOpen = shimDlOpen;
  gShim.xDlError = shimDlError;
  gShim.xDlSym = shimDlSym;
  gShim.xDlClose = shimDlClose;
  gShim.xRandomness = shimRandomness;
  gShim.xSleep = shimSleep;
  gShim.xCurrentTime = shimCurrentTime;
  gShim.xGetLastError = shimGetLastError;
  gShim.xCurrentTimeInt64 = shimCurrentTimeInt64;
  gShim.xSetSystemCall = shimSetSystemCall;
  gShim.xGetSystemCall = shimGetSystemCall;
  gShim.xNextSystemCall = shimNextSystemCall;
  gRecorder = this;
  // The 1 makes the shim the default, so connections opened without naming a VFS go through it. On
  // failure gRecorder is cleared again, since no destructor runs after a throwing constructor and
  // the next recorder would be refused.
  if (sqlite3_vfs_register(&gShim, 1) != SQLITE_OK) {
    gRecorder = nullptr;
    throw std::runtime_error("cannot register the recording VFS");
  }
}

RecordingVfs::~RecordingVfs() {
  sqlite3_vfs_unregister(&gShim);
  sqlite3_vfs_register(gReal, 1);  // the default again
  gRecorder = nullptr;
}

// Returns the index of a file below the folder, adding its name the first time it is seen, or -1
// for any other path. Names are only appended, so the index kept in an open ShimFile stays valid.
// SQLite passes full paths, which is why the constructor stores the folder in canonical form.
int RecordingVfs::nameIndex(const char* path) {
  const std::string p = path;
  // The slash keeps a sibling out: for the folder "recorded", a file in "recorded2" does not
  // match.
  const std::string prefix = folder_ + "/";
  if (p.rfind(prefix, 0) != 0) return -1;
  const std::string name = p.substr(prefix.size());
  auto it = std::find(names_.begin(), names_.end(), name);
  if (it != names_.end()) return static_cast<int>(it - names_.begin());
  names_.push_back(name);
  return static_cast<int>(names_.size() - 1);
}

// --- the workload ------------------------------------------------------------------------------

Workload recordLevelProgress(const std::filesystem::path& folder, std::uint32_t seed) {
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder);
  Workload w;
  std::mt19937 rng(seed);
  engine::LogCapture quiet;
  // Declared outside the loop so that it exists before the first open and all runs land in one
  // list of operations.
  RecordingVfs vfs(folder);
  const fs::path file = folder / w.file;
  // Gives 2 to 4 runs.
  const int runs = 2 + static_cast<int>(rng() % 3);
  for (int run = 0; run < runs; ++run) {
    auto store = engine::KeyValueStore::open(file);
    if (!store->writable()) throw std::runtime_error("the recorded store cannot be written: " + store->unwritableReason());
    auto commit = [&] {
      Commit c;
      // The operations of this commit are those with indices from begin up to, but not including,
      // end. checkCut() uses the two numbers to tell a finished commit from one the cut
      // interrupted.
      c.begin = vfs.ops().size();
      if (!store->commit()) throw std::runtime_error("a commit of the recorded store failed");
      c.end = vfs.ops().size();
      // Read from the open store right after the commit, this is the state that a cut at or after
      // c.end must give back.
      c.values = snapshot(*store);
      w.commits.push_back(std::move(c));
    };
    // The game saves all eight progress values at every change, then commits.
    auto save = [&](int level, int unlock, int score, int rateUs) {
      store->setInt("level", level);
      store->setInt("levelUnlock", unlock);
      store->setInt("score", score);
      store->setInt("rateUs", rateUs);
      store->setInt("control", 1);
      store->setInt("swordSelected", 1);
      store->setInt("sword1Unlock", 0);
      store->setInt("sword2Unlock", 0);
      commit();
    };
    // Set before the first save, so the commit in save() covers it as well.
    if (run == 0) store->setInt("PolicyAgreed", 1);
    // The defaults serve the first run and the time after a reset; otherwise a run goes on from
    // what the run before it left in the file.
    int level = store->getInt("level", 1);
    int unlock = store->getInt("levelUnlock", 1);
    int score = store->getInt("score", 0);
    const int rateUs = store->getInt("rateUs", 1) + 1;  // a main-menu visit
    save(level, unlock, score, rateUs);
    const int played = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < played; ++i) {
      if (rng() % 10 == 0) {
        // The commit after a reset records what is left once everything is deleted. rateUs keeps
        // its count in the local variable and returns to the store with the next save.
        store->deleteAll();  // progress reset
        commit();
        level = unlock = 1;
        score = 0;
        continue;
      }
      // Picks an unlocked level, 1 to unlock. Only finishing the highest one opens another: with
      // unlock 3, level 3 raises it to 4 while level 1 leaves it at 3. It stops at 10.
      level = 1 + static_cast<int>(rng() % static_cast<std::uint32_t>(unlock));
      unlock = std::min(10, std::max(unlock, level + 1));
      score += static_cast<int>(rng() % 1000);
      if (rng() % 2 == 0) store->setString("notes", std::string(rng() % 3000, static_cast<char>('a' + rng() % 26)));
      save(level, unlock, score, rateUs);
    }
  }  // each run closes the store: a checkpoint, and the WAL is deleted
  // Copied after the last run has closed its store, so the operations of closing, which follow the
  // last commit's end, can be cut too.
  w.ops = vfs.ops();
  return w;
}

// --- cuts --------------------------------------------------------------------------------------

const char* keepName(Keep keep) {
  switch (keep) {
    case Keep::None: return "none";
    case Keep::All: return "all";
    case Keep::Prefix: return "prefix";
    case Keep::Subset: return "subset";
  }
  return "?";
}

const char* outcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::LastDone: return "last done";
    case Outcome::UnderWay: return "under way";
    case Outcome::Fresh: return "fresh";
    case Outcome::SetAside: return "set aside";
    case Outcome::Lost: return "LOST";
    case Outcome::Corrupt: return "CORRUPT";
    case Outcome::Mixed: return "MIXED";
  }
  return "?";
}

// Replays the first `cut` operations, holding for each file the durable bytes and the indices of
// operations not yet synced. Then `keep` chooses which of the pending ones survive, whole or in
// pieces, and these are applied on top of the durable bytes in their original order.
std::map<std::string, std::string> filesAfterCut(const std::vector<Op>& ops, std::size_t cut, Keep keep, std::mt19937& rng, bool* torn,
                                                 bool syncsLie) {
  cut = std::min(cut, ops.size());
  struct FileState {
    bool exists = false;
    std::string durable;
    std::vector<std::size_t> pending;  // unsynced operations, by index
  };
  std::map<std::string, FileState> files;
  // A deletion that no sync of any file followed may not have reached the disk.
  const bool undoLateDeletes = rng() % 2 == 0;
  // syncAfter[i] tells whether a sync of any file lies at index i or later, before the cut. The
  // extra last element stays false so that a deletion can look at i + 1. For Write, Sync, Delete
  // and a cut of 3 it holds true, true, false, false: the deletion at 2 reads index 3 and may be
  // undone.
  std::vector<bool> syncAfter(cut + 1, false);
  for (std::size_t i = cut; i-- > 0;) syncAfter[i] = syncAfter[i + 1] || ops[i].kind == Op::Kind::Sync;

  for (std::size_t i = 0; i < cut; ++i) {
    const Op& op = ops[i];
    FileState& st = files[op.file];
    switch (op.kind) {
      case Op::Kind::Write:
      case Op::Kind::Truncate:
        // The file counts as existing even if its writes are lost later, so one that was never
        // synced can come out empty instead of absent.
        st.exists = true;
        st.pending.push_back(i);
        break;
      case Op::Kind::Sync:
        // Leaves the operations pending, so `keep` decides about them as about unsynced ones.
        if (syncsLie) break;
        // Applied in the order they were issued, so a later write wins where two overlap. Only the
        // file named by the sync becomes durable; other files keep their pending operations.
        for (std::size_t p : st.pending) applyWhole(st.durable, ops[p]);
        st.pending.clear();
        break;
      case Op::Kind::Delete:
        // Leaving the state untouched brings the file back with its durable bytes, while its
        // unsynced operations remain pending. One draw decides for all late deletions of this cut.
        if (undoLateDeletes && !syncAfter[i + 1]) break;
        // Drops the pending operations too, so writes from before the deletion cannot reach a new
        // file of the same name.
        st = FileState{};
        break;
    }
  }

  std::vector<std::size_t> pending;
  for (const auto& [name, st] : files) pending.insert(pending.end(), st.pending.begin(), st.pending.end());
  // The loop above gathers operations file by file; sorting by index restores the order of issue
  // across files, which the prefix and the final replay depend on.
  std::sort(pending.begin(), pending.end());

  // Each surviving operation with the sectors of it that survive (empty: whole).
  struct Survivor {
    std::size_t op;
    // With whole false, an empty list of pieces means that nothing of the write survived.
    bool whole;
    std::vector<std::pair<std::size_t, std::size_t>> pieces;
  };
  std::vector<Survivor> survivors;
  auto tear = [&](std::size_t index, bool asPrefix) {
    const Op& op = ops[index];
    // A truncation has no sectors to lose, so it survives whole.
    if (op.kind != Op::Kind::Write) return Survivor{index, true, {}};
    auto sectors = sectorsOf(op);
    std::vector<std::pair<std::size_t, std::size_t>> kept;
    if (asPrefix) {
      // For a write of 8 sectors this keeps 0 to 7 of them, counted from its start.
      const std::size_t n = rng() % sectors.size();  // fewer than all
      kept.assign(sectors.begin(), sectors.begin() + static_cast<std::ptrdiff_t>(n));
    } else {
      for (const auto& s : sectors) {
        if (rng() % 2 == 0) kept.push_back(s);
      }
    }
    // A write that lost all its sectors counts as torn as well; one whose sectors all happened to
    // be kept does not. The flag is only ever raised, so the caller sets it to false beforehand.
    if (torn && kept.size() < sectors.size()) *torn = true;
    return Survivor{index, false, std::move(kept)};
  };
  switch (keep) {
    case Keep::None: break;
    case Keep::All:
      for (std::size_t p : pending) survivors.push_back({p, true, {}});
      break;
    case Keep::Prefix: {
      // n runs from 0 to the number of pending operations. With 5 pending and n = 2, the first two
      // survive whole, the third is torn and the last two are lost; with n = 5 all survive and
      // none is torn.
      const std::size_t n = rng() % (pending.size() + 1);
      for (std::size_t k = 0; k < n; ++k) survivors.push_back({pending[k], true, {}});
      if (n < pending.size()) survivors.push_back(tear(pending[n], true));
      break;
    }
    case Keep::Subset:
      for (std::size_t p : pending) {
        // Each operation is dropped half of the time, kept whole a quarter of the time and passed
        // to tear() for the remaining quarter.
        if (rng() % 2 != 0) continue;
        if (rng() % 2 == 0) {
          survivors.push_back({p, true, {}});
        } else {
          survivors.push_back(tear(p, false));
        }
      }
      break;
  }
  for (const Survivor& s : survivors) {
    const Op& op = ops[s.op];
    std::string& bytes = files[op.file].durable;
    if (s.whole) {
      applyWhole(bytes, op);
    } else {
      // A piece's bounds count from the start of the write's data, so the write's own offset is
      // added to find its place in the file.
      for (const auto& [begin, end] : s.pieces) applyBytes(bytes, op.offset + static_cast<std::int64_t>(begin), op.data.data() + begin, end - begin);
    }
  }

  std::map<std::string, std::string> out;
  for (auto& [name, st] : files) {
    // The shared-memory index is memory, rebuilt from the WAL by whoever opens the file next.
    if (!st.exists || name.ends_with("-shm")) continue;
    out[name] = std::move(st.durable);
  }
  return out;
}

// A cut point is the number of operations that happened before the power went. The result holds
// two points per sync, in order, followed by the seeded ones, and may contain duplicates.
std::vector<std::size_t> cutPoints(const Workload& workload, std::size_t between, std::mt19937& rng) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < workload.ops.size(); ++i) {
    if (workload.ops[i].kind != Op::Kind::Sync) continue;
    out.push_back(i);      // the sync never came
    out.push_back(i + 1);  // it did
  }
  // The + 1 admits both ends: with 40 operations the points run from 0, before anything happened,
  // to 40, after everything.
  for (std::size_t k = 0; k < between; ++k) out.push_back(rng() % (workload.ops.size() + 1));
  return out;
}

CutResult checkCut(const Workload& workload, std::size_t cut, Keep keep, std::mt19937& rng, const std::filesystem::path& scratch,
                   bool syncsLie) {
  CutResult r;
  const auto files = filesAfterCut(workload.ops, cut, keep, rng, &r.tornWrite, syncsLie);
  // Emptied rather than made anew: making and removing folders costs more than the whole check.
  std::error_code ec;
  fs::create_directories(scratch);
  // Leftovers of the previous cut would distort this one: SQLite could replay an old -wal, and an
  // old .bad file would look as if this opening had set the store aside.
  for (const auto& e : fs::directory_iterator(scratch)) fs::remove_all(e.path(), ec);
  for (const auto& [name, bytes] : files) {
    // The stream is destroyed at the end of each pass, so the bytes are written out before the
    // store opens the file.
    std::ofstream out(scratch / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  const Commit* done = nullptr;
  const Commit* underWay = nullptr;
  for (const Commit& c : workload.commits) {
    // Commits are in order, so done ends up as the last one finished. For a commit with begin 10
    // and end 14, a cut of 14 or more finds it done, 11 to 13 finds it under way, and at 10 it has
    // not started.
    if (c.end <= cut) {
      done = &c;
    } else if (c.begin < cut) {
      underWay = &c;
    }
  }

  const fs::path file = scratch / workload.file;
  const RecordingVfs unflushed(scratch / "nothing recorded");  // only for its free syncs
  std::map<std::string, std::string> values;
  bool setAside = false;
  std::string integrity;
  std::string said;
  {
    engine::LogCapture quiet;
    auto store = engine::KeyValueStore::open(file);
    values = snapshot(*store);
    setAside = fs::exists(fs::path(file.string() + ".bad"));
    if (!store->writable()) said = "the store cannot be written: " + store->unwritableReason();
    for (const auto& line : quiet.lines()) said += (said.empty() ? "" : "; ") + line.text;
    // Checked while the store is still open, so the answer describes the database as the store
    // recovered it, before closing changes the files.
    integrity = integrityOf(file);
  }

  if (integrity != "ok") {
    r.outcome = Outcome::Corrupt;
    r.detail = "integrity_check: " + integrity;
    return r;
  }
  // Judged before the log lines, so that messages accompanying the setting aside end up in the
  // detail and are not counted as corruption. It is acceptable only while no commit was done.
  if (setAside) {
    r.outcome = done ? Outcome::Lost : Outcome::SetAside;
    if (done) r.detail = "set aside after a commit was done: " + said;
    return r;
  }
  // Any captured log line, or a store that cannot be written, counts as a fault even when the
  // integrity check passed.
  if (!said.empty()) {
    r.outcome = Outcome::Corrupt;
    r.detail = said;
    return r;
  }
  // The last finished commit is tried first, so an interrupted commit that changed no value counts
  // as LastDone. An interrupted commit may also be there in full, since its data can reach the
  // disk before commit() returns.
  if (done && values == done->values) {
    r.outcome = Outcome::LastDone;
  } else if (underWay && values == underWay->values) {
    r.outcome = Outcome::UnderWay;
  } else if (!done && values.empty()) {
    r.outcome = Outcome::Fresh;
  } else {
    // Values that match some recorded commit, or an empty store, mean that finished work went
    // missing; values that match none mean that a commit was applied in part.
    const bool older = values.empty() || std::any_of(workload.commits.begin(), workload.commits.end(),
                                                     [&](const Commit& c) { return c.values == values; });
    r.outcome = older ? Outcome::Lost : Outcome::Mixed;
    r.detail = std::to_string(values.size()) + " keys, not the " + std::to_string(done ? done->values.size() : 0) +
               " of the last done commit";
  }
  return r;
}

}  // namespace power_cut
