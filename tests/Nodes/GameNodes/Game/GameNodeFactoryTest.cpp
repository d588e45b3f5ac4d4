// The level-object factory: which types it makes, with which arguments, and what it refuses.
#include <gtest/gtest.h>

#include "Nodes/GameNodes/AI/AIDucklingNode.h"
#include "Nodes/GameNodes/AI/AIMonsterNode.h"
#include "Nodes/GameNodes/AI/AISawbladeNode.h"
#include "Nodes/GameNodes/AI/CatBomberNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/Gold/GoldFloaterNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/JetLaunchNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/RollingRockNode.h"
#include "StandInObjNode.h"
#include "TestEnv.h"
#include "Nodes/GameNodes/WorldTestUtil.h"

namespace {
using Factory = WorldTest;
}

TEST_F(Factory, MakesEveryLevelTypeAndNothingElse) {
  const u32 levelTypes[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 25, 26, 27, 28, 29, 30, 35, 36, 37, 38, 40, 41, 42};
  for (u32 type = 0; type < 50; ++type) {
    bool level = std::find(std::begin(levelTypes), std::end(levelTypes), type) != std::end(levelTypes);
    u32 before = m_Game->RegisteredCount();
    GameObjNode* obj = m_Game->SpawnLevelObject(type, 4, 7, 0);
    EXPECT_EQ(obj != nullptr, level) << "type " << type;
    if (!obj) {
      EXPECT_EQ(m_Game->RegisteredCount(), before) << "type " << type;
      continue;
    }
    EXPECT_EQ(obj->GetType(), type);
    // Every kind is made as its own class, never as a plain object of its type.
    EXPECT_EQ(dynamic_cast<StandInObjNode*>(obj), nullptr) << "type " << type;
    EXPECT_EQ(m_Game->FindObjectById(obj->NetId()), obj);
  }
  EXPECT_EQ(m_Game->RegisteredCount(), std::size(levelTypes));
}

TEST_F(Factory, ArgumentsFollowTheType) {
  // The gold floater places itself: the spawner's position and variant are not used.
  auto* floater = dynamic_cast<GoldFloaterNode*>(m_Game->SpawnLevelObject(kGoldFloaterNodeType, 4, 7, 9));
  ASSERT_NE(floater, nullptr);
  f32 x, y;
  floater->GetPosition(&x, &y);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
  EXPECT_EQ(floater->GetState(), GoldFloaterNode::kPlacing);  // no map to place it in
  // The creatures: the bomber one cell to the right of its spawner, the saw blade standing on a
  // floor track for variant 149 only, the duckling facing by its variant.
  auto* bomber = dynamic_cast<CatBomberNode*>(m_Game->SpawnLevelObject(kCatBomberNodeType, 4, 7, 5));
  ASSERT_NE(bomber, nullptr);
  bomber->GetPosition(&x, &y);
  EXPECT_EQ(x, 5.0f);
  EXPECT_EQ(y, 7.0f);
  for (i32 variant : {149, 150}) {
    auto* saw = dynamic_cast<AISawbladeNode*>(m_Game->SpawnLevelObject(kAISawbladeNodeType, 4, 7, variant));
    ASSERT_NE(saw, nullptr);
    EXPECT_EQ(saw->Has(AISawbladeNode::kFloorMounted), variant == 149);
    saw->GetPosition(&x, &y);
    EXPECT_FLOAT_EQ(x, 4.5f);
    EXPECT_FLOAT_EQ(y, 7.98f);
  }
  for (i32 variant : {0, 1}) {
    auto* duck = dynamic_cast<AIDucklingNode*>(m_Game->SpawnLevelObject(kAIDucklingNodeType, 4, 7, variant));
    ASSERT_NE(duck, nullptr);
    EXPECT_EQ(duck->IsFacingRight(), variant == 1);
    EXPECT_EQ(duck->GetState(), AIDucklingNode::kEgg);
  }
  EXPECT_NE(dynamic_cast<AIMonsterNode*>(m_Game->SpawnLevelObject(kAIMonsterNodeType, 4, 7, 0)), nullptr);
  // A jet launcher takes its spawner's variant as its switch number.
  auto* jet = dynamic_cast<JetLaunchNode*>(m_Game->SpawnLevelObject(kJetLaunchNodeType, 4, 7, 1));
  ASSERT_NE(jet, nullptr);
  EXPECT_EQ(jet->SwitchNumber(), 1);
  // The rock stands at the bottom centre of its cell; the variant is not passed.
  auto* rock = dynamic_cast<RollingRockNode*>(m_Game->SpawnLevelObject(kRollingRockNodeType, 4, 7, 8));
  ASSERT_NE(rock, nullptr);
  rock->GetPosition(&x, &y);
  EXPECT_EQ(x, 4.5f);
  EXPECT_EQ(y, 8.0f);
}

TEST_F(Factory, NoObjectWithoutASerial) {
  for (u32 s = 0; s < kNetSerialCount; ++s) m_Game->AllocNetSerial();
  LogCapture log;
  EXPECT_EQ(m_Game->SpawnLevelObject(kSpikeNodeType, 1, 1, 0), nullptr);
  EXPECT_EQ(m_Game->RegisteredCount(), 0u);
  EXPECT_EQ(m_Game->ObjectUpdateList().Count(), 0u);
  EXPECT_TRUE(log.Contains("could not register"));
}

TEST_F(Factory, SpawnedObjectsLeaveWithTheLevel) {
  for (u32 type : {3u, 25u, 29u, 36u}) m_Game->SpawnLevelObject(type, 2, 2, 0);
  m_Game->DeleteLevelObjects();  // each deletes itself when asked
  EXPECT_EQ(m_Game->RegisteredCount(), 0u);
  // Their serials are free again.
  for (u32 s = 4; s < kNetSerialCount; ++s) ASSERT_NE(m_Game->AllocNetSerial(), kNoNetSerial);
  for (u32 s = 0; s < 4; ++s) EXPECT_EQ(m_Game->AllocNetSerial(), s);
}

TEST_F(Factory, BoundsInWorldUnitsGoThroughTheMap) {
  MapNode* map = new MapNode(m_Game->Context());  // the placeholder grid is 48 x 24 before a level
  m_Game->SetMap(map);
  GameObjNode* obj = m_Game->SpawnLevelObject(kSpikeNodeType, 30, 5, 0);
  ASSERT_NE(obj, nullptr);
  f32 x0, x1, y0, y1;
  EXPECT_EQ(obj->GetBounds(&x0, &x1, &y0, &y1, true), 0u);  // a stand-in takes part in no sweep
  EXPECT_EQ(x0, 30);
  EXPECT_EQ(y1, 6);
  obj->GetBounds(&x0, &x1, &y0, &y1, false);
  EXPECT_FLOAT_EQ(x0, (30 - 24) * 0.12f);
  EXPECT_FLOAT_EQ(x1, (31 - 24) * 0.12f);
  EXPECT_FLOAT_EQ(y0, (12 - 6) * 0.10f);  // the lower edge in the world is the lower row's
  EXPECT_FLOAT_EQ(y1, (12 - 5) * 0.10f);
}
