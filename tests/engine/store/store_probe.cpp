// Test helper: store_probe FILE MODE [ARGS]
//   set KEY VALUE     set an integer and exit normally (no explicit commit)
//   get KEY           print the integer, or "absent"
//   hang              commit "committed"=1, leave "pending"=1 uncommitted, print "ready", wait
//   commit-loop       commit keys k0..k7 = 1, 2, 3, ... forever; "ready" after the first commit
#include "engine/store/key_value_store.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  auto store = engine::KeyValueStore::open(argv[1]);
  const std::string mode = argv[2];
  if (mode == "set" && argc == 5) {
    store->setInt(argv[3], std::atoi(argv[4]));
    return 0;
  }
  if (mode == "get" && argc == 4) {
    if (store->has(argv[3])) {
      std::printf("%d\n", store->getInt(argv[3]));
    } else {
      std::printf("absent\n");
    }
    return 0;
  }
  if (mode == "hang") {
    store->setInt("committed", 1);
    if (!store->commit()) return 1;
    store->setInt("pending", 1);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) pause();
  }
  if (mode == "commit-loop") {
    for (int i = 1;; ++i) {
      for (int k = 0; k < 8; ++k) store->setInt("k" + std::to_string(k), i);
      if (!store->commit()) return 1;
      if (i == 1) {
        std::printf("ready\n");
        std::fflush(stdout);
      }
    }
  }
  return 2;
}
