// A scene file and one prefab it may instance ("prefabs/p.yaml"), split at the first NUL byte,
// loaded with every component type of the game registered, as check-scenes loads them.
#include "app/register_types.h"
#include "engine/audio/audio_system.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/data/asset_loaders.h"
#include "engine/data/scene_files.h"
#include "engine/data/scene_loader.h"
#include "tests/fuzz/fuzz_quiet.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rc_fuzz::scratch();
  static const bool registered = [] {
    app::registerAllTypes(engine::registry());
    return true;
  }();
  (void)registered;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  std::map<std::string, std::string> files;
  if (split != std::string::npos) files["prefabs/p.yaml"] = input.substr(split + 1);
  {
    engine::World world;
    world.addSystem<engine::AudioSystem>();  // sounds named in the input are looked up, as check-scenes does
    world.createScene("Fuzz");
    engine::SceneFileLoader loader(world, engine::memorySceneFiles(std::move(files)));
    loader.loadSceneText(input.substr(0, split), "fuzz.yaml");
  }
  // Each input is a game of its own: what it loaded is not kept for the next one (a run of the
  // game names a bounded set of assets; a million inputs name a million).
  engine::assetLoaders().clearCache();
  return 0;
}
