// Dying by kill cause and situation, the tumble drawn from the game's generator, the burn countdown
// and the status effect's end stepped frame by frame, the self-destruct blast, and the suicide's
// frame from which the player can no longer be hit.
#include <cmath>

#include "StandInObjNode.h"
#include "PlayerFixture.h"

namespace {
using namespace playertest;

constexpr f32 kFrame = 1.0f / 60;

class PlayerDeath : public PlayerWorld {};
class PlayerPuppetDeath : public PuppetWorld {};

}  // namespace

TEST_F(PlayerDeath, EveryCauseEndsInItsDyingState) {
  Room(20, 10);
  TestPlayer* p = Player(4);  // a bot: no narrator quip draws from the generator
  struct Case {
    const char* what;
    u32 cause, state;
    bool ground, boat, burning;
    u32 after, causeAfter;
    f32 dy;
  };
  const Case cases[] = {
      {"frisbee", kKilledFrisbee, PS_IdleStand, true, false, false, PS_HeadBounce, kKilledFrisbee, -0.8f},
      {"grenade on a boat: off the boat, not drowned", kKilledGrenade, PS_IdleStand, true, true, false, PS_HeadBounce,
       kKilledGrenade, -0.8f},
      {"bullet", kKilledBullet, PS_Walk, true, false, false, PS_HeadBounce, kKilledBullet, -0.8f},
      {"acid", kKilledAcid, PS_IdleStand, true, false, false, PS_SkullBounce, kKilledAcid, -0.8f},
      {"zap", kKilledZapped, PS_IdleStand, true, false, false, PS_ZapWiggle, kKilledZapped, 0},
      {"saw", kKilledSaw, PS_IdleStand, true, false, false, PS_HeadBounce, kKilledSaw, -0.4f},
      {"burned on the ground", kKilledBurned, PS_IdleStand, true, false, false, PS_Dieing, kKilledBurned, 0},
      {"burned in the air", kKilledBurned, PS_IdleStand, false, false, false, PS_KnockedOut, kKilledBurned, 0},
      {"burned while jumping", kKilledBurned, PS_Jump2, true, false, false, PS_KnockedOut, kKilledBurned, 0},
      {"already limp", kKilledBurned, PS_KnockedOut, true, false, false, PS_KnockedOut, kKilledBurned, 0},
      {"swallowed", kKilledCrushed, PS_Bitten2, true, false, false, PS_BlankDeath, kKilledCrushed, 0},
      {"burned on a boat: lost at sea", kKilledBurned, PS_IdleStand, true, true, false, PS_Drowning, kKilledAtSea, 0},
  };
  for (const Case& c : cases) {
    p->MakeReady();
    p->ForceState(c.state);
    p->Place(10, 8);
    p->SetGround(c.ground);
    p->m_VelX = 0.05f;
    p->m_VelY = -0.03f;
    if (c.boat) p->m_StateMsg.m_Door |= psm::kOnBoat;
    p->m_StateMsg.m_Life = u8((p->m_StateMsg.m_Life & ~psm::kKillCauseMask) | c.cause);
    p->Die();
    EXPECT_EQ(p->GetState(), c.after) << c.what;
    EXPECT_EQ(p->GetKillCause(), c.causeAfter) << c.what;
    EXPECT_NEAR(p->m_CurY, 8 + c.dy, 1e-5) << c.what;
    if (c.cause != kKilledBurned) {
      EXPECT_FALSE(p->IsOnBoat()) << c.what;
    }
    if (c.after == PS_HeadBounce && c.cause != kKilledSaw) {
      EXPECT_GE(std::fabs(p->m_DeathSpin[1]), 0.06f);
      EXPECT_LE(std::fabs(p->m_DeathSpin[1]), 0.13f);
      EXPECT_GE(p->m_DeathSpin[2], -0.17f);
      EXPECT_LE(p->m_DeathSpin[2], -0.08f);
      EXPECT_GE(std::fabs(p->m_DeathSpin[3]), 0.1f);
      EXPECT_LE(std::fabs(p->m_DeathSpin[3]), 0.3f);
    }
    if (c.after == PS_SkullBounce) {
      EXPECT_FLOAT_EQ(p->m_DeathSpin[1], 0.05f);  // off with the player's own speed
      EXPECT_FLOAT_EQ(p->m_DeathSpin[2], -0.02f);
    }
    p->m_StateMsg.m_Door &= u8(~psm::kOnBoat);
  }
}

TEST_F(PlayerDeath, TheTumbleIsDrawnInAFixedOrder) {
  Room(20, 10);
  TestPlayer* p = Player(4);
  p->MakeReady();
  m_Game->Random().Seed(99);
  const f32 h = m_Game->RandFloat(0.06f, 0.13f);
  const f32 hSign = m_Game->RandBool() ? 1.0f : -1.0f;
  const f32 v = m_Game->RandFloat(-0.17f, -0.08f);
  const f32 spin = m_Game->RandFloat(0.1f, 0.3f);
  const f32 spinSign = m_Game->RandBool() ? 1.0f : -1.0f;
  m_Game->Random().Seed(99);
  p->m_StateMsg.m_Life = u8((p->m_StateMsg.m_Life & ~psm::kKillCauseMask) | kKilledBlast);
  p->Die();
  EXPECT_FLOAT_EQ(p->m_DeathSpin[0], 0);
  EXPECT_FLOAT_EQ(p->m_DeathSpin[1], h * hSign);
  EXPECT_FLOAT_EQ(p->m_DeathSpin[2], v);
  EXPECT_FLOAT_EQ(p->m_DeathSpin[3], spin * spinSign);
}

TEST_F(PlayerPuppetDeath, TheBurnKillsAfterOneHundredFramesUnlessTeleporting) {
  Room(20, 10);
  TestPlayer* p = Player(4);
  p->MakeReady();
  p->Place(10, 8.998f);
  ASSERT_TRUE(p->TakeHit(0x55, 1, 8));
  for (u32 frame = 1; frame < 100; ++frame) {
    p->Update(kFrame);
    ASSERT_EQ(p->GetState(), u32(PS_IdleStand)) << "frame " << frame;
  }
  p->Update(kFrame);
  EXPECT_EQ(p->GetState(), u32(PS_Dieing));
  EXPECT_EQ(p->GetKillCause(), u32(kKilledBurned));
  EXPECT_EQ(p->GetAttacker(), 0x55u);

  // While teleporting the countdown holds.
  p->MakeReady();
  p->m_StunTimer = 1;
  p->SetStatusEffect(kStatusTeleporting, 2.5f);
  for (u32 frame = 0; frame < 10; ++frame) p->Update(kFrame);
  EXPECT_FLOAT_EQ(p->m_StunTimer, 1);
  EXPECT_EQ(p->GetState(), u32(PS_IdleStand));
}

TEST_F(PlayerDeath, ATimedStatusEndsAfterItsSecondsAndTheHitTimersRunDown) {
  Room(20, 10);
  TestPlayer* p = Player(4);
  p->MakeReady();
  p->SetStatusEffect(kStatusFlyingGem, 2.0f);
  u32 frames = 0;
  while (p->GetStatusEffect() == kStatusFlyingGem && frames < 1000) {
    p->Update(kFrame);
    ++frames;
  }
  // 2 s of 1/60 s steps: the effect is seen to have run its time on the update after the one that
  // completes it (the 120 steps add up to just short of 2.0 in floats, so one more).
  EXPECT_GE(frames, 121u);
  EXPECT_LE(frames, 122u);
  EXPECT_EQ(p->GetStatusEffect(), 0u);
  // An effect without a time limit stays.
  p->SetStatusEffect(kStatusBurning, 0);
  for (u32 frame = 0; frame < 300; ++frame) p->Update(kFrame);
  EXPECT_EQ(p->GetStatusEffect(), u32(kStatusBurning));
  // The attacker stays credited while its timer runs.
  p->SetStatusEffect(0, 0);
  p->m_StateMsg.m_Attacker = 0x66;
  p->m_HitTimer = 3;
  p->m_KnockX = 20;
  p->Update(kFrame);
  p->Update(kFrame);
  EXPECT_EQ(p->GetAttacker(), 0x66u);
  p->Update(kFrame);
  EXPECT_EQ(p->GetAttacker(), LivePlayerNode::kNoId);
  EXPECT_NEAR(p->m_KnockX, 17, 1e-4);
  // The spawn protection: down for 40 frames once the spawn-in is over (without a puppet its clip
  // ends in the first frame), then armed.
  p->SetToStart();
  for (u32 frame = 1; frame <= 40; ++frame) p->Update(kFrame);
  EXPECT_TRUE(p->IsDown());
  p->Update(kFrame);
  EXPECT_FALSE(p->IsDown());
}

TEST_F(PlayerDeath, TheSelfDestructTakesOthersWithIt) {
  Room(20, 10, "soul");
  TestPlayer* p = Player(0, 0);
  TestPlayer* close = Player(1, 1);
  TestPlayer* near = Player(2, 1);
  TestPlayer* far = Player(3, 1);
  for (TestPlayer* t : {p, close, near, far}) t->MakeReady();
  p->Place(10, 8);
  close->Place(11.0f, 8);  // d2 = 1: killed
  near->Place(8.5f, 8);    // d2 = 2.25: flung into a slide
  far->Place(15, 8);       // d2 = 25: nothing
  p->SpawnDeathEffects();
  EXPECT_EQ(close->GetKillCause(), u32(kKilledBlast));
  EXPECT_EQ(close->GetAttacker(), p->Id());
  EXPECT_TRUE(close->IsDown());
  EXPECT_EQ(close->GetState(), u32(PS_HeadBounce));
  EXPECT_EQ(near->GetState(), u32(PS_Slide));
  EXPECT_TRUE(near->IsFacingRight());  // toward the blast, sliding away from it
  EXPECT_EQ(far->GetState(), u32(PS_IdleStand));
  EXPECT_EQ(p->GetKillCause(), u32(kKilledBlast));
  // The kill of another team's player gives 8 points, the slide 1; on the host the own soul goes to
  // the map, as does the killed player's.
  ASSERT_NE(m_Game->FindPlayerRecord(p->Id()), nullptr);
  EXPECT_EQ(m_Game->FindPlayerRecord(p->Id())->m_MvpPoints, 8u + 1u);
  EXPECT_FALSE(p->HasOwnSoul());
  u32 cursor = 0, souls = 0;
  GameObjNode* soul = nullptr;
  while (m_Game->NextObject(&cursor, &soul, kSoulNodeType) == 0) ++souls;
  EXPECT_EQ(souls, 2u);
  // A machine that is not the host drops no souls.
  m_Session.m_Host = false;
  far->m_HasOwnSoul = 1;
  far->SpawnDeathEffects();
  cursor = 0, souls = 0;
  while (m_Game->NextObject(&cursor, &soul, kSoulNodeType) == 0) ++souls;
  EXPECT_EQ(souls, 2u);
}

TEST_F(PlayerPuppetDeath, ASuicideCanBeHitUntilItsClipReachesFrameForty) {
  Room(20, 10);
  TestPlayer* p = Player(0);
  p->MakeReady();
  p->SetState(PS_Suicide);
  p->SetFrame(39);
  EXPECT_TRUE(p->CanBeHit());
  EXPECT_FALSE(p->IsOutOfPlayState());
  p->SetFrame(40);
  EXPECT_FALSE(p->CanBeHit());
  EXPECT_TRUE(p->IsOutOfPlayState());
  // Limp and down, or limp and burning: out of the game's hits.
  p->SetState(PS_KnockedOut);
  EXPECT_TRUE(p->CanBeHit());
  p->SetDownBit(true);
  EXPECT_FALSE(p->CanBeHit());
  EXPECT_TRUE(p->IsKnockedOutDead());
}
