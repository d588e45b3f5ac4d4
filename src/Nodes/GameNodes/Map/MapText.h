// The readable text form of a level that the data generator compiles and tests write levels in: a
// header of "key value" lines, then the line "grid" and one character per block, row by row from the
// top. The format is described in data/levels/README.md.
#pragma once
#include <string>
#include <vector>

#include "Core/Types.h"

struct MapTextLevel {
  std::vector<u8> m_MapData;  // version 0: header and grid
  std::string m_Name;         // the level's display name ("name"), empty when none
  std::string m_Output;       // where the generator writes it under GameData ("output"), empty when none
};

// Compiles a level text. False with a message naming the line ("line 12: ...") for anything that is
// not a valid level: an unknown key or character, a value out of range, rows of unequal length, a
// size beyond 40 x 30, or more blocks of a kind than a level may hold.
bool CompileMapText(const std::string& text, MapTextLevel* level, std::string* error);

// The text form of version-0 map data (the header's keys, legend lines for blocks the default legend
// has no character for, and the grid). Empty when the bytes are not a whole version-0 level.
std::string MapDataToText(const u8* data, u32 size, const std::string& name = std::string());

// The default character of a block id, 0 when it has none; and the id of a default character, -1.
char MapTextDefaultChar(u8 id);
int MapTextDefaultBlock(char c);
