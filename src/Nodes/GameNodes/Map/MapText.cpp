/*
 * Converts levels between an editable text form and packed map bytes: a header of kMapHeaderSize
 * bytes, then one block id per cell, row by row. CompileMapText reads header keys until the "grid"
 * line, takes what follows as rows, then checks them and turns characters into ids through a
 * legend. MapDataToText goes the other way, inventing legend characters where the defaults have
 * none. Both share the default legend, the mode names and the header key table, so a change to one
 * of these affects reading and writing alike.
 */
#include "Nodes/GameNodes/Map/MapText.h"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "Nodes/GameNodes/Map/MapData.h"

namespace {

struct LegendEntry {
  char c;
  u8 id;
};
// The characters every level may use without declaring them.
constexpr LegendEntry kDefaultLegend[] = {
    {'.', 0},   {'S', 1},   {'s', 2},   {'E', 3},   {'#', 7},   {'%', 8},   {'W', 11},  {'w', 12},
    {'T', 13},  {'J', 14},  {'j', 15},  {'<', 16},  {'>', 17},  {'-', 20},  {'I', 21},  {'L', 22},
    {'_', 23},  {'|', 24},  {'Q', 26},  {'g', 27},  {'G', 29},  {'H', 30},  {'=', 33},  {'^', 47},
    {'v', 53},  {'F', 39},  {'M', 71},  {'Z', 88},  {'C', 106}, {'D', 108}, {'X', 111}, {'*', 129},
    {'R', 130}, {'Y', 132}, {'U', 138}, {'1', 192}, {'2', 193}, {'K', 202},
};

// The index is the mode number stored in the header, so the order matters.
constexpr const char* kModeNames[kGameModeCount] = {"story", "colour", "gold",      "soul", "king",
                                                    "muckle", "horse", "challenge", "ball"};

struct HeaderKey {
  const char* key;
  MapHeaderByte byte;
};
// Header bytes that hold a plain number from 0 to 255. The reader and the writer both loop over
// this table, so a row added here is handled in both directions.
constexpr HeaderKey kByteKeys[] = {
    {"style", kMapStyleByte},         {"gradient", kMapGradientByte}, {"pattern", kMapPatternByte},
    {"foreground", kMapForegroundByte}, {"backdrop", kMapBackdropByte}, {"time", kMapLevelTimeByte},
};

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return std::string();
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Accepts plain decimal digits only: "12" gives 12, while "", "-1", "12x" and "256" fail and leave
// *out untouched.
bool ParseByte(const std::string& s, u8* out) {
  unsigned v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v > 255) return false;
  *out = u8(v);
  return true;
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  std::istringstream in(s);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Returns false whatever happens, so a caller can report and leave in one statement. A null error
// just drops the message.
bool Fail(std::string* error, int line, const std::string& message) {
  if (error) *error = "line " + std::to_string(line) + ": " + message;
  return false;
}

// Space is excluded because Trim and Words treat it as a separator, so it could never be declared
// or stand at the edge of a row.
bool IsLegendChar(char c) { return c > ' ' && c < 127; }

}  // namespace

// 0 means the id has no default character.
char MapTextDefaultChar(u8 id) {
  for (const LegendEntry& e : kDefaultLegend)
    if (e.id == id) return e.c;
  return 0;
}

// -1 means the character is free. 0 can't serve for that, since '.' stands for block 0.
int MapTextDefaultBlock(char c) {
  for (const LegendEntry& e : kDefaultLegend)
    if (e.c == c) return e.id;
  return -1;
}

// *level is written only on success; after a failure it keeps its old contents and the error names
// the line. A repeated key overwrites the earlier one, and a legend line may redefine a default
// character.
bool CompileMapText(const std::string& text, MapTextLevel* level, std::string* error) {
  // Keys the text leaves out stay 0, and so does the version byte, which MapDataToText requires to
  // be 0.
  u8 header[kMapHeaderSize] = {};
  header[kMapColour0Byte] = 1;  // the colours of a new map
  header[kMapColour1Byte] = 2;
  int legend[256];
  for (int& v : legend) v = -1;
  for (const LegendEntry& e : kDefaultLegend) legend[u8(e.c)] = e.id;
  MapTextLevel result;

  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  bool inGrid = false, gridEnded = false;
  int gridLine = 0;
  std::vector<std::string> rows;
  while (std::getline(in, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // Nothing after "grid" is read as a key or a comment: a line starting with '#' is a row there,
    // as '#' is block 7.
    if (inGrid) {
      std::string row = Trim(raw);
      if (row.empty()) {
        // Blank lines may trail the grid. The flag makes any row after one an error, which also
        // keeps the row numbers used in later messages consecutive.
        gridEnded = true;
        continue;
      }
      if (gridEnded) return Fail(error, lineNo, "blank line inside the grid");
      if (rows.empty()) gridLine = lineNo;
      rows.push_back(row);
      continue;
    }
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> words = Words(line);
    const std::string& key = words[0];
    if (key == "grid") {
      if (words.size() != 1) return Fail(error, lineNo, "\"grid\" takes nothing after it");
      inGrid = true;
      continue;
    }
    if (key == "name" || key == "output") {
      // Cut from the whole line, not from the words, so spaces inside the value survive.
      std::string value = Trim(line.substr(key.size()));
      if (value.empty()) return Fail(error, lineNo, key + " needs a value");
      if (key == "name") {
        if (value.size() > 15) return Fail(error, lineNo, "a level name holds at most 15 characters");
        result.m_Name = value;
      } else {
        if (value.find("..") != std::string::npos || value[0] == '/')
          return Fail(error, lineNo, "output must be a path inside GameData");
        result.m_Output = value;
      }
      continue;
    }
    if (key == "mode") {
      if (words.size() != 2) return Fail(error, lineNo, "mode takes one value");
      // kGameModeCount marks "no name matched"; only then is the word tried as a number, so "mode
      // gold" and "mode 2" mean the same.
      u8 mode = kGameModeCount;
      for (u8 m = 0; m < kGameModeCount; ++m)
        if (words[1] == kModeNames[m]) mode = m;
      if (mode == kGameModeCount && (!ParseByte(words[1], &mode) || mode >= kGameModeCount))
        return Fail(error, lineNo, "unknown game mode \"" + words[1] + "\"");
      header[kMapGameModeByte] = mode;
      continue;
    }
    if (key == "colours" || key == "colors") {
      if (words.size() != 5) return Fail(error, lineNo, "colours takes four palette indices");
      for (u32 i = 0; i < 4; ++i) {
        u8 v;
        if (!ParseByte(words[1 + i], &v) || v >= 30) return Fail(error, lineNo, "a palette index is 0 to 29");
        // Relies on the four colour bytes lying next to each other in the header.
        header[kMapColour0Byte + i] = v;
      }
      continue;
    }
    if (key == "legend") {
      u8 id;
      if (words.size() != 3 || words[1].size() != 1 || !IsLegendChar(words[1][0]))
        return Fail(error, lineNo, "legend takes one character and a block id");
      if (!ParseByte(words[2], &id) || id >= kBlockIdCount) return Fail(error, lineNo, "a block id is 0 to 229");
      legend[u8(words[1][0])] = id;
      continue;
    }
    bool known = false;
    for (const HeaderKey& k : kByteKeys) {
      if (key != k.key) continue;
      u8 v;
      if (words.size() != 2 || !ParseByte(words[1], &v)) return Fail(error, lineNo, key + " takes a number 0 to 255");
      header[k.byte] = v;
      known = true;
    }
    if (!known) return Fail(error, lineNo, "unknown key \"" + key + "\"");
  }

  if (!inGrid) return Fail(error, lineNo, "no \"grid\" line");
  if (rows.empty()) return Fail(error, lineNo, "the grid has no rows");
  // The first row sets the width that the others must match. The size is checked before the casts
  // to u8 below.
  const size_t width = rows[0].size();
  if (width > kMapMaxWidth || rows.size() > kMapMaxHeight)
    return Fail(error, gridLine, "a level is at most 40 x 30 blocks, this one " + std::to_string(width) + " x " +
                                     std::to_string(rows.size()));
  header[kMapWidthByte] = u8(width);
  header[kMapHeightByte] = u8(rows.size());
  result.m_MapData.assign(header, header + kMapHeaderSize);

  BlockCounts counts;
  for (size_t r = 0; r < rows.size(); ++r) {
    const int line = gridLine + int(r);
    if (rows[r].size() != width)
      return Fail(error, line, "row of " + std::to_string(rows[r].size()) + " blocks, the first has " + std::to_string(width));
    for (char c : rows[r]) {
      // The cast keeps bytes above 127 from becoming negative indices; with no legend entry they
      // end in the error below.
      int id = legend[u8(c)];
      if (id < 0) return Fail(error, line, std::string("no block for the character '") + c + "'");
      // Admit keeps a running count and returns the id itself while the level has room for it, so
      // the error names the row where the limit was passed.
      if (counts.Admit(u8(id)) != id) {
        u8 category = BlockCategoryOf(u8(id));
        return Fail(error, line, "more blocks " + std::to_string(id) + " than a level holds (at most " +
                                     std::to_string(kBlockCategories[category].limit) + " of its kind)");
      }
      result.m_MapData.push_back(u8(id));
    }
  }
  *level = std::move(result);
  return true;
}

// Returns an empty string for data it can't express. Bytes beyond width * height cells are
// ignored.
std::string MapDataToText(const u8* data, u32 size, const std::string& name) {
  if (!data || size < kMapHeaderSize || data[kMapVersionByte] != 0) return std::string();
  const u32 width = data[kMapWidthByte], height = data[kMapHeightByte];
  if (width == 0 || height == 0 || width > kMapMaxWidth || height > kMapMaxHeight) return std::string();
  if (size < kMapHeaderSize + width * height) return std::string();
  const u8* grid = data + kMapHeaderSize;

  // Characters for the ids without a default one, from those no default uses.
  char charOf[256] = {};
  for (u32 id = 0; id < 256; ++id) charOf[id] = MapTextDefaultChar(u8(id));
  std::ostringstream legendLines;
  char next = '!';
  // Each new id without a character takes the next free one: with ids 4 and 5 in the grid, 4 gets
  // '!' and 5 gets '"', and the following id skips '#' and gets '$'.
  for (u32 i = 0; i < width * height; ++i) {
    u8 id = grid[i];
    if (charOf[id]) continue;
    while (next < 127 && MapTextDefaultBlock(next) >= 0) ++next;
    // The defaults leave 56 printable characters free, so a 57th undeclared id gives up.
    if (next >= 127 || id >= kBlockIdCount) return std::string();
    charOf[id] = next++;
    legendLines << "legend " << charOf[id] << ' ' << int(id) << '\n';
  }

  std::ostringstream out;
  if (!name.empty()) out << "name " << name << '\n';
  const u8 mode = data[kMapGameModeByte];
  if (mode < kGameModeCount) out << "mode " << kModeNames[mode] << '\n';
  else out << "mode " << int(mode) << '\n';
  for (const HeaderKey& k : kByteKeys) out << k.key << ' ' << int(data[k.byte]) << '\n';
  out << "colours " << int(data[kMapColour0Byte]) << ' ' << int(data[kMapColour1Byte]) << ' '
      << int(data[kMapColour2Byte]) << ' ' << int(data[kMapColour3Byte]) << '\n';
  // The legend goes before "grid", because CompileMapText would read it as rows after that line.
  out << legendLines.str() << "grid\n";
  for (u32 r = 0; r < height; ++r) {
    for (u32 c = 0; c < width; ++c) out << charOf[grid[r * width + c]];
    out << '\n';
  }
  return out.str();
}
