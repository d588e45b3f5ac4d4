// The guarded frames of the thrown weapons on the generated data.
#include "Core/Random.h"
#include "PieceDataTestSupport.h"
#include "Pieces/Objects/ThrownWeaponPieces.h"

namespace {
constexpr f32 kFrame = 1.0f / 30.0f;

using ThrownWeaponPiecesTest = PieceDataTest;

TEST_F(ThrownWeaponPiecesTest, WeaponsKeepTheirFrameGuards) {
  // A grenade bounces only while flying and returns to flying once the bounce has played.
  auto grenade = Load<GrenadePiece>("GrenadePiece");
  FlashObject* g = grenade->GetAnim();
  for (u32 main : {1u, 2u, 3u}) {
    g->SetClipFrame(GrenadePiece::kMainClip, main);
    g->SetClipFrame(GrenadePiece::kBounceClip, 5);
    grenade->Bounce();
    EXPECT_EQ(g->GetClipFrame(GrenadePiece::kMainClip), main);
    EXPECT_EQ(g->GetClipFrame(GrenadePiece::kBounceClip), 5u);
  }
  g->SetClipFrame(GrenadePiece::kMainClip, 0);
  EXPECT_FALSE(grenade->IsGrenadeSpinDone());
  grenade->Bounce();
  EXPECT_EQ(g->GetClipFrame(GrenadePiece::kMainClip), 3u);
  for (int i = 0; i < 30; ++i) grenade->Update(kFrame);
  EXPECT_EQ(g->GetClipFrame(GrenadePiece::kMainClip), 0u);

  // The two explosions' frames come from the shared random numbers' lowest bit.
  for (u32 seed : {1u, 2u, 3u, 4u}) {
    MersenneTwister twin(seed);
    SharedRandom.Seed(seed);
    grenade->Explode();
    EXPECT_EQ(g->GetClipFrame(GrenadePiece::kMainClip), 1 + (twin.NextU32() & 1)) << seed;
    EXPECT_EQ(g->GetClipFrame(GrenadePiece::kGrenadeExplosion1Clip), 0u);
    EXPECT_TRUE(g->IsClipPlaying(GrenadePiece::kGrenadeExplosion1Clip));

    auto frisbee = Load<FrisbeePiece>("FrisbeePiece");
    EXPECT_EQ(frisbee->m_CurrentClip, FrisbeePiece::kWobbleClip);
    frisbee->Explode();
    EXPECT_EQ(frisbee->GetAnim()->GetClipFrame(FrisbeePiece::kMainClip), 2 + (twin.NextU32() & 1)) << seed;
    EXPECT_EQ(frisbee->m_CurrentClip, FrisbeePiece::kExplode1Clip);
  }
  grenade->FinishGrenadeExplosion1();
  EXPECT_EQ(g->GetClipFrame(GrenadePiece::kMainClip), 1u);
  EXPECT_TRUE(g->IsClipAtLastFrame(GrenadePiece::kGrenadeExplosion1Clip));

  // A frisbee's flash loops and becomes its current clip; without animation the explosion still
  // becomes the current clip, and no random number is drawn.
  auto frisbee = Load<FrisbeePiece>("FrisbeePiece");
  frisbee->StartFlashing();
  EXPECT_EQ(frisbee->m_CurrentClip, FrisbeePiece::kFlashingClip);
  EXPECT_TRUE(frisbee->GetAnim()->IsClipLooping(FrisbeePiece::kFlashingClip));
  frisbee->FinishExplode1();
  EXPECT_EQ(frisbee->GetAnim()->GetClipFrame(FrisbeePiece::kMainClip), 2u);
  EXPECT_TRUE(frisbee->IsCurrentClipDone());
  SharedRandom.Seed(9);
  MersenneTwister twin(9);
  FrisbeePiece bare;
  bare.Explode();
  EXPECT_EQ(bare.m_CurrentClip, FrisbeePiece::kExplode1Clip);
  EXPECT_EQ(SharedRandom.NextU32(), twin.NextU32());

  // A forceball's explosion counts only once it has exploded (main frame 1).
  auto ball = Load<ForceballPiece>("ForceballPiece");
  FlashObject* f = ball->GetAnim();
  f->SetClipFrame(ForceballPiece::kMainClip, 0);
  f->SetClipFrame(ForceballPiece::kForceExplodeClip, 99);  // held at its last frame
  EXPECT_FALSE(ball->IsForceExplodeDone());
  ball->Explode();
  EXPECT_TRUE(ball->IsForceExplodeDone());
  ball->SetMainFrame(2);
  EXPECT_EQ(f->GetClipFrame(ForceballPiece::kMainClip), 2u);
  ball->FinishForceExplode();
  EXPECT_EQ(f->GetClipFrame(ForceballPiece::kMainClip), 1u);

  // A fireball's hit: played out at frame 1, always at frame 2, never elsewhere.
  auto fireball = Load<FireballPiece>("FireballPiece");
  FlashObject* fb = fireball->GetAnim();
  const struct {
    u32 main, hitFrame;
    bool done;
  } hits[] = {{1, 0, false}, {1, 11, true}, {2, 0, true}, {0, 11, false}, {3, 11, false}};
  for (const auto& h : hits) {
    fb->SetClipFrame(FireballPiece::kMainClip, h.main);
    fb->SetClipFrame(FireballPiece::kFireBallHitClip, h.hitFrame);
    EXPECT_EQ(fireball->IsFireBallHitDone(), h.done) << h.main << " " << h.hitFrame;
  }
}

}  // namespace
