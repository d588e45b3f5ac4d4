// The jump button by jump phase and power-up, the jump state chosen, and the whirly flight's lift,
// stepped frame by frame on a fixed 1/60 s clock.
#include <cmath>

#include "PlayerFixture.h"

namespace {
using namespace playertest;

constexpr f32 kFrame = 1.0f / 60;
constexpr u32 kEither = 1000;

class PlayerJumps : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    Room(20, 10);
    p = Player(0);
    Reset();
  }
  void Reset() {
    p->MakeReady();
    p->Place(10, 8);
    p->Face(false);
    p->m_AirTime = 0;
    p->m_AirTimeBlock = 0;
    p->m_VelX = p->m_VelY = 0;
    p->m_MoveWork.tile13 = 0;
    p->m_MoveWork.sidePush = 0;
    p->m_PadFlags[0] = p->m_PadFlags[1] = 0;
    p->m_StateMsg.m_Air &= psm::kSendGapMask;
    p->m_StateMsg.m_Effects &= u8(~psm::kJetMask);
    p->m_JumpWork = {};
    p->m_CtrlFlags.thrownSpinTimer = 0;
  }
  TestPlayer* p = nullptr;
};

}  // namespace

TEST_F(PlayerJumps, TheButtonByPhaseGroundAndPowerUp) {
  struct Case {
    const char* what;
    u32 phase;
    bool ground;
    f32 vy;
    u8 tile13, walking;
    u32 sidePush, wings, jet, whirly;
    u8 block;
    f32 wantVy;
    u32 wantPhase, wantState;  // kEither: one of the two jump states (5 or 51)
  };
  const Case cases[] = {
      {"a jump", 0, true, 0, 0, 0, 0, 0, 0, 0, 0, -0.18f, 1, kEither},
      {"rising too fast", 0, false, -0.2f, 0, 0, 0, 0, 0, 0, 0, -0.2f, 0, PS_IdleStand},
      {"off block 13 standing", 0, true, 0, 1, 0, 0, 0, 0, 0, 0, -0.10f, 4, kEither},
      {"off block 13 walking", 0, true, 0, 1, 1, 0, 0, 0, 0, 0, -0.14f, 4, kEither},
      {"a wall jump", 0, false, 0, 0, 0, 4, 0, 0, 0, 0, -0.15f, 4, PS_Jump},
      {"the second jump", 1, false, 0, 0, 0, 0, 0, 0, 0, 0, -0.18f, 2, PS_DblJump},
      {"the second jump after a wall jump", 4, false, 0, 0, 0, 0, 0, 0, 0, 0, -0.18f, 2, PS_DblJump},
      {"no third jump", 2, false, 0.05f, 0, 0, 0, 0, 0, 0, 0, 0.05f, 2, PS_IdleStand},
      {"the second jump blocked", 1, false, 0.05f, 0, 0, 0, 0, 0, 0, 1, 0.05f, 1, PS_IdleStand},
      {"wings on the ground: a jump", 0, true, 0, 0, 0, 0, 5, 0, 0, 0, -0.18f, 1, kEither},
      {"wings in the air: a flap", 0, false, 0.1f, 0, 0, 0, 5, 0, 0, 0, -0.13f, 1, PS_WingFlap},
      {"the last flap", 1, false, 0.1f, 0, 0, 0, 1, 0, 0, 0, -0.13f, 2, PS_WingFlap},
      {"wings used up: nothing", 2, false, 0.1f, 0, 0, 0, 0, 0, 0, 0, 0.1f, 2, PS_IdleStand},
      {"a jet burst", 1, false, 0.1f, 0, 0, 0, 0, 2, 0, 0, 0.1f, 1, PS_JetPackLoop},
      {"the last burst", 1, false, 0.1f, 0, 0, 0, 0, 1, 0, 0, 0.1f, 2, PS_JetPackLoop},
      {"a burst in phase 2 keeps it", 2, false, 0.1f, 0, 0, 0, 0, 2, 0, 0, 0.1f, 2, PS_JetPackLoop},
      {"a whirly spin stops the fall", 1, false, 0.1f, 0, 0, 0, 0, 0, 2, 0, 0, 1, PS_WhirlyLoop},
      {"the last spin", 1, false, 0.1f, 0, 0, 0, 0, 0, 1, 0, 0, 2, PS_WhirlyLoop},
  };
  for (const Case& c : cases) {
    Reset();
    p->m_AirTime = c.phase;
    p->SetGround(c.ground);
    p->m_VelY = c.vy;
    p->m_MoveWork.tile13 = c.tile13;
    p->m_PadFlags[0] = c.walking;
    p->m_MoveWork.sidePush = c.sidePush;
    if (c.wings) {
      p->m_StateMsg.m_Air |= psm::kWings;
      p->m_JumpWork.wingsTimer = c.wings;
    } else if (c.phase == 2 && c.wantState == PS_IdleStand) {
      p->m_StateMsg.m_Air |= psm::kWings;  // wings on with no flap left
    }
    p->m_StateMsg.m_Effects = u8((p->m_StateMsg.m_Effects & ~psm::kJetMask) | (c.jet << psm::kJetShift));
    p->m_JumpWork.whirlyCount = c.whirly;
    p->m_AirTimeBlock = c.block;
    p->m_StateMsg.m_Air |= psm::kFlung;
    p->UpdateJumpInput();
    EXPECT_NEAR(p->m_VelY, c.wantVy, 1e-6) << c.what;
    EXPECT_EQ(p->m_AirTime, c.wantPhase) << c.what;
    if (c.wantState != kEither)
      EXPECT_EQ(p->GetState(), c.wantState) << c.what;
    else
      EXPECT_TRUE(p->GetState() == PS_Jump || p->GetState() == PS_Jump2) << c.what << ": " << p->GetState();
    const bool moved = c.wantState != PS_IdleStand;
    EXPECT_EQ((p->m_StateMsg.m_Air & psm::kFlung) != 0, !moved || c.sidePush != 0) << c.what;
  }
}

TEST_F(PlayerJumps, AWallJumpTurnsAndTwoJumpsThenNothing) {
  p->m_MoveWork.sidePush = 4;
  p->UpdateJumpInput();
  EXPECT_TRUE(p->IsFacingRight());
  EXPECT_FLOAT_EQ(p->m_VelX, 0.15f);
  EXPECT_FLOAT_EQ(p->m_VelY, -0.15f);
  EXPECT_FLOAT_EQ(p->m_JumpWork.bounceTimer, 15);

  Reset();
  p->UpdateJumpInput();
  EXPECT_EQ(p->m_AirTime, 1u);
  p->SetGround(false);
  p->m_VelY = -0.05f;
  p->UpdateJumpInput();
  EXPECT_FLOAT_EQ(p->m_VelY, -0.18f);
  EXPECT_EQ(p->GetState(), u32(PS_DblJump));
  EXPECT_EQ(p->m_AirTime, 2u);
  p->m_VelY = 0.02f;
  p->UpdateJumpInput();
  EXPECT_FLOAT_EQ(p->m_VelY, 0.02f);
  // The thrown-spin timer and a carried block shut the button.
  Reset();
  p->m_CtrlFlags.thrownSpinTimer = 3;
  p->UpdateJumpInput();
  EXPECT_FLOAT_EQ(p->m_VelY, 0);
}

TEST_F(PlayerJumps, WhirlySpinsUseTheCountAndTheModeFollows) {
  p->m_AirTime = 1;
  p->SetGround(false);
  p->m_JumpWork.whirlyCount = 2;
  p->m_StateMsg.m_Air |= 1 << psm::kWhirlyShift;
  p->UpdateJumpInput();
  EXPECT_EQ((p->m_StateMsg.m_Air & psm::kWhirlyMask) >> psm::kWhirlyShift, 2);
  EXPECT_EQ(p->m_JumpWork.whirlyCount, 1u);
  EXPECT_EQ(p->m_AirTime, 1u);
  p->UpdateJumpInput();
  EXPECT_EQ((p->m_StateMsg.m_Air & psm::kWhirlyMask) >> psm::kWhirlyShift, 3);
  EXPECT_EQ(p->m_AirTime, 2u);
  // A jump while whirling goes on whirling; one holding a block at its side jumps with it.
  Reset();
  p->m_StateMsg.m_Air |= 2 << psm::kWhirlyShift;
  p->EnterJump();
  EXPECT_EQ(p->GetState(), u32(PS_WhirlyLoop));
  p->SetHold(2);
  p->EnterJump();
  EXPECT_EQ(p->GetState(), u32(PS_JumpBlock));
  // Ending the flight early: the time jumps to 1.7 s and the mode drops to ready (spins left).
  Reset();
  p->m_StateMsg.m_Air |= 3 << psm::kWhirlyShift;
  p->m_JumpWork.whirlyCount = 1;
  p->EndWhirly();
  EXPECT_FLOAT_EQ(p->m_JumpWork.whirlyTime, 1.7f);
  EXPECT_EQ((p->m_StateMsg.m_Air & psm::kWhirlyMask) >> psm::kWhirlyShift, 1);
}

TEST_F(PlayerJumps, TheWhirlyLiftFrameByFrame) {
  p->SetGround(false);
  p->m_JumpWork.whirlyTime = 0;
  // Each frame from a standstill: the lift of that frame, by the time since the spin began.
  struct Frame {
    u32 frame;
    f32 lift;
  };
  const Frame frames[] = {
      {1, -0.0113f},   {41, -0.0113f}, {42, -0.0083f - 0.0008f * 1.0f}, {72, -0.0083f - 0.0008f * 0.5f},
      {102, -0.0083f}, {200, -0.0083f}};
  u32 next = 0;
  for (u32 frame = 1; frame <= 200; ++frame) {
    p->m_VelY = 0;
    ASSERT_TRUE(p->UpdateWhirlyFlight(kFrame));
    if (next < std::size(frames) && frames[next].frame == frame) {
      EXPECT_NEAR(p->m_VelY, frames[next].lift, 2e-6) << "frame " << frame;
      ++next;
    }
  }
  // From 1.2 s a frame adds -0.0087 (the edge of the ramp's middle).
  p->m_JumpWork.whirlyTime = 1.2f - kFrame;
  p->m_VelY = 0;
  p->UpdateWhirlyFlight(kFrame);
  EXPECT_NEAR(p->m_VelY, -0.0087f, 1e-6);
  // Rising faster than 0.1 no lift is added; it comes back once the rise has slowed.
  p->m_VelY = -0.1f;
  p->UpdateWhirlyFlight(kFrame);
  EXPECT_FLOAT_EQ(p->m_VelY, -0.1f);
  // Falling from a standstill the lift is counted up frame by frame until the rise reaches 0.1.
  p->m_JumpWork.whirlyTime = 0;
  p->m_VelY = 0;
  u32 lifted = 0;
  for (u32 frame = 0; frame < 20; ++frame) {
    const f32 before = p->m_VelY;
    p->UpdateWhirlyFlight(kFrame);
    if (p->m_VelY != before) ++lifted;
  }
  EXPECT_EQ(lifted, 9u);  // 9 x -0.0113 passes -0.1
  // Landing ends the flight: ready again while spins are left, walking when moving.
  p->m_JumpWork.whirlyCount = 1;
  p->m_StateMsg.m_Look |= psm::kMoving;
  p->SetGround(true);
  EXPECT_FALSE(p->UpdateWhirlyFlight(kFrame));
  EXPECT_EQ(p->GetState(), u32(PS_Walk));
  EXPECT_EQ((p->m_StateMsg.m_Air & psm::kWhirlyMask) >> psm::kWhirlyShift, 1);
}

TEST_F(PlayerJumps, WingFlapsCountDownToTheLastOne) {
  p->m_StateMsg.m_Air |= psm::kWings;
  p->m_JumpWork.wingsTimer = 3;
  p->UpdateJumpInput();  // on the ground: a jump
  EXPECT_EQ(p->m_JumpWork.wingsTimer, 3u);
  p->SetGround(false);
  for (u32 flap = 1; flap <= 3; ++flap) {
    p->m_VelY = 0.1f;
    p->UpdateJumpInput();
    EXPECT_FLOAT_EQ(p->m_VelY, -0.13f) << flap;
    EXPECT_EQ(p->m_JumpWork.wingsTimer, 3u - flap);
    EXPECT_EQ(p->GetState(), u32(PS_WingFlap));
  }
  EXPECT_EQ(p->m_AirTime, 2u);
  p->m_VelY = 0.1f;
  p->UpdateJumpInput();
  EXPECT_FLOAT_EQ(p->m_VelY, 0.1f);
}
