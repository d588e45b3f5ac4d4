// Block state helpers on small built levels: power-ups taken and respawned, exits advancing, flood
// clearing kept inside the border, and shuffle blocks coming to rest.
#include <gtest/gtest.h>

#include <vector>

#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/WorldTestUtil.h"

namespace {

class BlockStateTest : public WorldTest {
 protected:
  void Start(u32 width, u32 height) {
    m_Width = width;
    m_Level.assign(kMapHeaderSize + width * height, 0);
    m_Level[kMapWidthByte] = u8(width);
    m_Level[kMapHeightByte] = u8(height);
    for (u32 r = 0; r < height; ++r)
      for (u32 c = 0; c < width; ++c)
        if (r == 0 || c == 0 || r == height - 1 || c == width - 1) Put(i32(c), i32(r), 7);
  }
  void Put(i32 column, i32 row, u8 id) { m_Level[kMapHeaderSize + u32(row) * m_Width + u32(column)] = id; }
  // Loaded for the editor, the level keeps the blocks play would adapt (exits, shuffle blocks).
  MapNode* Load(bool editing = false) {
    MapNode* map = new MapNode(m_Game->Context());
    m_Game->SetMap(map);
    EXPECT_EQ(map->SetMapData(m_Level.data(), u32(m_Level.size()), 2, editing, nullptr), 0u);
    map->ClearDirty();
    return map;
  }

  u32 m_Width = 0;
  std::vector<u8> m_Level;
};

TEST_F(BlockStateTest, PowerUpsRespawnOnlyIntoEmptyCells) {
  Start(8, 6);
  Put(5, 1, 140);
  Put(2, 3, 138);
  MapNode* map = Load();
  map->CollectPowerUps();
  ASSERT_EQ(map->GetPowerUpCount(), 2u);
  EXPECT_EQ(map->GetPowerUp(0)->kind, 2u);  // index order: (5, 1) first
  EXPECT_EQ(map->GetPowerUp(1)->column, 2u);
  EXPECT_EQ(map->GetPowerUp(2), nullptr);
  EXPECT_TRUE(map->StartPowerUpRespawn(2, 3));
  EXPECT_EQ(map->GetPowerUp(1)->counter, 240u);
  EXPECT_FALSE(map->StartPowerUpRespawn(3, 3));
  EXPECT_FALSE(map->RespawnPowerUp(1));  // still there: the cell is taken
  map->FloodClearAt(2, 3);               // taken by a player
  map->ClearDirty();
  EXPECT_TRUE(map->RespawnPowerUp(1));
  EXPECT_EQ(map->GetBlock(2, 3), 138);
  EXPECT_TRUE(map->IsDirty());
  map->CollectPowerUps();
  EXPECT_EQ(map->GetPowerUp(1)->counter, 0u);  // cleared on a rebuild
  EXPECT_FALSE(map->RespawnPowerUp(7));
}

TEST_F(BlockStateTest, PowerUpsPastSixteenGetNoRecord) {
  Start(20, 4);
  for (i32 c = 1; c <= 18; ++c) Put(c, 1, 139);
  MapNode* map = Load();
  map->CollectPowerUps();
  EXPECT_EQ(map->GetPowerUpCount(), MapNode::kMaxPowerUps);
  EXPECT_EQ(map->GetPowerUp(15)->column, 16u);
}

TEST_F(BlockStateTest, ExitsAdvanceOneStepPerCall) {
  Start(8, 4);
  Put(1, 1, 3);
  Put(2, 1, 5);
  Put(3, 1, 6);
  MapNode* map = Load(true);
  map->AdvanceExitBlocks();
  EXPECT_EQ(map->GetBlock(1, 1), 4);
  EXPECT_EQ(map->GetBlock(2, 1), 6);
  EXPECT_EQ(map->GetBlock(3, 1), 6);
  EXPECT_TRUE(map->IsDirty());
}

TEST_F(BlockStateTest, FloodClearStopsAtTheBorderAndOtherBlocks) {
  Start(8, 6);
  // A group of 8s touching the border (which is 7) and an 8 cut off by a 9.
  for (i32 c = 1; c <= 4; ++c) Put(c, 2, 8);
  Put(4, 1, 8);
  Put(5, 2, 9);
  Put(6, 2, 8);
  MapNode* map = Load();
  map->FloodClearAt(2, 2);
  for (i32 c = 1; c <= 4; ++c) EXPECT_EQ(map->GetBlock(c, 2), 0) << c;
  EXPECT_EQ(map->GetBlock(4, 1), 0);
  EXPECT_EQ(map->GetBlock(5, 2), 9);
  EXPECT_EQ(map->GetBlock(6, 2), 8);
  EXPECT_EQ(map->GetBlock(0, 2), 7);
  EXPECT_TRUE(map->IsDirty());
  // The border itself is never cleared, nor anything outside.
  map->ClearDirty();
  map->FloodClear(7, 0, 0);
  map->FloodClearAt(-1, 3);
  map->FloodClear(8, 6, 40);
  EXPECT_EQ(map->GetBlock(0, 0), 7);
  EXPECT_FALSE(map->IsDirty());
}

TEST_F(BlockStateTest, ShuffleBlocksRestAfterTwoSteps) {
  Start(8, 4);
  Put(1, 1, 94);
  Put(2, 1, 97);
  Put(3, 1, 88);
  MapNode* map = Load(true);
  EXPECT_TRUE(map->SettleShuffleBlocks());
  EXPECT_EQ(map->GetBlock(1, 1), 90);
  EXPECT_EQ(map->GetBlock(2, 1), 91);
  EXPECT_TRUE(map->SettleShuffleBlocks());
  EXPECT_EQ(map->GetBlock(1, 1), 88);
  EXPECT_EQ(map->GetBlock(2, 1), 89);
  EXPECT_FALSE(map->SettleShuffleBlocks());
  EXPECT_EQ(map->GetBlock(3, 1), 88);
}

}  // namespace
