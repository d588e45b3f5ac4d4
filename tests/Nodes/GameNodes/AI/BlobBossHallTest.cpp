// The blob boss in a boss hall, fought at the pads: it comes out of block 204, floats at the nearer
// player and strikes him; two players with fire balls keep out of its reach, turn to face it and
// throw when it is in line, and beat it (25 hits); its defeat finishes the hall for every player.
// The built-in halls have no exit: in each, with one to four players, nothing ends the hall while the
// boss lives, and its defeat ends it for all of them at once.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "Nodes/GameNodes/AI/BlobBossNode.h"
#include "Nodes/GameNodes/Player/PlayerDriveFixture.h"

namespace {
using namespace playertest;

constexpr i16 kBossHall = -5;

class BlobBossHall : public DriveWorld {};

TEST_F(BlobBossHall, TwoPlayersThrowingFireBallsAtThePadsBeatTheBoss) {
  MapNode* map = Level(
      "mode story\nlegend b 204\ngrid\n"
      "##########################\n"
      "#........................#\n"
      "#........................#\n"
      "#........................#\n"
      "#........................#\n"
      "#..S........b............#\n"
      "##########################\n",
      kBossHall);
  ASSERT_EQ(map->SpawnObjects(), 0u);
  BlobBossNode* boss = nullptr;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (!boss && m_Game->NextObject(&cursor, &object, kBlobBossNodeType) == 0) boss = dynamic_cast<BlobBossNode*>(object);
  ASSERT_NE(boss, nullptr) << "block 204 makes the boss";
  const u32 bossId = boss->NetId();
  TestPlayer* players[2] = {Standing(0, 5.5f, 6), Standing(1, 19.5f, 6)};
  for (TestPlayer* p : players) p->SetWeaponNibble(4);  // the fire ball

  bool struck = false, meter = false;
  u32 frames = 0, lastAnyThrow = 0, lastThrow[2] = {};
  for (; frames < 60 * 240 && m_Game->FindObjectById(bossId); ++frames) {
    auto* b = dynamic_cast<BlobBossNode*>(m_Game->FindObjectById(bossId));
    f32 bx = 0, by = 0;
    b->GetPosition(&bx, &by);
    meter = meter || m_Game->GetBossBarCount() == 1;
    const bool hurt = b->Phase() == BlobBossNode::kHurt;
    for (u32 i = 0; i < 2; ++i) {
      TestPlayer* p = players[i];
      struck = struck || p->GetState() == PS_CrazySpin;
      Release(i);
      f32 px = 0, py = 0;
      p->GetPosition(&px, &py);
      const bool bossRight = bx > px;
      const f32 d = std::fabs(bx - px);
      // A fire ball flies at the thrower's feet for about seven cells: it meets the boss's box when
      // that reaches down to them, and it must start outside the box.
      const bool inLine = by > py - 0.8f && by < py + 0.4f && d > 1.3f && d < 6.5f;
      if (!hurt && d < 2.0f) {
        Hold(i, {bossRight ? kPadLeft : kPadRight});  // out of its reach
      } else if (d > 6.0f) {
        Hold(i, {bossRight ? kPadRight : kPadLeft});  // into range
      } else if (p->IsFacingRight() != bossRight) {
        Hold(i, {bossRight ? kPadRight : kPadLeft});
      } else if (struck && inLine && frames >= lastThrow[i] + 92 && frames >= lastAnyThrow + 40) {
        // The two spread their throws: a hit while the boss is hurt only restarts its hurt.
        Hold(i, {kPadWeapon});
        lastThrow[i] = lastAnyThrow = frames;
      }
    }
    Frames(1);
  }
  for (u32 i = 0; i < 2; ++i) Release(i);
  EXPECT_TRUE(meter) << "its meter on the HUD";
  EXPECT_TRUE(struck) << "it struck a player";
  ASSERT_EQ(m_Game->FindObjectById(bossId), nullptr) << "beaten within " << frames << " frames";
  // Its defeat sets every player's level to the hall: the hall is done.
  for (TestPlayer* p : players) {
    const LevelPlayerRecord* record = m_Game->FindPlayerRecord(p->Id());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_Level, kBossHall);
  }
  EXPECT_TRUE(m_Game->IsLevelComplete());
}

// The built-in halls, as written, with one to four players at the start: the hall goes on while the
// boss lives, however long they stay; missile hits beat it, and its defeat ends the hall
// for every player in it, those who never came near it too.
TEST_F(BlobBossHall, TheBuiltInHallsEndForEveryPlayerOnlyWhenTheBossIsBeaten) {
  for (const char* file : {"data/levels/Lobby/BossHall.txt", "data/levels/Lobby/VaultBossHall.txt"}) {
    for (u32 count = 1; count <= 4; ++count) {
      SCOPED_TRACE(std::string(file) + ", players " + std::to_string(count));
      std::ifstream in(SourceDir() / file);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      ASSERT_FALSE(text.empty());
      MapNode* map = Level(text, kBossHall);
      ASSERT_EQ(map->SpawnObjects(), 0u);
      f32 ex = 0, ey = 0;
      EXPECT_FALSE(map->GetExitPosition(&ex, &ey)) << "an exit at " << ex << ", " << ey;
      BlobBossNode* boss = nullptr;
      u32 cursor = 0;
      GameObjNode* object = nullptr;
      while (!boss && m_Game->NextObject(&cursor, &object, kBlobBossNodeType) == 0) boss = dynamic_cast<BlobBossNode*>(object);
      ASSERT_NE(boss, nullptr);
      const u32 bossId = boss->NetId();
      // The players stand along the start's floor, a column apart.
      std::vector<TestPlayer*> players;
      for (u32 i = 0; i < count; ++i) players.push_back(Standing(i, 2.5f + f32(i), 13));
      Frames(300);
      ASSERT_NE(m_Game->FindObjectById(bossId), nullptr);
      EXPECT_FALSE(m_Game->IsLevelComplete()) << "the hall ended with its boss alive";
      for (TestPlayer* p : players) EXPECT_NE(p->GetFinishedLevel(), kBossHall);
      // A hit as each hurt ends, twenty-five at most (the hall's own fire may hurt it as well).
      u32 hits = 0, frames = 0;
      for (; frames < 60 * 60 && m_Game->FindObjectById(bossId); ++frames) {
        auto* b = dynamic_cast<BlobBossNode*>(m_Game->FindObjectById(bossId));
        if (b->Phase() != BlobBossNode::kHurt && b->Phase() != BlobBossNode::kDying && hits < 25) {
          b->OnEvent(EV_MISSILE_HIT, 0);
          ++hits;
        }
        Frames(1);
      }
      EXPECT_GE(hits, 1u);
      EXPECT_LE(hits, 25u);
      ASSERT_EQ(m_Game->FindObjectById(bossId), nullptr) << "beaten within " << frames << " frames";
      EXPECT_TRUE(m_Game->IsLevelComplete());
      for (TestPlayer* p : players) {
        const LevelPlayerRecord* record = m_Game->FindPlayerRecord(p->Id());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_Level, kBossHall);
      }
      TearDown();
      SetUp();
    }
  }
}

}  // namespace
