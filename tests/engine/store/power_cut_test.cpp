// Power cuts under the store: the disk model of a cut on a small list of operations, a few
// hundred cuts of recorded level progress (none may lose a commit the store reported done or
// leave a damaged file), and a disk that lies about its syncs, which the check must catch.
// tools/power_cut/store_power_cut runs the same with thousands of cuts.
#include "tools/power_cut/power_cut.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using power_cut::Keep;
using power_cut::Op;
using power_cut::Outcome;

struct Scratch {
  fs::path dir = fs::temp_directory_path() / ("rc-power-cut-test-" + std::to_string(getpid()));
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Op write(const std::string& file, std::int64_t offset, char c, std::size_t n) { return Op{Op::Kind::Write, file, offset, std::string(n, c)}; }
Op sync(const std::string& file) { return Op{Op::Kind::Sync, file, 0, {}}; }
Op remove(const std::string& file) { return Op{Op::Kind::Delete, file, 0, {}}; }

// Synced bytes always survive; each 512-byte sector of an unsynced write is either all there
// or not there at all; a deletion survives once any sync came after it.
TEST(PowerCut, ACutKeepsTheSyncedBytesAndWholeSectorsOfTheRest) {
  const std::vector<Op> ops = {
      write("a", 0, '1', 1024), sync("a"),
      write("a", 768, '2', 1024),   // unsynced, over sectors 1 (half), 2 and 3 (half)
      write("b", 0, '3', 600),      // unsynced, a new file
      write("c", 0, '4', 512), sync("c"), remove("c"),
      write("d", 0, '5', 512), sync("d"), remove("d"), sync("a"),
  };
  // Cut before the last sync: "a" holds only its first kilobyte for sure, "d"'s deletion may be lost.
  const std::size_t cut = ops.size() - 1;
  const std::array<Keep, 4> keeps = {Keep::None, Keep::All, Keep::Prefix, Keep::Subset};
  for (std::uint32_t seed = 0; seed < 64; ++seed) {
    std::mt19937 rng(seed);
    const Keep keep = keeps[seed % keeps.size()];
    const auto files = power_cut::filesAfterCut(ops, cut, keep, rng);
    const std::string what = std::string(power_cut::keepName(keep)) + " seed " + std::to_string(seed);
    ASSERT_TRUE(files.count("a")) << what;
    const std::string& a = files.at("a");
    EXPECT_EQ(a.substr(0, 768), std::string(768, '1')) << what;
    for (std::size_t sector = 768; sector < a.size(); sector = (sector / 512 + 1) * 512) {
      const std::size_t end = std::min(a.size(), (sector / 512 + 1) * 512);
      const std::string piece = a.substr(sector, end - sector);
      const char before = sector < 1024 ? '1' : '\0';
      EXPECT_TRUE(piece == std::string(piece.size(), '2') || piece == std::string(piece.size(), before)) << what << " at " << sector;
    }
    if (keep == Keep::None) {
      EXPECT_EQ(a, std::string(1024, '1')) << what;
    } else if (keep == Keep::All) {
      EXPECT_EQ(a, std::string(768, '1') + std::string(1024, '2')) << what;
    }
    if (files.count("b")) {
      for (char ch : files.at("b")) EXPECT_TRUE(ch == '3' || ch == '\0') << what;
    }
    EXPECT_FALSE(files.count("c")) << what << ": deleted before a later sync";
    if (files.count("d")) {
      EXPECT_EQ(files.at("d"), std::string(512, '5')) << what << ": an undone deletion keeps the synced file";
    }
  }
}

struct Tally {
  std::map<Outcome, int> outcomes;
  int torn = 0;
  int cuts = 0;
  std::vector<std::string> faults;
};

Tally cutRecordedProgress(std::uint32_t seed, std::size_t between, bool syncsLie, const Scratch& scratch) {
  Tally t;
  const power_cut::Workload w = power_cut::recordLevelProgress(scratch.dir / "recorded", seed);
  std::mt19937 rng(seed);
  const std::array<Keep, 4> keeps = {Keep::None, Keep::All, Keep::Prefix, Keep::Subset};
  for (std::size_t point : power_cut::cutPoints(w, between, rng)) {
    const Keep keep = keeps[static_cast<std::size_t>(t.cuts) % keeps.size()];
    const power_cut::CutResult r = power_cut::checkCut(w, point, keep, rng, scratch.dir / "cut", syncsLie);
    ++t.cuts;
    ++t.outcomes[r.outcome];
    t.torn += r.tornWrite;
    if (power_cut::isFault(r.outcome)) {
      t.faults.push_back("seed " + std::to_string(seed) + ", cut " + std::to_string(point) + ", keep " + power_cut::keepName(keep) + ": " +
                         power_cut::outcomeName(r.outcome) + ": " + r.detail);
    }
  }
  return t;
}

TEST(PowerCut, NoCutOfRecordedProgressLosesACommitOrDamagesTheStore) {
  Scratch scratch;
  Tally all;
  for (std::uint32_t seed = 1; seed <= 3; ++seed) {
    const Tally t = cutRecordedProgress(seed, 24, false, scratch);
    all.cuts += t.cuts;
    all.torn += t.torn;
    for (const auto& [o, n] : t.outcomes) all.outcomes[o] += n;
    all.faults.insert(all.faults.end(), t.faults.begin(), t.faults.end());
  }
  EXPECT_GE(all.cuts, 200);
  EXPECT_TRUE(all.faults.empty()) << ::testing::PrintToString(all.faults);
  // The cuts reached every case worth having: before the first commit, after a done one, in
  // the middle of one that then survived whole, and with torn writes.
  EXPECT_GT(all.outcomes[Outcome::Fresh], 0);
  EXPECT_GT(all.outcomes[Outcome::LastDone], 0);
  EXPECT_GT(all.outcomes[Outcome::UnderWay], 0);
  EXPECT_GT(all.torn, 0);
}

// The control: a disk that acknowledges syncs it never did loses commits, and the check says so.
TEST(PowerCut, ADiskThatLiesAboutItsSyncsIsCaught) {
  Scratch scratch;
  Tally t = cutRecordedProgress(1, 0, true, scratch);
  EXPECT_GT(t.outcomes[Outcome::Lost], 0) << t.cuts << " cuts";
}

}  // namespace
