// The missile robot's cues, path markers, the player indicator's arrow, score numbers, riddle
// blocks, the rock cart and the round banner on the generated animations.
#include <cmath>
#include <limits>

#include "Pieces/Effects/FXPieces.h"
#include "Pieces/Effects/ScreenEffectPieces.h"
#include "Pieces/Hud/IndicatorPieces.h"
#include "Pieces/Menus/PlayerSelectPieces.h"
#include "Pieces/Objects/MissilePieces.h"
#include "Pieces/Objects/ThrownWeaponPieces.h"
#include "Pieces/Objects/VehiclePieces.h"
#include "Pieces/World/BlockPieces.h"
#include "Pieces/World/EditorPieces.h"
#include "PiecesTestSupport.h"

namespace {
using PiecesMtoRTest = GeneratedPieceTest;

TEST_F(PiecesMtoRTest, MissileRobotCueFrames) {
  auto p = Load<MissileRobotPiece>("Missile_Robot");
  p->StartRoboFire();
  EXPECT_EQ(Frame(*p, "kMainClip"), 1u);
  EXPECT_TRUE(Playing(*p, "kRoboFireClip"));
  // The cue is a threshold and not a single frame: it is false up to frame 9 and still true at 20,
  // so a caller that polls late does not miss it. A caller that wants it once must remember having
  // seen it.
  for (auto [frame, cue] : {std::pair{0u, false}, {9u, false}, {10u, true}, {20u, true}}) {
    SetFrame(*p, "kRoboFireClip", frame);
    EXPECT_EQ(p->IsRoboFireCueFrame(), cue) << frame;
  }
  p->ShowStunned();
  EXPECT_EQ(Frame(*p, "kMainClip"), 2u);
  // The stunned cue works the same way, with its threshold at frame 112.
  for (auto [frame, cue] : {std::pair{0u, false}, {111u, false}, {112u, true}, {129u, true}}) {
    SetFrame(*p, "kStunnedClip", frame);
    EXPECT_EQ(p->IsStunnedCueFrame(), cue) << frame;
  }
  // The loop above leaves the clip at frame 129, which already counts as the end.
  EXPECT_TRUE(p->IsStunnedDone());
  p->ShowEyeStates();
  EXPECT_EQ(Frame(*p, "kMainClip"), 0u);
  // The warning loop is a frame of the eye-states clip, which belongs to main frame 0, so
  // ShowEyeStates is called first.
  p->ShowWarningLoop();
  EXPECT_EQ(Frame(*p, "kEyeStatesClip"), 1u);
}

TEST_F(PiecesMtoRTest, PathMarkerFlags) {
  auto p = Load<PathTestPiece>("PathTest");
  // A flag with a single bit from 1 to 16 shows the bit's position plus one, so 8, which is bit 3,
  // gives frame 4. Anything else gives 0, including combinations: 24 is 8 and 16 together and
  // matches neither.
  const struct {
    i32 flag;
    u32 frame;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {4, 3}, {8, 4}, {16, 5}, {24, 0}, {32, 0}, {-1, 0}};
  for (const auto& c : cases) {
    // Starting from frame 5 shows that the rows expecting 0 have it written and do not just find
    // it there.
    SetFrame(*p, "kFlagsClip", 5);
    p->SetMarker(7, c.flag);
    EXPECT_EQ(Frame(*p, "kNumberClip"), 7u);
    EXPECT_EQ(Frame(*p, "kFlagsClip"), c.frame) << c.flag;
  }
}

TEST_F(PiecesMtoRTest, IndicatorArrowFrameOfAnAngle) {
  constexpr f32 kTwoPi = 6.2831855f;
  // With 16 frames each covers about 0.3927 radians, and the fraction is cut off. For -0.5, adding
  // a turn gives 5.783, and 5.783 / 0.3927 is 14.7, so frame 14. The two ends differ: negative
  // angles wrap round, while 7.0 is held at 15 and does not wrap to frame 1.
  const struct {
    f32 angle;
    u32 frame;  // of 16
  } cases[] = {
      {0.0f, 0},
      {kTwoPi / 16 - 0.01f, 0},
      {kTwoPi / 16 + 0.01f, 1},
      {3.14159f, 7},
      {kTwoPi - 0.01f, 15},
      {kTwoPi, 15},  // 2 pi and above are held at the last frame
      {7.0f, 15},
      {1e30f, 15},
      {-0.5f, 14},  // the frame of 2 pi - 0.5
      {-kTwoPi / 16 * 3 - 0.01f, 12},
      {-kTwoPi - 0.5f, 14},  // more than a turn below
  };
  for (const auto& c : cases) EXPECT_EQ(PlayerIndicatorPiece::ArrowFrame(c.angle, 16), c.frame) << c.angle;
  // At this size neighbouring f32 values lie much further apart than a whole turn, so no
  // particular frame can be expected, only one within range.
  EXPECT_LT(PlayerIndicatorPiece::ArrowFrame(-1e30f, 16), 16u);
  // A clip without frames gives 0, so the count is never a divisor that matters.
  EXPECT_EQ(PlayerIndicatorPiece::ArrowFrame(1.0f, 0), 0u);

  auto p = Load<PlayerIndicatorPiece>("PlayerIndicator");
  // The frames expected below assume 16 arrow frames, so the test stops here if the animation has
  // another number.
  ASSERT_EQ(Count(*p, "kArrowFramesClip"), 16u);
  p->SetAngle(1, -0.5f);
  EXPECT_EQ(Frame(*p, "kArrowFramesClip"), 14u);
  // Angles that are no number leave the arrow; a huge negative one ends (it once looped for ever).
  for (f32 bad : {std::numeric_limits<f32>::quiet_NaN(), std::numeric_limits<f32>::infinity(),
                  -std::numeric_limits<f32>::infinity()}) {
    p->SetAngle(1, bad);
    EXPECT_EQ(Frame(*p, "kArrowFramesClip"), 14u);
  }
  p->SetAngle(1, -3.0e38f);
  EXPECT_LT(Frame(*p, "kArrowFramesClip"), 16u);
  p->SetAngle(1, 7.0f);
  EXPECT_EQ(Frame(*p, "kArrowFramesClip"), 15u);
  // Angle 0 would show frame 0 in mode 1, so the remaining 15 proves that the angle was not
  // applied.
  p->SetAngle(2, 0.0f);  // another mode: stored, the arrow stays
  EXPECT_EQ(p->m_Mode, 2);
  EXPECT_EQ(Frame(*p, "kArrowFramesClip"), 15u);
}

TEST_F(PiecesMtoRTest, IndicatorModeHidesAndPicksThePlayer) {
  auto tmpl = Load<PlayerIndicatorPiece>("PlayerIndicator");
  EXPECT_EQ(tmpl->m_Mode, 0);
  // In mode 0 the draw returns 1 and sends nothing to the device; a draw that happens returns 0.
  EXPECT_EQ(tmpl->DrawAt(0, 0, m_Camera.get(), 0, 0xFFFFFFFF), 1);  // hidden
  EXPECT_TRUE(m_Device->draws.empty());
  // Players 1 to 4 have a main frame of their own number. Zero, negative numbers and anything
  // above 4 share frame 5.
  for (auto [player, frame] : {std::pair{1, 1u}, {4, 4u}, {0, 5u}, {5, 5u}, {-3, 5u}}) {
    tmpl->SetMode(1, player);
    EXPECT_EQ(Frame(*tmpl, "kMainClip"), frame) << player;
  }
  PlayerIndicatorPiece copy(*tmpl);
  EXPECT_EQ(copy.m_Mode, 1);
  EXPECT_EQ(copy.DrawAt(0.5f, -0.25f, m_Camera.get(), -1000, 0xFFFFFFFF), 0);
  EXPECT_FALSE(m_Device->draws.empty());
  // SetAngle stores the mode as well, so it can hide a piece that SetMode had shown.
  copy.SetAngle(0, 1.0f);
  EXPECT_EQ(copy.DrawAt(0.5f, -0.25f, m_Camera.get(), -1000, 0xFFFFFFFF), 1);
}

TEST_F(PiecesMtoRTest, ScoreNumberFrames) {
  auto p = Load<PlusOneFXPiece>("FX_PlusOne");
  // The sign and the amount go to separate clips, and the amount's frame ignores the sign: 5 and
  // -5 both use frame 4. Amounts without a frame, such as 7, show frame 0.
  const struct {
    i32 value;
    u32 sign, frame;
  } cases[] = {
      {2, 0, 1},  {3, 0, 2},  {4, 0, 3},   {5, 0, 4}, {6, 0, 5}, {10, 0, 6}, {20, 0, 7}, {25, 0, 8},
      {30, 0, 9}, {-5, 1, 4}, {-30, 1, 9}, {1, 0, 0}, {7, 0, 0}, {0, 0, 0},  {-1, 1, 0}, {-2147483647 - 1, 1, 0},
  };
  // The row after -30 expects both clips back at 0, so an amount without a frame resets them and
  // does not keep the last picture. The last row is the smallest i32, which has no positive
  // counterpart, so its sign must still come out as 1.
  for (const auto& c : cases) {
    p->SetValue(c.value);
    EXPECT_EQ(Frame(*p, "kPlusMinusClip"), c.sign) << c.value;
    EXPECT_EQ(Frame(*p, "kMainClip"), c.frame) << c.value;
  }
}

TEST_F(PiecesMtoRTest, RiddleBlockFacesAndSolving) {
  auto tmpl = Load<RiddleBlockPiece>("RiddleBlock");
  RiddleBlockPiece p(*tmpl);
  // Face 3 is the last one, so NextFace wraps to 0.
  p.SetFace(3);
  p.NextFace();
  EXPECT_EQ(p.m_Face, 0u);
  EXPECT_EQ(Frame(p, "kFaceClip"), 0u);
  p.NextFace();
  p.StartTouched();
  EXPECT_EQ(Frame(p, "kMainClip"), 1u);
  EXPECT_TRUE(Playing(p, "kTouchedClip"));
  EXPECT_TRUE(p.IsSolid());
  EXPECT_FALSE(p.IsSolvedDone());

  // A solved block shows its face four frames further on: face 1 gives frame 5, and face 2, set
  // afterwards, gives 6. m_Face itself keeps the plain number.
  p.ShowSolved();
  EXPECT_EQ(p.m_State, 2u);
  EXPECT_EQ(Frame(p, "kFaceClip"), 5u);  // face 1, solved
  EXPECT_EQ(Frame(p, "kMainClip"), 2u);
  EXPECT_TRUE(Playing(p, "kSolvedClip"));
  p.SetFace(2);
  EXPECT_EQ(Frame(p, "kFaceClip"), 6u);
  // The main clip is put at 0 by hand because a touch that was accepted would move it to 1.
  SetFrame(p, "kMainClip", 0);
  p.StartTouched();  // solved blocks ignore touches
  EXPECT_EQ(Frame(p, "kMainClip"), 0u);
  // A solved block stays solid up to frame 10 of its solved clip and lets things through from 11.
  // The loop ends at frame 23, which is what makes IsSolvedDone true below.
  for (auto [frame, solid] : {std::pair{0u, true}, {10u, true}, {11u, false}, {23u, false}}) {
    SetFrame(p, "kSolvedClip", frame);
    EXPECT_EQ(p.IsSolid(), solid) << frame;
  }
  EXPECT_TRUE(p.IsSolvedDone());
  RiddleBlockPiece copy(p);
  EXPECT_EQ(copy.m_State, 2u);
  EXPECT_EQ(copy.m_Face, 2u);
}

TEST_F(PiecesMtoRTest, SmallRules) {
  auto rock = Load<RockPiece>("RollingRock");
  // The number is reduced modulo the clip's 21 frames and not held at the last one: 21 gives 0 and
  // 44 gives 2. The largest u32 gives 3, so a counter may run on without being reset.
  for (auto [n, frame] : {std::pair{0u, 0u}, {20u, 20u}, {21u, 0u}, {44u, 2u}, {0xFFFFFFFFu, 0xFFFFFFFFu % 21}}) {
    rock->SetCartMoveFrame(n);
    EXPECT_EQ(Frame(*rock, "kCartMoveClip"), frame) << n;
  }

  auto round = Load<Round2Piece>("round2");
  // The window includes both its ends, frames 26 and 54.
  for (auto [frame, in] : {std::pair{0u, false}, {25u, false}, {26u, true}, {54u, true}, {55u, false}}) {
    SetFrame(*round, "kRound2Clip", frame);
    EXPECT_EQ(round->IsInRound2Window(), in) << frame;
  }
  round->SetRound2FrameTo0();
  EXPECT_FALSE(round->IsRound2Done());
  for (int i = 0; i < 80; ++i) round->Update(1.0f / 30);
  EXPECT_TRUE(round->IsRound2Done());

  auto menu = Load<PlayerMenuPiece>("playerselect");
  for (auto [type, frame] : {std::pair{1u, 2u}, {2u, 1u}, {4u, 0u}, {3u, 0u}, {7u, 0u}}) {
    // Frame 9 is a marker, as SetPromptType has to rewind the button clip for each type, known or
    // not.
    SetFrame(*menu, "kAButtonShowClip", 9);
    menu->SetPromptType(type, 99);
    EXPECT_EQ(Frame(*menu, "kMainClip"), frame) << type;  // 3 and 7 keep the keyboard's 0
    EXPECT_EQ(Frame(*menu, "kAButtonShowClip"), 0u);
  }
  // Players count from 0 here while the clip names count from 1, so player 3 is kReady4Clip.
  menu->SetReady(3, 2);
  EXPECT_EQ(Frame(*menu, "kReady4Clip"), 2u);
  menu->SetReady(4, 5);  // no such player
  EXPECT_EQ(Frame(*menu, "kReady4Clip"), 2u);

  auto plane = Load<PaperAirplanePiece>("paperairplane");
  // The plane goes from state 0 to 1 here and to 2 with Explode. The end of the explosion is
  // reported only after FinishPaperExplode.
  plane->EnsurePlaneStatesFrame();
  EXPECT_EQ(Frame(*plane, "kPlaneStatesClip"), 1u);
  EXPECT_FALSE(plane->IsPaperExplodeDone());
  plane->Explode();
  EXPECT_EQ(Frame(*plane, "kPlaneStatesClip"), 2u);
  EXPECT_FALSE(plane->IsPaperExplodeDone());
  plane->FinishPaperExplode();
  EXPECT_TRUE(plane->IsPaperExplodeDone());
  plane->EnsurePlaneStatesFrame();  // only from state 0
  EXPECT_EQ(Frame(*plane, "kPlaneStatesClip"), 2u);
  plane->ShowActivated();
  EXPECT_FALSE(plane->IsActivatedDone());
  SetLast(*plane, "kActivatedClip");
  EXPECT_TRUE(plane->IsActivatedDone());

  auto rose = Load<RoseThrowFXPiece>("FX_rosethrows");
  rose->PlayMainAnim();
  rose->Update(0.2f);
  // Stopping also rewinds, so the next PlayMainAnim starts from the beginning.
  rose->StopMainAnim();
  EXPECT_FALSE(Playing(*rose, "kMainAnimClip"));
  EXPECT_EQ(Frame(*rose, "kMainAnimClip"), 0u);

  auto missile = Load<MissilePiece>("Missile");
  missile->PlayMain();
  EXPECT_TRUE(Playing(*missile, "kMainClip"));
  EXPECT_EQ(Frame(*missile, "kMainClip"), 1u);
}

TEST_F(PiecesMtoRTest, RoundBannerDrawsScaledInFrontOfTheLevel) {
  auto round = Load<Round2Piece>("round2");
  ASSERT_EQ(round->DrawAt(0, 0, m_Camera.get(), false, 0, 0xFFFFFFFF, 0, 0), 0);
  ASSERT_FALSE(m_Device->draws.empty());
  // The unscaled DrawAt gives the reference for the scale. The emptiness checks are ASSERTs
  // because front() on an empty list is undefined.
  const f32 plain = m_Device->draws.front().world.m[0][0];
  // The recorder is emptied so that front() below is Draw's own first entry and not the reference.
  m_Device->Forget();
  ASSERT_EQ(round->Draw(), 0);
  ASSERT_FALSE(m_Device->draws.empty());
  EXPECT_FLOAT_EQ(m_Device->draws.front().depth, -850000);
  EXPECT_FLOAT_EQ(m_Device->draws.front().world.m[0][0], 1.5f * plain);
}

}  // namespace
