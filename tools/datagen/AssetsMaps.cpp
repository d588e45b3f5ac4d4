// Writes the lobby, store and boss-hall level files that the asset registry reads whole, compiled
// from the readable level texts in data/assets/maps/ into version-0 map data (a 16-byte header and
// one block id per cell, rows from the top).
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AssetsAnimations.h"
#include "Datagen.h"
#include "Pieces/AssetRegistry.h"

namespace datagen {
namespace {
// Both limits must stay below 256, since the header keeps width and height in one byte each. The
// error texts below spell the numbers out and must change with them.
constexpr u32 kMaxWidth = 40;
constexpr u32 kMaxHeight = 30;

// Header byte of each header word.
const std::map<std::string, u32> kHeaderFields = {{"mode", 3},       {"style", 4},      {"gradient", 5},
                                                  {"background", 6}, {"foreground", 7}, {"backdrop", 8},
                                                  {"time", 14}};

// Leaves *block unset for an unknown character, so the result must be checked before the block is
// used.
bool BlockOf(char c, u8* block) {
  switch (c) {
    case '.': *block = 0; return true;
    case '#': *block = 7; return true;
    case 'S': *block = 1; return true;
    case 'X': *block = 3; return true;
    default: return false;
  }
}
}  // namespace

// Reads header lines up to the word "grid" and takes the rest as rows. mapData is untouched until
// the header and grid size pass, but a bad row after that leaves it partly filled.
bool CompileLevelText(const std::string& text, std::vector<u8>* mapData, std::string* error) {
  u8 header[16] = {};
  std::vector<std::string> rows;
  std::istringstream in(text);
  std::string line;
  bool inGrid = false;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Must come before the notes are cut off: inside the grid '#' is a block, not the start of a
    // note.
    if (inGrid) {
      if (!line.empty()) rows.push_back(line);
      continue;
    }
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string key;
    if (!(words >> key)) continue;
    if (key == "grid") {
      inGrid = true;
      continue;
    }
    std::vector<int> values;
    int v;
    while (words >> v) values.push_back(v);
    bool colours = key == "colours";
    auto field = kHeaderFields.find(key);
    // Reading stops at the first word that is not a number, so "mode x" has no values and fails
    // this count.
    if ((!colours && field == kHeaderFields.end()) || values.size() != (colours ? 4u : 1u)) {
      *error = "line " + std::to_string(number) + ": expected a header word and its value";
      return false;
    }
    for (size_t i = 0; i < values.size(); ++i) {
      // Checked before the cast to u8, which would turn 300 into 44.
      if (values[i] < 0 || values[i] > 255) {
        *error = "line " + std::to_string(number) + ": a header value must be 0 to 255";
        return false;
      }
      // The four colours fill bytes 9 to 12. For them field is the map's end and must not be read,
      // which the condition ensures. Bytes that no line sets stay 0.
      header[colours ? 9 + i : field->second] = u8(values[i]);
    }
  }
  // A text without a "grid" line ends up here too, with no rows.
  if (rows.empty() || rows.size() > kMaxHeight) {
    *error = "the grid must have 1 to 30 rows";
    return false;
  }
  size_t width = rows.front().size();
  if (width == 0 || width > kMaxWidth) {
    *error = "the grid must have 1 to 40 columns";
    return false;
  }
  header[0] = 0;  // version
  header[1] = u8(width);
  header[2] = u8(rows.size());
  mapData->assign(header, header + 16);
  for (const auto& row : rows) {
    // The data has no row marks: the cell at column x, row y is found at 16 + y * width + x, so
    // one short row would shift all rows after it.
    if (row.size() != width) {
      *error = "every grid row must be as wide as the first";
      return false;
    }
    for (char c : row) {
      u8 block;
      if (!BlockOf(c, &block)) {
        *error = std::string("unknown grid character ") + c;
        return false;
      }
      mapData->push_back(block);
    }
  }
  return true;
}

}  // namespace datagen

// Writes one file per MapFile record and stops at the first failure, leaving the files written
// before it in place.
DATAGEN_STEP(RegistryMaps, 310) {
  u32 count = 0;
  const AssetRecordInfo* records = GetAssetRecordInfos(&count);
  for (u32 i = 0; i < count; ++i) {
    if (records[i].kind != AssetKind::MapFile) continue;
    std::string path = records[i].file;  // "Playlists\Lobby\ArenaLobby"
    for (char& c : path)
      if (c == '\\') c = '/';
    // Needs the slashes already turned, as it searches for '/'. Without one, rfind gives npos,
    // npos + 1 wraps to 0 and the whole path is the name. Only this last part picks the source
    // text, while the output keeps the folders.
    std::string name = path.substr(path.rfind('/') + 1);
    std::string text, error;
    std::vector<u8> data;
    if (!datagen::ReadFile(ctx.source / "data" / "assets" / "maps" / (name + ".txt"), &text)) {
      std::fprintf(stderr, "datagen: data/assets/maps/%s.txt is missing\n", name.c_str());
      return false;
    }
    if (!datagen::CompileLevelText(text, &data, &error)) {
      std::fprintf(stderr, "datagen: data/assets/maps/%s.txt: %s\n", name.c_str(), error.c_str());
      return false;
    }
    if (!datagen::WriteFile(ctx.out / path, data.data(), data.size())) return false;
  }
  return true;
}
