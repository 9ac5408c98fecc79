// Test stand-in for the browser launcher: writes each argument on its own line to the file
// named by RC_URL_PROBE_OUT (written to a temporary name and renamed, so a reader never sees
// half a file).
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const char* out = std::getenv("RC_URL_PROBE_OUT");
  if (!out) return 2;
  const std::string tmp = std::string(out) + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "w");
  if (!f) return 2;
  for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  std::fclose(f);
  return std::rename(tmp.c_str(), out) == 0 ? 0 : 2;
}
