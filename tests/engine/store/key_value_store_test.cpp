#include "engine/store/key_value_store.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;

class StoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rc-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "prefs.sqlite";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  /// Starts the probe on the store file; its standard output comes back through `out`.
  pid_t spawnProbe(std::vector<std::string> args, FILE** out) {
    int fds[2] = {-1, -1};
    EXPECT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    args.insert(args.begin(), {RC_STORE_PROBE, file_.string()});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, RC_STORE_PROBE, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    *out = fdopen(fds[0], "r");
    return pid;
  }

  /// Runs the probe to its end; returns its output.
  std::string runProbe(std::vector<std::string> args) {
    FILE* out = nullptr;
    const pid_t pid = spawnProbe(std::move(args), &out);
    std::string text;
    char buf[256];
    while (std::fgets(buf, sizeof buf, out)) text += buf;
    std::fclose(out);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "probe status " << status;
    return text;
  }

  /// Starts the probe, waits for its "ready" line, then kills it with SIGKILL.
  void killProbeWhenReady(std::vector<std::string> args, std::chrono::milliseconds extra) {
    FILE* out = nullptr;
    const pid_t pid = spawnProbe(std::move(args), &out);
    char buf[64] = {};
    ASSERT_NE(std::fgets(buf, sizeof buf, out), nullptr);
    EXPECT_STREQ(buf, "ready\n");
    std::this_thread::sleep_for(extra);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    std::fclose(out);
    EXPECT_TRUE(WIFSIGNALED(status));
  }

  std::vector<fs::path> asideFiles() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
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
  killProbeWhenReady({"hang"}, std::chrono::milliseconds(0));
  auto store = KeyValueStore::open(file_);
  EXPECT_TRUE(asideFiles().empty());
  EXPECT_EQ(store->getInt("committed", 0), 1);
  EXPECT_FALSE(store->has("pending"));
}

TEST_F(StoreFile, KillDuringCommitsLeavesAWholeTransaction) {
  for (int round = 0; round < 3; ++round) {
    killProbeWhenReady({"commit-loop"}, std::chrono::milliseconds(20 + 15 * round));
    engine::LogCapture log;
    auto store = KeyValueStore::open(file_);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    EXPECT_TRUE(asideFiles().empty());
    const int first = store->getInt("k0", 0);
    EXPECT_GE(first, 1);
    for (int k = 1; k < 8; ++k) EXPECT_EQ(store->getInt("k" + std::to_string(k), 0), first) << "k" << k;
  }
}

TEST_F(StoreFile, ChangesOfOneStoreDoNotUndoAnothersKeys) {
  auto a = KeyValueStore::open(file_);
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
    for (const auto& e : fs::directory_iterator(dir_)) {
      if (e.path().filename().string().rfind("prefs", 0) == 0) fs::remove(e.path());
    }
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
    store.reset();
    auto again = KeyValueStore::open(file_);
    EXPECT_EQ(again->getInt("level"), 2);
  }
}

TEST_F(StoreFile, ForeignDatabaseIsSetAside) {
  {
    // A store file whose application id is changed is, to us, someone else's database.
    auto store = KeyValueStore::open(file_);
    store->setInt("x", 1);
  }
  std::fstream f(file_, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(68);  // application id field of the database header
  f.write("\0\0\0\1", 4);
  f.close();

  engine::LogCapture log;
  auto store = KeyValueStore::open(file_);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find("not a store of this game"), std::string::npos) << log.lines()[0].text;
  EXPECT_FALSE(store->has("x"));
  EXPECT_EQ(asideFiles().size(), 1u);
}

TEST_F(StoreFile, EarlierBadFilesAreNotOverwritten) {
  for (int i = 0; i < 3; ++i) {
    std::ofstream(file_, std::ios::binary) << "garbage " << i;
    engine::LogCapture log;
    auto store = KeyValueStore::open(file_);
    store.reset();
    fs::remove(file_);
    fs::remove(fs::path(file_) += "-wal");
    fs::remove(fs::path(file_) += "-shm");
  }
  EXPECT_TRUE(fs::exists(dir_ / "prefs.sqlite.bad"));
  EXPECT_TRUE(fs::exists(dir_ / "prefs.sqlite.bad.1"));
  EXPECT_TRUE(fs::exists(dir_ / "prefs.sqlite.bad.2"));
}

TEST_F(StoreFile, EmptyFileIsAFreshStore) {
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

TEST_F(StoreFile, UnusablePlaceFallsBackToMemoryWithAnError) {
  fs::create_directories(file_);  // a folder where the file should be
  engine::LogCapture log;
  auto store = KeyValueStore::open(file_);
  EXPECT_FALSE(store->persistent());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
  EXPECT_NE(log.lines()[0].text.find("kept in memory only"), std::string::npos);
  store->setInt("level", 3);
  EXPECT_EQ(store->getInt("level"), 3);
  EXPECT_TRUE(store->commit());
  EXPECT_TRUE(fs::is_directory(file_));  // the folder was left alone
}

TEST(StoreCurrent, FallsBackToMemoryAndFollowsTheInstalledStore) {
  KeyValueStore& fallback = KeyValueStore::current();
  fallback.setInt("probe", 1);
  EXPECT_EQ(&KeyValueStore::current(), &fallback);

  auto mine = KeyValueStore::inMemory();
  KeyValueStore* previous = KeyValueStore::setCurrent(mine.get());
  EXPECT_EQ(&KeyValueStore::current(), mine.get());
  EXPECT_FALSE(KeyValueStore::current().has("probe"));
  mine.reset();  // destroying the installed store uninstalls it
  EXPECT_EQ(&KeyValueStore::current(), &fallback);
  KeyValueStore::setCurrent(previous);
  fallback.deleteAll();
}

}  // namespace
