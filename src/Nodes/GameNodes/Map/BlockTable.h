// What each block id of a level's grid is: the constant property row (solid, ground, open for the
// path search, and the collision class of each sweep axis) and the fixed id sets the map's queries
// test. Ids 230..255 have no row and belong to no set.
#pragma once
#include <array>

#include "Core/Types.h"

// How a cell acts on a body in a sweep; the sweeps decide the exact clamps and events.
enum BlockClass : u32 {
  kBlockClassNone = 0,       // never stops a body
  kBlockClassSolid = 1,      // stops the body at the cell face
  kBlockClassReaction = 2,   // stops it and runs the block's own reaction
  kBlockClassPaintable = 3,  // solid; painted in colour-world play
  kBlockClassOneWay = 4,     // one-way platform
  kBlockClassLauncher = 5,   // jet launcher
  kBlockClassWater = 6,
  kBlockClassPickup = 7,
  kBlockClassRiddle = 8,
  kBlockClassGoal = 9,
  kBlockClassGemHolder = 10,
  kBlockClassCount = 11,
};

struct BlockInfo {
  u8 solid;             // stops bodies and wind
  u8 ground;            // a body or a path node can stand on it
  u8 open;              // a path node may occupy it
  u32 verticalClass;    // BlockClass when a top or bottom edge enters the cell
  u32 horizontalClass;  // BlockClass when a left or right edge enters the cell
};

constexpr u32 kBlockTableSize = 230;

// The rows, indexed by block id. The sweeps and the path search read them for every cell they
// look at, so the look-ups below are inline.
extern const std::array<BlockInfo, kBlockTableSize> kBlockInfoRows;

// The row of a block id; null for 230 and above, so no caller can read past the table.
inline const BlockInfo* GetBlockInfo(u32 id) { return id < kBlockTableSize ? &kBlockInfoRows[id] : nullptr; }
// The row of an id, with ids past the table read as the empty block 0.
inline const BlockInfo& BlockInfoOrEmpty(u32 id) { return kBlockInfoRows[id < kBlockTableSize ? id : 0]; }

// ---- block ids the map names ----
enum BlockId : u8 {
  kBlockEmpty = 0,
  kBlockPlain0 = 7,
  kBlockPlain1 = 8,
  kBlockWater0 = 11,
  kBlockWater1 = 12,
  kBlockTriggerWall = 25,
  kBlockCrumbleGone = 74,
  kBlockBridge = 225,
};

// ---- fixed id sets (each false for ids 230 and above) ----

// Cells a body may overlap; no id above 206 belongs.
bool IsOpenBlock(u32 id);
// `IsOpenBlock`, and with pickups also the one-way platforms 20, 23 and the gem holders 27-32.
bool IsPassableBlock(u32 id, bool withPickups);
// What objects' own movement may overlap: open blocks and 20, 23, 25, 27-32, 207-222.
bool IsOpenForObjectBlock(u32 id);
// What may carry a catapult, a turret or a hanging block.
bool IsSupportBlockId(u32 id);
// Cells under which something may hang.
bool IsCeilingBlockId(u32 id);
// Cells on which something may stand.
bool IsFloorBlockId(u32 id);
// Start, exit, secret exit and checkpoint blocks (the editor's spacing rules).
bool IsStartOrExitBlock(u32 id);
// What a standing player may have below him.
bool IsStandingSupportBlock(u32 id);
// A cell into which a carried object may be put down.
bool IsDropCellBlock(u32 id);
// Blocks a carried object may not be put down on top of.
bool IsNoDropBelowBlock(u32 id);
// Cells a dart sticks to, met from the right (fromRight) or from the left.
bool IsStickyBlock(u32 id, bool fromRight);
// Cells computer players avoid: downward spikes and the laser beams.
bool IsHazardBlock(u32 id);
// A hazard other than the spikes 53 and 54.
bool IsBeamHazardBlock(u32 id);
// What makes the cell above a sink: water and upward spikes.
bool IsSinkBelowBlock(u32 id);

constexpr bool IsEmptyBlock(u32 id) { return id == kBlockEmpty || id == kBlockCrumbleGone; }
constexpr bool IsWaterBlock(u32 id) { return id == kBlockWater0 || id == kBlockWater1; }
constexpr bool IsCrownBlockId(u32 id) { return id == 202 || id == 203; }
constexpr bool IsLaserBeamBlock(u32 id) { return id >= 207 && id <= 222; }
