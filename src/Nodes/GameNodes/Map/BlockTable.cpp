/*
 * Tells what a block id is in two separate ways: a property table expanded at compile time from
 * runs of ids, and id sets tested as lists of inclusive ranges. BuildTable checks and expands the
 * runs, and the result is exported as kBlockInfoRows. The set queries go through InRanges and do
 * not read the table, so changing a block's row leaves its set memberships as they were, and a new
 * or changed block needs both looked at.
 */
#include "Nodes/GameNodes/Map/BlockTable.h"

#include <array>
#include <initializer_list>

namespace {

// One group of consecutive ids sharing a row: first, last, solid, ground, open, vertical, horizontal.
struct BlockRange {
  u8 first, last, solid, ground, open;
  u32 vertical, horizontal;
};

// The two axes may differ: id 9 has vertical 1 and horizontal 2, so a top or bottom edge entering
// it is just stopped, while a left or right edge also runs the block's reaction. To change one id
// inside a run, split the run: a new row for 40 turns 39-48 into 39-39, 40-40 and 41-48.
constexpr BlockRange kBlockRanges[] = {
    {0, 0, 0, 0, 1, 0, 0},         {1, 2, 1, 1, 0, 1, 1},         {3, 5, 1, 1, 1, 1, 1},
    {6, 6, 1, 1, 0, 2, 1},         {7, 8, 1, 1, 0, 3, 3},         {9, 10, 1, 1, 0, 1, 2},
    {11, 12, 1, 0, 0, 6, 6},       {13, 13, 1, 1, 0, 2, 2},       {14, 15, 1, 1, 0, 5, 5},
    {16, 17, 1, 1, 0, 2, 1},       {18, 19, 0, 0, 1, 0, 0},       {20, 20, 0, 1, 1, 4, 4},
    {21, 21, 1, 1, 0, 2, 1},       {22, 22, 1, 1, 0, 2, 2},       {23, 23, 1, 1, 1, 4, 4},
    {24, 24, 1, 0, 0, 1, 1},       {25, 25, 0, 1, 0, 2, 2},       {26, 26, 1, 1, 0, 2, 1},
    {27, 32, 0, 0, 0, 10, 10},     {33, 34, 1, 1, 0, 2, 1},       {35, 38, 1, 1, 0, 1, 1},
    {39, 48, 1, 1, 0, 2, 1},       {49, 52, 1, 1, 0, 1, 2},       {53, 56, 1, 1, 0, 2, 1},
    {57, 60, 1, 1, 0, 1, 2},       {61, 62, 1, 1, 0, 2, 1},       {63, 64, 1, 0, 0, 2, 1},
    {65, 66, 1, 1, 0, 2, 1},       {67, 70, 1, 1, 0, 1, 2},       {71, 71, 0, 1, 0, 2, 2},
    {72, 72, 0, 1, 0, 1, 1},       {73, 73, 0, 1, 0, 0, 0},       {74, 74, 0, 0, 1, 0, 0},
    {75, 75, 0, 0, 1, 2, 2},       {76, 83, 1, 1, 0, 8, 8},       {84, 87, 0, 0, 1, 8, 8},
    {88, 99, 1, 1, 0, 1, 1},       {100, 105, 0, 0, 1, 0, 0},     {106, 106, 1, 1, 0, 2, 1},
    {107, 107, 1, 1, 0, 1, 1},     {108, 110, 0, 0, 1, 0, 0},     {111, 111, 1, 1, 0, 2, 1},
    {112, 113, 0, 0, 1, 0, 0},     {114, 114, 1, 0, 0, 0, 1},     {115, 115, 0, 0, 1, 0, 0},
    {116, 116, 1, 0, 0, 0, 1},     {117, 128, 0, 0, 1, 0, 0},     {129, 133, 0, 0, 1, 7, 7},
    {134, 135, 0, 0, 1, 0, 0},     {136, 140, 0, 0, 1, 7, 7},     {141, 142, 0, 0, 1, 0, 0},
    {143, 143, 1, 1, 0, 1, 1},     {144, 147, 0, 0, 1, 0, 0},     {148, 148, 1, 1, 0, 1, 1},
    {149, 175, 0, 0, 1, 0, 0},     {176, 176, 0, 0, 1, 2, 2},     {177, 185, 0, 0, 1, 0, 0},
    {186, 186, 1, 0, 0, 0, 0},     {187, 187, 1, 1, 0, 1, 1},     {188, 189, 1, 1, 0, 9, 1},
    {190, 191, 1, 1, 0, 1, 9},     {192, 195, 1, 1, 0, 1, 1},     {196, 197, 1, 1, 0, 2, 1},
    {198, 199, 1, 1, 0, 1, 1},     {200, 201, 1, 1, 0, 5, 5},     {202, 203, 1, 1, 0, 1, 1},
    {204, 206, 0, 0, 1, 0, 0},     {207, 208, 0, 0, 0, 0, 0},     {209, 210, 1, 0, 0, 2, 2},
    {211, 212, 0, 0, 0, 0, 0},     {213, 214, 1, 0, 0, 2, 2},     {215, 216, 0, 0, 0, 0, 0},
    {217, 218, 1, 0, 0, 2, 2},     {219, 220, 0, 0, 0, 0, 0},     {221, 222, 1, 0, 0, 2, 2},
    {223, 224, 1, 1, 0, 3, 3},     {225, 225, 1, 1, 0, 1, 1},     {226, 227, 1, 1, 0, 2, 1},
    {228, 229, 1, 1, 0, 1, 1},
};

// The constexpr table below forces this to run in the compiler, where reaching a throw is a
// compile error. After the row for 1-2 the next expected id is 3, which is where the following row
// starts.
constexpr std::array<BlockInfo, kBlockTableSize> BuildTable() {
  std::array<BlockInfo, kBlockTableSize> table{};
  u32 next = 0;
  for (const BlockRange& r : kBlockRanges) {
    // The groups run in order without a gap or an overlap; a wrong edit stops the build.
    if (r.first != next || r.last < r.first) throw "block ranges out of order";
    for (u32 id = r.first; id <= r.last; ++id) table[id] = BlockInfo{r.solid, r.ground, r.open, r.vertical, r.horizontal};
    next = r.last + 1u;
  }
  // Catches rows missing at the end, which the check inside the loop cannot see; the last row ends
  // at 229, so next is 230.
  if (next != kBlockTableSize) throw "block ranges do not cover the table";
  return table;
}

constexpr std::array<BlockInfo, kBlockTableSize> kBlockInfo = BuildTable();

// A set of ids given as inclusive ranges; a single id is a range of one.
struct IdRange {
  u8 first, last;
};
constexpr IdRange One(u8 id) { return {id, id}; }

bool InRanges(u32 id, std::initializer_list<IdRange> ranges) {
  for (const IdRange& r : ranges)
    if (id >= r.first && id <= r.last) return true;
  return false;
}

}  // namespace

// Constant-initialised from the checked ranges above.
constinit const std::array<BlockInfo, kBlockTableSize> kBlockInfoRows = kBlockInfo;

// Not the same as the table's open flag: id 20 has that flag set but is not in this set.
bool IsOpenBlock(u32 id) {
  return InRanges(id, {One(0), One(74), {84, 87}, {100, 105}, {108, 110}, One(112), One(113), One(115), {117, 133},
                       {136, 140}, {153, 156}, {171, 186}, One(205), One(206)});
}

bool IsPassableBlock(u32 id, bool withPickups) {
  return IsOpenBlock(id) || (withPickups && InRanges(id, {One(20), One(23), {27, 32}}));
}

bool IsOpenForObjectBlock(u32 id) {
  return IsOpenBlock(id) || InRanges(id, {One(20), One(23), One(25), {27, 32}, {207, 222}});
}

bool IsSupportBlockId(u32 id) {
  return InRanges(id, {One(7), One(8), One(13), One(16), One(17), One(20), One(21), One(22), One(35), One(36), One(37),
                       {49, 54}, {57, 62}, {65, 70}, One(148)});
}

bool IsCeilingBlockId(u32 id) {
  return InRanges(id, {{1, 8}, {11, 17}, One(21), One(22), One(26), One(33), One(34), One(35), One(37), One(38),
                       One(43), One(44), {47, 60}, One(63), One(64), {67, 70}, One(106), One(107), One(111),
                       One(148), {187, 197}, {200, 203}, One(223), One(224), One(226), One(227)});
}

// Overlaps the ceiling set without matching it: 43 and 44 are ceiling only, 45 and 46 floor only.
bool IsFloorBlockId(u32 id) {
  return InRanges(id, {One(7), One(8), One(13), One(21), One(22), {33, 37}, {45, 54}, {57, 62}, {65, 70}, One(187),
                       One(196), One(197), One(202), One(203), One(223), One(224), One(226), One(227)});
}

bool IsStartOrExitBlock(u32 id) { return InRanges(id, {{1, 6}, One(26), One(106), One(107), One(111)}); }

bool IsStandingSupportBlock(u32 id) {
  return InRanges(id, {{1, 8}, One(20), One(21), One(23), One(26), {33, 38}, {49, 62}, {65, 70}, One(106), One(107),
                       One(111), One(192), One(193), One(202), One(203), One(223), One(224)});
}

// Neither contains nor follows the open set: 84 is open but takes no dropped object, while 71
// takes one and is not open.
bool IsDropCellBlock(u32 id) {
  return InRanges(id, {One(0), {71, 75}, One(175), One(176), {182, 184}, {205, 222}});
}

bool IsNoDropBelowBlock(u32 id) { return InRanges(id, {One(1), One(2), One(106), One(107)}); }

// The first list holds from both sides, and the two shorter ones add the blocks that hold from one
// side: a dart sticks to 36 either way, to 34 only from the right and to 33 only from the left.
bool IsStickyBlock(u32 id, bool fromRight) {
  if (InRanges(id, {One(1), One(2), One(7), One(8), One(16), One(17), One(36), One(38), One(47), One(48), {53, 56},
                    {61, 66}, One(106), One(107), One(187), {192, 199}, One(202), One(203), One(223), One(224),
                    One(226), One(227)}))
    return true;
  if (fromRight) return InRanges(id, {One(34), One(37), One(51), One(52), One(59), One(60), One(67), One(68)});
  return InRanges(id, {One(33), One(35), One(49), One(50), One(57), One(58), One(69), One(70)});
}

// The gaps matter: 210, 214 and 218 are not hazards here, although IsLaserBeamBlock accepts them.
bool IsHazardBlock(u32 id) {
  return InRanges(id, {One(53), One(54), {207, 209}, {211, 213}, {215, 217}, {219, 222}});
}

// Built on IsHazardBlock, so an id added there also counts as a beam hazard unless it is excluded
// here.
bool IsBeamHazardBlock(u32 id) { return id != 53 && id != 54 && IsHazardBlock(id); }

bool IsSinkBelowBlock(u32 id) { return InRanges(id, {One(11), One(12), One(47), One(48)}); }
