// The blob boss in a boss hall, fought at the pads: it comes out of block 204, floats at the nearer
// player and strikes him; two players with fire balls keep out of its reach, turn to face it and
// throw when it is in line, and beat it (25 hits); its defeat finishes the hall for every player, as
// the hall's exit would.
#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
