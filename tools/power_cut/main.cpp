// store_power_cut: power cuts under the player's store, many of them. Each workload (a few runs
// of level progress, seeded) is recorded once through the recording VFS; then the disk is cut
// at every sync and at seeded points between, keeping none, all, a prefix or a subset of the
// unsynced writes, and the store is opened on what is left. Prints one table row per way of
// keeping writes and the faults found (exit 1 if any).
//
//   build/dev/tools/power_cut/store_power_cut --cuts 10000 --seed 1
#include "tools/power_cut/power_cut.h"

#include <CLI/CLI.hpp>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
  std::size_t cuts = 10000;
  std::uint32_t seed = 1;
  std::size_t between = 24;
  std::string scratchOption;
  CLI::App cli{"Power cuts under the player's store: records level progress, cuts the disk, reopens the store"};
  cli.add_option("--cuts", cuts, "How many cuts in all");
  cli.add_option("--seed", seed, "First workload seed (one more per workload)");
  cli.add_option("--between", between, "Seeded cut points between the syncs, per workload");
  cli.add_option("--scratch", scratchOption, "Folder to work in (default: a fresh one in the temporary folder)");
  CLI11_PARSE(cli, argc, argv);

  namespace fs = std::filesystem;
  const fs::path scratch = scratchOption.empty() ? fs::temp_directory_path() / ("rc-power-cut-" + std::to_string(getpid())) : fs::path(scratchOption);
  constexpr std::array<power_cut::Keep, 4> kKeeps = {power_cut::Keep::None, power_cut::Keep::All, power_cut::Keep::Prefix,
                                                     power_cut::Keep::Subset};
  constexpr int kOutcomes = 7;
  std::array<std::array<std::size_t, kOutcomes>, kKeeps.size()> table{};
  std::array<std::size_t, kKeeps.size()> rows{}, torn{};
  std::size_t done = 0, workloads = 0, ops = 0, syncs = 0, commits = 0, faults = 0;
  const auto start = std::chrono::steady_clock::now();
  for (std::uint32_t s = seed; done < cuts; ++s) {
    const power_cut::Workload w = power_cut::recordLevelProgress(scratch / "recorded", s);
    ++workloads;
    ops += w.ops.size();
    commits += w.commits.size();
    for (const auto& op : w.ops) syncs += op.kind == power_cut::Op::Kind::Sync;
    std::mt19937 rng(s);
    const std::vector<std::size_t> points = power_cut::cutPoints(w, between, rng);
    for (std::size_t i = 0; i < points.size() && done < cuts; ++i, ++done) {
      const std::size_t k = done % kKeeps.size();
      const power_cut::CutResult r = power_cut::checkCut(w, points[i], kKeeps[k], rng, scratch / "cut");
      ++rows[k];
      torn[k] += r.tornWrite;
      ++table[k][static_cast<int>(r.outcome)];
      if (power_cut::isFault(r.outcome) && ++faults <= 10) {
        std::printf("fault: workload seed %u, cut after %zu of %zu operations, keep %s: %s: %s\n", s, points[i], w.ops.size(),
                    power_cut::keepName(kKeeps[k]), power_cut::outcomeName(r.outcome), r.detail.c_str());
      }
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::error_code ec;
  fs::remove_all(scratch, ec);

  std::printf("%zu cuts over %zu workloads (%zu file operations, %zu syncs, %zu commits), %.1f s\n\n", done, workloads, ops, syncs,
              commits, seconds);
  std::printf("%-8s %7s %6s", "keep", "cuts", "torn");
  for (int o = 0; o < kOutcomes; ++o) std::printf(" %10s", power_cut::outcomeName(static_cast<power_cut::Outcome>(o)));
  std::printf("\n");
  for (std::size_t k = 0; k < kKeeps.size(); ++k) {
    std::printf("%-8s %7zu %6zu", power_cut::keepName(kKeeps[k]), rows[k], torn[k]);
    for (int o = 0; o < kOutcomes; ++o) std::printf(" %10zu", table[k][static_cast<std::size_t>(o)]);
    std::printf("\n");
  }
  std::printf("\n%zu faults\n", faults);
  return faults == 0 ? 0 : 1;
}
