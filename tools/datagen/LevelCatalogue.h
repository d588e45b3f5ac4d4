// What the blocks of a level put in the player's way, by name: the creatures, mechanisms, weapons,
// items and terrain that the level maker places and the census counts. One row per kind, with the
// block ids that make it and whether the game builds an object from those blocks when the level runs.
#pragma once
#include <string>
#include <vector>

#include "Core/Types.h"

namespace levelgen {

enum class ThingKind : u8 { kCreature, kBoss, kMechanism, kItem, kTerrain, kMode };

struct CatalogueEntry {
  ThingKind kind;
  const char* name;
  u8 first, last;  // the block ids of the kind
  bool spawns;     // the level's build turns these blocks into game objects
  i8 weapon;       // the weapon a creature of this kind carries and throws (0..12), else -1
};

// Every kind, in the order the census lists them.
const std::vector<CatalogueEntry>& Catalogue();

// The kind a block id belongs to; null for plain blocks, starts, exits, gem holders and the rest.
const CatalogueEntry* CatalogueOf(u8 id);

// The name of a weapon (the player's weapon numbering, 0..12).
const char* WeaponName(u32 weapon);
constexpr u32 kWeaponCount = 13;

// What one level holds: the names of its kinds, by what they are (sorted, each once).
struct LevelContents {
  std::vector<std::string> creatures, bosses, mechanisms, weapons, items, terrain, modes;
  int width = 0, height = 0;
};
// The contents of version-0 map data; false when the bytes are not a whole level.
bool ReadLevelContents(const u8* data, u32 size, LevelContents* out);

}  // namespace levelgen
