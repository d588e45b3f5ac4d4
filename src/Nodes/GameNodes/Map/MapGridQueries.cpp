// The map's small questions about its grid: spans and ground probes, block searches, point tests,
// teleporter pairing, the released gem's place and the ball game's goal arc. Every cell read goes
// through GetBlock or GetBlockAtIndex, so a cell outside the map reads as block 0.
#include <algorithm>
#include <cmath>

#include "Core/Log.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameObjTypes.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/Modes/GameBallNode.h"

namespace {

// Floors instead of casting, because a cast rounds toward zero: -0.3 must give cell -1, not cell
// 0, or points just outside the map would land in its first column or row.
i32 FloorToCell(f32 v) { return i32(std::floor(v)); }

// Whether a registered object of one of the types overlaps the square of a cell.
template <typename TypeTest>
bool AnyObjectOverCell(GameNode* game, f32 x0, f32 x1, f32 y0, f32 y1, TypeTest isType) {
  // With no game there are no objects to find, so the square counts as unoccupied.
  if (!game) return false;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  // NextObject carries its place in the cursor, and the walk goes on as long as it answers 0.
  while (game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
    if (!object || !isType(object->GetType())) continue;
    f32 bx0 = 0, bx1 = 0, by0 = 0, by1 = 0;
    object->GetBounds(&bx0, &bx1, &by0, &by1, true);
    // The comparisons are strict, so a body that merely touches an edge does not overlap: one
    // whose right bound is exactly 5.0 leaves cell 5 free.
    if (bx0 < x1 && bx1 > x0 && by0 < y1 && by1 > y0) return true;
  }
  return false;
}

// Object types that occupy a cell for IsCellFreeOfObjects. Types left out, such as 6, 9 or 37, can
// overlap a cell without making it taken.
bool IsBodyTypeForFreeCell(u32 t) {
  return (t >= 2 && t <= 5) || t == 7 || t == 8 || t == 10 || (t >= 14 && t <= 19) || (t >= 22 && t <= 24) ||
         (t >= 26 && t <= 36) || t == 38 || t == 41 || t == 42;
}

bool IsTeleporter(u32 id) { return id >= 63 && id <= 70; }

// The exit cell of a teleporter: the neighbour on its open side.
void TeleportExit(u32 id, i32 column, i32 row, i32* exitColumn, i32* exitRow) {
  *exitColumn = column;
  *exitRow = row;
  // Tests upper bounds alone, so the id must already have passed IsTeleporter. 63-64 open upwards,
  // 65-66 downwards, 67-68 to the left and 69-70 to the right. The result can lie outside the
  // grid, which the caller has to check.
  if (id <= 64) --*exitRow;
  else if (id <= 66) ++*exitRow;
  else if (id <= 68) --*exitColumn;
  else ++*exitColumn;
}

// The goal arc: (dx, dy) pairs, dx ascending within each dy.
struct ArcOffset {
  i32 dx, dy;
};
constexpr u32 kArcSize = 60;
// Entry 14, for example, has dyIndex 2, so dy is -1, the row starts at dx 4 and the entry is (6,
// -1).
constexpr ArcOffset MakeArcEntry(u32 i) {
  // Ten rows of six: dy -3..6, starting dx 3 for dy -3/-2, then one more every two rows.
  const i32 dyIndex = i32(i / 6);
  const i32 dy = dyIndex - 3;
  const i32 firstDx = 3 + dyIndex / 2;
  return {firstDx + i32(i % 6), dy};
}
struct ArcTable {
  ArcOffset entries[kArcSize];
  constexpr ArcTable() : entries{} {
    for (u32 i = 0; i < kArcSize; ++i) entries[i] = MakeArcEntry(i);
  }
};
constexpr ArcTable kGoalArc;
// These checks pin the first entry, the start of a later row and the last entry, so a slip in the
// formula stops the build instead of shifting the goal search and the shot picker.
static_assert(kGoalArc.entries[0].dx == 3 && kGoalArc.entries[0].dy == -3);
static_assert(kGoalArc.entries[12].dx == 4 && kGoalArc.entries[12].dy == -1);
static_assert(kGoalArc.entries[59].dx == 12 && kGoalArc.entries[59].dy == 6);

}  // namespace

// Takes the two columns in either order and includes both ends. A span that reaches the map's
// outermost columns or rows is never free, whatever blocks are there.
bool MapNode::IsRowSpanFree(i32 row, i32 columnA, i32 columnB) const {
  const i32 width = i32(GetWidth()), height = i32(GetHeight());
  if (row < 1 || row > height - 2) return false;
  if (columnA > columnB) std::swap(columnA, columnB);
  if (columnA < 1 || columnB > width - 2) return false;
  for (i32 c = columnA; c <= columnB; ++c)
    if (IsSolidCell(c, row)) return false;
  return true;
}

// Tells whether a cell can be stood on. Both flags are cleared first, so they are valid on every
// return, and they are raised just for ids 14 and 15 (jet) and 22 (lava), which still count as
// ground.
bool MapNode::ProbeCell(i32 column, i32 row, bool* onJet, bool* onLava, bool allowUpSpikes,
                        bool waterIsGround) const {
  *onJet = false;
  *onLava = false;
  const i32 width = i32(GetWidth()), height = i32(GetHeight());
  // The bottom row is allowed here, unlike in the span and spot tests, because callers probe the
  // cell below a spot and that spot may be in row height - 2.
  if (column < 1 || column > width - 2 || row < 1 || row > height - 1) return false;
  const u8 id = GetBlock(column, row);
  // Water is answered before the ground flag is read, so it counts on request whatever its block
  // info says.
  if (waterIsGround && IsWaterBlock(id)) return true;
  if (!BlockInfoOrEmpty(id).ground) return false;
  if (id == 14 || id == 15) *onJet = true;
  if (id == 22) *onLava = true;
  if ((id == 47 || id == 48) && !allowUpSpikes) return false;
  return true;
}

namespace {
// Scans row by row from index 0, so the match with the smallest row wins, then the smallest
// column. The outputs are left untouched when nothing matches, and a zero width gives a count of
// 0, so the division is never reached.
template <typename Match>
bool FindFirst(const MapNode& map, Match match, i32* column, i32* row) {
  const u32 count = map.GetWidth() * map.GetHeight();
  for (u32 i = 0; i < count; ++i) {
    if (match(map.GetBlockAtIndex(i32(i)))) {
      *column = i32(i % map.GetWidth());
      *row = i32(i / map.GetWidth());
      return true;
    }
  }
  return false;
}
}  // namespace

// Team 0 looks for block 194 and team 1 for block 195.
bool MapNode::FindBlock(u32 team, i32* column, i32* row) const {
  // The stable's id is the team plus 194, kept in a byte as the level data does.
  const u8 stable = u8(team + 194);
  return FindFirst(*this, [stable](u8 id) { return id == stable; }, column, row);
}

bool MapNode::FindBlock113(i32* column, i32* row) const {
  return FindFirst(*this, [](u8 id) { return id == 113; }, column, row);
}

bool MapNode::FindBlock117To119(i32* column, i32* row) const {
  return FindFirst(*this, [](u8 id) { return id >= 117 && id <= 119; }, column, row);
}

// Gathers crown cells in index order and draws one of them. Collection stops at 32, so crowns
// after the 32nd can never be chosen.
bool MapNode::PickRandomCrownBlock(i32* column, i32* row) const {
  constexpr u32 kMaxCrowns = 32;
  u32 cells[kMaxCrowns];
  u32 count = 0;
  const u32 total = GetWidth() * GetHeight();
  for (u32 i = 0; i < total && count < kMaxCrowns; ++i)
    if (IsCrownBlockId(GetBlockAtIndex(i32(i)))) cells[count++] = i;
  if (count == 0) return false;
  u32 pick = 0;
  if (m_Context.game) {
    const i32 k = m_Context.game->RandInt(0, i32(count) - 1);
    // A draw outside the list falls back to the first crown, which is also the answer when there
    // is no game to draw from.
    pick = (k >= 0 && u32(k) < count) ? u32(k) : 0;
  }
  *column = i32(cells[pick] % GetWidth());
  *row = i32(cells[pick] / GetWidth());
  return true;
}

// The block is written just on success, so a caller may keep its own default in it.
bool MapNode::GetExitDoorBlock(i32 column, i32 row, u8* block) const {
  const u8 id = GetBlock(column, row);
  if (id != 112 && id != 120) return false;
  *block = id;
  return true;
}

// Tries the point's own cell first, for both door ids. The overhang into a neighbouring cell
// applies to 120 alone.
bool MapNode::GetExitDoorBlockAt(f32 x, f32 y, u8* block) const {
  const i32 column = FloorToCell(x), row = FloorToCell(y);
  if (GetExitDoorBlock(column, row, block)) return true;
  // The steel door's picture is 1.6 cells wide about its cell's centre: 0.3 of a cell on each side.
  constexpr f32 kOverhang = 0.3f;
  const f32 within = x - std::floor(x);
  // At x = 7.2 the point is 0.2 into its cell, so column 6 is tried; at 7.8 column 8 is tried; at
  // 7.5 the side stays the point's own column and the answer is no.
  const i32 side = within < kOverhang ? column - 1 : within > 1.0f - kOverhang ? column + 1 : column;
  if (side == column || GetBlock(side, row) != 120) return false;
  *block = 120;
  return true;
}

bool MapNode::IsAtStoreExit(f32 x, f32 y) const {
  const i32 column = FloorToCell(x), row = FloorToCell(y);
  const auto isExit = [](u8 id) { return id == 112 || id == 113; };
  if (isExit(GetBlock(column, row))) return true;
  // Just the left neighbour is tried, so an exit in column 7 still answers at x = 8.2 but not at x
  // = 6.9.
  return x - std::floor(x) < 0.3f && isExit(GetBlock(column - 1, row));
}

// Pads are matched by fixed coordinates, not by blocks. The height band includes its ends, while
// the horizontal spans do not.
bool MapNode::FindLobbyPadA(f32 x, f32 y, u32* index) const {
  if (!(y >= 16.9f && y <= 17.1f)) return false;
  struct Span {
    f32 lo, hi;
    u32 index;
  };
  // The indices do not follow the order of x: the second span from the left is pad 2 and the third
  // is pad 1.
  static constexpr Span kSpans[] = {{5.3f, 6.5f, 0}, {11.3f, 12.5f, 2}, {28.3f, 29.5f, 1}, {35.3f, 36.5f, 3}};
  for (const Span& s : kSpans) {
    if (x > s.lo && x < s.hi) {
      *index = s.index;
      return true;
    }
  }
  return false;
}

// Works like FindLobbyPadA for a different height, but here the ends of the height band are
// excluded as well.
bool MapNode::FindLobbyPadB(f32 x, f32 y, u32* index) const {
  if (!(y > 5.9f && y < 6.1f)) return false;
  if (x > 7.9f && x < 9.25f) {
    *index = 0;
    return true;
  }
  if (x > 10.9f && x < 12.25f) {
    *index = 1;
    return true;
  }
  return false;
}

// An open cell with a floor block directly below it. Keeping the row at height - 2 or less means
// the cell below is still inside the map.
bool MapNode::IsFloorSpot(i32 column, i32 row) const {
  const i32 width = i32(GetWidth()), height = i32(GetHeight());
  if (column < 1 || column > width - 2 || row < 1 || row > height - 2) return false;
  return IsOpenBlock(GetBlock(column, row)) && IsFloorBlock(GetBlock(column, row + 1));
}

// The counterpart of IsFloorSpot: row 1 is the lowest row number accepted, so the cell above
// always exists.
bool MapNode::IsCeilingSpot(i32 column, i32 row) const {
  const i32 width = i32(GetWidth()), height = i32(GetHeight());
  if (column < 1 || column > width - 2 || row < 1 || row > height - 2) return false;
  return IsOpenBlock(GetBlock(column, row)) && IsCeilingBlock(GetBlock(column, row - 1));
}

// columnB is not included. An empty or reversed span has no cell that could fail, so it answers
// true.
bool MapNode::IsRowAllWater(i32 columnA, i32 columnB, i32 row) const {
  for (i32 c = columnA; c < columnB; ++c)
    if (!IsWaterBlock(GetBlock(c, row))) return false;
  return true;
}

// Neighbours in the map's border are not considered: a cell in row 1 does not look at row 0, and
// one in column width - 2 does not look at the last column.
bool MapNode::IsNextToOpen(i32 index) const {
  const i32 width = i32(GetWidth()), height = i32(GetHeight());
  if (width == 0 || index < 0 || index >= width * height) return false;
  const i32 column = index % width, row = index / width;
  if (row > 1 && IsOpenBlock(GetBlock(column, row - 1))) return true;
  if (row < height - 2 && IsOpenBlock(GetBlock(column, row + 1))) return true;
  if (column > 1 && IsOpenBlock(GetBlock(column - 1, row))) return true;
  if (column < width - 2 && IsOpenBlock(GetBlock(column + 1, row))) return true;
  return false;
}

bool MapNode::IsCellFreeOfObjects(i32 column, i32 row) const {
  const i32 width = i32(GetWidth()), height = i32(GetHeight());
  // A cell outside the map is no place to put anything, though it reads as block 0.
  if (column < 0 || row < 0 || column >= width || row >= height) return false;
  // Just block 0 counts as empty. The object walk is dearer than this read and comes last.
  if (GetBlock(column, row) != 0) return false;
  return !AnyObjectOverCell(m_Context.game, f32(column), f32(column + 1), f32(row), f32(row + 1),
                            IsBodyTypeForFreeCell);
}

// Judges first by the block under the spot, then, in game modes 4 and 6, by what lies around it.
// The spot's own cell is not tested for being open, so that is up to the caller.
bool MapNode::IsBadSpawnSpot(i32 column, i32 row, u32 team) const {
  const u8 below = GetBlock(column, row + 1);
  if (below == 38 || (below >= 71 && below <= 75) || (below >= 100 && below <= 105) || below == 198 ||
      below == 199 || below == kBlockBridge)
    return true;
  // Block 192 is accepted below for team 0 alone, and 193 for team 1 alone.
  if ((below == 192 && team != 0) || (below == 193 && team != 1)) return true;
  const i32 width = i32(GetWidth()), height = i32(GetHeight());
  // The box spans reach columns to each side and three rows, from the spot's row to two below it,
  // clipped to the map. With reach 4 at column 10 it covers columns 6 to 14.
  const auto anyInBox = [&](i32 reach, auto match) {
    const i32 c0 = std::max(column - reach, 1), c1 = std::min(column + reach, width - 2);
    const i32 r0 = std::max(row, 1), r1 = std::min(row + 2, height - 1);
    for (i32 r = r0; r <= r1; ++r)
      for (i32 c = c0; c <= c1; ++c)
        if (match(GetBlock(c, r))) return true;
    return false;
  };
  if (GetGameMode() == 4) return anyInBox(4, [](u8 id) { return IsCrownBlockId(id); });
  if (GetGameMode() == 6) {
    // This is the other side's stable: FindBlock gives 194 for team 0, so team 0 is kept away from
    // 195, and any other team from 194.
    const u8 stable = team == 0 ? 195 : 194;
    return anyInBox(3, [stable](u8 id) { return id == stable; });
  }
  return false;
}

// Needs both a block that does not obstruct the exit and no object of type 7 near it. The index is
// the exit cell's, not the teleporter's.
bool MapNode::IsTeleportExitFree(i32 index) const {
  const u8 id = GetBlockAtIndex(index);
  if (id == 9 || id == 10 || id == 71 || id == 72 || id == 75 || (id >= 88 && id <= 99) || id == kBlockBridge)
    return false;
  const i32 width = i32(GetWidth());
  if (width == 0) return false;
  const f32 column = f32(index % width), row = f32(index / width);
  // The tested area is larger than the cell, by 0.3 at the sides and 0.2 above and below. For cell
  // (5, 3) it runs from 4.7 to 6.3 across and from 2.8 to 4.2 down.
  return !AnyObjectOverCell(m_Context.game, column - 0.3f, column + 1.3f, row - 0.2f, row + 1.2f,
                            [](u32 t) { return t == 7; });
}

// Draws one usable teleporter without storing a list: the first walk counts the candidates, the
// second stops at the drawn one. Both walks must apply the same tests, or the draw would not match
// the count.
bool MapNode::FindTeleportTarget(i32 sourceCell, u32* side, f32* x, f32* y, i32* cell) const {
  const i32 width = i32(GetWidth()), height = i32(GetHeight());
  const i32 total = width * height;
  // Calls fn(index, column, row, id) for each usable target in index order until it answers true.
  const auto walk = [&](auto fn) {
    for (i32 i = 0; i < total; ++i) {
      // A teleporter never leads to itself. A source index outside the grid, such as -1, excludes
      // nothing.
      if (i == sourceCell) continue;
      const u8 id = GetBlockAtIndex(i);
      if (!IsTeleporter(id)) continue;
      i32 ec = 0, er = 0;
      TeleportExit(id, i % width, i / width, &ec, &er);
      // An exit outside the grid leads nowhere.
      if (ec < 0 || er < 0 || ec >= width || er >= height) continue;
      if (!IsTeleportExitFree(er * width + ec)) continue;
      if (fn(i, id)) return;
    }
  };
  u32 count = 0;
  walk([&](i32, u8) {
    ++count;
    return false;
  });
  if (count == 0) return false;
  i32 k = m_Context.game ? m_Context.game->RandInt(0, i32(count) - 1) : 0;
  if (k < 0 || u32(k) >= count) k = 0;
  bool found = false;
  walk([&](i32 i, u8 id) {
    // Skips k candidates and takes the next: with k = 2 the third one is used.
    if (k-- > 0) return false;
    const f32 column = f32(i % width), row = f32(i / width);
    // The point is the middle of the teleporter's open edge, and side names that edge as 1 up, 2
    // down, 4 left or 8 right. Id 66 in cell (4, 7) gives side 2 and the point (4.5, 8).
    if (id <= 64) {
      *side = 1, *x = column + 0.5f, *y = row;
    } else if (id <= 66) {
      *side = 2, *x = column + 0.5f, *y = row + 1;
    } else if (id <= 68) {
      *side = 4, *x = column, *y = row + 0.5f;
    } else {
      *side = 8, *x = column + 1, *y = row + 0.5f;
    }
    *cell = i;
    found = true;
    return true;
  });
  return found;
}

// Finds a teleporter in a cell next to the point whose open side faces the point's cell. Returns
// its cell index, or -1.
i32 MapNode::FindTeleportAt(f32 x, f32 y) const {
  const i32 c = FloorToCell(x), r = FloorToCell(y);
  const f32 fx = x - std::floor(x), fy = y - std::floor(y);
  // Just the neighbour on the nearer half is looked at: y = 6.7 checks row 7 for one opening
  // upwards, y = 6.2 checks row 5 for one opening downwards. The vertical pair is tried before the
  // horizontal one and wins if both match.
  if (fy >= 0.5f) {
    const u8 id = GetBlock(c, r + 1);
    if (id == 63 || id == 64) return i32(CellIndex(c, r + 1));
  } else {
    const u8 id = GetBlock(c, r - 1);
    if (id == 65 || id == 66) return i32(CellIndex(c, r - 1));
  }
  if (fx >= 0.5f) {
    const u8 id = GetBlock(c + 1, r);
    if (id == 67 || id == 68) return i32(CellIndex(c + 1, r));
  } else {
    const u8 id = GetBlock(c - 1, r);
    if (id == 69 || id == 70) return i32(CellIndex(c - 1, r));
  }
  return -1;
}

bool MapNode::PlaceGemAt(i32 column, i32 row, u32 kind) {
  const i32 width = i32(GetWidth()), height = i32(GetHeight());
  // The cell is written through a reference into the raw map data, so the bounds must be checked
  // before the index is formed.
  if (column < 0 || row < 0 || column >= width || row >= height) return false;
  u8& cell = m_Record.m_MapData[kMapHeaderSize + CellIndex(column, row)];
  const u8 id = cell;
  u8 next = 0;
  // Ids that may be replaced outright by the gem. Blocks 27 and 28 instead turn into their own
  // variants, 29 or 31 and 30 or 32, and any other block refuses the gem.
  if (id == 0 || id == 74 || (id >= 84 && id <= 87) || (id >= 171 && id <= 175) || (id >= 182 && id <= 184) ||
      (id >= 205 && id <= 222))
    next = kind == 0 ? 129 : 131;
  else if (id == 27)
    next = kind == 0 ? 29 : 31;
  else if (id == 28)
    next = kind == 0 ? 30 : 32;
  else
    return false;
  cell = next;
  m_Dirty = 1;
  return true;
}

bool MapNode::FindGemReleasePlace(f32 x, f32 y, u32 kind, bool preferRight) {
  const i32 width = i32(GetWidth()), height = i32(GetHeight());
  // Below three cells there is no interior, and std::clamp needs its lower limit not to exceed its
  // upper one: width 2 would ask for 1 to 0.
  if (width < 3 || height < 3) {
    LogError("Failed to find an available place to release the Gem Cat's Gem!\n");
    return false;
  }
  const i32 c = std::clamp(FloorToCell(x), 1, width - 2);
  const i32 r = std::clamp(FloorToCell(y), 1, height - 2);
  const bool canRight = c < width - 2, canLeftSide = c > 1;
  // The order is the point's own cell, above, the preferred side, the other side, below, then the
  // diagonals. PlaceGemAt changes the map when it succeeds, so the search must return at the first
  // success.
  if (PlaceGemAt(c, r, kind)) return true;
  if (r > 1 && PlaceGemAt(c, r - 1, kind)) return true;
  if (preferRight) {
    if (canRight && PlaceGemAt(c + 1, r, kind)) return true;
    if (canLeftSide && PlaceGemAt(c - 1, r, kind)) return true;
  } else {
    if (canLeftSide && PlaceGemAt(c - 1, r, kind)) return true;
    if (canRight && PlaceGemAt(c + 1, r, kind)) return true;
  }
  if (r < height - 2 && PlaceGemAt(c, r + 1, kind)) return true;
  const bool up = r >= 2, down = r < height - 2, left = c >= 2, right = c < width - 2;
  struct Diagonal {
    i32 dc, dr;
  };
  // Both upper diagonals come before the lower ones, and the preferred side leads within each
  // pair.
  static constexpr Diagonal kRightFirst[] = {{1, -1}, {-1, -1}, {1, 1}, {-1, 1}};
  static constexpr Diagonal kLeftFirst[] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  for (const Diagonal& d : preferRight ? kRightFirst : kLeftFirst) {
    // Skips diagonals that would enter the border. The limits match those used for the straight
    // neighbours.
    if (d.dr < 0 ? !up : !down) continue;
    if (d.dc < 0 ? !left : !right) continue;
    if (PlaceGemAt(c + d.dc, r + d.dr, kind)) return true;
  }
  LogError("Failed to find an available place to release the Gem Cat's Gem!\n");
  return false;
}

// Returns the block id of the first accepted goal in table order, or 0. Cells outside the map read
// as 0 and so never match.
u8 MapNode::FindGoalInArc(i32 column, i32 row, u32 team, bool facingRight, i32* outColumn, i32* outRow) const {
  for (const ArcOffset& o : kGoalArc.entries) {
    const i32 c = facingRight ? column + o.dx : column - o.dx;
    // A positive dy lies above the thrower, so the search starts three rows below. From (10, 8)
    // facing right, entry 0 is cell (13, 11); facing left it is (7, 11).
    const i32 r = row - o.dy;
    const u8 id = GetBlock(c, r);
    // 188 and 189 accept a throw from either direction, 190 one going right and 191 one going
    // left.
    const bool accepted = (id == 188 && team == 0) || (id == 189 && team == 1) ||
                          (id == 190 && team == 0 && facingRight) || (id == 191 && team == 1 && !facingRight);
    if (accepted) {
      *outColumn = c;
      *outRow = r;
      return id;
    }
  }
  return 0;
}

namespace {
// Cells that stop wind although some of them let bodies through: gem holders and crumbling blocks.
bool IsWindBreakBlock(u8 id) { return (id >= 27 && id <= 32) || id == 71 || id == 72 || id == 75; }
}  // namespace

bool MapNode::AddWindSource(const WindSource& source) {
  // Once the table is full, further sources are turned away and the caller is told by the false.
  if (m_WindSourceCount >= kMaxWindSources) return false;
  m_WindSources[m_WindSourceCount++] = source;
  return true;
}

// Sums the push of nearby fans and of the registered wind sources at a point. Each contribution
// fades linearly with distance and is dropped when a block stands in the way.
void MapNode::GetWindForce(f32 x, f32 y, f32 range, f32* fx, f32* fy, f32 verticalFactor) const {
  *fx = 0;
  *fy = 0;
  const i32 width = i32(GetWidth()), height = i32(GetHeight());
  // Written as a negation so that a NaN range is refused too; range is a divisor below.
  if (width == 0 || height == 0 || !(range > 0)) return;
  const i32 c = FloorToCell(x), r = FloorToCell(y);
  const auto blocksWind = [this](i32 column, i32 row) {
    return IsSolidCell(column, row) || IsWindBreakBlock(GetBlock(column, row));
  };
  const u8 fanCategory = BlockCategoryOf(39);
  // The block counts let a map without blocks of this category skip both scans.
  const bool fans = fanCategory < kBlockCategoryCount && m_BlockCounts.m_Counts[fanCategory] != 0;
  if (fans) {
    const i32 reach = i32(range);
    // Horizontal fans: 40 blows towards larger x, 42 towards smaller x.
    for (i32 row = std::max(r - 1, 1); row <= std::min(r + 1, height - 2); ++row) {
      for (i32 k = std::max(c - reach, 0); k <= std::min(c + reach, width - 1); ++k) {
        const u8 id = GetBlock(k, row);
        if (id != 40 && id != 42) continue;
        // The mouth is the cell the fan blows into. If that is blocked, the fan gives nothing
        // anywhere.
        const i32 mouth = id == 40 ? k + 1 : k - 1;
        if (blocksWind(mouth, row)) continue;
        // Close to the fan the point must also be level with its mouth.
        const bool nearFan = id == 42 ? x >= f32(k) - 1 : x <= f32(k) + 2;
        // For a fan in row 5 a near point needs y between 4.8 and 6.2. Farther out this test is
        // skipped, so the stream also reaches points in the rows above and below.
        if (nearFan && (y < f32(row) - 0.2f || y > f32(row) + 1.2f)) continue;
        f32 force = 0;
        if (id == 42) {
          if (!(f32(k) + 0.5f > x)) continue;
          // Falls from 0.085 at the fan's centre to 0 at range. A fan at column 10 with range 4
          // and x = 8.5 is 2 away and gives 0.0425.
          force = (1 - (f32(k) + 0.5f - x) / range) * 0.085f;
        } else {
          if (!(x > f32(k) + 0.5f)) continue;
          force = (1 - (x - (f32(k) + 0.5f)) / range) * 0.085f;
        }
        if (!(force > 0)) continue;
        bool cut = false;
        // Just the cells strictly between are tested, so neither the fan's own block nor the
        // point's cell can cut the stream.
        for (i32 between = std::min(c, k) + 1; between < std::max(c, k) && !cut; ++between)
          cut = blocksWind(between, row);
        if (cut) continue;
        *fx += id == 40 ? force : -force;
      }
    }
    // Vertical fans: 44 blows up, 46 down.
    for (i32 column = std::max(c - 1, 1); column <= std::min(c + 1, width - 2); ++column) {
      for (i32 k = std::max(r - reach, 0); k <= std::min(r + reach, height - 1); ++k) {
        const u8 id = GetBlock(column, k);
        if (id != 44 && id != 46) continue;
        const i32 mouth = id == 44 ? k - 1 : k + 1;
        if (blocksWind(column, mouth)) continue;
        // The same rule as for horizontal fans with the axes exchanged; up means towards smaller
        // y.
        const bool nearFan = id == 44 ? y >= f32(k) - 1 : y <= f32(k) + 2;
        if (nearFan && (x < f32(column) - 0.2f || x > f32(column) + 1.2f)) continue;
        f32 force = 0;
        if (id == 44) {
          if (!(f32(k) + 0.5f > y)) continue;
          force = (1 - (f32(k) + 0.5f - y) / range) * 0.085f;
        } else {
          if (!(y > f32(k) + 0.5f)) continue;
          force = (1 - (y - (f32(k) + 0.5f)) / range) * 0.085f;
        }
        if (!(force > 0)) continue;
        bool cut = false;
        for (i32 between = std::min(r, k) + 1; between < std::max(r, k) && !cut; ++between)
          cut = blocksWind(column, between);
        if (cut) continue;
        *fy += id == 44 ? -force : force;
      }
    }
  }
  for (u32 i = 0; i < m_WindSourceCount; ++i) {
    const WindSource& s = m_WindSources[i];
    const bool towardsRight = s.facing == 1;
    const f32 d = towardsRight ? x - s.x : s.x - x;
    // The point must be strictly in front of the source and nearer than range.
    if (!(d > 0 && d < range)) continue;
    const f32 dy = y - s.y;
    if (!(std::fabs(dy) < 1.45f)) continue;
    // At distance 2 with range 8 this is 0.075, negative for a pulling source.
    f32 f = (1 - d / range) * (s.pull ? -0.1f : 0.1f);
    // One row stands for the whole path, the one halfway between source and point: heights 4.4 and
    // 5.8 average 5.1, so row 5 is checked.
    const i32 row = FloorToCell((s.y + y) / 2);
    const i32 sourceColumn = FloorToCell(s.x), pointColumn = FloorToCell(x);
    const i32 from = towardsRight ? sourceColumn : pointColumn;
    const i32 to = towardsRight ? pointColumn : sourceColumn;
    // Walks from the smaller column and leaves out the larger. Blowing right this tests the
    // source's column but not the point's; blowing left it is the other way round.
    for (i32 column = from; column < to; ++column) {
      // A cell outside the map counts as empty here.
      if (column < 0 || row < 0 || column >= width || row >= height) continue;
      if (blocksWind(column, row)) {
        f = 0;
        break;
      }
    }
    *fx += towardsRight ? f : -f;
    // The vertical part pushes away from the source's axis, or towards it when pulling. It grows
    // from 0 on the axis to the full f at 0.5, then shrinks: dy = 1.25 gives half of f. Both
    // formulas agree at 0.5, so there is no jump.
    if (dy > -0.5f && dy < 0.5f)
      *fy += dy * 2 * f * verticalFactor;
    else if (dy >= 0.5f)
      *fy += (2 - dy) / 1.5f * f * verticalFactor;
    else
      *fy += (-2 - dy) / 1.5f * f * verticalFactor;
  }
}

// ---- checkpoints, decorations and the ball game's goals ----

bool MapNode::GetCheckpointPosition(f32* x, f32* y) const {
  // Checkpoints are numbered from 1 and 0 means none, hence the - 1 below. Cell 45 in a map 20
  // wide gives (5, 2), the cell's corner and not its centre.
  const u32 current = GetCheckpoint();
  if (current == 0 || current > m_CheckpointCount || GetWidth() == 0) return false;
  const u32 cell = m_Checkpoints[current - 1].cell;
  *x = f32(cell % GetWidth());
  *y = f32(cell / GetWidth());
  return true;
}

// All four limits are inclusive, and decorations with block ids 121 to 128 are the ones that
// count.
bool MapNode::HasGrassInRect(i32 column0, i32 column1, i32 row0, i32 row1) const {
  for (u32 i = 0; i < m_DecorationRecord.m_Count && i < kMaxDecorations; ++i) {
    const MapDecoration& d = m_DecorationRecord.m_Entries[i];
    if (d.block < 121 || d.block > 128) continue;
    if (i32(d.column) >= column0 && i32(d.column) <= column1 && i32(d.row) >= row0 && i32(d.row) <= row1) return true;
  }
  return false;
}

// Looks for a spot from which a throw reaches one of the team's goals: it draws a goal and an arc
// entry, then tests the spot, up to 20 times. A false can therefore mean bad luck and not that no
// spot exists.
bool MapNode::PickGoalShot(u32 team, i32* column, i32* row) {
  constexpr u32 kMaxGoalsConsidered = 16;
  constexpr u32 kTries = 20;
  u32 goals[kMaxGoalsConsidered];
  u32 count = 0;
  const u32 width = GetWidth();
  if (width == 0) return false;
  for (u32 i = 0; i < m_NetCount && count < kMaxGoalsConsidered; ++i) {
    const u8 id = GetBlockAtIndex(i32(m_NetCells[i]));
    if (team == 0 ? (id == 188 || id == 190) : team == 1 ? (id == 189 || id == 191) : false) goals[count++] = m_NetCells[i];
  }
  if (count == 0) return false;
  GameNode* game = m_Context.game;
  const i32 w = i32(width), h = i32(GetHeight());
  for (u32 attempt = 0; attempt < kTries; ++attempt) {
    u32 pick = 0;
    if (count > 1 && game) {
      const i32 k = game->RandInt(0, i32(count) - 1);
      pick = (k >= 0 && u32(k) < count) ? u32(k) : 0;
    }
    i32 entry = game ? game->RandInt(0, i32(kArcSize) - 1) : 0;
    if (entry < 0 || entry >= i32(kArcSize)) entry = 0;
    const u32 goalCell = goals[pick];
    const u8 id = GetBlockAtIndex(i32(goalCell));
    i32 side = 1;
    if (id == 191) side = -1;
    else if (id == 188 || id == 189) side = (game && game->RandBool() == 1) ? 1 : -1;
    // The side is the throw's direction: the spot lies the arc's distance behind the goal from it
    // (a goal entered moving right, 190, is thrown at from its left).
    const i32 gc = i32(goalCell % width), gr = i32(goalCell / width);
    // This reverses FindGoalInArc. For a goal at (20, 10), side 1 and entry (3, -3) the spot is
    // (17, 7), and from there facing right the same entry leads back to the goal.
    const i32 c = gc - side * kGoalArc.entries[entry].dx;
    const i32 r = gr + kGoalArc.entries[entry].dy;
    if (c <= 0 || c >= w - 1 || r < 1 || r >= h - 1) continue;
    if (!IsOpenForPath(c, r, kMoveNone, false, false)) continue;
    bool jet = false, lava = false;
    // The spot needs ground below it, and jets and lava are refused although ProbeCell counts them
    // as ground.
    if (!ProbeCell(c, r + 1, &jet, &lava, false, false) || jet || lava) continue;
    const f32 x = f32(c) + 0.5f, y = f32(r) + 0.95f;
    u32 flags = 0;
    f32 speed = 0;
    // The order matters: ComputeGoalThrow fills in the speed and flags that IsGoalThrowClear then
    // checks along the path.
    if (!GameBallNode::ComputeGoalThrow(id, side, gc, gr, x, y, &flags, &speed) ||
        !GameBallNode::IsGoalThrowClear(id, side, gc, gr, x, y, speed, flags, this))
      continue;
    *column = c;
    *row = r;
    return true;
  }
  return false;
}

// Measures from a point 0.6 ahead of x and 0.4 above y to the middle of the goal cell's top edge.
// From (10, 5) facing right to goal (14, 9), dx is 3.9 and dy 4.4, so the ratio is about 0.89 and
// the squared distance 34.6: accepted. The ratio is written even when the answer is false, and may
// be null.
bool MapNode::GoalShotSlope(f32 x, f32 y, i32 goalColumn, i32 goalRow, bool facingRight, f32* ratio) const {
  const f32 dx = f32(goalColumn) + 0.5f - (facingRight ? x + 0.6f : x - 0.6f);
  const f32 dy = f32(goalRow) - (y - 0.4f);
  if (dy == 0) {
    // Level with the aim there is no slope.
    if (ratio) *ratio = 0;
    return false;
  }
  const f32 slope = facingRight ? dx / dy : -(dx / dy);
  if (ratio) *ratio = slope;
  return dx * dx + dy * dy < 40.0f && slope > 0.75f && slope < 1.0f;
}

// Considers just 188 for team 0 and 189 for team 1, not the one-way goals, and returns the first
// that fits in the order of the net list.
u8 MapNode::FindGoalInSight(f32 x, f32 y, u32 team, bool facingRight, i32* column, i32* row) const {
  const u8 wanted = team == 0 ? 188 : team == 1 ? 189 : 0;
  const u32 width = GetWidth();
  if (wanted == 0 || width == 0) return 0;
  for (u32 i = 0; i < m_NetCount; ++i) {
    const u32 cell = m_NetCells[i];
    if (GetBlockAtIndex(i32(cell)) != wanted) continue;
    const i32 gc = i32(cell % width), gr = i32(cell / width);
    if (!GoalShotSlope(x, y, gc, gr, facingRight, nullptr)) continue;
    *column = gc;
    *row = gr;
    return wanted;
  }
  return 0;
}

// Finds a place two columns beside a goal and two rows above it, on the caller's side. Like
// FindGoalInSight it leaves out the one-way goals.
bool MapNode::PickGoalApproach(u32 team, i32 callerColumn, i32* column, i32* row) {
  constexpr u32 kMaxGoalsConsidered = 16;
  constexpr u32 kTries = 5;
  const u8 wanted = team == 0 ? 188 : team == 1 ? 189 : 0;
  const u32 width = GetWidth();
  if (wanted == 0 || width == 0) return false;
  u32 goals[kMaxGoalsConsidered];
  u32 count = 0;
  for (u32 i = 0; i < m_NetCount && count < kMaxGoalsConsidered; ++i)
    if (GetBlockAtIndex(i32(m_NetCells[i])) == wanted) goals[count++] = m_NetCells[i];
  const i32 w = i32(width), h = i32(GetHeight());
  GameNode* game = m_Context.game;
  // Each try draws one of the goals not drawn yet.
  for (u32 attempt = 0; attempt < kTries && count > 0; ++attempt) {
    u32 pick = 0;
    if (count > 1 && game) {
      const i32 k = game->RandInt(0, i32(count) - 1);
      pick = (k >= 0 && u32(k) < count) ? u32(k) : 0;
    }
    const u32 goalCell = goals[pick];
    // The last goal fills the gap and the list shrinks: drawing the first of three leaves the
    // third and the second.
    goals[pick] = goals[--count];
    const i32 gc = i32(goalCell % width), gr = i32(goalCell / width);
    // Steps towards the caller; a caller in the goal's own column gets the left side. For a goal
    // at (20, 10) and a caller at column 30, inner is 21, outer 22 and the answer (22, 8).
    const i32 step = gc < callerColumn ? 1 : -1;
    const i32 inner = gc + step, outer = inner + step;
    const i32 standRow = gr - 2;
    // Holding inner between 2 and w - 3 also keeps outer, one step further, out of the border
    // columns.
    if (inner < 2 || inner > w - 3 || standRow < 1 || standRow > h - 3) continue;
    bool open = true;
    // Four cells must be open: both columns in the two rows directly above the goal's row.
    for (i32 r = gr - 2; r <= gr - 1 && open; ++r)
      open = IsOpenForPath(inner, r, kMoveNone, false, false) && IsOpenForPath(outer, r, kMoveNone, false, false);
    if (!open) continue;
    *column = outer;
    *row = standRow;
    return true;
  }
  return false;
}
