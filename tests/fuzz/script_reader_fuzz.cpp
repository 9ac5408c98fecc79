// A script of timed actions (--script FILE) read with every action kind the game registers,
// installed into an empty world and played for a few frames.
#include "app/register_types.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/data/script_runner.h"
#include "tests/fuzz/fuzz_quiet.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rc_fuzz::scratch();
  static const bool registered = [] {
    app::registerAllTypes(engine::registry());
    return true;
  }();
  (void)registered;
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::World world;
  world.createScene("Fuzz");
  world.createObject("Canvas");
  if (engine::installScriptText(world, text, "fuzz.yaml")) return 0;
  for (int frame = 0; frame < 3 && !world.quitRequested(); ++frame) world.frame(1.0 / 60.0);
  return 0;
}
