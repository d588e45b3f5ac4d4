// A built level's objects and the grid's answers while it runs: every spawner kind makes its object
// at its cell with its settings, decorations are listed on every machine, starts and exits are
// picked in order, pickups, footprints, catapults and contact blocks act on the cells they name and
// on nothing off the grid.
#include <gtest/gtest.h>

#include <set>

#include "Nodes/GameNodes/LevelFixture.h"
#include "Nodes/GameNodes/AI/AIDucklingNode.h"
#include "Nodes/GameNodes/AI/AISandwichNode.h"
#include "Nodes/GameNodes/AI/AISawbladeNode.h"
#include "Nodes/GameNodes/AI/CatBomberNode.h"
#include "Nodes/GameNodes/AI/GemCatNode.h"
#include "Nodes/GameNodes/AI/PDAGuyNode.h"
#include "Nodes/GameNodes/Objects/Gold/GoldFloaterNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/JetLaunchNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/LaserNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/SideFloaterNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/StoreDoorGuardNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/TurretNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/BoatNode.h"
#include "Nodes/GameNodes/Objects/Modes/HorseNode.h"
#include "Nodes/GameNodes/Objects/Modes/SpikeNode.h"

using namespace leveltest;

namespace {

// A walled 5 x 5 room with one block in its middle, at column 2 and row 2.
std::vector<std::string> RoomWith(char c) { return {"#####", "#...#", std::string("#.") + c + ".#", "#...#", "#####"}; }

class LevelSetupTest : public LevelTest {};

TEST_F(LevelSetupTest, EverySpawnerMakesItsObjectAtItsCell) {
  // The creatures with classes of their own: the gem cats with their gem kinds, the monster and the
  // two saw blades, each from its block's cell, which empties.
  for (u8 block : {134, 135}) {
    MakeGame();
    ASSERT_EQ(Build("legend ? " + std::to_string(block), RoomWith('?')), 0u) << int(block);
    ASSERT_EQ(m_Map->SpawnObjects(), 0u);
    u32 cursor = 0;
    GameObjNode* cat = nullptr;
    ASSERT_EQ(m_Game->NextObject(&cursor, &cat, kGemCatNodeType), 0u);
    EXPECT_EQ(dynamic_cast<GemCatNode*>(cat)->GemKind(), block == 134 ? 0u : 2u);
    EXPECT_EQ(m_Map->GetBlock(2, 2), 0) << int(block);
  }
  // PDA guys with the item of their block (170: none).
  for (u8 block : {157, 163, 164, 165, 166, 167, 169, 170}) {
    MakeGame();
    ASSERT_EQ(Build("legend ? " + std::to_string(block), RoomWith('?')), 0u) << int(block);
    ASSERT_EQ(m_Map->SpawnObjects(), 0u);
    u32 cursor = 0;
    GameObjNode* guy = nullptr;
    ASSERT_EQ(m_Game->NextObject(&cursor, &guy, kPDAGuyNodeType), 0u);
    static constexpr u32 kItems[14] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 7, 10, 11, 12, 13};
    EXPECT_EQ(dynamic_cast<PDAGuyNode*>(guy)->Item(), kItems[block - 157]) << int(block);
    EXPECT_EQ(m_Map->GetBlock(2, 2), 0) << int(block);
  }
  // The toaster stays in its cell, its toast inside it.
  {
    MakeGame();
    ASSERT_EQ(Build("legend ? 148", RoomWith('?')), 0u);
    ASSERT_EQ(m_Map->SpawnObjects(), 0u);
    u32 cursor = 0;
    GameObjNode* toast = nullptr;
    ASSERT_EQ(m_Game->NextObject(&cursor, &toast, kAISandwichNodeType), 0u);
    EXPECT_EQ(dynamic_cast<AISandwichNode*>(toast)->GetState(), AISandwichNode::kInToaster);
    EXPECT_EQ(m_Map->GetBlock(2, 2), 148);
  }
  for (u8 block : {145, 146, 149, 150, 204}) {
    MakeGame();
    ASSERT_EQ(Build("legend ? " + std::to_string(block), RoomWith('?')), 0u) << int(block);
    ASSERT_EQ(m_Map->SpawnObjects(), 0u);
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    const u8 type = block == 145   ? kAIFighterNodeType
                    : block == 146 ? kAIMonsterNodeType
                    : block == 204 ? kBlobBossNodeType
                                   : kAISawbladeNodeType;
    ASSERT_EQ(m_Game->NextObject(&cursor, &object, type), 0u);
    f32 x0, x1, y0, y1;
    object->GetBounds(&x0, &x1, &y0, &y1, true);
    EXPECT_FLOAT_EQ((x0 + x1) / 2, 2.5f) << int(block);
    if (block == 149 || block == 150) {
      EXPECT_EQ(dynamic_cast<AISawbladeNode*>(object)->Has(AISawbladeNode::kFloorMounted), block == 149);
    }
    EXPECT_EQ(m_Map->GetBlock(2, 2), 0) << int(block);
  }
}

TEST_F(LevelSetupTest, MechanismSpawnersMakeTheirOwnClasses) {
  struct Case {
    u8 block;
    u8 type;
    u8 cellAfter;
    i32 setting;  // the launcher's switch, the floater's colour bit, the laser's direction
    bool colourVariant = false;
  };
  const Case cases[] = {
      {14, kJetLaunchNodeType, 14, -1, false},  {15, kJetLaunchNodeType, 15, -1, true},
      {200, kJetLaunchNodeType, 200, 0, true},  {201, kJetLaunchNodeType, 201, 1, true},
      {18, kSideFloaterNodeType, 0, 0},         {19, kSideFloaterNodeType, 0, 1},
      {35, kLaserNodeType, 35, 8},              {36, kLaserNodeType, 36, 2},
      {37, kLaserNodeType, 37, 4},              {38, kLaserNodeType, 38, 1},
      {143, kTurretNodeType, 143, 0},           {151, kMissileRobotNodeType, 0, 0},
      {152, kWonderWozzleNodeType, 0, 0},
  };
  for (const Case& c : cases) {
    MakeGame();
    ASSERT_EQ(Build("legend ? " + std::to_string(c.block), RoomWith('?')), 0u) << int(c.block);
    ASSERT_EQ(m_Map->SpawnObjects(), 0u);
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    ASSERT_EQ(m_Game->NextObject(&cursor, &object, c.type), 0u) << int(c.block);
    EXPECT_NE(m_Game->NextObject(&cursor, &object, c.type), 0u) << "one only";
    EXPECT_EQ(m_Map->GetBlock(2, 2), c.cellAfter) << int(c.block);
    cursor = 0;
    m_Game->NextObject(&cursor, &object, c.type);
    EXPECT_EQ(dynamic_cast<StandInObjNode*>(object), nullptr) << int(c.block);
    if (auto* jet = dynamic_cast<JetLaunchNode*>(object)) {
      EXPECT_EQ(jet->Record().m_Column, 2);
      EXPECT_FLOAT_EQ(jet->RestHeight(), 2.25f);
      EXPECT_EQ(jet->SwitchNumber(), c.setting) << int(c.block);
      EXPECT_EQ((jet->Record().m_Flags & JetLaunchNode::kColourVariant) != 0, c.colourVariant) << int(c.block);
    } else if (auto* floater = dynamic_cast<SideFloaterNode*>(object)) {
      EXPECT_EQ((floater->Record().m_State & SideFloaterNode::kColourVariant) != 0, c.setting == 1);
    } else if (auto* laser = dynamic_cast<LaserNode*>(object)) {
      EXPECT_EQ(laser->Direction(), u32(c.setting)) << int(c.block);
    } else if (auto* turret = dynamic_cast<TurretNode*>(object)) {
      EXPECT_EQ(turret->Record().m_Column, 2);
      EXPECT_EQ(turret->Record().m_Row, 2);
    } else {
      // The robot and the bird stand in the middle of their cell, on its floor.
      f32 x0, x1, y0, y1;
      object->GetBounds(&x0, &x1, &y0, &y1, true);
      EXPECT_FLOAT_EQ((x0 + x1) / 2, 2.5f) << int(c.block);
      EXPECT_NEAR(y1, 3.0f, 0.05f) << int(c.block);
    }
  }
}

TEST_F(LevelSetupTest, SpikeTrapsTakeTheirBladeAndNeutralColourFromTheirBlock) {
  struct Case {
    u8 block;
    u32 direction, state;
  };
  for (const Case c : {Case{47, 1, 0}, {48, 1, 1}, {49, 8, 0}, {50, 8, 1}, {51, 4, 0}, {52, 4, 1}, {53, 2, 0},
                       {54, 2, 1}}) {
    MakeGame();
    ASSERT_EQ(Build("legend ? " + std::to_string(c.block), RoomWith('?')), 0u);
    ASSERT_EQ(m_Map->SpawnObjects(), 0u);
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    ASSERT_EQ(m_Game->NextObject(&cursor, &object, kSpikeNodeType), 0u) << int(c.block);
    auto* spike = dynamic_cast<SpikeNode*>(object);
    ASSERT_NE(spike, nullptr);
    EXPECT_EQ(spike->Record().m_Column, 2);
    EXPECT_EQ(spike->Record().m_Row, 2);
    EXPECT_EQ(spike->Direction(), c.direction) << int(c.block);
    EXPECT_EQ(spike->State(), c.state) << int(c.block);
    EXPECT_EQ(m_Map->GetBlock(2, 2), c.block);  // the block stays in the grid
  }
}

TEST_F(LevelSetupTest, TheBoatStandsAtTheBottomCentreOfItsCell) {
  MakeGame();
  ASSERT_EQ(Build("legend ? 144", RoomWith('?')), 0u);
  ASSERT_EQ(m_Map->SpawnObjects(), 0u);
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  ASSERT_EQ(m_Game->NextObject(&cursor, &object, kBoatNodeType), 0u);
  auto* boat = dynamic_cast<BoatNode*>(object);
  ASSERT_NE(boat, nullptr);
  f32 x = 0, y = 0;
  boat->GetPosition(&x, &y);
  EXPECT_FLOAT_EQ(x, 2.5f);
  EXPECT_FLOAT_EQ(y, 3.0f);
}

TEST_F(LevelSetupTest, TheBallSpawnerStandsAtTheBottomCentreOfItsCellAndStaysInTheGrid) {
  MakeGame();
  ASSERT_EQ(Build("legend ? 187", RoomWith('?')), 0u);
  ASSERT_EQ(m_Map->SpawnObjects(), 0u);
  u32 cursor = 0;
  GameObjNode* spawner = nullptr;
  ASSERT_EQ(m_Game->NextObject(&cursor, &spawner, kBallSpawnerNodeType), 0u);
  f32 x0, x1, y0, y1;
  EXPECT_EQ(spawner->GetBounds(&x0, &x1, &y0, &y1, true), 0u);
  EXPECT_FLOAT_EQ((x0 + x1) / 2, 2.5f);
  EXPECT_FLOAT_EQ(y1, 3.0f);
  EXPECT_EQ(m_Map->GetBlock(2, 2), 187);
}

TEST_F(LevelSetupTest, PairedAndPlacedSpawners) {
  // The store door's two guards stand beside it; stables give their horse its team; the cat bomber
  // sits one cell right of its spawner; ducklings face by their variant and stay listed as
  // decorations.
  ASSERT_EQ(Build("legend q 113\nlegend h 194\nlegend H 195\nlegend z 147\nlegend d 153\nlegend D 154",
                  {"##########", "#........#", "#..q...z.#", "#.h...H..#", "#.d..D...#", "##########"}),
            0u);
  m_Map->SpawnObjects();
  std::set<u32> guardColumns;
  u32 guardCursor = 0;
  GameObjNode* guard = nullptr;
  while (m_Game->NextObject(&guardCursor, &guard, kStoreDoorGuardNodeType) == 0)
    if (auto* g = dynamic_cast<StoreDoorGuardNode*>(guard)) guardColumns.insert(g->Record().m_Column);
  EXPECT_EQ(guardColumns, (std::set<u32>{2, 5}));
  // A horse stands at the bottom centre of the cell above its stable and is of the stable's team.
  u32 horseCursor = 0, horses = 0;
  GameObjNode* object = nullptr;
  while (m_Game->NextObject(&horseCursor, &object, kHorseNodeType) == 0) {
    auto* horse = dynamic_cast<HorseNode*>(object);
    ASSERT_NE(horse, nullptr);
    ++horses;
    f32 x = 0, y = 0;
    horse->GetPosition(&x, &y);
    EXPECT_FLOAT_EQ(y + 0.375f, 3.0f);
    EXPECT_EQ(horse->HomeTeam(), x == 2.5f ? 0u : 1u);
  }
  EXPECT_EQ(horses, 2u);
  u32 cursor = 0;
  GameObjNode* bomber = nullptr;
  ASSERT_EQ(m_Game->NextObject(&cursor, &bomber, kCatBomberNodeType), 0u);
  f32 x0, x1, y0, y1;
  bomber->GetBounds(&x0, &x1, &y0, &y1, true);
  EXPECT_GT((x0 + x1) / 2, 7.5f);
  EXPECT_EQ(m_Map->GetBlock(7, 2), 0);
  std::vector<AIDucklingNode*> ducks;
  cursor = 0;
  GameObjNode* duck = nullptr;
  while (m_Game->NextObject(&cursor, &duck, kAIDucklingNodeType) == 0) ducks.push_back(dynamic_cast<AIDucklingNode*>(duck));
  ASSERT_EQ(ducks.size(), 2u);
  EXPECT_EQ(ducks[0]->IsFacingRight() + ducks[1]->IsFacingRight(), 1);
  // Ducklings are decorations too: listed and taken out of the grid.
  EXPECT_EQ(m_Map->GetDecorationCount(), 2u);
  EXPECT_EQ(m_Map->GetBlock(2, 4), 0);
  EXPECT_EQ(m_Map->GetBlock(3, 2), 113);
}

TEST_F(LevelSetupTest, FeaturedStoryGemCatAndGoldModeFloater) {
  m_Setup.m_IsStory = 1;
  m_Setup.m_GameType = kGameTypeFeatured;
  MakeGame();
  ASSERT_EQ(Build("legend ? 135", RoomWith('?')), 0u);
  m_Map->SpawnObjects();
  u32 cursor = 0;
  GameObjNode* cat = nullptr;
  ASSERT_EQ(m_Game->NextObject(&cursor, &cat, kGemCatNodeType), 0u);
  EXPECT_EQ(dynamic_cast<GemCatNode*>(cat)->GemKind(), 0u);

  MakeGame();
  ASSERT_EQ(Build("mode gold", RoomWith('.')), 0u);
  m_Map->SpawnObjects();
  cursor = 0;
  GameObjNode* floater = nullptr;
  ASSERT_EQ(m_Game->NextObject(&cursor, &floater, kGoldFloaterNodeType), 0u);
  EXPECT_NE(dynamic_cast<GoldFloaterNode*>(floater), nullptr);
  EXPECT_NE(m_Game->NextObject(&cursor, &floater, kGoldFloaterNodeType), 0u);  // only one
}

TEST_F(LevelSetupTest, AJoinedMachineSpawnsNothingButListsTheDecorations) {
  m_Session.m_Online = true;
  m_Session.m_Host = false;
  MakeGame();
  ASSERT_EQ(Build("legend ? 141\nlegend g 121\nlegend k 136", {"#######", "#-g.k.#", "#..?..#", "#######"}), 0u);
  ASSERT_EQ(m_Map->SpawnObjects(), 0u);
  EXPECT_EQ(Spawned(kHorseNodeType).size(), 0u);
  EXPECT_EQ(m_Map->GetBlock(3, 2), 141);  // the host's horse arrives by record; its spawner stays
  ASSERT_EQ(m_Map->GetDecorationCount(), 3u);
  const MapDecoration* entries = m_Map->GetDecorations().m_Entries;
  EXPECT_EQ(entries[0].column, 1);
  EXPECT_EQ(entries[0].block, 20);
  EXPECT_EQ(entries[1].block, 121);
  EXPECT_EQ(entries[2].block, 136);
  // Clouds and pickups stay in the grid; grass moves to the list.
  EXPECT_EQ(m_Map->GetBlock(1, 1), 20);
  EXPECT_EQ(m_Map->GetBlock(2, 1), 0);
  EXPECT_EQ(m_Map->GetBlock(4, 1), 136);
}

TEST_F(LevelSetupTest, NothingIsSpawnedBeforeALevelIsBuilt) { EXPECT_EQ(m_Map->SpawnObjects(), 1u); }

// ---- starts and exits ----

TEST_F(LevelSetupTest, PlainStartsByPlayerIndexAndTeamStartsFirst) {
  ASSERT_EQ(Build("", {"##########", "#S..s..S.#", "#.s....E.#", "##########"}), 0u);
  // Four players each ask for their own start index: the plain starts in grid order.
  const f32 expected[4][2] = {{1.5f, 1}, {4.5f, 1}, {7.5f, 1}, {2.5f, 2}};
  for (i32 player = 0; player < 4; ++player) {
    f32 x = 0, y = 0;
    EXPECT_TRUE(m_Map->PickStarts(&x, &y, -1, player));
    EXPECT_EQ(x, expected[player][0]) << player;
    EXPECT_EQ(y, expected[player][1]) << player;
  }
  // An index past the starts gives one of them.
  std::set<std::pair<f32, f32>> seen;
  for (i32 i = 0; i < 60; ++i) {
    f32 x = 0, y = 0;
    EXPECT_TRUE(m_Map->PickStarts(&x, &y, -1, 5));
    seen.insert({x, y});
  }
  EXPECT_EQ(seen.size(), 4u);
  f32 x = 0, y = 0;
  EXPECT_TRUE(m_Map->GetExitPosition(&x, &y));
  EXPECT_EQ(x, 7.5f);
  EXPECT_EQ(y, 2.0f);

  ASSERT_EQ(Build("", {"##########", "#S.1..2..#", "#..1....X#", "##########"}), 0u);
  for (i32 i = 0; i < 20; ++i) {
    m_Map->PickStarts(&x, &y, -1, 0);
    EXPECT_EQ(m_Map->GetBlock(i32(x), i32(y)) == 192 || m_Map->GetBlock(i32(x), i32(y)) == 193, true);
    m_Map->PickStarts(&x, &y, 1, 0);
    EXPECT_EQ(m_Map->GetBlock(i32(x), i32(y)), 193);
    m_Map->PickStarts(&x, &y, 0, 0);
    EXPECT_EQ(m_Map->GetBlock(i32(x), i32(y)), 192);
  }
  // A team with no start of its own falls to the plain starts.
  EXPECT_TRUE(m_Map->PickStarts(&x, &y, 2, 0));
  EXPECT_EQ(x, 1.5f);
  EXPECT_TRUE(m_Map->GetExitPosition(&x, &y));
  EXPECT_EQ(x, 8.5f);
}

TEST_F(LevelSetupTest, FallbackStartsAndTheMapCentre) {
  // No start: a passable cell on ground found outward from the centre.
  ASSERT_EQ(Build("", {"#########", "#.......#", "#.......#", "#.......#", "#########"}), 0u);
  f32 x = 0, y = 0;
  EXPECT_FALSE(m_Map->PickStarts(&x, &y, -1, 0));
  EXPECT_EQ(y, 3.0f);  // only the bottom row stands on ground
  EXPECT_GE(x, 1.5f);
  EXPECT_LE(x, 7.5f);
  m_Map->GetStartPosition(&x, &y);
  EXPECT_EQ(x, 4.5f);
  EXPECT_EQ(y, 4.0f);
  EXPECT_FALSE(m_Map->GetExitPosition(&x, &y));
  EXPECT_EQ(x, 4.5f);
  EXPECT_EQ(y, 2.5f);

  // Nowhere to stand: the centre, with a message.
  LogCapture log;
  ASSERT_EQ(Build("", {"#########", "#########", "#########"}), 0u);
  EXPECT_FALSE(m_Map->PickStarts(&x, &y, -1, 0));
  EXPECT_EQ(x, 4.5f);
  EXPECT_EQ(y, 1.5f);
  EXPECT_TRUE(log.Contains("No valid starts, setting to map center\n"));

  MakeGame();
  m_Map->GetStartPosition(&x, &y);
  EXPECT_EQ(x, 2.0f);
  EXPECT_FALSE(m_Map->PickStarts(&x, &y, -1, 0));
  EXPECT_EQ(y, 2.0f);
}

// ---- touches ----

TEST_F(LevelSetupTest, PickupsByBlock) {
  struct Case {
    u8 block;
    int event;
    u64 param;
    u8 after;
    bool advancesExits;
  };
  const Case cases[] = {
      {29, EV_PICKUP_GEM, 0, 27, true}, {30, EV_PICKUP_GEM, 0, 28, true},  {129, EV_PICKUP_GEM, 0, 0, false},
      {31, EV_PICKUP_GEM, 2, 27, true}, {32, EV_PICKUP_GEM, 2, 28, true},  {131, EV_PICKUP_GEM, 2, 0, true},
      {130, EV_PICKUP_5, 1, 0, false},  {132, EV_PICKUP_GEM, 3, 0, false}, {133, EV_PICKUP_6, 4, 0, false},
  };
  for (const Case& c : cases) {
    MakeGame();
    // Built for the editor, so that the exits keep their stage and the yellow gem its cell.
    ASSERT_EQ(Build("legend ? " + std::to_string(c.block), {"#######", "#S.?.E#", "#######"}, 1, true), 0u);
    auto* body = new Body(m_Game, kLivePlayerNodeType, 3, 4, 1, 2);
    // A refusal leaves the cell.
    body->m_Answer = 1;
    m_Map->CollectPickup(3.5f, 1.5f, body, Cell(3, 1), c.block);
    EXPECT_EQ(m_Map->GetBlock(3, 1), c.block);
    body->m_Events.clear();
    body->m_Answer = 0;
    m_Map->ClearDirty();
    m_Map->CollectPickup(3.5f, 1.5f, body, Cell(3, 1), c.block);
    ASSERT_EQ(body->Got(c.event).size(), 1u) << int(c.block);
    EXPECT_EQ(body->Got(c.event)[0], c.param);
    EXPECT_EQ(m_Map->GetBlock(3, 1), c.after) << int(c.block);
    EXPECT_EQ(m_Map->GetBlock(5, 1), c.advancesExits ? 4 : 3) << int(c.block);
    EXPECT_TRUE(m_Map->IsDirty());
  }
  // A machine that does not own the map never takes a pickup from the grid, and is not even
  // offered the yellow gem.
  m_Session.m_Host = false;
  MakeGame();
  ASSERT_EQ(Build("legend ? 129\nlegend y 132", {"#######", "#S?.yE#", "#######"}, 1, true), 0u);
  auto* body = new Body(m_Game, kLivePlayerNodeType, 2, 3, 1, 2);
  m_Map->CollectPickup(2.5f, 1.5f, body, Cell(2, 1), 129);
  m_Map->CollectPickup(4.5f, 1.5f, body, Cell(4, 1), 132);
  EXPECT_EQ(body->Got(EV_PICKUP_GEM).size(), 1u);
  EXPECT_EQ(m_Map->GetBlock(2, 1), 129);
}

TEST_F(LevelSetupTest, ContactBlocksUnderAPointAndBesideIt) {
  ASSERT_EQ(Build("legend a 209\nlegend b 217\nlegend c 176\nlegend k 136",
                  {"##########", "#.a-a.b.c#", "#k..*....#", "##########"}),
            0u);
  auto* player = new Body(m_Game, kLivePlayerNodeType, 0, 1, 0, 1);
  auto* rock = new Body(m_Game, kRollingRockNodeType, 0, 1, 0, 1);
  struct Case {
    f32 x, y;
    Body* who;
    int event;
    size_t count;
  };
  const Case cases[] = {
      {2.5f, 1.5f, player, EV_TILE_50, 1},  // on the beam block itself; exactly mid-cell, no neighbour
      {1.6f, 1.5f, player, EV_TILE_50, 1},  // empty cell, leaning right towards 209
      {1.4f, 1.5f, player, EV_TILE_50, 0},  // leaning left, towards the wall
      {3.95f, 1.5f, player, EV_TILE_50, 1}, // over a cloud, far enough right
      {3.8f, 1.5f, player, EV_TILE_50, 0},  // over a cloud, not close enough
      {3.05f, 1.5f, player, EV_TILE_50, 1}, // over a cloud, close to the left one
      {5.9f, 1.5f, player, EV_TILE_50, 0},  // 217 beside a point gives nothing
      {6.5f, 1.5f, player, EV_TILE_50, 1},  // 217 under a point does
      {7.7f, 1.5f, player, EV_TILE_176, 1}, // beside 176
      {1.5f, 2.5f, player, EV_EXIT_TILE, 1},
      {1.5f, 2.5f, rock, EV_EXIT_TILE, 0},  // only players get the hat
      {-3.0f, 1.5f, player, EV_TILE_50, 0}, // off the grid: nothing
      {0.5f, 40.0f, player, EV_TILE_50, 0},
  };
  for (const Case& c : cases) {
    c.who->m_Events.clear();
    m_Map->ApplyBlockContact(c.x, c.y, c.who);
    EXPECT_EQ(c.who->Got(c.event).size(), c.count) << c.x << " " << c.y;
  }
  player->m_Events.clear();
  m_Map->ApplyBlockContact(3.6f, 2.5f, player);  // leaning right onto the gem beside
  EXPECT_EQ(player->Got(EV_PICKUP_GEM).size(), 1u);
  EXPECT_EQ(m_Map->GetBlock(4, 2), 0);
}

TEST_F(LevelSetupTest, FootprintsArmCrumblesAndPaintButNeverLeaveTheGrid) {
  ASSERT_EQ(Build("mode colour", {"########", "#MM..11#", "#......#", "##%#####"}), 0u);
  LivePlayerNode* painter = AddPlayer(0, 3, 3);
  // Crumbling blocks start only with the crumble bit.
  m_Map->ApplyFootprint(painter, 1.0f, 2.9f, 1, 0, -1);
  EXPECT_EQ(m_Map->GetCrumbleTimer(Cell(1, 1)), 1u);
  m_Map->ApplyFootprint(painter, 1.0f, 1.9f, 1, 4, -1);
  EXPECT_EQ(m_Map->GetCrumbleTimer(Cell(1, 1)), 2u);
  EXPECT_EQ(m_Map->GetCrumbleTimer(Cell(2, 1)), 1u);
  // Paint: the bottom row's plain blocks take team 1's colour and the painter.
  m_Map->ApplyFootprint(painter, -5.0f, 40.0f, 3, 0, 1);
  for (i32 c = 0; c < 8; ++c) EXPECT_EQ(m_Map->GetBlock(c, 3), 224) << c;
  EXPECT_EQ(m_Map->GetColourOwner(Cell(2, 3)), painter->NetId());
  const MapNode::ColourCell* cell = m_Map->GetColourCell(Cell(2, 3));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->timer, 1);
  EXPECT_EQ(cell->show, 1);
  EXPECT_EQ(cell->teamAndPrevious, 0x11);  // team 1 over an 8
  // A second painter in the same frame: the cell shows its plain block again.
  LivePlayerNode* other = AddPlayer(1, 3, 3);
  m_Map->ApplyFootprint(other, 2.0f, 2.0f, 3, 0, 0);
  EXPECT_EQ(m_Map->GetBlock(2, 3), 8);
  EXPECT_EQ(m_Map->GetColourCell(Cell(2, 3))->teamAndPrevious & 0x0F, 0);
  // A row off the grid, a span the wrong way round, a team without paint: nothing.
  m_Map->ClearDirty();
  m_Map->ApplyFootprint(painter, 1.0f, 6.0f, 200, 4, 0);
  m_Map->ApplyFootprint(painter, 6.0f, 1.0f, 3, 4, 0);
  m_Map->ApplyFootprint(painter, 1.0f, 6.0f, 2, 4, 5);
  EXPECT_FALSE(m_Map->IsDirty());
  // Only the map's owner applies footprints.
  m_Session.m_Host = false;
  MakeGame();
  ASSERT_EQ(Build("mode colour", {"########", "#MM..11#", "#......#", "########"}), 0u);
  painter = AddPlayer(0, 3, 3);
  m_Map->ApplyFootprint(painter, 1.0f, 2.0f, 1, 4, -1);
  EXPECT_EQ(m_Map->GetCrumbleTimer(Cell(1, 1)), 1u);
}

TEST_F(LevelSetupTest, CatapultContactMarksAndLaunches) {
  ASSERT_EQ(Build("legend a 102\nlegend b 101\nlegend c 105", {"########", "#.a.b.c#", "#......#", "########"}), 0u);
  ASSERT_EQ(m_Map->GetCatapultCount(), 3u);
  auto* player = new Body(m_Game, kLivePlayerNodeType, 0, 1, 0, 1);
  auto* other = new Body(m_Game, kBoatNodeType, 0, 1, 0, 1);
  m_Map->CatapultContact(2.5f, 1.97f, player);
  EXPECT_EQ(player->Got(EV_CATAPULT), (std::vector<u64>{0}));
  EXPECT_EQ(m_Map->GetCatapult(0)->mark, 1);
  m_Map->CatapultContact(2.1f, 1.97f, player);  // outside the catapult's width
  m_Map->CatapultContact(2.5f, 1.5f, player);   // not on its floor
  m_Map->CatapultContact(2.5f, 1.97f, other);   // not a body that rides catapults
  EXPECT_EQ(player->Got(EV_CATAPULT).size(), 1u);
  EXPECT_TRUE(other->Got(EV_CATAPULT).empty());
  m_Map->CatapultContact(4.5f, 1.97f, player);  // winding up: only marked
  EXPECT_EQ(player->Got(EV_CATAPULT).size(), 1u);
  EXPECT_EQ(m_Map->GetCatapult(1)->mark, 1);
  m_Map->CatapultContact(6.5f, 1.97f, player);
  EXPECT_EQ(player->Got(EV_CATAPULT), (std::vector<u64>{0, 1}));
  m_Map->CatapultContact(-1.5f, 1.97f, player);
  m_Map->CatapultContact(100.5f, 1.97f, player);
  EXPECT_EQ(player->Got(EV_CATAPULT).size(), 2u);
}

}  // namespace
