// Writing the grid: an empty map for a new level, the block write with its side effects on the
// cells around it, the editor's per-category limits and neighbour rules, the block counts and the
// check of a finished level by game mode.
#include <algorithm>
#include <initializer_list>

#include "Core/Log.h"

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"

namespace {

// A range of block ids with both ends included; One makes a range of a single id.
struct IdSpan {
  u8 first, last;
};
constexpr IdSpan One(u8 id) { return {id, id}; }
// Takes a u32 so that ids and neighbour reads can be passed without narrowing. The ranges may
// stand in any order.
bool In(u32 id, std::initializer_list<IdSpan> spans) {
  for (const IdSpan& s : spans)
    if (id >= s.first && id <= s.last) return true;
  return false;
}

// Ids the editor refuses whatever the limits say. Among them are 40, 42, 44 and 46, the running
// fans that ToggleFan makes out of the placeable ids 39, 41, 43 and 45.
bool IsNeverPlaceable(u32 id) {
  return id > 229 || In(id, {One(29), One(30), One(40), One(42), One(44), One(46), One(108), One(112), One(113),
                             One(114), One(117), One(120), One(129), One(130), One(132), One(134), One(136),
                             One(137), One(185), One(186), One(204)});
}

// How many blocks of a category the editor lets a level hold: the stored levels' limits, except
// that a level has a single start.
u32 EditorLimit(u8 category) { return category == BlockCategoryOf(1) ? 1u : kBlockCategories[category].limit; }

// Covers the resting ids 88 and 89 as well as all moving and settling stages.
bool IsShuffleBlock(u32 id) { return id >= 88 && id <= 99; }

constexpr u32 kNewMapLevelTime = 60;

}  // namespace

// ---- new map ----

void MapNode::NewMap(const GameSetup* setup) {
  // A stored level is at most 40 x 30; an editor record asking for more, or for nothing, gets the
  // nearest size there is.
  const u32 width = std::clamp<u32>(setup ? setup->m_EditorWidth : 30u, 1u, kMapMaxWidth);
  // Without a setup the new level is 30 by 20.
  const u32 height = std::clamp<u32>(setup ? setup->m_EditorHeight : 20u, 1u, kMapMaxHeight);
  GameNode* game = m_Context.game;
  // Without a game the bit is 1 and the number 0, so the map comes out the same each time.
  const auto randBit = [game]() { return game ? game->RandBool() : 1u; };
  const auto rand = [game]() { return game ? game->Rand() : 0u; };

  // Zeroed at the start, which leaves the inner cells as empty blocks without writing them.
  u8 data[kMapMaxDataSize] = {};
  data[kMapVersionByte] = 0;
  data[kMapWidthByte] = u8(width);
  data[kMapHeightByte] = u8(height);
  for (u32 row = 0; row < height; ++row) {
    for (u32 column = 0; column < width; ++column) {
      const bool border = row == 0 || column == 0 || row == height - 1 || column == width - 1;
      // Each border cell draws its own bit, so a new map is never all one plain block.
      if (border) data[kMapHeaderSize + row * width + column] = randBit() == 1 ? kBlockPlain0 : kBlockPlain1;
    }
  }
  data[kMapPatternByte] = u8(rand() % 3);
  data[kMapForegroundByte] = 0;
  data[kMapColour0Byte] = u8(rand() % kLevelPaletteSize);
  data[kMapColour1Byte] = u8(rand() % kLevelPaletteSize);
  data[kMapColour2Byte] = u8(rand() % kLevelPaletteSize);
  data[kMapColour3Byte] = u8(rand() % kLevelPaletteSize);
  data[kMapGradientByte] = u8(rand() % kGradientCount);
  data[kMapStyleByte] = u8(rand() % 9);
  data[kMapFlagsByte] = 0;
  data[kMapGameModeByte] = kGameModeStory;
  data[kMapBackdropByte] = 0;
  data[kMapCheckpointByte] = 0;
  data[kMapLevelTimeByte] = kNewMapLevelTime;

  // The new level keeps the map's level id and is applied for editing.
  if (SetMapData(data, kMapHeaderSize + width * height, m_Record.m_LevelId, true, nullptr) != 0)
    LogError("NewMap: the empty %ux%u level could not be applied\n", width, height);
  // Runs even if the level could not be applied; that failure is only logged.
  ApplyBackground();
}

// ---- block writes ----

u8 MapNode::SetBlock(i32 column, i32 row, u8 block) {
  // Column and row are checked separately because a column of -1 would otherwise turn into a valid
  // index in the row above. The result 0 can mean an empty cell or one outside the grid.
  if (column < 0 || row < 0 || u32(column) >= GetWidth() || u32(row) >= GetHeight()) return 0;
  return SetBlockAtIndex(i32(CellIndex(column, row)), block);
}

// Writes a block and returns the id it replaces. The steps run in order: undo what the old block
// brought along, set up what the new one needs, write the cell, then remove loose neighbours.
// Neighbours are written directly and not through this method, so their own side effects don't run
// and the calls can't chain.
u8 MapNode::SetBlockAtIndex(i32 cell, u8 block) {
  const i32 width = i32(GetWidth());
  const i32 total = i32(CellCount());
  if (cell < 0 || cell >= total || width == 0) return 0;
  const i32 column = cell % width, row = cell / width;
  // Empties a cell near the written one when it lies inside the grid.
  const auto empty = [&](i32 dr) {
    const i32 r = row + dr;
    if (r >= 0 && r < i32(GetHeight())) {
      *Cell(u32(r * width + column)) = 0;
      m_Dirty = 1;
    }
  };
  // Kept from before the side effects, since the later steps and the result depend on what the
  // cell held.
  const u8 old = *Cell(u32(cell));

  // Leaving the old block.
  if (old >= 27 && old <= 32) RemoveSecretPathPiece(u32(cell));
  // The counters are a separate array with its own size, so both its presence and the index are
  // checked.
  const bool hasCounter = m_CrumbleTimers && u32(cell) < m_CellArraySize;
  if (old >= 71 && old <= 75 && hasCounter) {
    const bool editing = m_Context.game && m_Context.game->IsEditorTest();
    m_CrumbleTimers[cell] = editing ? 0 : 252;
  }
  // A base 114 or 115 carries two post cells of 116 above it, and removing any of the three
  // removes the others. With the base at row 10 and posts at 9 and 8, clearing the base empties 9
  // and 8.
  if (old == 114 || old == 115) {
    empty(-1);
    empty(-2);
  } else if (old == 116) {
    // The rest of the post: its base and the other post cell.
    const u8 below = GetBlock(column, row + 1), twoBelow = GetBlock(column, row + 2);
    // Directly above the base this is the lower post: clearing row 9 empties rows 10 and 8.
    // Otherwise it is the upper one, and clearing row 8 empties rows 9 and 10.
    if (below == 114 || below == 115) {
      empty(1);
      empty(-1);
    } else if (twoBelow == 114 || twoBelow == 115) {
      empty(1);
      empty(2);
    }
  }

  // Entering the new block.
  if (block >= 27 && block <= 32) AddSecretPathPiece(u32(cell));
  if (block == 114 || block == 115) {
    for (i32 dr = 1; dr <= 2; ++dr) {
      // Near the top edge the post is cut short instead of being written outside the grid.
      if (row - dr < 0) break;
      *Cell(u32((row - dr) * width + column)) = 116;
    }
  }
  // Comes after the step for the old block, so when 71 replaces another crumbling id the armed
  // value is the one that stays.
  if (block == 71 && hasCounter) m_CrumbleTimers[cell] = kCrumbleArmed;

  *Cell(u32(cell)) = block;
  m_Dirty = 1;

  // Filling an empty cell takes away dependents left without support by an earlier erase: a
  // catapult, grass or hanging object above, a dangling object below.
  if (old == 0 && cell > width) {
    // The index is larger than the width here, so the cell above exists; the cell below needs its
    // own test against the total.
    const u8 above = *Cell(u32(cell - width));
    if ((above >= 100 && above <= 105) || (above >= 121 && above <= 128) || above == 143 || above == 149)
      *Cell(u32(cell - width)) = 0;
    if (cell + width < total && *Cell(u32(cell + width)) == 150) *Cell(u32(cell + width)) = 0;
  }
  return old;
}

// Removes a decoration, ids 121 to 128, when newBlock is not one of the listed ids that can carry
// it. A position outside the grid reads as 0 and returns before the cell is written.
void MapNode::ClearDecorationAt(i32 column, i32 row, u8 newBlock) {
  const u8 id = GetBlock(column, row);
  if (id < 121 || id > 128) return;
  if (In(newBlock, {One(7), One(8), {27, 32}, {47, 54}, {57, 62}, {65, 70}})) return;
  *Cell(CellIndex(column, row)) = 0;
  m_Dirty = 1;
}

// ---- counts and limits ----

void MapNode::CountBlocks() {
  // The counts are rebuilt from nothing, as block writes do not keep them up to date.
  // CanPlaceBlock and ValidateLevel see the grid as it was at the last call.
  m_BlockCounts.Reset();
  const u32 total = CellCount();
  for (u32 i = 0; i < total; ++i) {
    const u8 id = *Cell(i);
    // The secret exit is limited with the exits but not counted as one.
    if (id == 26) continue;
    const u8 category = BlockCategoryOf(id);
    if (category >= kBlockCategoryCount) continue;
    ++m_BlockCounts.m_Counts[category];
    // Such a block uses up room in two categories, and CanPlaceBlock checks both.
    if (IsDoubleCategoryBlock(id)) ++m_BlockCounts.m_Counts[kBlockSecondCategory];
  }
  const u32 gems = m_BlockCounts.m_Counts[BlockCategoryOf(129)];
  // Held at 255 so that the value fits its byte; 300 would otherwise come out as 44.
  m_GemCount = u8(std::min<u32>(gems, 255));
  // This also sets the respawn countdowns back to 0.
  CollectPowerUps();
}

// Decides by id and by the stored counts alone, not by position. Block 0 and ids 207 to 229 have
// no limit.
bool MapNode::CanPlaceBlock(u8 block) const {
  if (IsNeverPlaceable(block)) return false;
  if (block == 0 || (block >= 207 && block <= 229)) return true;
  const u8 category = BlockCategoryOf(block);
  if (category >= kBlockCategoryCount) return true;
  // The count is taken before the new block is written, so equality already means full: with one
  // start in the level, a second is refused.
  if (m_BlockCounts.m_Counts[category] >= EditorLimit(category)) return false;
  if (IsDoubleCategoryBlock(block) &&
      m_BlockCounts.m_Counts[kBlockSecondCategory] >= EditorLimit(kBlockSecondCategory))
    return false;
  return true;
}

// Returns 0 for a level that can be played in its mode, or else the number of the first
// requirement that fails. CountBlocks must have run since the last change.
u32 MapNode::ValidateLevel() const {
  // Counts go by category, so any block of the same category meets the requirement.
  const auto count = [this](u8 id) { return m_BlockCounts.m_Counts[BlockCategoryOf(id)]; };
  switch (GetGameMode()) {
    case kGameModeStory:
    case kGameModeChallenge:
      if (count(1) == 0) return 1;
      if (count(129) < 3) return 2;
      if (count(3) == 0) return 3;
      return 0;
    case kGameModeKing: return count(202) == 0 ? 4 : 0;
    case kGameModeHorse:
      if (count(194) == 0) return 5;
      if (count(195) == 0) return 6;
      return 0;
    case kGameModeBall:
      if (count(187) == 0) return 7;
      if (count(188) == 0) return 8;
      if (count(189) == 0) return 9;
      return 0;
    default: return 0;
  }
}

// ---- placement rules ----

bool MapNode::IsClearBelowForStart(i32 column, i32 row) const {
  const i32 height = i32(GetHeight());
  // The bottom row has nothing below it.
  if (row >= height - 1) return true;
  for (i32 dc = -1; dc <= 1; ++dc) {
    if (IsStartOrExitAt(column + dc, row + 1)) return false;
    if (row + 2 < height && IsStartOrExitAt(column + dc, row + 2)) return false;
  }
  return true;
}

// The same rule seen from the other side: a shuffle block at column 10, row 5 keeps starts and
// exits out of columns 9 to 11 in rows 6 and 7.
bool MapNode::HasShuffleBlockAbove(i32 column, i32 row) const {
  for (i32 dr = 1; dr <= 2; ++dr)
    for (i32 dc = -1; dc <= 1; ++dc)
      if (IsShuffleBlock(GetBlock(column + dc, row - dr))) return true;
  return false;
}

// Tells whether the neighbours forbid the block, while CheckPlacement tests what the block itself
// needs. Many rules appear in both as mirror images, so a change to one usually needs the other
// changed too; otherwise the outcome depends on which block was placed first.
bool MapNode::IsPlacementBlocked(i32 column, i32 row, u8 block) const {
  // Neighbours outside the grid read as block 0, which no rule names.
  const auto at = [&](i32 dc, i32 dr) -> u32 { return GetBlock(column + dc, row + dr); };
  const u32 b = block;

  if ((b == 9 || b == 10) &&
      In(at(0, 1), {One(1), One(2), One(38), One(147), One(151), One(188), One(189), {192, 195}, One(202), One(203)}))
    return true;
  if ((b == 88 || b == 89) && !IsClearBelowForStart(column, row)) return true;
  if ((b >= 100 && b <= 105) || b == 198 || b == 199) {
    if (at(-1, 0) == 147 || at(-1, 1) == 147) return true;
    if (In(at(0, 1), {One(1), One(2), One(6), One(26), One(106), One(107), One(111), One(147), One(192), One(193)}))
      return true;
  }
  // Needs an open cell above and two rows over it, so rows 0 and 1 are out.
  if (b == 146 && (row <= 1 || !IsOpenBlock(at(0, -1)))) return true;
  // A solid block may not close the side a neighbour needs open. Block 37 wants its left cell
  // free, for instance, so nothing solid goes in where 37 is to the right.
  if (BlockInfoOrEmpty(b).solid && b < kBlockTableSize) {
    if (In(at(1, 0), {One(37), One(41), One(51), One(52), One(59), One(60), One(67), One(68)})) return true;
    if (In(at(-1, 0), {One(35), One(39), One(49), One(50), One(57), One(58), One(69), One(70), One(147)})) return true;
    if (In(at(0, 1), {One(1), One(2), One(6), One(11), One(12), {14, 17}, One(26), One(38), One(43), One(44),
                      One(47), One(48), One(55), One(56), One(63), One(64), {100, 107}, One(111), One(147),
                      One(151), One(192), One(193), One(196), One(197), {200, 203}}))
      return true;
    if (at(-1, 1) == 147) return true;
    // These need room two cells up, so a solid block is refused there as well.
    if (In(at(0, 2), {One(14), One(15), One(63), One(64), One(200), One(201)})) return true;
    if (In(at(0, -1), {One(36), One(45), One(46), One(53), One(54), One(61), One(62), One(65), One(66)})) return true;
    if (In(at(0, -2), {One(65), One(66)})) return true;
  }
  // Rules for every block.
  if (b >= 27 && b <= 32 && (at(-1, 0) == 39 || at(1, 0) == 41 || at(0, -1) == 45 || at(0, 1) == 43)) return true;
  // Block 147 fills a square of two by two cells from its lower left corner. Standing at column 5,
  // row 8, it keeps other blocks out of (6, 8), (5, 7) and (6, 7), although the grid shows those
  // cells as empty.
  if (at(-1, 0) == 147 || at(-1, 1) == 147 || at(0, 1) == 147) return true;
  const u32 above = at(0, -1);
  // What stands above must keep its support, so the block under it can only be exchanged for
  // another that carries it.
  if (((above >= 100 && above <= 105) || above == 143) && !IsSupportBlock(b)) return true;
  if (above == 149 && !IsSupportBlock(b) && !In(b, {One(33), One(34), One(196), One(197)})) return true;
  if (at(0, 1) == 150 && !IsSupportBlock(b)) return true;
  if (IsStartOrExitBlock(b) && HasShuffleBlockAbove(column, row)) return true;
  return false;
}

// The full editor test: position, limits, the block's own needs, the neighbours' needs and last
// the border rules. One failure is enough to refuse.
bool MapNode::CheckPlacement(i32 column, i32 row, u8 block) const {
  const i32 width = i32(GetWidth()), height = i32(GetHeight());
  if (column < 0 || row < 0 || column >= width || row >= height) return false;
  if (!CanPlaceBlock(block)) return false;
  const u32 b = block;
  const auto at = [&](i32 dc, i32 dr) -> u32 { return GetBlock(column + dc, row + dr); };
  const auto freeAt = [&](i32 dc, i32 dr) { return !IsSolidCell(column + dc, row + dr); };
  // Above the top row counts as free.
  const auto freeAbove = [&]() { return row == 0 || freeAt(0, -1); };
  const auto isHolder = [](u32 id) { return id >= 27 && id <= 32; };

  // Rules by block.
  if (b >= 1 && b <= 203) {
    bool ok = true;
    if (b == 1 || b == 2 || (b >= 3 && b <= 6) || b == 26 || b == 111) {
      ok = freeAbove();
    } else if (b == 11 || b == 12 || b == 38) {
      // These accept the listed blocks on top even where the cell does not count as free.
      ok = freeAt(0, -1) || In(at(0, -1), {One(9), One(10), One(198), One(199)});
    } else if (In(b, {One(16), One(17), One(47), One(48), One(55), One(56), One(106), One(107), One(192), One(193),
                      One(196), One(197), One(202), One(203)})) {
      ok = freeAbove();
    } else if (In(b, {One(35), One(49), One(50), One(57), One(58), One(69), One(70)})) {
      ok = freeAt(1, 0);
    } else if (In(b, {One(36), One(53), One(54), One(61), One(62)})) {
      ok = freeAt(0, 1);
    } else if (In(b, {One(37), One(51), One(52), One(59), One(60), One(67), One(68)})) {
      ok = column == 0 || freeAt(-1, 0);
    } else if (b == 39) {
      // A fan needs the cell it faces free of solid blocks and gem holders: 39 faces right, 41
      // left, 43 up and 45 down.
      ok = freeAt(1, 0) && !isHolder(at(1, 0));
    } else if (b == 41) {
      ok = freeAt(-1, 0) && !isHolder(at(-1, 0));
    } else if (b == 43 || b == 44) {
      ok = freeAt(0, -1) && !isHolder(at(0, -1));
    } else if (b == 45 || b == 46) {
      ok = freeAt(0, 1) && !isHolder(at(0, 1));
    } else if (b == 63 || b == 64) {
      // Blocks 63 and 64 may not face 65 or 66 across a single cell; the branch below holds the
      // same rule from the other side.
      ok = freeAt(0, -1) && at(0, -2) != 65 && at(0, -2) != 66;
    } else if (b == 65 || b == 66) {
      ok = freeAt(0, 1) && at(0, 2) != 63 && at(0, 2) != 64;
    } else if ((b >= 100 && b <= 105) || b == 143) {
      ok = IsSupportBlock(at(0, 1));
    } else if (b >= 121 && b <= 128) {
      ok = In(at(0, 1), {One(7), One(8), {26, 32}, {47, 54}, {57, 62}, {65, 70}});
    } else if (In(b, {One(134), One(135), One(145), One(146), {157, 170}})) {
      ok = at(0, -1) != 150;
    } else if (b == 147) {
      // A two-by-two object: the cells above, to the right and above-right must be empty.
      ok = IsEmptyCell(column, row - 1) && IsEmptyCell(column + 1, row) && IsEmptyCell(column + 1, row - 1);
    } else if (b == 149) {
      ok = IsFloorBlock(at(0, 1));
    } else if (b == 150) {
      ok = IsCeilingBlock(at(0, -1)) && !In(at(0, 1), {One(134), One(135), One(145), One(146), {157, 170}});
    }
    if (!ok) return false;
  }

  if (IsPlacementBlocked(column, row, block)) return false;
  // The other three cells of the square are put to the neighbour rules too, as the object will
  // reach into them.
  if (b == 147 && (IsPlacementBlocked(column + 1, row, block) || IsPlacementBlocked(column, row - 1, block) ||
                   IsPlacementBlocked(column + 1, row - 1, block)))
    return false;

  // The border takes only blocks that work from inside it; a corner cell obeys both of its edges.
  const bool sideColumn = column == 0 || column == width - 1;
  // Blocks mounted on a side edge are kept out of the top and bottom rows.
  const bool innerRow = row >= 1 && row <= height - 2;
  // Block 0 is on none of the border lists, so a border cell can be exchanged but not emptied. The
  // left column adds blocks that need their right cell free, such as 35, and the right column
  // mirrors this.
  if (column == 0 &&
      !(In(b, {One(7), One(8), One(13), One(21), One(22)}) ||
        (innerRow && In(b, {One(35), One(39), One(40), One(49), One(50), One(57), One(58), One(69), One(70)}))))
    return false;
  if (column == width - 1 &&
      !(In(b, {One(7), One(8), One(13), One(21), One(22)}) ||
        (innerRow && In(b, {One(37), One(41), One(42), One(51), One(52), One(59), One(60), One(67), One(68)}))))
    return false;
  if (row == 0 && !(In(b, {One(7), One(8), One(13), One(21), One(22)}) ||
                    (!sideColumn && In(b, {One(36), One(45), One(46), One(53), One(54), One(61), One(62), One(65),
                                           One(66), One(187)}))))
    return false;
  // In the bottom corners the lists of both edges apply, which leaves only 7 and 8; the top
  // corners also take 13, 21 and 22.
  if (row == height - 1 &&
      !(In(b, {One(7), One(8)}) ||
        (!sideColumn && In(b, {One(1), One(2), One(6), {11, 17}, One(21), One(22), One(26), One(38), One(43), One(44),
                               One(47), One(48), One(55), One(56), One(63), One(64), One(106), One(107), One(111),
                               One(148), {192, 197}, {200, 203}, One(226), One(227)}))))
    return false;
  return true;
}
