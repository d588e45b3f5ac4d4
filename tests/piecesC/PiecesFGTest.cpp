// Fans, thrown weapons, balls, gems and gold on the generated data: the fan's direction table, the
// ball's rotation frames, the gem counter's flashes and exit, the gold floater's spit cycle and its
// two events, and the guarded frames of the weapons.
#include <cmath>
#include <limits>
#include <vector>

#include "Core/Random.h"
#include "Pieces/Hud/GemCounterPiece.h"
#include "Pieces/Objects/BallPieces.h"
#include "Pieces/Objects/GoldFloaterPiece.h"
#include "Pieces/Objects/GoldPieces.h"
#include "Pieces/Objects/ThrownWeaponPieces.h"
#include "Pieces/World/MechanismPieces.h"
#include "PiecesTestSupport.h"

namespace {

constexpr f32 kFrame = 1.0f / 30.0f;

class PiecesFG : public PieceDataTest {};

TEST_F(PiecesFG, FanDirectionsPickTheirFramesAndClips) {
  auto fan = Load<FanPiece>("FanPiece");
  FlashObject* anim = fan->GetAnim();
  const struct {
    u32 dir, main;
    i32 onOff, loop;
  } cases[] = {
      {FanPiece::kUp, 1, FanPiece::kTopOnOffClip, FanPiece::kUpLoopClip},
      {FanPiece::kDown, 2, FanPiece::kBottomOnOffClip, FanPiece::kDownLoopClip},
      {FanPiece::kLeft, 3, FanPiece::kLeftOnOffClip, FanPiece::kLeftLoopClip},
      {FanPiece::kRight, 0, FanPiece::kOnOffClip, FanPiece::kRightLoopClip},
  };
  for (const auto& c : cases) {
    anim->SetClipFrame(FanPiece::kMainClip, 9);
    anim->SetClipFrame(c.loop, 2);
    fan->SetDirection(c.dir, 0, 9);  // off: the loops are left alone
    EXPECT_EQ(anim->GetClipFrame(FanPiece::kMainClip), c.main) << c.dir;
    EXPECT_EQ(anim->GetClipFrame(c.onOff), 0u) << c.dir;
    EXPECT_EQ(anim->GetClipFrame(c.loop), 2u) << c.dir;
    fan->SetDirection(c.dir, 1, 9);
    EXPECT_EQ(anim->GetClipFrame(c.onOff), 1u) << c.dir;
    for (i32 clip : {c.loop, FanPiece::kLightLoopClip, FanPiece::kSwooshClip})
      EXPECT_EQ(anim->GetClipFrame(clip), 9u) << c.dir;
    // The map's frame count wraps on the 24-frame loops.
    fan->SetDirection(c.dir, 1, 30);
    EXPECT_EQ(anim->GetClipFrame(c.loop), 6u) << c.dir;
  }
  // Two bits at once, or none, is no direction.
  anim->SetClipFrame(FanPiece::kMainClip, 7);
  for (u32 dir : {0u, 3u, 16u}) {
    fan->SetDirection(dir, 1, 9);
    EXPECT_EQ(anim->GetClipFrame(FanPiece::kMainClip), 7u) << dir;
  }
}

TEST_F(PiecesFG, BallRotationCoversOneTurn) {
  auto ball = Load<GameBallPiece>("GameBallPiece");
  FlashObject* anim = ball->GetAnim();
  ASSERT_EQ(anim->GetClipFrameCount(GameBallPiece::kBallRotateClip), 36u);
  const f32 turn = 6.2831855f;
  const struct {
    f32 angle;
    u32 frame;
  } cases[] = {
      {0.0f, 0},
      {turn / 2, 18},
      {std::nextafter(turn, 0.0f), 35},
      {turn / 36 * 1.01f, 1},
      {-0.1f, 0},  // truncated toward zero
      {-3.0f, 0},
      {turn, 0},
      {100.0f, 0},
      {std::numeric_limits<f32>::quiet_NaN(), 0},
      {std::numeric_limits<f32>::infinity(), 0},
      {-std::numeric_limits<f32>::infinity(), 0},
  };
  for (const auto& c : cases) {
    anim->SetClipFrame(GameBallPiece::kBallRotateClip, 7);
    ball->SetRotation(c.angle);
    EXPECT_EQ(anim->GetClipFrame(GameBallPiece::kBallRotateClip), c.frame) << c.angle;
  }

  // A bounce plays out and the ball rolls again; a score and a shrink show their frames.
  ball->ShowBounce();
  EXPECT_EQ(anim->GetClipFrame(GameBallPiece::kMainClip), 1u);
  for (int i = 0; i < 30; ++i) ball->Update(kFrame);
  EXPECT_EQ(anim->GetClipFrame(GameBallPiece::kMainClip), 0u);
  ball->ShowScore();
  EXPECT_EQ(anim->GetClipFrame(GameBallPiece::kMainClip), 4u);
  ball->FinishShrink();
  EXPECT_EQ(anim->GetClipFrame(GameBallPiece::kMainClip), 2u);
  EXPECT_TRUE(anim->IsClipAtLastFrame(GameBallPiece::kShrinkClip));
}

TEST_F(PiecesFG, GemCounterFlashesAndShowsTheExit) {
  auto counter = Load<GemCounterPiece>("GemCounterPiece");
  FlashObject* anim = counter->GetAnim();
  const i32 flashes[] = {GemCounterPiece::kGemFlash1Clip, GemCounterPiece::kGemFlash2Clip,
                         GemCounterPiece::kGemFlash3Clip, GemCounterPiece::kGemFlash4Clip,
                         GemCounterPiece::kGemFlash5Clip, GemCounterPiece::kGemFlash6Clip,
                         GemCounterPiece::kGemFlash7Clip};
  EXPECT_EQ(anim->GetClipFrame(anim->FindClip("kLangExitClip")), LanguageIndex);
  for (u32 count : {3u, 7u, 1u}) {
    counter->SetGemCount(0);
    for (i32 clip : flashes) {
      EXPECT_FALSE(anim->IsClipPlaying(clip));
      EXPECT_EQ(anim->GetClipFrame(clip), 0u);
    }
    anim->SetClipFrame(flashes[0], 4);
    counter->SetGemCount(count);
    for (u32 i = 0; i < 7; ++i) EXPECT_EQ(anim->IsClipPlaying(flashes[i]), i < count) << count << " " << i;
    EXPECT_EQ(anim->GetClipFrame(flashes[0]), 4u);  // played without a rewind
  }
  counter->SetGemCount(0);
  counter->SetGemCount(8);  // no such count
  for (i32 clip : flashes) EXPECT_FALSE(anim->IsClipPlaying(clip));

  // The exit drops once; asking again while it shows changes nothing.
  counter->ShowExit(1);
  EXPECT_EQ(anim->GetClipFrame(GemCounterPiece::kExitOnOffClip), 1u);
  EXPECT_TRUE(anim->IsClipPlaying(GemCounterPiece::kExitDropClip));
  EXPECT_TRUE(anim->IsClipPlaying(GemCounterPiece::kExitFlourishClip));
  counter->Update(kFrame * 4);
  const u32 dropped = anim->GetClipFrame(GemCounterPiece::kExitDropClip);
  EXPECT_GT(dropped, 0u);
  counter->ShowExit(1);
  EXPECT_EQ(anim->GetClipFrame(GemCounterPiece::kExitDropClip), dropped);
  counter->ShowExit(0);
  EXPECT_EQ(anim->GetClipFrame(GemCounterPiece::kExitOnOffClip), 0u);
  EXPECT_FALSE(anim->IsClipPlaying(GemCounterPiece::kExitDropClip));
  EXPECT_EQ(anim->GetClipFrame(GemCounterPiece::kExitDropClip), 0u);
  EXPECT_FALSE(anim->IsClipPlaying(GemCounterPiece::kExitFlourishClip));

  counter->SetPlayingYarnDrop1(1);
  EXPECT_TRUE(anim->IsClipPlaying(GemCounterPiece::kYarnDrop1Clip));
  EXPECT_FALSE(anim->IsClipLooping(GemCounterPiece::kYarnDrop1Clip));
  counter->SetPlayingYarnDrop1(0);
  EXPECT_FALSE(anim->IsClipPlaying(GemCounterPiece::kYarnDrop1Clip));
  counter->ShowGemStrawberry(1);
  EXPECT_EQ(anim->GetClipFrame(GemCounterPiece::kYarnOrangeClip), 1u);
  EXPECT_EQ(anim->GetClipFrame(GemCounterPiece::kGemStrawberryClip), 1u);
}

TEST_F(PiecesFG, GoldFloaterSpitsTwoEventsOncePerSpit) {
  auto floater = Load<GoldFloaterPiece>("GoldFloaterPiece");
  FlashObject* anim = floater->GetAnim();
  auto actions = [&] { return anim->GetClipFrame(GoldFloaterPiece::kGoldActions); };

  EXPECT_TRUE(floater->IsIdle());
  floater->RequestSpit(1);
  floater->Update(kFrame);
  EXPECT_EQ(floater->GetState(), GoldFloaterPiece::kPreparing);
  EXPECT_EQ(actions(), 1u);
  EXPECT_FALSE(floater->IsIdle());
  floater->RequestSpit(1);  // refused while preparing

  // Each event comes once, when the spit clip has reached its frame.
  std::vector<std::pair<u32, u32>> events;  // event, spit frame when it was taken
  bool idleWhileSpitting = false;
  for (int i = 0; i < 200 && floater->GetState() != GoldFloaterPiece::kFloating; ++i) {
    floater->Update(kFrame);
    if (u32 e = floater->TakeSpitEvent()) events.emplace_back(e, anim->GetClipFrame(GoldFloaterPiece::kGoldSpitClip));
    if (floater->GetState() == GoldFloaterPiece::kSpitting && events.size() == 2)
      idleWhileSpitting = idleWhileSpitting || floater->IsIdle();
  }
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].first, 1u);
  EXPECT_GE(events[0].second, GoldFloaterPiece::kFirstSpitFrame);
  EXPECT_EQ(events[1].first, 2u);
  EXPECT_GE(events[1].second, GoldFloaterPiece::kSecondSpitFrame);
  EXPECT_TRUE(idleWhileSpitting);
  EXPECT_EQ(floater->GetState(), GoldFloaterPiece::kFloating);  // recovered: the refused request left no trace
  EXPECT_EQ(actions(), 0u);
  EXPECT_EQ(floater->TakeSpitEvent(), 0u);

  // A request that does not wait for idle, made while preparing, spits a second time at once.
  floater->RequestSpit(1);
  floater->Update(kFrame);
  ASSERT_EQ(floater->GetState(), GoldFloaterPiece::kPreparing);
  floater->RequestSpit(0);
  u32 taken[3] = {0, 0, 0};
  for (int i = 0; i < 400 && floater->GetState() != GoldFloaterPiece::kRecovering; ++i) {
    floater->Update(kFrame);
    while (u32 e = floater->TakeSpitEvent()) ++taken[e];
  }
  EXPECT_EQ(floater->GetState(), GoldFloaterPiece::kRecovering);
  // Two spits, each with its own pair of events.
  EXPECT_EQ(taken[1], 2u);
  EXPECT_EQ(taken[2], 2u);
}

TEST_F(PiecesFG, WeaponsKeepTheirFrameGuards) {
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

TEST_F(PiecesFG, CoinsLandAndSettle) {
  auto coin = Load<GoldCoinPiece>("GoldCoinPiece");
  FlashObject* anim = coin->GetAnim();
  coin->Land(0);
  EXPECT_EQ(anim->GetClipFrame(GoldCoinPiece::kMainCoin), 1u);
  for (int i = 0; i < 30; ++i) coin->Update(kFrame);
  EXPECT_EQ(anim->GetClipFrame(GoldCoinPiece::kMainCoin), 0u);
  coin->Land(1);  // the second landing stays
  EXPECT_EQ(anim->GetClipFrame(GoldCoinPiece::kMainCoin), 2u);
  for (int i = 0; i < 30; ++i) coin->Update(kFrame);
  EXPECT_EQ(anim->GetClipFrame(GoldCoinPiece::kMainCoin), 2u);
  coin->Land(2);  // no such kind
  EXPECT_EQ(anim->GetClipFrame(GoldCoinPiece::kMainCoin), 2u);
}

}  // namespace
