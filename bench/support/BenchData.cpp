#include "BenchData.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path ExecutableFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path(ec) : exe.parent_path();
}

fs::path FindDataFolder() {
  if (const char* named = std::getenv("CAPERWICK_DATA"); named && *named) return named;
  const fs::path here = ExecutableFolder();
  std::error_code ec;
  // Beside the executable as the game looks first, then the build folder the benchmarks sit in.
  for (const fs::path& candidate : {here / "GameData", here.parent_path() / "GameData"})
    if (fs::is_directory(candidate / "Shaders", ec)) return candidate;
  return here.parent_path() / "GameData";
}

// Runs before main: later readers of CAPERWICK_DATA (the data folder of the game's own code) see the
// same folder.
const bool kNamed = [] {
  if (const char* named = std::getenv("CAPERWICK_DATA"); !named || !*named)
    setenv("CAPERWICK_DATA", FindDataFolder().c_str(), 1);
  return true;
}();

}  // namespace

fs::path BenchDataFolder() {
  static const fs::path folder = FindDataFolder();
  return folder;
}
