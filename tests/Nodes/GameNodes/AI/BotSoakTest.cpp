// Four bots, two a side, play an arena level of each game mode for five minutes of game time on the
// stepped clock, seeded: nothing breaks, every bot keeps acting, and in the modes whose scoring the
// game has every bot scores.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "BotFixture.h"

namespace bottest {
namespace {

struct SoakMode {
  const char* mode;
  bool scores;  // every bot must score in this mode
};

class BotSoak : public BotWorld, public ::testing::WithParamInterface<SoakMode> {};

TEST_P(BotSoak, FourBotsPlayFiveMinutes) {
  const SoakMode& m = GetParam();
  Level(ArenaLevel(m.mode));
  m_Game->Random().Seed(20261219);
  OpenBot* bots[4] = {Bot(0, 3.5f, 11), Bot(0, 5.5f, 11), Bot(1, 24.5f, 11), Bot(1, 26.5f, 11)};
  constexpr u32 kFrames = 5 * 60 * 60;
  u32 requests[4] = {};
  f32 travelled[4] = {};
  f32 lastX[4];
  for (u32 i = 0; i < 4; ++i) lastX[i] = bots[i]->X();
  for (u32 frame = 0; frame < kFrames; ++frame) {
    Frames(1);
    for (u32 i = 0; i < 4; ++i) {
      travelled[i] += std::fabs(bots[i]->X() - lastX[i]);
      lastX[i] = bots[i]->X();
      ASSERT_GE(bots[i]->X(), 0.0f);
      ASSERT_LT(bots[i]->X(), f32(m_Game->GetMap()->GetWidth()));
    }
  }
  for (u32 i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    requests[i] = bots[i]->m_PathRequests;
    const LevelPlayerRecord* record = m_Game->FindPlayerRecord(bots[i]->Id());
    ASSERT_NE(record, nullptr);
    const u32 points = record->m_TeamPoints + record->m_MvpPoints;
    std::printf("%s bot %u: %u requests, %.0f cells walked, %u points\n", m.mode, i, requests[i], travelled[i], points);
    EXPECT_GT(travelled[i], 20.0f);
    if (m.scores) {
      EXPECT_GT(points, 0u);
    }
  }
}

// Bots as the game makes them: placed at a start, they zap in and then play.
TEST_F(BotWorld, BotsTheGameAddsComeInFromTheirStartAndPlay) {
  Level(ArenaLevel("muckle"));
  m_Session.m_Teams[4] = 0;
  m_Session.m_Teams[5] = 1;
  LivePlayerNode* bots[2] = {m_Game->AddBotPlayer(), m_Game->AddBotPlayer()};
  ASSERT_NE(bots[0], nullptr);
  ASSERT_NE(bots[1], nullptr);
  f32 travelled[2] = {}, lastX[2] = {};
  bool hittable[2] = {};
  for (u32 i = 0; i < 2; ++i) {
    bots[i]->SetToTeamStart();
    f32 y = 0;
    bots[i]->GetPosition(&lastX[i], &y);
  }
  for (u32 frame = 0; frame < 1200; ++frame) {
    Frames(1);
    for (u32 i = 0; i < 2; ++i) {
      f32 x = 0, y = 0;
      bots[i]->GetPosition(&x, &y);
      travelled[i] += std::fabs(x - lastX[i]);
      lastX[i] = x;
      hittable[i] = hittable[i] || bots[i]->CanBeHit();
    }
  }
  for (u32 i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(hittable[i]);
    EXPECT_GT(travelled[i], 5.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(ArenaModes, BotSoak,
                         ::testing::Values(SoakMode{"colour", true}, SoakMode{"gold", true},
                                           SoakMode{"soul", true}, SoakMode{"king", true},
                                           SoakMode{"muckle", true}, SoakMode{"horse", true},
                                           SoakMode{"ball", true}),
                         [](const ::testing::TestParamInfo<SoakMode>& info) { return std::string(info.param.mode); });

}  // namespace
}  // namespace bottest
