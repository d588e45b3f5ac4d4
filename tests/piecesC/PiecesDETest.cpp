// Darts, the decolorizer, dodgeballs, doors and the editor panels on the generated data: the frame
// windows and slot tables, the guarded transitions and the screen panels' fixed placements.
#include <cmath>
#include <limits>

#include "Pieces/Effects/ScreenEffectPieces.h"
#include "Pieces/Objects/ThrownWeaponPieces.h"
#include "Pieces/World/BlockPieces.h"
#include "Pieces/World/DecorPieces.h"
#include "Pieces/World/DoorPieces.h"
#include "Pieces/World/EditorPieces.h"
#include "PiecesTestSupport.h"

namespace {

// Drives pieces loaded from the generated data through their state changes and reads the result
// from their clips. For the frame windows and slot tables a clip is set by hand and a query is
// asked. For the guarded transitions the order of the calls is the test, since each call meets the
// state left by the one before it. Time passes only through Update, in steps built from kFrame, a
// thirtieth of a second. The last test compares recorded draws instead of clip frames, using the
// fixture's device.
constexpr f32 kFrame = 1.0f / 30.0f;

class PiecesDE : public PieceDataTest {};

TEST_F(PiecesDE, DecolorizerSweepsFromFrame26To54) {
  auto wave = Load<DecolorizerPiece>("DecolorizerPiece");
  FlashObject* anim = wave->GetAnim();
  const struct {
    u32 frame;
    bool sweep;
  } cases[] = {{0, false}, {25, false}, {26, true}, {40, true}, {54, true}, {55, false}, {71, false}};
  for (const auto& c : cases) {
    anim->SetClipFrame(DecolorizerPiece::kDecolorizerClip, c.frame);
    EXPECT_EQ(wave->IsInSweepFrames(), c.sweep) << c.frame;
  }
  // Relies on the last row of the table having left the clip at 71; a row added after it would
  // change what is asked here.
  EXPECT_TRUE(wave->IsDecolorizerDone());  // frame 71 of 72
  wave->SetDecolorizerFrameTo0();
  EXPECT_FALSE(wave->IsDecolorizerDone());
  EXPECT_EQ(anim->GetClipFrame(DecolorizerPiece::kDecolorizerClip), 0u);
}

TEST_F(PiecesDE, EditBoxHintsNameTheSlotOfTheKeyShown) {
  auto box = Load<EditBoxPiece>("EditBoxPiece");
  FlashObject* anim = box->GetAnim();
  // Rows mark the two ends of each window. The slot is 0 in the gaps, such as 26 to 29 between the
  // windows 0 to 25 and 30 to 57.
  const struct {
    u32 frame;
    u32 allDir, upDown, leftRight;
  } cases[] = {
      {0, 32, 34, 32},  {25, 32, 34, 32}, {26, 0, 0, 0},  {29, 0, 0, 0},   {30, 30, 36, 30},
      {57, 30, 36, 30}, {58, 0, 0, 0},    {61, 0, 0, 0},  {62, 36, 0, 0},  {87, 36, 0, 0},
      {88, 0, 0, 0},    {91, 0, 0, 0},    {92, 34, 0, 0}, {117, 34, 0, 0},
  };
  for (const auto& c : cases) {
    // The up-down and left-right hints are 58 frames long: only their first 58 frames are asked.
    anim->SetClipFrame(EditBoxPiece::kRSAllDirKBClip, c.frame);
    EXPECT_EQ(box->GetRSAllDirKBSlot(), c.allDir) << c.frame;
    // Frame 62 on a 58-frame clip would be held at 57 and answer slot 36 for up-down, so the zeros
    // in the last two columns from frame 58 on are never compared.
    if (c.frame >= 58) continue;
    anim->SetClipFrame(EditBoxPiece::kRSUpDownKBClip, c.frame);
    anim->SetClipFrame(EditBoxPiece::kRSLeftRightKBClip, c.frame);
    EXPECT_EQ(box->GetRSUpDownKBSlot(), c.upDown) << c.frame;
    EXPECT_EQ(box->GetRSLeftRightKBSlot(), c.leftRight) << c.frame;
  }

  // The option hints follow the controller type: 2 and others 0, 3 -> 1, the keyboard 3.
  const char* const options[] = {"kRSLeftRightOptionsClip", "kRSAllDirOptionsClip", "kRSUpDownOptionsClip"};
  // With type 4 set between types 2 and 1, the 0 expected for type 1 cannot be a leftover.
  for (auto [type, frame] :
       {std::pair{4u, 3u}, std::pair{3u, 1u}, std::pair{2u, 0u}, std::pair{4u, 3u}, std::pair{1u, 0u}}) {
    box->SetPadIcons(type);
    for (const char* clip : options) EXPECT_EQ(anim->GetClipFrame(anim->FindClip(clip)), frame) << clip << type;
  }
}

TEST_F(PiecesDE, EditorMetersColumnsAndTabs) {
  auto param = Load<EditorParamPiece>("EditorParamPiece");
  FlashObject* anim = param->GetAnim();
  ASSERT_EQ(anim->GetClipFrameCount(EditorParamPiece::kMeter1Clip), 21u);
  // The frame is the fraction times 21, truncated and held within 0 to 20: 0.99 gives 20.79 and so
  // 20, 0.05 gives 1.05 and so 1. NaN and infinity must be settled before the conversion, because
  // turning them into an integer is undefined in C++.
  const struct {
    f32 fraction;
    u32 frame;
  } meters[] = {
      {0.5f, 10},  // 10.5 truncated
      {1.0f, 20},  // 21, held at the last frame
      {0.99f, 20},
      {0.0f, 0},
      {0.05f, 1},
      {-0.5f, 0},
      {std::numeric_limits<f32>::quiet_NaN(), 0},
      {std::numeric_limits<f32>::infinity(), 20},
  };
  for (const auto& m : meters) {
    param->SetMeter1(m.fraction);
    param->SetMeter2(m.fraction);
    EXPECT_EQ(anim->GetClipFrame(EditorParamPiece::kMeter1Clip), m.frame) << m.fraction;
    EXPECT_EQ(anim->GetClipFrame(EditorParamPiece::kMeter2Clip), m.frame) << m.fraction;
  }
  // The two frame clips hold opposite values. The number at the end of the method's name is the
  // frame of KMeterFrame1Clip, not of kMeterFrame2Clip.
  param->ShowMeterFrame2At0();
  EXPECT_EQ(anim->GetClipFrame(EditorParamPiece::KMeterFrame1Clip), 0u);
  EXPECT_EQ(anim->GetClipFrame(EditorParamPiece::kMeterFrame2Clip), 1u);
  param->ShowMeterFrame2At1();
  EXPECT_EQ(anim->GetClipFrame(EditorParamPiece::KMeterFrame1Clip), 1u);
  EXPECT_EQ(anim->GetClipFrame(EditorParamPiece::kMeterFrame2Clip), 0u);

  // Columns: column 12 is selected but no rise starts; column 3 replays its own rise only; the four
  // colour columns share one selection.
  auto options = Load<EditorOptionsPiece>("EditorOptionsPiece");
  FlashObject* o = options->GetAnim();
  // Indexed by column, so columns 2 to 5 are the four colour rises and column 3 is
  // kColorRise2Clip.
  const i32 rises[] = {EditorOptionsPiece::kRiseMirrorClip,   EditorOptionsPiece::kBlockTypeClip,
                       EditorOptionsPiece::kColorRiseClip,    EditorOptionsPiece::kColorRise2Clip,
                       EditorOptionsPiece::kColorRise3Clip,   EditorOptionsPiece::kColorRise4Clip,
                       EditorOptionsPiece::kSkyColorRiseClip, EditorOptionsPiece::kSkyTypeClip,
                       EditorOptionsPiece::kModeRiseClip,     EditorOptionsPiece::kTimeRiseClip};
  options->RiseColumn(12);
  EXPECT_EQ(o->GetClipFrame(EditorOptionsPiece::kColumnClip), 12u);
  for (i32 clip : rises) EXPECT_FALSE(o->IsClipPlaying(clip));
  o->SetClipFrame(EditorOptionsPiece::kColorRise2Clip, 7);
  options->RiseColumn(3);
  EXPECT_EQ(o->GetClipFrame(EditorOptionsPiece::kColumnClip), 3u);
  for (u32 column = 0; column < 10; ++column) EXPECT_EQ(o->IsClipPlaying(rises[column]), column == 3) << column;
  EXPECT_EQ(o->GetClipFrame(EditorOptionsPiece::kColorRise2Clip), 0u);
  EXPECT_FALSE(options->IsRiseDone(3));
  // Two seconds of updates let the rise play out. Column 10 has no rise, and the query answers
  // false for it rather than counting it as done.
  for (int i = 0; i < 60; ++i) options->Update(kFrame);
  EXPECT_TRUE(options->IsRiseDone(3));
  EXPECT_FALSE(options->IsRiseDone(10));
  options->SetSelection(5, 4);
  EXPECT_EQ(o->GetClipFrame(EditorOptionsPiece::kColorSelectClip), 4u);
  options->SetSelection(9, 6);
  EXPECT_EQ(o->GetClipFrame(EditorOptionsPiece::kTimeSliderClip), 6u);
  // Column 5 had set the shared colour selection to 4; it must survive both the time column and
  // this call.
  options->SetSelection(10, 1);  // no such column
  EXPECT_EQ(o->GetClipFrame(EditorOptionsPiece::kColorSelectClip), 4u);

  // Tabs start pushed in (frame 1); a selected tab is pulled out (frame 0); tab 7 is no tab.
  auto palette = Load<EditorPalettePiece>("EditorPalettePiece");
  FlashObject* p = palette->GetAnim();
  const i32 pulls[] = {EditorPalettePiece::kPull1Clip, EditorPalettePiece::kPull2Clip, EditorPalettePiece::kPull3Clip,
                       EditorPalettePiece::kPull4Clip, EditorPalettePiece::kPull5Clip, EditorPalettePiece::kPull6Clip,
                       EditorPalettePiece::kPull7Clip};
  for (i32 clip : pulls) EXPECT_EQ(p->GetClipFrame(clip), 1u);
  // The flag is the inverse of the frame: 1 pulls a tab out to frame 0. Tab 6 is pulled and then
  // pushed back, so only tab 0 ends at 0.
  palette->SetPull(0, 1);
  palette->SetPull(6, 1);
  palette->SetPull(7, 1);
  palette->SetPull(6, 0);
  for (u32 tab = 0; tab < 7; ++tab) EXPECT_EQ(p->GetClipFrame(pulls[tab]), tab == 0 ? 0u : 1u) << tab;
}

TEST_F(PiecesDE, DoorsOpenAndCloseOnlyFromTheRightFrames) {
  auto door = Load<DoorPiece>("DoorPiece");
  FlashObject* anim = door->GetAnim();
  const u32 closeLast = anim->GetClipFrameCount(DoorPiece::kDoorClose) - 1;
  auto main = [&] { return anim->GetClipFrame(DoorPiece::kMainClip); };
  // Shut after loading.
  EXPECT_EQ(main(), 2u);
  EXPECT_EQ(anim->GetClipFrame(DoorPiece::kDoorClose), closeLast);

  // Main frame 2 covers both a closing and a shut door, and the close clip's position tells them
  // apart. Rewinding it here would make a shut door close again.
  door->StartClosing();  // already closing: the closed door stays shut
  EXPECT_EQ(anim->GetClipFrame(DoorPiece::kDoorClose), closeLast);
  door->StartOpening();
  EXPECT_EQ(main(), 1u);
  EXPECT_EQ(anim->GetClipFrame(DoorPiece::kDoorOpeningClip), 0u);
  // The clip has to move off 0 first, or a second StartOpening that rewinds it could not be told
  // from one that does nothing.
  door->Update(kFrame * 5);
  const u32 opened = anim->GetClipFrame(DoorPiece::kDoorOpeningClip);
  EXPECT_GT(opened, 0u);
  door->StartOpening();  // already opening: not rewound
  EXPECT_EQ(anim->GetClipFrame(DoorPiece::kDoorOpeningClip), opened);

  door->FinishClosing();  // only from frame 3
  EXPECT_EQ(main(), 1u);
  door->StartClosing();
  EXPECT_EQ(main(), 2u);
  EXPECT_EQ(anim->GetClipFrame(DoorPiece::kDoorClose), 0u);
  // FinishClosing was refused at main frame 1. From 3 it goes to frame 2 and puts the close clip,
  // which StartClosing had just rewound to 0, at its last frame.
  door->SetMainFrameTo3();
  door->FinishClosing();
  EXPECT_EQ(main(), 2u);
  EXPECT_EQ(anim->GetClipFrame(DoorPiece::kDoorClose), closeLast);
  door->SetMainFrameTo4();
  EXPECT_EQ(main(), 4u);
  door->ShowClosed();
  EXPECT_EQ(main(), 2u);

  // The strawberry shows only with icon 0.
  door->ShowGemStrawberry(0, 1);
  EXPECT_EQ(anim->GetClipFrame(DoorPiece::kGemStrawberryClip), 1u);
  // With icon 3 the second argument is ignored: the strawberry keeps the 1 from the call before,
  // although 0 is passed.
  door->ShowGemStrawberry(3, 0);
  EXPECT_EQ(anim->GetClipFrame(DoorPiece::kIconListClip), 3u);
  EXPECT_EQ(anim->GetClipFrame(DoorPiece::kGemStrawberryClip), 1u);
  door->ShowGemStrawberry(0, 0);
  EXPECT_EQ(anim->GetClipFrame(DoorPiece::kGemStrawberryClip), 0u);

  door->SetDoorStyle(5);
  for (i32 clip :
       {DoorPiece::kDoorFrameClip, DoorPiece::kDoorPanelClip, DoorPiece::kDoorPanel2Clip, DoorPiece::kDoorPanel3Clip})
    EXPECT_EQ(anim->GetClipFrame(clip), 5u);
  door->SetLockStatesFrameTo1();
  EXPECT_EQ(anim->GetClipFrame(DoorPiece::kLockStatesClip), 1u);
}

TEST_F(PiecesDE, BallsDartsAndBlocksStepThroughTheirClips) {
  // A dodgeball rests again once its bounce has played, and ignores bounces while it shrinks.
  auto ball = Load<DodgeballPiece>("DodgeballPiece");
  FlashObject* b = ball->GetAnim();
  ball->Bounce();
  EXPECT_EQ(b->GetClipFrame(DodgeballPiece::kMainClip), 1u);
  // Counts the updates and ends the loop before the hundredth, so a bounce that never finishes
  // fails the check below and does not hang. From frame 0 a 12-frame clip needs 11 steps to reach
  // its last frame.
  int updates = 0;
  while (b->GetClipFrame(DodgeballPiece::kMainClip) == 1 && ++updates < 100) ball->Update(kFrame);
  EXPECT_EQ(b->GetClipFrame(DodgeballPiece::kMainClip), 0u);
  EXPECT_GE(updates, 11);  // the 12-frame bounce plays out first
  ball->ShowShrink();
  b->SetClipFrame(DodgeballPiece::kBounceClip, 5);
  ball->Bounce();
  EXPECT_EQ(b->GetClipFrame(DodgeballPiece::kMainClip), 2u);
  EXPECT_EQ(b->GetClipFrame(DodgeballPiece::kBounceClip), 5u);
  ball->FinishShrink();
  EXPECT_TRUE(b->IsClipAtLastFrame(DodgeballPiece::kShrinkClip));

  auto dart = Load<DartPiece>("DartPiece");
  FlashObject* d = dart->GetAnim();
  dart->ShowDartMiss();
  EXPECT_EQ(d->GetClipFrame(DartPiece::kMainClip), 3u);
  EXPECT_FALSE(dart->IsDartMissDone());
  for (int i = 0; i < 30; ++i) dart->Update(kFrame);
  EXPECT_TRUE(dart->IsDartMissDone());
  dart->ShowDartFall();
  EXPECT_EQ(d->GetClipFrame(DartPiece::kMainClip), 2u);
  EXPECT_FALSE(dart->IsDartFallDone());

  auto block = Load<ExplodingBlockPiece>("ExplodingBlockPiece");
  FlashObject* x = block->GetAnim();
  block->StartGrow();
  EXPECT_EQ(x->GetClipFrame(ExplodingBlockPiece::kMainClip), 2u);
  EXPECT_TRUE(x->IsClipPlaying(ExplodingBlockPiece::kGrowClip));
  // Growing plays once; a looping clip would go back to its start and never come to rest at the
  // end.
  EXPECT_FALSE(x->IsClipLooping(ExplodingBlockPiece::kGrowClip));
  block->StartExploding();
  EXPECT_EQ(x->GetClipFrame(ExplodingBlockPiece::kMainClip), 0u);
  EXPECT_TRUE(x->IsClipPlaying(ExplodingBlockPiece::kExplodingClip));

  auto lamp = Load<DecorLampPiece>("DecorLampPiece");
  lamp->ShowLightFlicker(6);
  EXPECT_EQ(lamp->GetAnim()->GetClipFrame(DecorLampPiece::kLampLoopClip), 6u);
  EXPECT_EQ(lamp->GetAnim()->GetClipFrame(DecorLampPiece::kLightFlickerClip), 6u);
}

TEST_F(PiecesDE, ScreenPanelsDrawWithTheirFixedPlacements) {
  struct Case {
    f32 scale, tx, ty, depth;
  };
  // Draws the piece twice and compares the recordings: once through BasePiece with the placement
  // spelled out, once through its own Draw without arguments. A failed ASSERT leaves only this
  // lambda, so the next panel is still checked.
  auto expectDrawnLike = [&](auto& piece, const Case& c) {
    Matrix world;
    world.SetScaling(c.scale, c.scale, 1);
    world.m[3][0] = c.tx;
    world.m[3][1] = c.ty;
    auto copy = piece;  // the same clips, drawn through the base with the expected placement
    m_Device->Forget();
    ASSERT_EQ(static_cast<BasePiece&>(copy).Draw(world, m_Camera.get(), false, c.depth, 0xFFFFFFFF, 0, 0), 0);
    const auto expected = m_Device->draws;
    ASSERT_FALSE(expected.empty());
    m_Device->Forget();
    ASSERT_EQ(piece.Draw(), 0);
    ASSERT_EQ(m_Device->draws.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      // Compares bits, with no tolerance, so even a minus zero in place of zero fails.
      EXPECT_EQ(std::memcmp(m_Device->draws[i].world.Data(), expected[i].world.Data(), sizeof(f32) * 16), 0);
      EXPECT_EQ(m_Device->draws[i].depth, expected[i].depth);
    }
  };
  auto wave = Load<DecolorizerPiece>("DecolorizerPiece");
  expectDrawnLike(*wave, {1.5f, 0, 0, -850000.0f});
  auto param = Load<EditorParamPiece>("EditorParamPiece");
  expectDrawnLike(*param, {2.0f, 0, -0.1f, -949900.0f});

  // Without the screen camera nothing is drawn.
  g_ScreenCamera = nullptr;
  EXPECT_EQ(wave->Draw(), 1);
  EXPECT_EQ(param->Draw(), 1);
}

}  // namespace
