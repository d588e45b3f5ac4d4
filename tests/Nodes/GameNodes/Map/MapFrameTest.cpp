// The map's block machines stepped frame by frame against hand-worked tables: crumbling blocks and
// their chains, pressure-plate bridges, shuffle blocks, riddle groups, trigger buttons, catapults,
// fans, crown blocks and paint, and what the owner sends: changed cells or the whole map.
#include <gtest/gtest.h>

#include "Core/Random.h"
#include "Nodes/GameNodes/LevelFixture.h"

using namespace leveltest;

namespace {

class MapFrameTest : public LevelTest {
 protected:
  void TearDown() override {
    g_NetSendFrame = 0;
    LevelTest::TearDown();
  }
  u32 CountBlocks(u8 id) const {
    u32 n = 0;
    for (u32 r = 0; r < m_Map->GetHeight(); ++r)
      for (u32 c = 0; c < m_Map->GetWidth(); ++c) n += m_Map->GetBlock(i32(c), i32(r)) == id;
    return n;
  }
};

TEST_F(MapFrameTest, ACrumblingBlockCrumblesAndRegrows) {
  ASSERT_EQ(Build("", {"#######", "#S....#", "#..M..#", "#######"}), 0u);
  // The player's footprint touches the block; the player itself stands out of the way.
  LivePlayerNode* player = AddPlayer(0, 1.5f, 1.0f);
  m_Map->ApplyFootprint(player, 3.0f, 3.0f, 2, 4, -1);  // touched at frame 0
  // Frame after which the cell first shows the block.
  const std::pair<u32, u8> table[] = {{13, 71}, {14, 72}, {32, 72}, {33, 73}, {90, 73},
                                      {91, 74}, {251, 74}, {252, 75}, {267, 75}, {268, 71}};
  u32 frame = 0;
  for (const auto& [at, block] : table) {
    Frames(at - frame);
    frame = at;
    EXPECT_EQ(m_Map->GetBlock(3, 2), block) << "frame " << frame;
  }
  EXPECT_EQ(m_Map->GetCrumbleTimer(Cell(3, 2)), 1u);  // armed again

  // A body in the open cell holds the regrowth back until it leaves.
  m_Map->ApplyFootprint(player, 3.0f, 3.0f, 2, 4, -1);
  Frames(200);
  EXPECT_EQ(m_Map->GetBlock(3, 2), 74);
  auto* body = new Body(m_Game, kLivePlayerNodeType, 3.2f, 3.8f, 1.5f, 2.5f);
  Frames(100);
  EXPECT_EQ(m_Map->GetBlock(3, 2), 74);
  EXPECT_EQ(m_Map->GetCrumbleTimer(Cell(3, 2)), 252u);
  delete body;
  Frames(2);
  EXPECT_EQ(m_Map->GetBlock(3, 2), 75);
}

TEST_F(MapFrameTest, CrumblingSpreadsAlongARow) {
  ASSERT_EQ(Build("", {"#########", "#S......#", "#..MMM..#", "#.......#", "#########"}), 0u);
  LivePlayerNode* player = AddPlayer(0, 1.5f, 1.0f);
  m_Map->ApplyFootprint(player, 3.0f, 3.0f, 2, 4, -1);
  Frames(37);
  EXPECT_EQ(m_Map->GetCrumbleTimer(Cell(4, 2)), 1u);
  Frames(1);
  EXPECT_EQ(m_Map->GetCrumbleTimer(Cell(4, 2)), 2u);
  Frames(37);
  EXPECT_EQ(m_Map->GetCrumbleTimer(Cell(5, 2)), 1u);
  Frames(1);
  EXPECT_EQ(m_Map->GetCrumbleTimer(Cell(5, 2)), 2u);
}

TEST_F(MapFrameTest, APlateGrowsItsBridgeAndEmptiesItWhenReleased) {
  ASSERT_EQ(Build("", {"############", "#S.........#", "#..........#", "#.=........#", "############"}), 0u);
  const u32 plate = Cell(2, 3);
  // Held down every frame: a step on every fourth frame (frame counter 4, 8, ...).
  const std::pair<u32, u32> growth[] = {{3, 0}, {4, 2}, {7, 2}, {8, 3}, {12, 4}, {16, 5}};
  u32 frame = 0;
  for (const auto& [at, cells] : growth) {
    for (; frame < at; ++frame) {
      m_Map->PressPlate(plate);
      Frames(1);
    }
    EXPECT_EQ(CountBlocks(225), cells) << "frame " << at;
  }
  EXPECT_EQ(m_Map->GetBlock(3, 3), 225);
  EXPECT_EQ(m_Map->GetBlock(7, 3), 225);
  EXPECT_EQ(m_Map->GetPlate(0)->state, 1u);
  // A body in the way halts it.
  auto* body = new Body(m_Game, kRollingRockNodeType, 8.1f, 8.9f, 3.1f, 3.9f);
  for (; frame < 24; ++frame) {
    m_Map->PressPlate(plate);
    Frames(1);
  }
  EXPECT_EQ(CountBlocks(225), 5u);
  delete body;
  // Released: emptied from the plate outward, three cells at the first step, then one more a step.
  const std::pair<u32, u32> retreat[] = {{27, 5}, {28, 2}, {32, 1}, {36, 0}};
  for (const auto& [at, cells] : retreat) {
    Frames(at - frame);
    frame = at;
    EXPECT_EQ(CountBlocks(225), cells) << "frame " << at;
  }
  Frames(4);
  EXPECT_EQ(m_Map->GetPlate(0)->state, 0u);
}

TEST_F(MapFrameTest, FacingBridgesThatMetStayWhenOneIsReleased) {
  ASSERT_EQ(Build("legend p 34", {"##########", "#S.......#", "#.=....p.#", "##########"}), 0u);
  for (u32 f = 0; f < 40; ++f) {
    m_Map->PressPlate(Cell(2, 2));
    m_Map->PressPlate(Cell(7, 2));
    Frames(1);
  }
  EXPECT_EQ(CountBlocks(225), 4u);
  for (u32 f = 0; f < 40; ++f) {
    m_Map->PressPlate(Cell(7, 2));  // the left plate is let go
    Frames(1);
  }
  EXPECT_EQ(CountBlocks(225), 4u);
  EXPECT_EQ(m_Map->GetPlate(0)->state, 0u);
}

TEST_F(MapFrameTest, AShuffleBlockWandersAndComesToRest) {
  // One free cell to the right of the block: every move has one way to go.
  ASSERT_EQ(Build("", {"#######", "#S.#..#", "###Z.##", "#######"}), 0u);
  ASSERT_NE(m_Map->GetShuffleClusters(), nullptr);
  EXPECT_EQ(m_Map->GetBlock(3, 2), 88);
  // The same draws as the map's: the first timer, then the direction (right is 1 of 0..3) and the
  // next timer.
  MersenneTwister random;
  random.Seed(12345);
  const u32 first = random.RandomInt(8, 50);
  Frames(first - 1);
  EXPECT_EQ(m_Map->GetBlock(3, 2), 88);
  Frames(1);
  EXPECT_EQ(m_Map->GetBlock(3, 2), 0);
  EXPECT_EQ(m_Map->GetBlock(4, 2), 92);  // moving right
  // It rests over two settling steps, on frames that are multiples of 12.
  const u32 next12 = (first / 12 + 1) * 12;
  Frames(next12 - first);
  EXPECT_EQ(m_Map->GetBlock(4, 2), 90);
  // The direction draws (only right, 1 of 0..3, is open) and the moved block's own timer: it rests
  // before it moves again.
  while ((random.NextU32() & 3u) != 1) {
  }
  const u32 second = random.RandomInt(8, 50);
  ASSERT_GT(first + second, next12 + 12) << "the block would move before it rests";
  Frames(12);
  EXPECT_EQ(m_Map->GetBlock(4, 2), 88);
}

TEST_F(MapFrameTest, AShuffleBlockWithNowhereToGoStopsForGood) {
  ASSERT_EQ(Build("", {"######", "#S#..#", "##Z###", "######"}), 0u);
  Frames(200);
  EXPECT_EQ(m_Map->GetBlock(2, 2), 88);
  const MapNode::ShuffleCluster* cluster = m_Map->GetShuffleClusters();
  ASSERT_NE(cluster, nullptr);
  const i32 width = cluster->column1 - cluster->column0 + 1;
  EXPECT_EQ(cluster->timers[(2 - cluster->row0) * width + (2 - cluster->column0)], 255u);
}

TEST_F(MapFrameTest, ARiddleGroupTurnsUntilItMatches) {
  // Faces 1, 3, 2 in a row: touching the left block three times and the right one twice solves the
  // group.
  ASSERT_EQ(Build("legend a 77\nlegend b 79\nlegend c 78", {"#######", "#S....#", "#.abc.#", "#######"}), 0u);
  auto faces = [this]() {
    std::vector<i32> f;
    for (i32 c = 2; c <= 4; ++c) f.push_back(i32(m_Map->GetBlock(c, 2)));
    return f;
  };
  MapNode::RiddleRecord* a = m_Map->FindRiddleBlock(Cell(2, 2));
  MapNode::RiddleRecord* c = m_Map->FindRiddleBlock(Cell(4, 2));
  ASSERT_TRUE(a && c);
  struct Step {
    MapNode::RiddleRecord* touched;
    std::vector<i32> after;
  };
  const Step steps[] = {
      {a, {82, 80, 78}}, {a, {83, 81, 78}}, {a, {80, 82, 78}},
      {c, {80, 83, 83}},  // the right pair matches, the group does not
      {c, {84, 84, 84}},  // all three show face 0: solved together
  };
  for (const Step& s : steps) {
    EXPECT_TRUE(m_Map->TurnRiddleBlock(s.touched));
    EXPECT_EQ(faces(), s.after);
    EXPECT_FALSE(m_Map->TurnRiddleBlock(s.touched));  // the 5-frame guard
    Frames(5);
  }
  EXPECT_FALSE(m_Map->TurnRiddleBlock(a));  // solved blocks turn no more
}

TEST_F(MapFrameTest, TriggerButtonsMakeTheirBlocksVanishForAWhile) {
  ASSERT_EQ(Build("legend b 196\nlegend t 198", {"#######", "#S.ttt#", "#.....#", "#b....#", "#######"}), 0u);
  m_Map->SetTriggerBlock(0, Cell(1, 3));
  EXPECT_EQ(m_Map->GetTriggerTeam(0).timer, 35u);
  EXPECT_EQ(m_Map->GetBlock(3, 1), 228);
  EXPECT_TRUE(m_Map->IsTeamTriggerActive(0));
  const std::pair<u32, u8> table[] = {{14, 228}, {15, 0}, {25, 0}, {26, 198}};
  u32 frame = 0;
  for (const auto& [at, block] : table) {
    Frames(at - frame);
    frame = at;
    EXPECT_EQ(m_Map->GetBlock(3, 1), block) << "frame " << at;
  }
  // The button came up again once its piece let go.
  EXPECT_EQ(m_Map->GetBlock(1, 3), 196);
  // Pressed again while the timer is 15: it rises to 20, no flicker.
  m_Map->SetTriggerBlock(0, Cell(1, 3));
  Frames(20);
  EXPECT_EQ(m_Map->GetTriggerTeam(0).timer, 15u);
  m_Map->SetTriggerBlock(0, Cell(1, 3));
  EXPECT_EQ(m_Map->GetTriggerTeam(0).timer, 20u);
  // A body stops a block coming back into its cell.
  auto* body = new Body(m_Game, kLivePlayerNodeType, 4.2f, 4.8f, 1.2f, 1.8f);
  Frames(20);
  EXPECT_EQ(m_Map->GetBlock(3, 1), 198);
  EXPECT_EQ(m_Map->GetBlock(4, 1), 0);
  delete body;
  Frames(1);
  EXPECT_EQ(m_Map->GetBlock(4, 1), 198);
}

TEST_F(MapFrameTest, ACubeOnAButtonKeepsTheBlocksAway) {
  ASSERT_EQ(Build("legend b 196\nlegend t 198\nlegend c 9", {"#######", "#S.tt.#", "#c....#", "#b....#", "#######"}), 0u);
  Frames(200);
  EXPECT_EQ(m_Map->GetBlock(3, 1), 0);
  EXPECT_GE(m_Map->GetTriggerTeam(0).timer, 19u);
}

TEST_F(MapFrameTest, CatapultWindsUpLaunchesAndRests) {
  ASSERT_EQ(Build("legend a 100", {"######", "#S.a.#", "######"}), 0u);
  auto* rock = new Body(m_Game, kRollingRockNodeType, 3, 4, 1, 2);
  // Marked every frame: wind up, launch (the rock is thrown once), rest, wind up again.
  const u8 expected[] = {101, 102, 100, 101};
  for (u8 block : expected) {
    m_Map->CatapultContact(3.5f, 1.97f, rock);
    Frames(1);
    EXPECT_EQ(m_Map->GetBlock(3, 1), block);
  }
  EXPECT_EQ(rock->Got(EV_CATAPULT).size(), 1u);
  // Without a body on it, a wound-up catapult winds down again.
  Frames(1);
  EXPECT_EQ(m_Map->GetBlock(3, 1), 100);
}

TEST_F(MapFrameTest, AFanTouchedEveryFrameSwitchesOnceAndFallsSilentWhilePaused) {
  ASSERT_EQ(Build("", {"######", "#S.F.#", "######"}), 0u);
  ASSERT_EQ(m_Map->GetBlock(3, 1), 40);
  for (u32 f = 0; f < 10; ++f) {
    m_Map->ToggleFan(Cell(3, 1));
    Frames(1);
  }
  EXPECT_EQ(m_Map->GetBlock(3, 1), 39);
  EXPECT_EQ(m_Map->GetFan(0)->state, 0u);
  Frames(4);
  m_Map->ToggleFan(Cell(3, 1));
  EXPECT_EQ(m_Map->GetBlock(3, 1), 40);
  EXPECT_EQ(m_Map->GetFan(0)->state, 1u);
  m_Game->SetPaused(true, false);
  Frames(1);
  EXPECT_EQ(m_Map->GetFan(0)->state, 2u);
  m_Game->SetPaused(false, false);
  Frames(1);
  EXPECT_EQ(m_Map->GetFan(0)->state, 1u);
  m_Map->StopFanSounds();
  EXPECT_EQ(m_Map->GetFan(0)->state, 0u);
}

TEST_F(MapFrameTest, CrownBlocksScoreEachPlayerOnceASecond) {
  ASSERT_EQ(Build("mode king", {"########", "#1...2.#", "#......#", "#KK....#", "########"}), 0u);
  LivePlayerNode* first = AddPlayer(0, 1.6f, 2.9f);
  LivePlayerNode* second = AddPlayer(1, 2.3f, 2.85f);
  LivePlayerNode* away = AddPlayer(2, 5.5f, 2.9f);
  Frames(10);
  EXPECT_EQ(m_Map->GetBlock(1, 3), 203);
  EXPECT_EQ(m_Map->GetBlock(2, 3), 203);
  Frames(49);
  EXPECT_EQ(first->GetCrownPoints(), 0u);
  Frames(1);
  EXPECT_EQ(first->GetCrownPoints(), 1u);
  EXPECT_EQ(second->GetCrownPoints(), 1u);
  EXPECT_EQ(away->GetCrownPoints(), 0u);
  // Each scoring is a team point of the game node's.
  EXPECT_EQ(m_Game->GetTeamScores()[0] + m_Game->GetTeamScores()[1], 2);
  first->SetPositionIfLocal(1.6f, 2.5f);  // in the air: no crown
  Frames(60);
  EXPECT_EQ(first->GetCrownPoints(), 1u);
  EXPECT_EQ(second->GetCrownPoints(), 2u);
  EXPECT_EQ(m_Map->GetBlock(1, 3), 202);  // nobody stands on it any more
  EXPECT_EQ(m_Map->GetBlock(2, 3), 203);
}

TEST_F(MapFrameTest, PaintShowsAfterThreeFramesAndCountsAtTwoHundred) {
  ASSERT_EQ(Build("mode colour", {"#######", "#1.2..#", "#.....#", "#######"}), 0u);
  LivePlayerNode* painter = AddPlayer(0, 3, 3);
  LivePlayerNode* other = AddPlayer(1, 3, 3);
  m_Map->ApplyFootprint(painter, 2.0f, 2.0f, 3, 0, 0);
  m_Map->ApplyFootprint(other, 2.0f, 2.0f, 3, 0, 1);  // the same frame: shown plain for now
  EXPECT_EQ(m_Map->GetBlock(2, 3), 7);
  Frames(2);
  EXPECT_EQ(m_Map->GetBlock(2, 3), 7);
  Frames(1);
  EXPECT_EQ(m_Map->GetBlock(2, 3), 224);  // the later painter's colour
  EXPECT_EQ(m_Map->GetPaintedCount(), 0u);
  Frames(196);
  EXPECT_EQ(m_Map->GetPaintedCount(), 1u);
  EXPECT_EQ(m_Map->GetColourCell(Cell(2, 3))->timer, 200);
}

TEST_F(MapFrameTest, TheDecolorizerStartsAtEightyPercentWithTenSecondsLeft) {
  // The open row's floor and ceiling (five cells each) and the two walls beside it: 12 paintable.
  ASSERT_EQ(Build("mode colour", {"#######", "#######", "#.....#", "#######"}), 0u);
  ASSERT_EQ(m_Map->GetPaintableCount(), 12u);
  LivePlayerNode* painter = AddPlayer(0, 3, 2);
  m_Map->ApplyFootprint(painter, 1.0f, 5.0f, 3, 0, 0);
  m_Map->ApplyFootprint(painter, 1.0f, 4.0f, 1, 0, 0);
  Frames(200);
  ASSERT_EQ(m_Map->GetPaintedCount(), 9u);
  EXPECT_FALSE(m_Map->TryStartDecolorizer(30.0f));  // 75 percent
  m_Map->ApplyFootprint(painter, 5.0f, 5.0f, 1, 0, 0);
  Frames(200);
  ASSERT_EQ(m_Map->GetPaintedCount(), 10u);
  m_Game->SetLevelClock(51.0f);
  EXPECT_FALSE(m_Map->TryStartDecolorizer(30.0f));  // 9 s left
  m_Game->SetLevelClock(50.0f);
  EXPECT_TRUE(m_Map->TryStartDecolorizer(30.0f));
  EXPECT_TRUE(m_Map->IsMapEventRunning());
  // The phase timer starts again: not before another 30 s.
  EXPECT_FALSE(m_Map->TryStartDecolorizer(29.0f));
}

TEST_F(MapFrameTest, NoPaintableCellsNeverStartTheDecolorizer) {
  ASSERT_EQ(Build("mode colour", {"#####", "#####", "#####"}), 0u);
  EXPECT_EQ(m_Map->GetPaintableCount(), 0u);
  m_Game->SetLevelClock(1.0f);
  EXPECT_FALSE(m_Map->TryStartDecolorizer(31.0f));
  EXPECT_FALSE(m_Map->IsMapEventRunning());
}

TEST_F(MapFrameTest, TheOwnerSendsChangedCellsOrTheWholeMap) {
  m_Session.m_Online = true;
  MakeGame();
  std::vector<std::string> rows(12, "#" + std::string(38, '%') + "#");
  rows.front() = rows.back() = std::string(40, '#');
  rows[1][1] = 'S';
  ASSERT_EQ(Build("", rows), 0u);
  g_NetSendFrame = 1;
  // The first send after a build is the whole map.
  for (u32 f = 0; f < 10 && m_Session.m_Sent.empty(); ++f) Frames(1);
  ASSERT_FALSE(m_Session.m_Sent.empty());
  EXPECT_EQ(m_Session.SentKinds().front(), 0u);
  EXPECT_EQ(m_Session.m_Sent.front().size(), 40u * 12 + 28);
  g_NetSendFrame = 0;
  m_Session.m_Sent.clear();

  // 128 changed cells go as changes; a 129th makes it a whole map.
  m_Map->FloodClearAt(1, 2);  // all 380 inner plain blocks are joined
  EXPECT_FALSE(m_Map->SendBlockChanges());
  EXPECT_TRUE(m_Session.m_Sent.empty());

  ASSERT_EQ(Build("", {"##########", "#S.%%%%%.#", "##########"}), 0u);
  g_NetSendFrame = 1;
  for (u32 f = 0; f < 10 && m_Session.m_Sent.empty(); ++f) Frames(1);
  g_NetSendFrame = 0;
  m_Session.m_Sent.clear();
  m_Map->FloodClearAt(3, 1);
  EXPECT_TRUE(m_Map->SendBlockChanges());
  ASSERT_EQ(m_Session.m_Sent.size(), 1u);
  const std::vector<u8>& delta = m_Session.m_Sent[0];
  EXPECT_EQ(m_Session.SentKinds()[0], 1u);
  ASSERT_EQ(delta.size(), 16u + 3 * 5);
  EXPECT_EQ(delta[10], 5);                     // five changes
  EXPECT_EQ(delta[13] | (delta[14] << 8), 13);  // the first: cell 13 ...
  EXPECT_EQ(delta[15], 0);                     // ... now empty
  // Thirty deltas after a whole map; the thirty-first must be the whole map again.
  for (u32 i = 1; i < 30; ++i) EXPECT_TRUE(m_Map->SendBlockChanges()) << i;
  EXPECT_FALSE(m_Map->SendBlockChanges());
}

TEST_F(MapFrameTest, APowerUpComesBackWhenItsCellIsFree) {
  ASSERT_EQ(Build("", {"######", "#S.U.#", "######"}), 0u);
  ASSERT_EQ(m_Map->GetPowerUpCount(), 1u);
  m_Map->FloodClearAt(3, 1);  // taken
  EXPECT_TRUE(m_Map->StartPowerUpRespawn(3, 1));
  Frames(239);
  EXPECT_EQ(m_Map->GetBlock(3, 1), 0);
  Frames(1);
  EXPECT_EQ(m_Map->GetBlock(3, 1), 138);
}

}  // namespace
