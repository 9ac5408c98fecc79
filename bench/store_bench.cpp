// The key-value store: what a progress save costs (eight keys written and committed, as the
// game does on every change of its progress) and what reads and pending writes cost.
#include "engine/store/key_value_store.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Times three paths through the key-value store: writing and committing these keys to a file,
// reading one key back from memory, and opening an existing file. The file benchmarks each work in
// a fresh temporary directory and close the store before removing it.
const char* const kKeys[] = {"level", "levelUnlock", "score", "rateUs", "control", "swordSelected", "sword1Unlock", "sword2Unlock"};

fs::path tempStore() {
  std::string pattern = (fs::temp_directory_path() / "rc-store-bench-XXXXXX").string();
  // mkdtemp replaces the X characters inside pattern itself, which is why pattern names the new
  // directory afterwards.
  if (!mkdtemp(pattern.data())) return fs::temp_directory_path() / "rc-store-bench.sqlite";
  return fs::path(pattern) / "prefs.sqlite";
}

void BM_SaveEightKeysAndCommit(benchmark::State& state) {
  const fs::path file = tempStore();
  {
    auto store = engine::KeyValueStore::open(file);
    int v = 0;
    for (auto _ : state) {
      // A new value each round, so no round writes what is already stored.
      ++v;
      for (const char* key : kKeys) store->setInt(key, v);
      benchmark::DoNotOptimize(store->commit());
    }
  }
  fs::remove_all(file.parent_path());
}
BENCHMARK(BM_SaveEightKeysAndCommit)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
  auto store = engine::KeyValueStore::inMemory();
  for (const char* key : kKeys) store->setInt(key, 3);
  for (auto _ : state) benchmark::DoNotOptimize(store->getInt("sword2Unlock", 0));
}
BENCHMARK(BM_GetInt);

void BM_OpenStoreWithEightKeys(benchmark::State& state) {
  const fs::path file = tempStore();
  {
    auto store = engine::KeyValueStore::open(file);
    for (const char* key : kKeys) store->setInt(key, 1);
  }
  // The opened store is a temporary that dies at the end of the statement, so closing it is timed
  // too.
  for (auto _ : state) benchmark::DoNotOptimize(engine::KeyValueStore::open(file));
  fs::remove_all(file.parent_path());
}
BENCHMARK(BM_OpenStoreWithEightKeys)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
