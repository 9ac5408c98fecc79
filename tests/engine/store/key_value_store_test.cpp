/*
 * Checks a persistent key/value store against real files on disk. Tests write through one store
 * object, drop it, and open the same path again, so what they read back comes from the file and
 * not from memory. Where one process can't prove the point, a separate probe program reads, writes
 * or is killed on the same file. The other tests damage the file or take away write access, then
 * check the log lines, the files set aside and the bytes left on disk.
 */
#include "engine/store/key_value_store.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so the probe runs with
// the test's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;

// Gives each test its own temporary folder, so files set aside or journals left by one test can't
// be seen by another.
class StoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string, and dir_ is taken from it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "rc-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "prefs.sqlite";
  }
  void TearDown() override {
    // With an error code, a failed clean-up does not throw out of the teardown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  /// Starts the probe on the store file; its standard output comes back through `out`.
  pid_t spawnProbe(std::vector<std::string> args, FILE** out) {
    // The probe writes to fds[1] as its standard output and the test reads fds[0]. The caller owns
    // the returned stream and must also wait for the returned pid, or the child stays a zombie.
    int fds[2] = {-1, -1};
    EXPECT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // Puts the program path and the store file in front, so {"get", "level"} reaches the probe as
    // four arguments: path, file, get, level.
    args.insert(args.begin(), {RC_STORE_PROBE, file_.string()});
    // The pointers lead into the strings of args, so they are collected only after the insertion
    // above, which may move those strings.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // posix_spawn finds the end of the argument list by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, RC_STORE_PROBE, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its copy of the write end. While it stays open the reader never sees
    // end of file, and runProbe would wait forever.
    close(fds[1]);
    *out = fdopen(fds[0], "r");
    return pid;
  }

  /// Runs the probe to its end; returns its output.
  std::string runProbe(std::vector<std::string> args) {
    // Output is read to end of file before waiting for the exit. The other way round, a probe that
    // filled the pipe would block while the test waited for it.
    FILE* out = nullptr;
    const pid_t pid = spawnProbe(std::move(args), &out);
    std::string text;
    char buf[256];
    while (std::fgets(buf, sizeof buf, out)) text += buf;
    std::fclose(out);
    int status = 0;
    waitpid(pid, &status, 0);
    // The probe returns 1 for a failed commit and 2 for arguments it does not know, so a zero
    // status also shows that the mode was understood.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "probe status " << status;
    return text;
  }

  /// Starts the probe, waits for its "ready" line, then kills it with SIGKILL.
  void killProbeWhenReady(std::vector<std::string> args, std::chrono::milliseconds extra) {
    FILE* out = nullptr;
    const pid_t pid = spawnProbe(std::move(args), &out);
    char buf[64] = {};
    // Blocks until the probe has flushed its line, which it does only after its first commit has
    // succeeded.
    ASSERT_NE(std::fgets(buf, sizeof buf, out), nullptr);
    EXPECT_STREQ(buf, "ready\n");
    std::this_thread::sleep_for(extra);
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting here makes sure the process is gone, and its file locks with it, before the caller
    // opens the store.
    waitpid(pid, &status, 0);
    std::fclose(out);
    // Tells a killed probe from one that ended by itself, for example after a failed commit.
    EXPECT_TRUE(WIFSIGNALED(status));
  }

  /// Runs `body` as the player who owns the store's folder and file. Root writes any file
  /// whatever its mode, so then the body runs in a child that has given up root.
  void asPlayer(const fs::path& folder, const fs::path& file, const std::function<void()>& body) {
    // Without root the file modes already apply to this process, so no child is needed.
    if (geteuid() != 0) {
      body();
      return;
    }
    std::error_code ec;
    fs::permissions(dir_, fs::perms::all, ec);  // the player may enter it, the store's folder decides
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The nobody account; the store's own files go to it as a player's would be theirs.
      bool ok = chown(folder.c_str(), 65534, 65534) == 0;
      // The file may be missing, as in the case where only the folder exists. That is no error.
      if (ok && fs::exists(file)) ok = chown(file.c_str(), 65534, 65534) == 0;
      // The group has to change first: once the user id is given up, the process may no longer
      // change its group.
      ok = ok && setgid(65534) == 0 && setuid(65534) == 0;
      // The child has its own copy of the test result, so failures recorded there never reach the
      // parent. It looks at the parts added since the fork and turns any failure into exit code 1.
      const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
      const int before = result.total_part_count();
      if (ok) body();
      for (int i = before; i < result.total_part_count(); ++i) ok = ok && !result.GetTestPartResult(i).failed();
      // Leaves without destructors or exit handlers, so the child does not go on to the fixture's
      // teardown or to the remaining tests.
      std::_Exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the player's run failed; see above";
  }

  // A path that can't be opened gives an empty string, so a before-and-after comparison also works
  // where there is no file.
  static std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  std::vector<fs::path> asideFiles() const { return asideFiles(dir_); }
  // Matches ".bad" anywhere in the name, so numbered copies and journals beside them count too. A
  // missing folder gives an empty list instead of an exception.
  static std::vector<fs::path> asideFiles(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return out;
    for (const auto& e : fs::directory_iterator(folder)) {
      if (e.path().filename().string().find(".bad") != std::string::npos) out.push_back(e.path());
    }
    return out;
  }

  fs::path dir_;
  fs::path file_;
};

TEST_F(StoreFile, ValuesOfBothKindsSurviveReopening) {
  {
    auto store = KeyValueStore::open(file_);
    EXPECT_TRUE(store->persistent());
    store->setInt("levelUnlock", 7);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    store->setInt("negative", -2147483647 - 1);
    store->setString("name", "Baat theak");
    EXPECT_TRUE(store->commit());
  }
  auto store = KeyValueStore::open(file_);
  EXPECT_EQ(store->getInt("levelUnlock", 1), 7);
  EXPECT_EQ(store->getInt("negative", 0), -2147483647 - 1);
  EXPECT_EQ(store->getString("name"), "Baat theak");
  EXPECT_EQ(store->getInt("missing", 42), 42);
  // A key of the other kind reads as absent for that kind, but it is there.
  EXPECT_EQ(store->getInt("name", 5), 5);
  EXPECT_EQ(store->getString("levelUnlock", "none"), "none");
  EXPECT_TRUE(store->has("name"));
  EXPECT_FALSE(store->has("missing"));
}

TEST_F(StoreFile, AnotherProcessSeesOnlyCommittedWrites) {
  auto store = KeyValueStore::open(file_);
  store->setInt("level", 3);
  EXPECT_EQ(store->getInt("level"), 3);  // our own reads see pending writes at once
  // The value is pending in this process only, so a second process on the same file must not find
  // the key.
  EXPECT_EQ(runProbe({"get", "level"}), "absent\n");
  ASSERT_TRUE(store->commit());
  EXPECT_FALSE(store->hasPendingWrites());
  EXPECT_EQ(runProbe({"get", "level"}), "3\n");
}

TEST_F(StoreFile, OrderlyExitCommitsPendingWrites) {
  // The probe sets the key and returns from main without calling commit.
  runProbe({"set", "PolicyAgreed", "1"});
  auto store = KeyValueStore::open(file_);
  EXPECT_EQ(store->getInt("PolicyAgreed"), 1);
}

TEST_F(StoreFile, KillLosesOnlyUncommittedWrites) {
  // SIGKILL runs no destructors, so the commit that an orderly exit would make never happens for
  // "pending".
  killProbeWhenReady({"hang"}, std::chrono::milliseconds(0));
  auto store = KeyValueStore::open(file_);
  EXPECT_TRUE(asideFiles().empty());
  EXPECT_EQ(store->getInt("committed", 0), 1);
  EXPECT_FALSE(store->has("pending"));
}

TEST_F(StoreFile, KillDuringCommitsLeavesAWholeTransaction) {
  for (int round = 0; round < 3; ++round) {
    // The waits of 20, 35 and 50 ms let the kill land at different points of the commit loop. All
    // rounds use the same file.
    killProbeWhenReady({"commit-loop"}, std::chrono::milliseconds(20 + 15 * round));
    engine::LogCapture log;
    auto store = KeyValueStore::open(file_);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    EXPECT_TRUE(asideFiles().empty());
    // Each commit of the probe writes one number to all eight keys. If k0 holds 57, then k1 to k7
    // must hold 57 as well; a mix would mean that half a transaction was kept.
    const int first = store->getInt("k0", 0);
    EXPECT_GE(first, 1);
    for (int k = 1; k < 8; ++k) EXPECT_EQ(store->getInt("k" + std::to_string(k), 0), first) << "k" << k;
  }
}

TEST_F(StoreFile, ChangesOfOneStoreDoNotUndoAnothersKeys) {
  auto a = KeyValueStore::open(file_);
  // Both stores are open before either writes. Store b has never seen "level", so its commit must
  // write only its own changes and not its whole view of the file.
  auto b = KeyValueStore::open(file_);
  a->setInt("level", 4);
  b->setInt("rateUs", 9);
  ASSERT_TRUE(a->commit());
  ASSERT_TRUE(b->commit());
  auto c = KeyValueStore::open(file_);
  EXPECT_EQ(c->getInt("level"), 4);
  EXPECT_EQ(c->getInt("rateUs"), 9);
}

TEST_F(StoreFile, DeleteAllRemovesEveryKeyOnCommit) {
  {
    auto store = KeyValueStore::open(file_);
    for (const char* key : {"level", "levelUnlock", "PolicyAgreed"}) store->setInt(key, 2);
    store->setString("note", "x");
    ASSERT_TRUE(store->commit());
    store->deleteAll();
    EXPECT_FALSE(store->has("level"));
    store->setInt("level", 1);  // written after the delete: kept
    ASSERT_TRUE(store->commit());
  }
  auto store = KeyValueStore::open(file_);
  // Four keys were committed before the delete; only the one set again afterwards may remain.
  ASSERT_EQ(store->entries().size(), 1u);
  EXPECT_EQ(store->entries()[0].key, "level");
  EXPECT_EQ(store->getInt("level"), 1);
}

TEST_F(StoreFile, DeleteKeyRemovesItFromTheFile) {
  {
    auto store = KeyValueStore::open(file_);
    store->setInt("a", 1);
    store->setInt("b", 2);
    ASSERT_TRUE(store->commit());
    // No commit follows: the deletion reaches the file when the store goes out of scope.
    store->deleteKey("a");
  }
  auto store = KeyValueStore::open(file_);
  EXPECT_FALSE(store->has("a"));
  EXPECT_EQ(store->getInt("b"), 2);
}

// A file that is not a valid store is set aside unchanged and a fresh store takes its place.
TEST_F(StoreFile, InvalidFilesAreSetAsideAndAFreshStoreStarts) {
  // A real store with enough keys to span several pages, to cut short below.
  std::string validBytes;
  {
    auto store = KeyValueStore::open(fs::path(dir_) / "source.sqlite");
    // 400 values of 40 characters are 16,000 bytes before any overhead, which is well past two
    // pages of 4096.
    for (int i = 0; i < 400; ++i) store->setString("key" + std::to_string(i), std::string(40, 'v'));
    ASSERT_TRUE(store->commit());
  }
  {
    // Fold the journal into the main file so a copy of that file alone is the whole store.
    auto store = KeyValueStore::open(fs::path(dir_) / "source.sqlite");
  }
  {
    std::ifstream in(fs::path(dir_) / "source.sqlite", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    validBytes = ss.str();
  }
  // Above 8192 bytes, both the cut at 4096 and the cut at half the size really lose data.
  ASSERT_GT(validBytes.size(), 8192u);

  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"garbage text", "this is not a database, just some words\n"},
      {"garbage block", std::string(4096, '\x5a')},
      {"header only", validBytes.substr(0, 16)},
      {"truncated to one page", validBytes.substr(0, 4096)},
      {"truncated in the middle", validBytes.substr(0, validBytes.size() / 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the files of the previous case, set-aside copies included, so each case expects the
    // plain name "prefs.sqlite.bad" without a number.
    for (const auto& e : fs::directory_iterator(dir_)) {
      if (e.path().filename().string().rfind("prefs", 0) == 0) fs::remove(e.path());
    }
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the store opens it.
    std::ofstream(file_, std::ios::binary) << c.bytes;

    engine::LogCapture log;
    auto store = KeyValueStore::open(file_);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(log.lines()[0].text.find("is not a valid store"), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find("prefs.sqlite.bad"), std::string::npos) << log.lines()[0].text;
    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(store->entries().empty());

    // The bad file is kept as it was, for whoever wants to look at it.
    std::ifstream aside(fs::path(dir_) / "prefs.sqlite.bad", std::ios::binary);
    std::stringstream kept;
    kept << aside.rdbuf();
    EXPECT_EQ(kept.str(), c.bytes);

    store->setInt("level", 2);
    ASSERT_TRUE(store->commit());
    // Closes the store first, so the next one has to find the value in the file that took the bad
    // one's place.
    store.reset();
    auto again = KeyValueStore::open(file_);
    EXPECT_EQ(again->getInt("level"), 2);
  }
}

TEST_F(StoreFile, ForeignDatabaseIsSetAsideByteForByte) {
  {
    // Another program's database, in the rollback journal mode SQLite starts with.
    sqlite3* db = nullptr;
    // This is a sound SQLite database, so a check for damage alone would accept it. It has to be
    // refused for what it holds.
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA application_id=7; CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('mine');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  const std::string before = readBytes(file_);

  engine::LogCapture log;
  auto store = KeyValueStore::open(file_);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find("not a store of this game"), std::string::npos) << log.lines()[0].text;
  EXPECT_TRUE(store->entries().empty());
  ASSERT_EQ(asideFiles().size(), 1u);
  // Switching a database to write-ahead journalling changes its header, so equal bytes show that
  // the file was left in its own mode.
  EXPECT_EQ(readBytes(asideFiles()[0]), before) << "the other program's file was changed";
  EXPECT_FALSE(fs::exists(fs::path(asideFiles()[0]) += "-wal"));
}

TEST_F(StoreFile, EarlierBadFilesAreNotOverwritten) {
  for (int i = 0; i < 3; ++i) {
    std::ofstream(file_, std::ios::binary) << "garbage " << i;
    engine::LogCapture log;
    auto store = KeyValueStore::open(file_);
    store.reset();
    // Clears the fresh store and its journals so the next garbage file stands alone. The .bad
    // files stay, which makes each round take the next free name.
    fs::remove(file_);
    fs::remove(fs::path(file_) += "-wal");
    fs::remove(fs::path(file_) += "-shm");
  }
  EXPECT_TRUE(fs::exists(dir_ / "prefs.sqlite.bad"));
  EXPECT_TRUE(fs::exists(dir_ / "prefs.sqlite.bad.1"));
  EXPECT_TRUE(fs::exists(dir_ / "prefs.sqlite.bad.2"));
}

TEST_F(StoreFile, EmptyFileIsAFreshStore) {
  // Creates a file of zero bytes, which must count as new and not as damaged.
  std::ofstream(file_, std::ios::binary).close();
  engine::LogCapture log;
  auto store = KeyValueStore::open(file_);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(asideFiles().empty());
  store->setInt("level", 1);
  EXPECT_TRUE(store->commit());
}

TEST_F(StoreFile, MissingFoldersAreCreated) {
  const fs::path nested = dir_ / "a" / "b" / "prefs.sqlite";
  {
    auto store = KeyValueStore::open(nested);
    store->setInt("level", 5);
  }
  EXPECT_EQ(KeyValueStore::open(nested)->getInt("level"), 5);
}

// A store the player cannot write keeps what it holds on screen: reads see the stored values,
// writes stay in memory, commits say false, one line says why, and nothing on disk changes.
TEST_F(StoreFile, UnwritableStoresPlayOnFromWhatTheyHold) {
  // One way to make the store unwritable, with the part of the reason it must give and whether the
  // old values can still be read.
  struct Case {
    const char* name;
    std::function<void()> lockUp;  // run as the owner of the files, after the store is written
    const char* because;
    bool keepsValues;
  };
  const fs::path folder = dir_ / "saves";
  const fs::path file = folder / "prefs.sqlite";
  const std::vector<Case> cases = {
      {"read-only file", [&] { fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read); },
       "is read-only", true},
      {"read-only folder", [&] { fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec); },
       "cannot be written", true},
      {"folder in the file's place", [&] {
         fs::remove_all(folder);
         fs::create_directories(file);
       },
       "is a folder", false},
      {"read-only folder, no file yet", [&] {
         fs::remove(file);
         fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
       },
       "cannot be written", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new folder with a store written while access was still allowed. The
    // store commits as its scope ends, before lockUp runs.
    fs::remove_all(folder);
    fs::create_directories(folder);
    {
      auto store = KeyValueStore::open(file);
      store->setInt("PolicyAgreed", 1);
      store->setInt("levelUnlock", 4);
    }
    c.lockUp();
    // Taken after lockUp, because two of the cases remove the file themselves.
    const std::string before = readBytes(file);
    asPlayer(folder, file, [&] {
      engine::LogCapture log;
      auto store = KeyValueStore::open(file);
      EXPECT_FALSE(store->writable());
      EXPECT_FALSE(store->persistent());
      EXPECT_NE(store->unwritableReason().find(c.because), std::string::npos) << store->unwritableReason();
      // A readable file gives the stored 4; without one the default 1 comes back.
      EXPECT_EQ(store->getInt("levelUnlock", 1), c.keepsValues ? 4 : 1);
      EXPECT_EQ(store->has("PolicyAgreed"), c.keepsValues);
      store->setInt("levelUnlock", 5);
      EXPECT_EQ(store->getInt("levelUnlock", 1), 5);
      EXPECT_FALSE(store->commit());
      // The second commit and the reset below, which drops a store with pending changes, must not
      // add another log line.
      EXPECT_FALSE(store->commit());
      store.reset();
      ASSERT_EQ(log.lines().size(), 1u) << "one line, not one per commit";
      EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
      EXPECT_NE(log.lines()[0].text.find("progress can't be saved"), std::string::npos) << log.lines()[0].text;
    });
    EXPECT_EQ(readBytes(file), before);
    EXPECT_TRUE(asideFiles(folder).empty());
    // Gives the owner access again, so the next case and the teardown can delete what is inside.
    fs::permissions(folder, fs::perms::owner_all);
  }
}

TEST(StoreCurrent, FallsBackToMemoryAndFollowsTheInstalledStore) {
  KeyValueStore& fallback = KeyValueStore::current();
  fallback.setInt("probe", 1);
  EXPECT_EQ(&KeyValueStore::current(), &fallback);

  auto mine = KeyValueStore::inMemory();
  // Keeps the store that was installed before, so the test can put it back at the end.
  KeyValueStore* previous = KeyValueStore::setCurrent(mine.get());
  EXPECT_EQ(&KeyValueStore::current(), mine.get());
  EXPECT_FALSE(KeyValueStore::current().has("probe"));
  mine.reset();  // destroying the installed store uninstalls it
  EXPECT_EQ(&KeyValueStore::current(), &fallback);
  KeyValueStore::setCurrent(previous);
  // The fallback outlives this test, so its key is removed to keep it from later ones.
  fallback.deleteAll();
}

}  // namespace
