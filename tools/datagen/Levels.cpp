// Compiles the readable levels under data/levels (see its README) into stored map data: each level is
// written to the GameData path its "output" line names, or else to Levels/ under its own relative
// path without the ".txt". A level that does not compile stops the generator with its line number.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "Datagen.h"
#include "Nodes/GameNodes/MapNode.h"
#include "Nodes/GameNodes/MapText.h"

DATAGEN_STEP(Levels, 30) {
  namespace fs = std::filesystem;
  const fs::path from = ctx.source / "data" / "levels";
  std::error_code ec;
  if (!fs::is_directory(from, ec)) return true;
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(from, ec))
    if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
  std::sort(files.begin(), files.end());

  for (const fs::path& file : files) {
    std::string text, error;
    if (!datagen::ReadFile(file, &text)) return false;
    MapTextLevel level;
    const std::string shown = fs::relative(file, ctx.source).generic_string();
    if (!CompileMapText(text, &level, &error)) {
      std::fprintf(stderr, "datagen: %s: %s\n", shown.c_str(), error.c_str());
      return false;
    }
    // What the game will read must translate as it was written.
    std::vector<u8> check(kMapMaxDataSize);
    if (!MapNode::TranslateMapData(level.m_MapData.data(), u32(level.m_MapData.size()), check.data(),
                                   u32(check.size()), false) ||
        !std::equal(level.m_MapData.begin(), level.m_MapData.end(), check.begin())) {
      std::fprintf(stderr, "datagen: %s: the compiled level does not read back\n", shown.c_str());
      return false;
    }
    fs::path target;
    if (!level.m_Output.empty()) {
      target = ctx.out / fs::path(level.m_Output);
    } else {
      fs::path rel = fs::relative(file, from);
      rel.replace_extension();
      target = ctx.out / "Levels" / rel;
    }
    if (!datagen::WriteFile(target, level.m_MapData.data(), level.m_MapData.size())) return false;
  }
  return true;
}
