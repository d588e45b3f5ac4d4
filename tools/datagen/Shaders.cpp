// Copies the GLSL programs from data/shaders into GameData/Shaders.
#include <filesystem>

#include "Datagen.h"

DATAGEN_STEP(Shaders, 10) {
  namespace fs = std::filesystem;
  fs::path from = ctx.source / "data" / "shaders";
  std::error_code ec;
  if (!fs::is_directory(from, ec)) return true;
  for (const auto& e : fs::directory_iterator(from, ec)) {
    if (!e.is_regular_file()) continue;
    std::string bytes;
    if (!datagen::ReadFile(e.path(), &bytes)) return false;
    if (!datagen::WriteFile(ctx.out / "Shaders" / e.path().filename(), bytes)) return false;
  }
  return true;
}
