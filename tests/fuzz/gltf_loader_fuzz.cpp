// A model file (.glb) as it might lie on disk, read within the game's limits.
#include "engine/render/model.h"
#include "tests/fuzz/fuzz_quiet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rc_fuzz::scratch();
  engine::ModelLimits limits;
  limits.maxVertices = 100'000;  // keeps each run quick; the checks are the same at any bound
  limits.maxTriangles = 100'000;
  engine::loadModelFromMemory(data, size, "fuzz", limits);
  return 0;
}
