// The block table, the collision classes of the block families, the fixed id sets and the map's
// cell queries over them.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "Nodes/GameNodes/Map/BlockTable.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/WorldTestUtil.h"

namespace {

std::set<u32> IdsWhere(const std::function<bool(u32)>& pred) {
  std::set<u32> ids;
  for (u32 id = 0; id < 256; ++id)
    if (pred(id)) ids.insert(id);
  return ids;
}

std::set<u32> Range(u32 first, u32 last, std::set<u32> ids = {}) {
  for (u32 id = first; id <= last; ++id) ids.insert(id);
  return ids;
}

}  // namespace

TEST(BlockTable, RowsAtGroupEdges) {
  struct Case {
    u32 id;
    BlockInfo row;
  };
  const Case cases[] = {
      {0, {0, 0, 1, 0, 0}},    {2, {1, 1, 0, 1, 1}},    {3, {1, 1, 1, 1, 1}},    {6, {1, 1, 0, 2, 1}},
      {9, {1, 1, 0, 1, 2}},    {11, {1, 0, 0, 6, 6}},   {20, {0, 1, 1, 4, 4}},   {23, {1, 1, 1, 4, 4}},
      {24, {1, 0, 0, 1, 1}},   {25, {0, 1, 0, 2, 2}},   {32, {0, 0, 0, 10, 10}}, {63, {1, 0, 0, 2, 1}},
      {71, {0, 1, 0, 2, 2}},   {73, {0, 1, 0, 0, 0}},   {75, {0, 0, 1, 2, 2}},   {87, {0, 0, 1, 8, 8}},
      {107, {1, 1, 0, 1, 1}},  {114, {1, 0, 0, 0, 1}},  {116, {1, 0, 0, 0, 1}},  {148, {1, 1, 0, 1, 1}},
      {176, {0, 0, 1, 2, 2}},  {186, {1, 0, 0, 0, 0}},  {188, {1, 1, 0, 9, 1}},  {191, {1, 1, 0, 1, 9}},
      {207, {0, 0, 0, 0, 0}},  {209, {1, 0, 0, 2, 2}},  {222, {1, 0, 0, 2, 2}},  {225, {1, 1, 0, 1, 1}},
      {227, {1, 1, 0, 2, 1}},  {229, {1, 1, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    const BlockInfo* row = GetBlockInfo(c.id);
    ASSERT_NE(row, nullptr) << c.id;
    EXPECT_EQ(row->solid, c.row.solid) << c.id;
    EXPECT_EQ(row->ground, c.row.ground) << c.id;
    EXPECT_EQ(row->open, c.row.open) << c.id;
    EXPECT_EQ(row->verticalClass, c.row.verticalClass) << c.id;
    EXPECT_EQ(row->horizontalClass, c.row.horizontalClass) << c.id;
  }
}

TEST(BlockTable, NoRowPastTheTable) {
  for (u32 id = kBlockTableSize; id < 256; ++id) {
    EXPECT_EQ(GetBlockInfo(id), nullptr) << id;
    EXPECT_EQ(&BlockInfoOrEmpty(id), GetBlockInfo(0)) << id;
  }
}

TEST(BlockTable, ClassesBelongToTheirFamilies) {
  auto withClass = [](u32 cls) {
    return IdsWhere([cls](u32 id) {
      const BlockInfo* r = GetBlockInfo(id);
      return r && (r->verticalClass == cls || r->horizontalClass == cls);
    });
  };
  EXPECT_EQ(withClass(kBlockClassPaintable), (std::set<u32>{7, 8, 223, 224}));
  EXPECT_EQ(withClass(kBlockClassOneWay), (std::set<u32>{20, 23}));
  EXPECT_EQ(withClass(kBlockClassLauncher), (std::set<u32>{14, 15, 200, 201}));
  EXPECT_EQ(withClass(kBlockClassWater), (std::set<u32>{11, 12}));
  EXPECT_EQ(withClass(kBlockClassPickup), Range(129, 133, Range(136, 140)));
  EXPECT_EQ(withClass(kBlockClassRiddle), Range(76, 87));
  EXPECT_EQ(withClass(kBlockClassGoal), Range(188, 191));
  EXPECT_EQ(withClass(kBlockClassGemHolder), Range(27, 32));
  for (u32 id = 0; id < kBlockTableSize; ++id) {
    EXPECT_LT(GetBlockInfo(id)->verticalClass, u32(kBlockClassCount));
    EXPECT_LT(GetBlockInfo(id)->horizontalClass, u32(kBlockClassCount));
  }
  // Solid and ground as the families have them.
  auto solid = IdsWhere([](u32 id) { return GetBlockInfo(id) && GetBlockInfo(id)->solid; });
  EXPECT_TRUE(solid.count(24) && !GetBlockInfo(24)->ground);  // invisible wall: no ground
  EXPECT_FALSE(solid.count(25));                               // trigger walls let wind through
  for (u32 id : {210u, 214u, 218u, 222u, 209u, 213u, 217u, 221u}) EXPECT_TRUE(solid.count(id)) << id;
  for (u32 id : {207u, 208u, 211u, 212u, 215u, 216u, 219u, 220u}) EXPECT_FALSE(solid.count(id)) << id;
}

TEST(BlockTable, FixedSets) {
  struct Case {
    const char* name;
    std::function<bool(u32)> pred;
    std::set<u32> ids;
  };
  const std::set<u32> open = [] {
    std::set<u32> s = {0, 74, 112, 113, 115, 205, 206};
    for (auto [a, b] : {std::pair{84, 87}, {100, 105}, {108, 110}, {117, 133}, {136, 140}, {153, 156}, {171, 186}})
      s = Range(a, b, s);
    return s;
  }();
  std::set<u32> passable = Range(27, 32, open);
  passable.insert({20, 23});
  std::set<u32> forObject = Range(207, 222, passable);
  forObject.insert(25);
  const Case cases[] = {
      {"open", IsOpenBlock, open},
      {"passable", [](u32 id) { return IsPassableBlock(id, false); }, open},
      {"passable with pickups", [](u32 id) { return IsPassableBlock(id, true); }, passable},
      {"open for object", IsOpenForObjectBlock, forObject},
      {"support", IsSupportBlockId,
       Range(49, 54, Range(57, 62, Range(65, 70, {7, 8, 13, 16, 17, 20, 21, 22, 35, 36, 37, 148})))},
      {"start or exit", IsStartOrExitBlock, Range(1, 6, {26, 106, 107, 111})},
      {"hazard", IsHazardBlock, {53, 54, 207, 208, 209, 211, 212, 213, 215, 216, 217, 219, 220, 221, 222}},
      {"beam hazard", IsBeamHazardBlock, {207, 208, 209, 211, 212, 213, 215, 216, 217, 219, 220, 221, 222}},
      {"empty", [](u32 id) { return IsEmptyBlock(id); }, {0, 74}},
      {"water", [](u32 id) { return IsWaterBlock(id); }, {11, 12}},
      {"crown", [](u32 id) { return IsCrownBlockId(id); }, {202, 203}},
      {"beam cells", [](u32 id) { return IsLaserBeamBlock(id); }, Range(207, 222)},
      {"drop cell", IsDropCellBlock, Range(71, 75, Range(205, 222, {0, 175, 176, 182, 183, 184}))},
      {"sticky from left", [](u32 id) { return IsStickyBlock(id, false) && !IsStickyBlock(id, true); },
       {33, 35, 49, 50, 57, 58, 69, 70}},
      {"sticky from right", [](u32 id) { return IsStickyBlock(id, true) && !IsStickyBlock(id, false); },
       {34, 37, 51, 52, 59, 60, 67, 68}},
  };
  for (const Case& c : cases) EXPECT_EQ(IdsWhere(c.pred), c.ids) << c.name;
  // No set reaches past the table.
  for (auto pred : {IsCeilingBlockId, IsFloorBlockId, IsStandingSupportBlock, IsNoDropBelowBlock, IsSinkBelowBlock})
    for (u32 id = kBlockTableSize; id < 256; ++id) EXPECT_FALSE(pred(id)) << id;
  for (u32 id = kBlockTableSize; id < 256; ++id) EXPECT_FALSE(IsStickyBlock(id, true) || IsStickyBlock(id, false));
  EXPECT_TRUE(IsCeilingBlockId(227) && !IsCeilingBlockId(228) && IsCeilingBlockId(187) && !IsCeilingBlockId(198));
  EXPECT_TRUE(IsFloorBlockId(45) && !IsFloorBlockId(44) && !IsFloorBlockId(1));
}

namespace {

// A 10 x 8 level with a border of plain blocks; cells are set by (column, row).
class MapCells : public WorldTest {
 protected:
  static constexpr u32 kW = 10, kH = 8;
  void SetUp() override {
    WorldTest::SetUp();
    m_Level.assign(kMapHeaderSize + kW * kH, 0);
    m_Level[kMapWidthByte] = kW;
    m_Level[kMapHeightByte] = kH;
    for (u32 r = 0; r < kH; ++r)
      for (u32 c = 0; c < kW; ++c)
        if (r == 0 || c == 0 || r == kH - 1 || c == kW - 1) Set(c, r, 7);
  }
  void Set(u32 column, u32 row, u8 id) { m_Level[kMapHeaderSize + row * kW + column] = id; }
  MapNode* Load() {
    m_Map = new MapNode(m_Game->Context());
    m_Game->SetMap(m_Map);
    EXPECT_EQ(m_Map->SetMapData(m_Level.data(), u32(m_Level.size()), 0, false, nullptr), 0u);
    return m_Map;
  }
  std::vector<u8> m_Level;
  MapNode* m_Map = nullptr;
};

}  // namespace

TEST_F(MapCells, CellReadsOutsideTheMapAreEmpty) {
  Set(3, 2, 22);
  MapNode* map = Load();
  EXPECT_EQ(map->GetBlock(3, 2), 22);
  EXPECT_EQ(map->GetBlockAtIndex(2 * kW + 3), 22);
  for (auto [c, r] : {std::pair{-1, 3}, {3, -1}, {10, 3}, {3, 8}, {1000, 1000}}) EXPECT_EQ(map->GetBlock(c, r), 0);
  for (i32 index : {-1, i32(kW * kH), 1 << 30}) EXPECT_EQ(map->GetBlockAtIndex(index), 0);
  EXPECT_FALSE(map->IsHazardOrSinkAt(-1));
  EXPECT_FALSE(map->IsHazardOrSinkAt(i32(kW * kH)));
}

TEST_F(MapCells, SolidCells) {
  Set(4, 1, 25);   // trigger wall: not solid
  Set(5, 1, 210);  // a solid beam cell
  Set(1, 1, 7);    // inside: solid by the table
  Set(8, 6, 0);
  MapNode* map = Load();
  EXPECT_FALSE(map->IsSolidCell(4, 1));
  EXPECT_TRUE(map->IsSolidCell(5, 1));
  EXPECT_TRUE(map->IsSolidCell(1, 1));
  EXPECT_FALSE(map->IsSolidCell(8, 6));
  // The border and everything outside count as solid, whatever they hold.
  for (auto [c, r] : {std::pair{0, 3}, {9, 3}, {3, 0}, {3, 7}, {-1, -1}, {10, 8}, {50, 2}}) {
    EXPECT_TRUE(map->IsSolidCell(c, r)) << c << "," << r;
  }
}

TEST_F(MapCells, IdsPastTheTableMatchNothing) {
  Set(3, 3, 240);
  Set(3, 4, 7);
  MapNode* map = Load();
  ASSERT_EQ(map->GetBlock(3, 3), 240);
  EXPECT_FALSE(map->IsSolidCell(3, 3));
  EXPECT_FALSE(map->IsPassable(3, 3, true));
  EXPECT_FALSE(map->IsOpenForObject(3, 3));
  EXPECT_FALSE(map->IsStartOrExitAt(3, 3));
  EXPECT_FALSE(map->IsStickySurface(3, 3, true));
  EXPECT_FALSE(map->IsHazardAtIndex(3 * kW + 3));
  EXPECT_FALSE(map->IsEmptyCell(3, 3));
  EXPECT_FALSE(map->IsClearForDrop(3, 3));
  EXPECT_FALSE(map->CanStandAt(3, 2));  // nothing to stand on
  EXPECT_TRUE(map->CanStandAt(3, 3));   // the cell itself is no obstacle; 7 below carries
}

TEST_F(MapCells, StandingAndDropping) {
  Set(2, 5, 11);   // water over the floor
  Set(4, 5, 209);  // beam cell
  Set(6, 6, 1);    // a start block under (6, 5)
  Set(7, 6, 24);   // invisible wall: nothing to stand on
  MapNode* map = Load();
  EXPECT_TRUE(map->CanStandAt(3, 6));   // plain floor of the border below
  EXPECT_FALSE(map->CanStandAt(2, 5));  // water
  EXPECT_FALSE(map->CanStandAt(4, 5));  // beam
  EXPECT_TRUE(map->CanStandAt(6, 5));
  EXPECT_FALSE(map->CanStandAt(7, 5));
  EXPECT_FALSE(map->CanStandAt(0, 3));  // border column
  EXPECT_FALSE(map->CanStandAt(3, 0));  // border row
  EXPECT_FALSE(map->CanStandAt(3, 7));  // bottom row: the cell below is outside
  EXPECT_TRUE(map->IsClearForDrop(3, 6));
  EXPECT_FALSE(map->IsClearForDrop(6, 5));  // a start block below
  EXPECT_TRUE(map->IsClearForDrop(4, 5));   // beams take drops
  EXPECT_FALSE(map->IsClearForDrop(2, 5));  // water does not
}

TEST_F(MapCells, HazardProbes) {
  // A downward spike two rows above (3, 5), and a beam ahead of (6, 5) with water below (8, 5).
  Set(3, 3, 53);
  Set(7, 5, 207);
  Set(8, 6, 11);
  MapNode* map = Load();
  EXPECT_TRUE(map->IsHazardNear(3.5f, 5.5f, true));
  EXPECT_FALSE(map->IsHazardNear(5.5f, 5.5f, true));
  EXPECT_TRUE(map->IsHazardNear(4.5f, 5.5f, false));  // ahead to the left, two rows up
  EXPECT_FALSE(map->IsHazardNear(4.5f, 5.5f, true));
  EXPECT_TRUE(map->IsHazardNearTall(3.5f, 6.5f, true));   // three rows up
  EXPECT_FALSE(map->IsHazardNear(3.5f, 6.5f, true));
  EXPECT_TRUE(map->IsHazardNearTall(1.5f, 8.5f, true));   // two columns ahead, five rows up
  EXPECT_FALSE(map->IsHazardNearTall(1.5f, 7.5f, true));  // four rows up is not probed there
  // A spike is a hazard but no beam hazard.
  EXPECT_TRUE(map->IsHazardAtIndex(3 * kW + 3));
  EXPECT_FALSE(map->IsHazardOrSinkAt(3 * kW + 3));
  EXPECT_TRUE(map->IsHazardOrSinkAt(5 * kW + 7));
  EXPECT_TRUE(map->IsHazardOrSinkAt(5 * kW + 8));  // water below: a sink
  EXPECT_TRUE(map->IsHazardBelowAhead(6.5f, 5.5f, true));
  EXPECT_TRUE(map->IsHazardBelowAhead(5.2f, 5.5f, true));   // two ahead
  EXPECT_TRUE(map->IsHazardBelowAhead(5.9f, 5.0f, true));   // three ahead is the sink
  EXPECT_FALSE(map->IsHazardBelowAhead(3.5f, 5.5f, true));
  EXPECT_FALSE(map->IsHazardBelowAhead(6.5f, 5.5f, false));
  // Probes near the edges read nothing outside the map.
  EXPECT_FALSE(map->IsHazardNearTall(0.5f, 0.5f, false));
  EXPECT_FALSE(map->IsHazardBelowAhead(9.5f, 7.5f, true));
}

TEST_F(MapCells, PointAndSimpleTests) {
  Set(2, 2, 117);
  Set(3, 2, 118);
  Set(4, 2, 202);
  Set(5, 2, 0);
  Set(6, 2, 12);
  MapNode* map = Load();
  EXPECT_TRUE(map->IsBlock117Or118At(2.99f, 2.01f));
  EXPECT_TRUE(map->IsBlock117Or118At(3.0f, 2.5f));
  EXPECT_FALSE(map->IsBlock117Or118At(4.0f, 2.5f));
  EXPECT_FALSE(map->IsBlock117Or118At(-0.5f, 2.5f));
  EXPECT_TRUE(map->IsCrownBlock(4, 2));
  EXPECT_TRUE(map->IsEmptyCell(5, 2));
  EXPECT_TRUE(IsEmptyBlock(74));  // a crumbled block (a level is never loaded holding one)
  EXPECT_TRUE(map->IsWater(6, 2));
  EXPECT_TRUE(map->IsPassable(5, 2, false));
  EXPECT_TRUE(map->IsStickySurface(0, 2, true));  // border plain block
  EXPECT_TRUE(MapNode::IsSupportBlock(148) && !MapNode::IsSupportBlock(1));
}
