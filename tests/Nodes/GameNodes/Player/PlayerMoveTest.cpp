// The body's movement frame by frame on small levels: a jump's height, length and landing, a step
// up, walls, the footing on a ledge, gravity over long frames, the order of the two sweeps, conveyors,
// ice, fans and water; input taps at the slowest and fastest frame rates; and the same input giving
// the same positions run after run.
#include <cmath>
#include <vector>

#include "PlayerDriveFixture.h"

namespace {
using namespace playertest;

class PlayerMove : public DriveWorld {
 protected:
  // A level of the rows given, closed by a border (rows are the inside, top first).
  MapNode* Inside(const std::vector<std::string>& rows, const std::string& header = "") {
    const size_t width = rows[0].size() + 2;
    std::string text = header + "grid\n" + std::string(width, '#') + "\n";
    for (const std::string& row : rows) text += "#" + row + "#\n";
    text += std::string(width, '#') + "\n";
    return Level(text);
  }
  // Frames until the player stands again (at most n); the count.
  u32 UntilLanded(TestPlayer* p, u32 n = 200) {
    for (u32 i = 1; i <= n; ++i) {
      Frames(1);
      if (p->IsOnGround()) return i;
    }
    return 0;
  }
};

}  // namespace

TEST_F(PlayerMove, AJumpRisesAboutOneAndAHalfTilesAndLandsWhereItLeft) {
  // Rows 1..8 inside, the floor's top at 9.
  Inside(std::vector<std::string>(8, std::string(30, '.')));
  TestPlayer* p = Standing(0, 5.5f, 9);
  Frames(2);
  ASSERT_TRUE(p->IsOnGround());
  const f32 floorY = p->m_CurY;
  EXPECT_NEAR(floorY, 8.998f, 1e-4f) << "the feet rest just above the floor's face";

  // Standing: straight up and down, 1.53 tiles (18 frames of rise from -0.18 under 0.01 a frame).
  Tap(0, {kPadJump});
  EXPECT_TRUE(p->GetState() == PS_Jump || p->GetState() == PS_Jump2);
  f32 apex = floorY;
  u32 air = 1;
  while (!p->IsOnGround() && air < 100) {
    apex = std::min(apex, p->m_CurY);
    Frames(1);
    ++air;
  }
  EXPECT_NEAR(floorY - apex, 1.53f, 0.005f);
  EXPECT_EQ(air, 36u) << "35 frames in the air, standing again on the 36th";
  EXPECT_NEAR(p->m_CurY, floorY, 1e-4f);
  EXPECT_NEAR(p->m_CurX, 5.5f, 1e-4f);
  EXPECT_EQ(p->GetState(), u32(PS_IdleStand));
  EXPECT_EQ(p->m_AirTime, 0u);

  // Running: the same arc, carried forward at the walking speed (0.052 / 0.75 a frame).
  Hold(0, {kPadRight});
  Frames(30);
  EXPECT_NEAR(p->m_VelX, 0.0693f, 1e-3f);
  const f32 x0 = p->m_CurX;
  Tap(0, {kPadJump, kPadRight});
  EXPECT_EQ(UntilLanded(p), 35u);
  EXPECT_NEAR(p->m_CurX - x0, 36 * 0.0693f, 0.02f);
  EXPECT_EQ(p->GetState(), u32(PS_Walk)) << "landing with the walk held walks on";
}

TEST_F(PlayerMove, AJumpClearsAOneBlockStepButNotTwo) {
  Inside({
      "..............................",
      "..............................",
      "..............................",
      "..............................",
      "..............................",
      "..............................",
      "..........................#...",
      "...............#..........#...",
  });
  // A one-block step at column 16 (its top at row 8), a two-block wall at column 27.
  TestPlayer* p = Standing(0, 14.6f, 9);
  Hold(0, {kPadRight});
  Tap(0, {kPadJump, kPadRight});
  u32 frames = 1;
  while (!p->IsOnGround() && frames < 100) {
    Frames(1);
    ++frames;
  }
  EXPECT_NEAR(p->m_CurY, 7.998f, 1e-4f) << "landed on the step";
  EXPECT_GT(p->m_CurX, 15.75f);
  // Off the step and against the wall: the jump falls back to the floor at the wall's foot.
  Frames(160);
  EXPECT_NEAR(p->m_CurX, 27 - 0.002f - 0.4f, 1e-3f);
  Tap(0, {kPadJump, kPadRight});
  Frames(60);
  EXPECT_NEAR(p->m_CurX, 27 - 0.002f - 0.4f, 1e-3f);
  EXPECT_TRUE(p->ContactRight());
  EXPECT_NEAR(p->m_CurY, 8.998f, 1e-4f);
}

TEST_F(PlayerMove, WallsStopTheBodyAtItsHalfWidth) {
  Inside({
      "..............................",
      "..............................",
      "..............................",
      "..............................",
      "..............................",
      "..............#...............",
      "..............#...............",
      "..............#...............",
  });
  // The wall's face is at column 15 (its cell 14 inside the border + 1).
  TestPlayer* p = Standing(0, 10.5f, 9);
  Hold(0, {kPadRight});
  Frames(80);
  EXPECT_NEAR(p->m_CurX, 15 - 0.002f - 0.4f, 1e-4f) << "walking: 0.4 from the centre";
  EXPECT_EQ(p->m_VelX, 0.0f);
  EXPECT_TRUE(p->ContactRight());
  // In a jump the body is narrower: 0.31.
  Tap(0, {kPadJump, kPadRight});
  Frames(8);
  EXPECT_NE(p->m_AirTime, 0u);
  EXPECT_NEAR(p->m_CurX, 15 - 0.002f - 0.31f, 1e-4f);
  // With no input and no speed there is no horizontal sweep and no wall contact.
  Release(0);
  UntilLanded(p);
  Frames(30);
  EXPECT_FALSE(p->ContactRight());
}

TEST_F(PlayerMove, TheFeetKeepALedgeUntilTheCentreIsAQuarterTilePast) {
  Inside({
      "..............................",
      "..............................",
      "..............................",
      "..............................",
      "..............................",
      "..............................",
      "..............................",
      "#########.....................",
  });
  // The ledge's edge is at column 10; its top at row 8.
  struct Case {
    f32 x;
    bool stands;
  };
  for (const Case& c : {Case{10.24f, true}, Case{10.26f, false}}) {
    TestPlayer* p = Standing(0, c.x, 8);
    Frames(1);
    EXPECT_EQ(p->IsOnGround(), c.stands) << c.x;
    delete p;
  }
}

TEST_F(PlayerMove, GravityPerCall) {
  Inside(std::vector<std::string>(12, std::string(20, '.')));
  struct Case {
    const char* what;
    f32 dt, velY;
    u32 state;
    f32 after;
  };
  const Case cases[] = {
      {"one frame", 1.0f / 60, 0, PS_Jump, 0.01f},
      {"the longest step: 0.01 x (3 - 2 x 0.16)", 0.05f, 0, PS_Jump, 0.0268f},
      {"carrying a block, the longest step", 0.05f, 0, PS_Carry, 0.06f},
      {"just under the limit still falls faster", 1.0f / 60, 0.149f, PS_Jump, 0.159f},
      {"at the limit no more", 1.0f / 60, 0.15f, PS_Jump, 0.15f},
      {"half a frame", 1.0f / 120, 0, PS_Jump, 0.005f},
  };
  TestPlayer* p = Standing(0, 10.5f, 4);
  for (const Case& c : cases) {
    p->ForceState(c.state);
    p->Place(10.5f, 4.0f);
    p->m_VelY = c.velY;
    p->MoveAndCollide(c.dt, 0);
    EXPECT_NEAR(p->m_VelY, c.after, 1e-5f) << c.what;
  }
}

TEST_F(PlayerMove, TheVerticalMoveComesFirst) {
  // A rising body stopped by the ceiling (row 1) and moving right toward a block at row 3: had the
  // horizontal box been taken before the vertical move, at the old height, it would have met the
  // block; taken after it, under the ceiling, it passes over the block.
  Inside({
      "####################",
      "....................",
      "..........#.........",
      "....................",
  });
  TestPlayer* p = Standing(0, 10.5f, 5);
  p->ForceState(PS_Jump);
  p->m_AirTime = 1;
  p->Place(10.55f, 3.4f);  // the jumping box spans rows 2.55..3.2, into the block's row
  p->m_VelY = -0.5f;
  p->m_VelX = 0.2f;
  p->MoveAndCollide(1.0f / 60, 0);
  EXPECT_TRUE(p->ContactCeiling());
  EXPECT_NEAR(p->m_CurY, 2.002f + 0.95f, 1e-4f);
  EXPECT_EQ(p->m_VelY, 0.0f);
  EXPECT_FALSE(p->ContactRight());
  EXPECT_NEAR(p->m_CurX, 10.55f + 0.2f * 0.25f, 1e-4f) << "the speed after damping, unhindered";
}

TEST_F(PlayerMove, AConveyorDragsAWalkerBackAndTheWalkWaitsFourFramesAfterIt) {
  Level(
      "legend c 16\n"
      "grid\n"
      "################################\n"
      "#..............................#\n"
      "#..............................#\n"
      "#..............................#\n"
      "#..............................#\n"
      "#..............................#\n"
      "#########cccc###################\n"
      "################################\n");
  // Block 16 pushes toward -x; the player walks toward +x on it.
  TestPlayer* p = Standing(0, 9.5f, 6);
  Hold(0, {kPadRight});
  Frames(1);
  std::vector<f32> xs;
  for (u32 i = 0; i < 5; ++i) {
    const f32 before = p->m_CurX;
    Frames(1);
    xs.push_back(p->m_CurX - before);
  }
  for (f32 dx : xs) EXPECT_NEAR(dx, -0.012f, 1e-4f);
  EXPECT_EQ(p->m_VelX, 0.0f);
  // Carried off the conveyor's -x end, the walk adds nothing for four moves, then it pulls again.
  p->Place(8.6f, p->m_CurY);
  const f32 off = p->m_CurX;
  Frames(4);
  EXPECT_NEAR(p->m_CurX, off, 1e-4f);
  Frames(1);
  EXPECT_NEAR(p->m_CurX - off, 0.052f, 1e-4f);
}

TEST_F(PlayerMove, IceKeepsTheSpeedAndGivesAFifthOfTheGrip) {
  Level(
      "grid\n"
      "##############################\n"
      "#............................#\n"
      "#............................#\n"
      "#............................#\n"
      "#IIIIIIIIIIIIIIIIIIIIIIIIIIII#\n"
      "##############################\n");
  TestPlayer* p = Standing(0, 4.5f, 4);
  Frames(1);
  Hold(0, {kPadRight});
  Frames(1);
  // From rest the first push is 5 % of the walk's 0.052.
  EXPECT_NEAR(p->m_VelX, 0.052f * 0.05f, 1e-5f);
  Frames(200);
  Release(0);
  Frames(1);
  const f32 v0 = p->m_VelX;
  ASSERT_GT(v0, 0.01f);
  Frames(1);
  EXPECT_NEAR(p->m_VelX / v0, 0.98f, 1e-4f) << "98 % of the speed kept each frame";
}

TEST_F(PlayerMove, AnUpwardFanLiftsTheBodyExceptAKnockedOutOne) {
  Level(
      "legend f 44\n"
      "grid\n"
      "####################\n"
      "#..................#\n"
      "#..................#\n"
      "#..................#\n"
      "#..................#\n"
      "#..................#\n"
      "#..................#\n"
      "#..................#\n"
      "#.........f........#\n"
      "####################\n");
  TestPlayer* p = Standing(0, 10.5f, 8);
  for (u32 i = 0; i < 60; ++i) p->MoveAndCollide(kStep, 0);
  EXPECT_LT(p->m_CurY, 7.0f) << "lifted over a tile";
  p->ForceState(PS_KnockedOut);
  p->Place(10.5f, 7.998f);
  p->m_VelY = 0;
  for (u32 i = 0; i < 60; ++i) p->MoveAndCollide(kStep, 0);
  EXPECT_NEAR(p->m_CurY, 7.998f, 1e-4f);
}

TEST_F(PlayerMove, WalkingIntoWaterDrowns) {
  Level(
      "grid\n"
      "####################\n"
      "#..................#\n"
      "#..................#\n"
      "#..................#\n"
      "#########WWWW#######\n"
      "####################\n");
  TestPlayer* p = Standing(0, 6.5f, 4);
  Hold(0, {kPadRight});
  u32 frames = 0;
  while (p->GetState() != PS_Drowning && frames < 120) {
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(p->GetState(), u32(PS_Drowning));
  EXPECT_GT(p->m_CurX, 9.0f);
  EXPECT_EQ(p->GetKillCause(), u32(kKilledAtSea));
}

TEST_F(PlayerMove, ATapOfOneFrameJumpsOnceAtEveryFrameRate) {
  Inside(std::vector<std::string>(8, std::string(30, '.')));
  for (const f32 dt : {1.0f / 60, 1.0f / 30, 0.05f}) {
    TestPlayer* p = Standing(0, 5.5f, 9);
    Frames(2, dt);
    Tap(0, {kPadJump}, dt);
    EXPECT_LT(p->m_VelY, 0.0f) << dt;
    // Holding the button on does not jump again: only a press counts.
    Hold(0, {kPadJump});
    u32 takeoffs = 0;
    bool wasGround = false;
    for (u32 i = 0; i < u32(2.0f / dt); ++i) {
      Frames(1, dt);
      if (wasGround && !p->IsOnGround()) ++takeoffs;
      wasGround = p->IsOnGround();
    }
    EXPECT_EQ(takeoffs, 0u) << dt;
    Release(0);
    delete p;
  }
}

TEST_F(PlayerMove, TheSameInputGivesTheSamePositionsRunAfterRun) {
  // Two players on an arena level with the game's generator seeded alike: 2,000 frames of a fixed
  // script of runs, jumps, shoves and weapon presses end with the same positions both times.
  const auto run = [this](std::vector<f32>* out) {
    if (MapNode* old = m_Game->GetMap()) {
      m_Game->SetMap(nullptr);
      delete old;
    }
    m_Game->Random().Seed(1234);
    Level(
        "mode muckle\n"
        "grid\n"
        "########################################\n"
        "#......................................#\n"
        "#......................................#\n"
        "#.........######.........######........#\n"
        "#......................................#\n"
        "#......................................#\n"
        "#...####.........######.........####...#\n"
        "#......................................#\n"
        "#.1..................................2.#\n"
        "########################################\n");
    TestPlayer* a = Standing(0, 3.5f, 9, 0);
    TestPlayer* b = Standing(1, 36.5f, 9, 1);
    for (u32 frame = 0; frame < 2000; ++frame) {
      const u32 phase = (frame / 37) % 6;
      m_Held[0] = phase < 3 ? std::set<u32>{kPadRight} : std::set<u32>{kPadLeft};
      m_Held[1] = phase % 2 ? std::set<u32>{kPadLeft} : std::set<u32>{kPadRight, kPadDown};
      if (frame % 53 == 0) m_Held[0].insert(kPadJump);
      if (frame % 71 == 0) m_Held[1].insert(kPadJump);
      if (frame % 97 == 0) m_Held[0].insert(kPadAttack);
      if (frame % 131 == 0) m_Held[1].insert(kPadWeapon);
      Frames(1);
      out->push_back(a->m_CurX);
      out->push_back(a->m_CurY);
      out->push_back(b->m_CurX);
      out->push_back(b->m_CurY);
    }
    delete a;
    delete b;
    // The weapons thrown go too, so that the second run starts from the same game.
    for (u8 type = 14; type <= 23; ++type) {
      std::vector<GameObjNode*> thrown;
      u32 cursor = 0;
      GameObjNode* object = nullptr;
      while (m_Game->NextObject(&cursor, &object, type) == 0) thrown.push_back(object);
      for (GameObjNode* o : thrown) delete o;
    }
  };
  std::vector<f32> first, second;
  run(&first);
  run(&second);
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(first, second);
  // The script moved them.
  EXPECT_NE(first[first.size() - 4], first[0]);
}
