// A settings file as a player might write it, read strictly (--settings) and leniently (their
// own file), and every key read back.
#include "engine/platform/settings.h"
#include "tests/fuzz/fuzz_quiet.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path file = rc_fuzz::scratch() / "settings.yaml";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  for (bool lenient : {false, true}) {
    engine::Settings settings;
    std::string error;
    std::vector<std::string> skipped;
    settings.loadFile(file, true, error, lenient ? &skipped : nullptr);
    for (const engine::SettingKey& key : engine::Settings::keys()) settings.text(key.name);
  }
  return 0;
}
