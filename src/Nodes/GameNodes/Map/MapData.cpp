/*
 * Turns stored levels of versions 1 to 19 into terms of the current layout and caps how many
 * blocks of each category a level keeps. The block tables are written as text runs, expanded and
 * checked by the compiler, so a faulty table stops the build and costs nothing at load. Each
 * version's layout ties together a grid offset, twelve header field sources and one block table; a
 * translator fetches it by version, reads the header fields through it and renumbers each cell.
 * Every resulting id then goes through a BlockCounts, which carries state from cell to cell, so
 * the order in which cells are offered decides which blocks survive.
 */
#include "Nodes/GameNodes/Map/MapData.h"

#include <cstring>

namespace {

// ---- block tables of the older versions ----
//
// Each table is written as the runs that renumber old ids: "a-b>c-d" (a to b become c to d in order),
// "a-b>c" (all become c) and "a>c". The runs are expanded when the program is compiled, and the
// expansion checks that every old id below the size is named exactly once and that a run of ranges
// has equal lengths.

struct ParsedTable {
  OldBlockTable table;
  // Stays false through every early return of the parser and turns true only after the coverage
  // check at its end. Only the static_assert below looks at it; nothing tests it at run time.
  bool valid;
};

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal id at text[*p]; false when there is none or it is not a byte.
constexpr bool ReadId(const char* text, u32* p, u32* value) {
  // At least one digit is required, so text such as "5>" or "->3" is refused instead of being read
  // as id 0.
  if (!IsDigit(text[*p])) return false;
  u32 v = 0;
  while (IsDigit(text[*p])) v = v * 10 + u32(text[(*p)++] - '0');
  *value = v;
  // The range is checked once all digits are consumed, so *p and *value have changed even when
  // this returns false. Refusing 256 and above lets the parser narrow ids to u8 without loss.
  return v < 256;
}

// Walks the text once, one run per turn of the loop, and gives up at the first thing it can't
// accept, leaving valid false. For "2-11>6-15" it gets a=2, b=11, c=6, d=15, and old id 4 becomes
// 6 + (4 - 2) = 8. size can be at most 256, the length of seen and of the id table.
constexpr ParsedTable ParseBlockRuns(u16 size, const char* text) {
  ParsedTable out{};
  out.table.size = size;
  // Marks the old ids already named. It serves twice: to refuse a second mention inside the loop,
  // and to find ids that were left out afterwards.
  bool seen[256] = {};
  u32 p = 0;
  while (text[p]) {
    u32 a, b, c, d;
    if (!ReadId(text, &p, &a)) return out;
    // A single id is treated as a run of one, so "15>76" passes through the same loop as a range.
    b = a;
    if (text[p] == '-') {
      ++p;
      if (!ReadId(text, &p, &b)) return out;
    }
    if (text[p++] != '>') return out;
    if (!ReadId(text, &p, &c)) return out;
    d = c;
    // Kept apart from d because "28-52>47-71" counts upwards while "53-71>71" sends all nineteen
    // ids to 71; comparing c with d would not tell a one-id range from a single target.
    bool range = false;
    if (text[p] == '-') {
      ++p;
      if (!ReadId(text, &p, &d)) return out;
      range = true;
    }
    // Keeps the writes below inside seen and the table, and catches a run that reaches past the
    // version's last id.
    if (b < a || b >= size) return out;
    // The subtraction is unsigned: a target range written backwards wraps to a huge number and
    // can't equal b - a, so it is refused too. Equal lengths also mean that c + (i - a) never
    // exceeds d, which is a byte.
    if (range && d - c != b - a) return out;
    for (u32 i = a; i <= b; ++i) {
      if (seen[i]) return out;
      seen[i] = true;
      out.table.ids[i] = u8(range ? c + (i - a) : c);
    }
    if (text[p] == ',') {
      ++p;
      // The separator must be exactly a comma and one space, which is why the shared run macros
      // that continue a list begin with ", ".
      if (text[p++] != ' ') return out;
    } else if (text[p]) {
      return out;
    }
  }
  // A gap would otherwise go unnoticed, because the zeroed table would quietly map the forgotten
  // id to block 0. An id that is meant to become empty has to be written out as ">0".
  for (u32 i = 0; i < size; ++i)
    if (!seen[i]) return out;
  out.valid = true;
  return out;
}

// Several versions reuse the start of an earlier version's runs and go on with their own.
#define RUNS_V9_HEAD                                                                                \
  "0-1>0-1, 2-11>6-15, 12-14>20-22, 15>76, 16-17>27-28, 18-27>33-42, 28-52>47-71, 53-71>71, "       \
  "72-75>88-91, 76-79>90-93, 80-81>92-93, 82-85>92-95, 86-87>94-95, 88-91>94-97, 92-93>96, "        \
  "94-95>97, 96-97>98-99, 98-99>98-99, 100-101>98-99, 102-103>106-107, 104-108>0"
// Covers old ids 109 to 191, picking up where the head stops at 108. Head and tail are string
// literals that the compiler joins into one list, so changing a shared piece changes every table
// built from it.
#define RUNS_V9_TAIL                                                                                \
  ", 109-121>108, 122-134>0, 135-136>129-130, 137>141, 138>138, 139>0, 140-144>142-146, "           \
  "145-148>0, 149>185, 150-154>171-175, 155>0, 156>176, 157-170>0, 171-174>186-189, "               \
  "175-182>192-199, 183-190>121-128, 191>0"
#define RUNS_V11_HEAD RUNS_V9_HEAD ", 109-111>108-110, 112-113>0, 114-124>121-131, 125>141, 126>138, 127>0"
#define RUNS_V11_TAIL                                                                               \
  ", 128-132>142-146, 133-136>0, 137-141>171-175, 142>0, 143>176, 144-157>0, 158>185, 159-160>0, "  \
  "161-164>186-189, 165-172>192-199, 173>147"
#define RUNS_V12                                                                                    \
  RUNS_V11_HEAD ", 128-133>142-147, 134-141>0, 142-146>171-175, 147>0, 148>176, 149-162>0, 163>185, " \
                "164-165>0, 166-169>186-189, 170-177>192-199"
// Covers old ids 0 to 139, the part versions 14 and 15 have in common; their own runs go on from
// 140.
#define RUNS_V14_HEAD                                                                               \
  "0-2>0-2, 3-12>6-15, 13-15>20-22, 16>76, 17-20>27-30, 21-30>33-42, 31-55>47-71, 56-74>71, "       \
  "75-78>88-91, 79-82>90-93, 83-84>92-93, 85-88>92-95, 89-90>94-95, 91-94>94-97, 95-96>96, "        \
  "97-98>97, 99-100>98-99, 101-102>98-99, 103-104>98-99, 105-109>106-110, 110-111>0, 112-114>120, " \
  "115>113, 116-126>121-131, 127>141, 128>138, 129-134>142-147, 135-139>0"

constexpr ParsedTable kV1 = ParseBlockRuns(
    47, "0-1>0-1, 2-6>6-10, 7-8>47-48, 9-10>11-12, 11-14>121-124, 15-18>142-145, 19-20>129-130, 21-24>0, "
        "25-44>71, 45-46>14-15");
constexpr ParsedTable kV2 = ParseBlockRuns(
    48, "0-1>0-1, 2-6>6-10, 7-8>47-48, 9-10>11-12, 11-18>121-128, 19-22>142-145, 23-24>129-130, 25-44>71, "
        "45-46>14-15, 47>0");
// Serves versions 3 to 7, whose layouts differ in the header but all point here, so an edit
// changes five versions at once.
constexpr ParsedTable kV3 = ParseBlockRuns(
    178, "0-1>0-1, 2>13, 3-7>6-10, 8-9>47-48, 10-11>11-12, 12-19>121-128, 20-23>142-145, 24-25>129-130, "
         "26-45>71, 46-47>14-15, 48>0, 49>138, 50-55>49-54, 56>185, 57-58>20-21, 59-62>39-42, 63>0, 64>22, "
         "65>141, 66>76, 67-69>0, 70-73>35-38, 74-77>88-91, 78-81>90-93, 82-83>92-93, 84-87>92-95, "
         "88-89>94-95, 90-93>94-97, 94-95>96, 96-97>97, 98-99>98-99, 100-101>98-99, 102-103>98-99, "
         "104-107>171-174, 108-120>108, 121>175, 122>0, 123>176, 124-131>0, 132-134>187-189, 135-136>7-8, "
         "137-138>192-193, 139-140>7-8, 141-142>194-195, 143-144>7-8, 145-146>196-197, 147-148>7-8, "
         "149-150>198-199, 151-152>7-8, 153-154>27-28, 155-172>0, 173>146, 174>0, 175-176>33-34, 177>0");
constexpr ParsedTable kV8 = ParseBlockRuns(
    192, "0-1>0-1, 2-11>6-15, 12-19>47-54, 20-21>20-21, 22-25>39-42, 26>0, 27>22, 28>76, 29-32>35-38, "
         "33-34>27-28, 35-36>33-34, 37-56>71, 57-60>88-91, 61-64>90-93, 65-66>92-93, 67-70>92-95, "
         "71-72>94-95, 73-76>94-97, 77-78>96, 79-80>97, 81-82>98-99, 83-84>98-99, 85-86>98-99, 87-99>108, "
         "100-112>0, 113-114>129-130, 115>141, 116>138, 117>0, 118-122>142-146, 123-126>0, 127>185, "
         "128-132>171-175, 133>0, 134>176, 135-148>0, 149-152>186-189, 153-160>192-199, 161-168>121-128, "
         "169-176>55-62, 177-178>106-107, 179-183>0, 184-191>63-70");
constexpr ParsedTable kV9 = ParseBlockRuns(192, RUNS_V9_HEAD RUNS_V9_TAIL);
// Version 9's runs plus one more id, hence a size of 193 instead of 192.
constexpr ParsedTable kV10 = ParseBlockRuns(193, RUNS_V9_HEAD RUNS_V9_TAIL ", 192>131");
constexpr ParsedTable kV11 = ParseBlockRuns(174, RUNS_V11_HEAD RUNS_V11_TAIL);
constexpr ParsedTable kV12 = ParseBlockRuns(178, RUNS_V12);
constexpr ParsedTable kV13 = ParseBlockRuns(
    189, RUNS_V12 ", 178>2, 179-180>202-203, 181>0, 182-183>120, 184>0, 185>120, 186>113, 187-188>29-30");
constexpr ParsedTable kV14 = ParseBlockRuns(
    176, RUNS_V14_HEAD ", 140-148>157-165, 149-153>171-175, 154>0, 155>176, 156>185, 157-158>0, "
                       "159-162>186-189, 163-170>192-199, 171-172>202-203, 173>166, 174-175>200-201");
constexpr ParsedTable kV15 = ParseBlockRuns(
    200, RUNS_V14_HEAD ", 140-149>157-166, 150-154>171-175, 155>0, 156>176, 157>185, 158-159>0, "
                       "160-163>186-189, 164-175>192-203, 176>148, 177-178>152-153, 179>167, 180>170, "
                       "181-183>0, 184-187>43-46, 188>204, 189-190>16-17, 191-194>114-117, 195>24, "
                       "196-197>118-119, 198>139, 199>120");
// Renumbering can't be undone, since different old ids may share a target: 88 becomes 92 through
// "86-89>90-93", and 90 becomes 92 through "90-91>92-93".
constexpr ParsedTable kV16 = ParseBlockRuns(
    208, "0-2>0-2, 3-14>6-17, 15-19>20-24, 20-23>27-30, 24-66>33-75, 67>25, 68-69>18-19, 70-85>76-91, "
         "86-89>90-93, 90-91>92-93, 92-95>92-95, 96-97>94-95, 98-101>94-97, 102-103>96, 104-105>97, "
         "106-107>98-99, 108-109>98-99, 110-111>98-99, 112-118>106-112, 119-121>120, 122-140>113-131, "
         "141-142>138-139, 143-150>141-148, 151>152, 152-155>0, 156>153, 157-160>0, 161-171>157-167, "
         "172-177>170-175, 178>0, 179>176, 180-181>185-186, 182-184>0, 185-187>187-189, 188-199>192-203, "
         "200>0, 201-205>177-181, 206-207>149-150");
constexpr ParsedTable kV17 = ParseBlockRuns(
    218, "0-17>0-17, 18-22>20-24, 23-26>27-30, 27-69>33-75, 70>25, 71-72>18-19, 73-88>76-91, 89-92>90-93, "
         "93-94>92-93, 95-98>92-95, 99-100>94-95, 101-104>94-97, 105-106>96, 107-108>97, 109-110>98-99, "
         "111-112>98-99, 113-114>98-99, 115-121>106-112, 122-124>120, 125-143>113-131, 144-145>138-139, "
         "146-155>141-150, 156>152, 157-160>0, 161>153, 162-165>0, 166-176>157-167, 177-182>170-175, "
         "183>155, 184-189>176-181, 190-191>185-186, 192-194>0, 195-197>187-189, 198-209>192-203, 210>0, "
         "211>151, 212>140, 213>154, 214>132, 215-216>190-191, 217>156");
constexpr ParsedTable kV18 = ParseBlockRuns(
    231, "0-25>0-25, 26-29>27-30, 30-88>33-91, 89-92>90-93, 93-94>92-93, 95-98>92-95, 99-100>94-95, "
         "101-104>94-97, 105-106>96, 107-108>97, 109-110>98-99, 111-112>98-99, 113-114>98-99, "
         "115-141>106-132, 142-172>138-168, 173-184>170-181, 185-203>185-203, 204-214>0, 215-216>134-135, "
         "217>204, 218>169, 219-224>100-105, 225-226>182-183, 227-228>136-137, 229-230>31-32");
// Even the newest of the old versions needs its table: old 26 becomes 27, while 221 becomes 26.
// Ids from 223 up lie past the size, and the translator empties those cells.
constexpr ParsedTable kV19 = ParseBlockRuns(
    223, "0-25>0-25, 26-90>27-91, 91-94>90-93, 95-96>92-93, 97-100>92-95, 101-102>94-95, 103-106>94-97, "
         "107-108>96-97, 109-112>96-99, 113-114>98-99, 115-150>98-133, 151-198>136-183, 199-217>185-203, "
         "218-219>134-135, 220>204, 221>26, 222>184");

// Each table has to be named both here and in the target check below; one that is left out of
// these lists would compile with faulty runs.
static_assert(kV1.valid && kV2.valid && kV3.valid && kV8.valid && kV9.valid && kV10.valid && kV11.valid &&
              kV12.valid && kV13.valid && kV14.valid && kV15.valid && kV16.valid && kV17.valid && kV18.valid &&
              kV19.valid, "a block table's runs leave an id out, name one twice or pair ranges of unequal length");

#undef RUNS_V9_HEAD
#undef RUNS_V9_TAIL
#undef RUNS_V11_HEAD
#undef RUNS_V11_TAIL
#undef RUNS_V12
#undef RUNS_V14_HEAD

// The parser checks only that targets are bytes, so this adds that each one is below kBlockIdCount
// and has a row in the block table. Entries at or past size are skipped, as the translator doesn't
// read them.
constexpr bool TargetsAreBlocks(const OldBlockTable& t) {
  for (u32 i = 0; i < t.size; ++i)
    if (t.ids[i] >= kBlockIdCount) return false;
  return true;
}
static_assert(TargetsAreBlocks(kV1.table) && TargetsAreBlocks(kV3.table) && TargetsAreBlocks(kV8.table) &&
              TargetsAreBlocks(kV13.table) && TargetsAreBlocks(kV15.table) && TargetsAreBlocks(kV16.table) &&
              TargetsAreBlocks(kV17.table) && TargetsAreBlocks(kV18.table) && TargetsAreBlocks(kV19.table) &&
              TargetsAreBlocks(kV10.table) && TargetsAreBlocks(kV11.table) && TargetsAreBlocks(kV12.table) &&
              TargetsAreBlocks(kV14.table) && TargetsAreBlocks(kV2.table) && TargetsAreBlocks(kV9.table));

// ---- header layouts of the older versions ----

constexpr MapHeaderSource Const(u8 value) { return {kFromConstant, value, 0xFF, 0}; }
// The mask applies after the shift, so it is written for the value once moved down to bit 0.
constexpr MapHeaderSource Byte(u8 offset, u8 mask = 0xFF, u8 shift = 0) { return {kFromByte, offset, mask, shift}; }
constexpr MapHeaderSource Mode(u8 offset) { return {kFromModeTable, offset, 0xFF, 0}; }
constexpr MapHeaderSource Fore(u8 offset, u8 mask = 0xFF) { return {kFromForegroundTable, offset, mask, 0}; }
// Has no mask because a byte shifted right by 4 is already at most 15. Versions 14 to 16 pack two
// ids in byte 7: with 0x5A, Fore(7, 15) takes index 10, giving foreground 24, and Back(7, 4) takes
// index 5, giving backdrop 2.
constexpr MapHeaderSource Back(u8 offset, u8 shift = 0) { return {kFromBackdropTable, offset, 0xFF, shift}; }

// Columns: game mode, style, gradient colour index, background pattern id, foreground id, backdrop id,
// the four colour indices, checkpoint, level time (version-0 bytes 3 to 14).
#define LOW_BITS_HEADER(grid, blocks)                                                                   \
  {0, grid,                                                                                            \
   {Const(0), Byte(5, 15), Byte(4, 31), Byte(3, 15), Const(0), Const(0), Byte(6, 31), Byte(7, 31),     \
    Byte(8, 31), Byte(9, 31), Const(0), Const(60)},                                                    \
   &blocks.table}
// Reads the same bytes as LOW_BITS_HEADER but keeps all eight bits of each, and leaves the game
// mode to the caller because version 4 has none while versions 5 to 9 hold it in byte 10.
#define EARLY_HEADER(grid, mode, blocks)                                                               \
  {0, grid,                                                                                            \
   {mode, Byte(5), Byte(4), Byte(3), Const(0), Const(0), Byte(6), Byte(7), Byte(8), Byte(9), Const(0), \
    Const(60)},                                                                                        \
   &blocks.table}
// The backdrop offset is a parameter because that byte moves with the header's length: 16, 19 or
// 20, each two bytes before the grid.
#define TEN_HEADER(grid, backdrop, blocks)                                                             \
  {0, grid,                                                                                            \
   {Mode(3), Byte(6), Byte(7), Byte(4), Fore(5), Back(backdrop), Byte(8), Byte(9), Byte(10), Byte(11), \
    Const(0), Const(60)},                                                                              \
   &blocks.table}

// Fills in the version that the header macros leave at 0, so that one macro can serve several
// versions.
constexpr MapVersionLayout MakeLayouts(u8 version, MapVersionLayout layout) {
  layout.version = version;
  return layout;
}

// Rows must stay in version order without gaps, because lookup is by version - 1. Every byte
// offset in a row must also be below its grid offset: the translator only makes sure that the
// source holds that many bytes before the fields are read.
const MapVersionLayout kLayouts[kNewestMapVersion] = {
    MakeLayouts(1, LOW_BITS_HEADER(10, kV1)),
    MakeLayouts(2, LOW_BITS_HEADER(10, kV2)),
    MakeLayouts(3, LOW_BITS_HEADER(10, kV3)),
    MakeLayouts(4, EARLY_HEADER(11, Const(0), kV3)),
    MakeLayouts(5, EARLY_HEADER(12, Mode(10), kV3)),
    MakeLayouts(6, EARLY_HEADER(12, Mode(10), kV3)),
    MakeLayouts(7, EARLY_HEADER(13, Mode(10), kV3)),
    MakeLayouts(8, EARLY_HEADER(13, Mode(10), kV8)),
    MakeLayouts(9, EARLY_HEADER(16, Mode(10), kV9)),
    MakeLayouts(10, TEN_HEADER(18, 16, kV10)),
    MakeLayouts(11, TEN_HEADER(18, 16, kV11)),
    MakeLayouts(12, TEN_HEADER(21, 19, kV12)),
    MakeLayouts(13, TEN_HEADER(22, 20, kV13)),
    MakeLayouts(14, {0, 18,
                     {Mode(3), Byte(4), Byte(5), Byte(6), Fore(7, 15), Back(7, 4), Byte(8), Byte(9), Byte(10),
                      Byte(11), Byte(16), Const(60)},
                     &kV14.table}),
    MakeLayouts(15, {0, 30,
                     {Mode(3), Byte(20), Byte(21), Byte(22), Fore(23, 15), Back(23, 4), Byte(24), Byte(25),
                      Byte(26), Byte(27), Byte(28), Const(60)},
                     &kV15.table}),
    MakeLayouts(16, {0, 15,
                     {Mode(3), Byte(4), Byte(5), Byte(6), Fore(7, 15), Back(7, 4), Byte(8), Byte(9), Byte(10),
                      Byte(11), Byte(12), Const(60)},
                     &kV16.table}),
    MakeLayouts(17, {0, 16,
                     {Mode(3), Byte(4), Byte(5), Byte(6), Fore(7), Back(8), Byte(9), Byte(10), Byte(11), Byte(12),
                      Byte(13), Const(60)},
                     &kV17.table}),
    MakeLayouts(18, {0, 16,
                     {Mode(3), Byte(4), Byte(5), Byte(6), Fore(7), Back(8), Byte(9), Byte(10), Byte(11), Byte(12),
                      Byte(13), Const(60)},
                     &kV18.table}),
    MakeLayouts(19, {0, 16,
                     {Byte(3), Byte(4), Byte(5), Byte(6), Fore(7), Back(8), Byte(9), Byte(10), Byte(11), Byte(12),
                      Byte(13), Byte(14)},
                     &kV19.table}),
};

#undef LOW_BITS_HEADER
#undef EARLY_HEADER
#undef TEN_HEADER

// ---- categories ----

constexpr u8 kPlain = 7;
constexpr u8 kEmpty = 0;

// Both ends are inclusive. A category may have several rows, as category 1 does with blocks 3 to
// 6, 26 and 111, and all of them draw on the same limit.
struct CategoryRange {
  u8 category, first, last;
};
// Blocks 153 and 154 are listed with category 3 and counted in category 10 as well.
constexpr CategoryRange kCategoryRanges[] = {
    {0, 1, 2},       {1, 3, 6},       {1, 26, 26},     {1, 111, 111},   {2, 143, 143},   {3, 145, 145},
    {3, 148, 151},   {3, 153, 154},   {3, 157, 170},   {4, 142, 142},   {5, 144, 144},   {6, 14, 15},
    {6, 200, 201},   {7, 138, 140},   {8, 141, 141},   {9, 39, 46},     {10, 20, 20},    {10, 121, 128},
    {10, 136, 137},  {10, 171, 175},  {10, 182, 184},  {10, 205, 206},  {11, 47, 54},    {12, 146, 146},
    {13, 33, 34},    {14, 106, 107},  {15, 152, 152},  {16, 29, 32},    {16, 129, 129},  {16, 131, 131},
    {16, 134, 135},  {17, 132, 132},  {18, 130, 130},  {18, 133, 133},  {19, 202, 203},  {20, 35, 38},
    {21, 18, 19},    {22, 188, 188},  {22, 190, 190},  {23, 189, 189},  {23, 191, 191},  {24, 194, 194},
    {25, 195, 195},  {26, 187, 187},  {27, 100, 105},  {28, 147, 147},
};

struct CategoryMap {
  u8 of[256];
  bool valid;
};
// Starts with every id in no category, then lays the ranges over that, so an unlisted block is
// unlimited. The inner loop counts in u32, so a range ending at 255 would still terminate.
consteval CategoryMap BuildCategoryMap() {
  CategoryMap m{};
  for (u32 i = 0; i < 256; ++i) m.of[i] = kNoBlockCategory;
  m.valid = true;
  for (const CategoryRange& r : kCategoryRanges)
    for (u32 id = r.first; id <= r.last; ++id) {
      // Besides double listings this refuses a category number of 29 or more, which would index
      // past kBlockCategories and the counters.
      if (m.of[id] != kNoBlockCategory || r.category >= kBlockCategoryCount) m.valid = false;
      m.of[id] = r.category;
    }
  return m;
}
constexpr CategoryMap kCategoryMap = BuildCategoryMap();
static_assert(kCategoryMap.valid, "a block is listed in two categories");

}  // namespace

// Indexed by category number, so the order of rows matters. Category 26, block 187, allows 2, and
// a third becomes plain block 7. Category 18 allows 1 shared by blocks 130 and 133, so a second of
// either becomes empty.
const BlockCategory kBlockCategories[kBlockCategoryCount] = {
    {4, kPlain},   {4, kPlain},   {48, kEmpty},  {32, kEmpty},  {32, kEmpty},  {16, kEmpty},  {32, kPlain},
    {16, kEmpty},  {16, kEmpty},  {32, kPlain},  {128, kEmpty}, {64, kPlain},  {16, kEmpty},  {32, kPlain},
    {15, kEmpty},  {16, kEmpty},  {7, kEmpty},   {16, kEmpty},  {1, kEmpty},   {32, kPlain},  {64, kPlain},
    {16, kEmpty},  {8, kPlain},   {8, kPlain},   {4, kPlain},   {4, kPlain},   {2, kPlain},   {16, kEmpty},
    {4, kEmpty},
};

// Old mode 4 falls back to 0, and modes 5 to 9 each move down by one.
const u8 kOldGameModeTable[10] = {0, 1, 2, 3, 0, 4, 5, 6, 7, 8};
const u8 kOldForegroundTable[42] = {0,  1,  15, 0,  0,  2,  17, 16, 19, 20, 24, 25, 26, 3,  4,  5,  6,  7,  8,  9,  10,
                                    21, 22, 27, 18, 28, 29, 30, 11, 23, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 0,  44};
// Matches the foreground table up to index 28 and then parts from it: index 29 gives 41 here but
// 23 there, and index 30 gives 23 here but 31 there. The two can't be merged.
const u8 kOldBackdropTable[42] = {0,  1,  15, 0,  0,  2,  17, 16, 19, 20, 24, 25, 26, 3,  4,  5,  6,  7,  8,  9,  10,
                                  21, 22, 27, 18, 28, 29, 30, 11, 41, 23, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 44};

// Version 0 also gives null, since the current layout has no row. Callers therefore have to tell
// version 0 from an unknown version themselves, as both the translator and MapDataStoredSize do.
const MapVersionLayout* GetMapVersionLayout(u32 version) {
  if (version < 1 || version > kNewestMapVersion) return nullptr;
  return &kLayouts[version - 1];
}

// The tables hold single bytes, so sizeof is their number of entries. A plain byte field lands in
// the default case and comes back unchanged.
u8 OldHeaderTableEntry(MapHeaderSourceKind table, u32 index) {
  switch (table) {
    case kFromModeTable: return index < sizeof kOldGameModeTable ? kOldGameModeTable[index] : 0;
    case kFromForegroundTable: return index < sizeof kOldForegroundTable ? kOldForegroundTable[index] : 0;
    case kFromBackdropTable: return index < sizeof kOldBackdropTable ? kOldBackdropTable[index] : 0;
    default: return u8(index);
  }
}

u8 ReadOldHeaderField(const MapHeaderSource& source, const u8* header) {
  // Must come before the header is touched: for a constant, offset holds the value itself, and the
  // level time of 60 would index far beyond a 10-byte header.
  if (source.kind == kFromConstant) return source.offset;
  // In version 1, for example, a byte 4 of 0xE3 with mask 31 gives gradient 3.
  u32 value = (u32(header[source.offset]) >> source.shift) & source.mask;
  return OldHeaderTableEntry(MapHeaderSourceKind(source.kind), value);
}

// A u8 can't index outside the 256 entries, so ids beyond the block table are fine here and have
// no category.
u8 BlockCategoryOf(u8 id) { return kCategoryMap.of[id]; }

// Needed before counting another level with the same object; a newly made one already starts at
// zero.
void BlockCounts::Reset() {
  for (u32& c : m_Counts) c = 0;
}

// First come, first served: the translator offers cells row by row from the top, so blocks further
// down are the ones replaced. It calls this after renumbering and community swaps, and only for
// cells within the 40 x 30 limit, so cropped blocks use up no room.
u8 BlockCounts::Admit(u8 id) {
  u8 category = BlockCategoryOf(id);
  if (category == kNoBlockCategory) return id;
  const BlockCategory& first = kBlockCategories[category];
  if (IsDoubleCategoryBlock(id)) {
    const BlockCategory& second = kBlockCategories[kBlockSecondCategory];
    // Both limits are tested before either counter moves, so a refused block takes room from
    // neither category. The replacement is the first category's even when only the second is full:
    // with 128 blocks counted in category 10, a 153 becomes empty although category 3 has room.
    if (m_Counts[category] >= first.limit || m_Counts[kBlockSecondCategory] >= second.limit) return first.beyond;
    ++m_Counts[category];
    ++m_Counts[kBlockSecondCategory];
    return id;
  }
  // The replacement isn't counted, and needn't be: blocks 0 and 7 belong to no category.
  if (m_Counts[category] >= first.limit) return first.beyond;
  ++m_Counts[category];
  return id;
}

// Gives what the level needs according to its own header and doesn't compare that with size, so a
// cut-off level yields more than size and the caller has to check. Three bytes are the minimum
// because version, width and height sit in the first three.
u32 MapDataStoredSize(const u8* data, u32 size) {
  if (!data || size < 3) return 0;
  u32 gridOffset = kMapHeaderSize;
  if (data[0] != 0) {
    const MapVersionLayout* layout = GetMapVersionLayout(data[0]);
    if (!layout) return 0;
    gridOffset = layout->gridOffset;
  }
  u32 width = data[kMapWidthByte], height = data[kMapHeightByte];
  if (width == 0 || height == 0) return 0;
  // Uses the stored width and height, not the 40 x 30 limits, because the bytes of an oversized
  // grid are still there. A 20 x 10 level takes 216 bytes in version 19 and 210 in version 1,
  // whose grid starts at byte 10.
  return gridOffset + width * height;
}
