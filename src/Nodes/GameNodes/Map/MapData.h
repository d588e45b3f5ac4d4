// The stored form of a level, MapData: a 16-byte header and one block id per cell. This file is the
// one description of that layout and of the older layouts (versions 1 to 19) that the translator
// reads; the level compiler and the tests write through the same tables.
#pragma once
#include "Core/Types.h"

// ---- the current layout (version 0) ----
constexpr u32 kMapHeaderSize = 16;
constexpr u32 kMapMaxWidth = 40;
constexpr u32 kMapMaxHeight = 30;
constexpr u32 kMapMaxDataSize = kMapHeaderSize + kMapMaxWidth * kMapMaxHeight;  // 1216
// Block ids 0..229 have a row in the block table; higher bytes are taken as they are and the map's
// queries treat them as matching nothing.
constexpr u32 kBlockIdCount = 230;
constexpr u32 kNewestMapVersion = 19;

enum MapHeaderByte : u32 {
  kMapVersionByte = 0,
  kMapWidthByte = 1,
  kMapHeightByte = 2,
  kMapGameModeByte = 3,
  kMapStyleByte = 4,
  kMapGradientByte = 5,     // which of the 28 background gradient pairs
  kMapPatternByte = 6,      // background pattern id
  kMapForegroundByte = 7,   // 0..43; 44 and above show none
  kMapBackdropByte = 8,
  kMapColour0Byte = 9,      // palette indices of the two block colours, water and grass
  kMapColour1Byte = 10,
  kMapColour2Byte = 11,
  kMapColour3Byte = 12,
  kMapCheckpointByte = 13,  // 1..15 the checkpoint last reached, 0 none
  kMapLevelTimeByte = 14,   // seconds
  kMapFlagsByte = 15,
};

// Flags: running state of the level carried to the other machines with the map.
constexpr u8 kMapFlagColourRemoval = 0x01;
constexpr u8 kMapFlagColourSecondPhase = 0x02;
constexpr u8 kMapFlagResendPending = 0x04;
constexpr u8 kMapFlagGemFight = 0x08;
constexpr u8 kMapFlagsStoredMask = 0x0F;  // bits 4 to 7 are always 0

enum GameMode : u8 {
  kGameModeStory = 0,
  kGameModeColour = 1,
  kGameModeGold = 2,
  kGameModeSoul = 3,
  kGameModeKing = 4,
  kGameModeMuckle = 5,
  kGameModeHorse = 6,
  kGameModeChallenge = 7,
  kGameModeBall = 8,
  kGameModeCount = 9,
};

// ---- older layouts ----

// Where one byte of the version-0 header comes from in an older header: a constant, or the source
// byte at `offset`, shifted right by `shift` and masked, then looked up in a table when one is named.
enum MapHeaderSourceKind : u8 {
  kFromConstant,
  kFromByte,
  kFromModeTable,        // kOldGameModeTable
  kFromForegroundTable,  // kOldForegroundTable
  kFromBackdropTable,    // kOldBackdropTable
};
struct MapHeaderSource {
  u8 kind;
  u8 offset;  // the source byte, or the constant for kFromConstant
  u8 mask;
  u8 shift;
};

// Block ids of an older version: entry i is the current id of old id i; ids at or above `size` are
// invalid (the cell becomes empty and is logged).
struct OldBlockTable {
  u16 size;
  u8 ids[256];
};

struct MapVersionLayout {
  u8 version;
  u8 gridOffset;                      // the grid follows the header at this offset
  MapHeaderSource fields[12];         // version-0 header bytes 3 to 14, in order
  const OldBlockTable* blocks;
};

// Versions 1 to 19; null for any other version.
const MapVersionLayout* GetMapVersionLayout(u32 version);
// The game-mode, foreground and backdrop tables of the older headers. An index beyond a table
// (possible with any byte of a downloaded level) reads as 0.
extern const u8 kOldGameModeTable[10];
extern const u8 kOldForegroundTable[42];
extern const u8 kOldBackdropTable[42];
u8 OldHeaderTableEntry(MapHeaderSourceKind table, u32 index);
// The value one version-0 header byte takes from an older header (which must hold source.offset).
[[nodiscard]] u8 ReadOldHeaderField(const MapHeaderSource& source, const u8* header);

// ---- per-category block limits ----
constexpr u32 kBlockCategoryCount = 29;
constexpr u8 kNoBlockCategory = 0xFF;
struct BlockCategory {
  u16 limit;
  u8 beyond;  // what a block past the limit becomes: 7 (plain block) or 0 (empty)
};
extern const BlockCategory kBlockCategories[kBlockCategoryCount];
// The category of an id, kNoBlockCategory for none. Blocks 153 and 154 belong to category 3 and
// also to kBlockSecondCategory (10).
u8 BlockCategoryOf(u8 id);
constexpr u8 kBlockSecondCategory = 10;
constexpr bool IsDoubleCategoryBlock(u8 id) { return id == 153 || id == 154; }

// How many blocks of each category a level holds; the map keeps one for the editor's limits.
struct BlockCounts {
  u32 m_Counts[kBlockCategoryCount] = {};

  void Reset();
  // The id the cell keeps: the id itself while its category has room (and then it is counted), else
  // its category's replacement. A block of two categories needs room in both and counts in both.
  u8 Admit(u8 id);
};

// ---- whole levels ----

// The size a stored level of any version takes: the header of its version plus its grid. 0 when
// the bytes cannot be a level (too short for a header, unknown version, zero width or height).
u32 MapDataStoredSize(const u8* data, u32 size);
