// The level editor's panels on the generated data: the path-test markers, the edit box's key-hint
// slots, the parameter meters, the option columns and the palette tabs.
#include <limits>

#include "GeneratedPieceTestSupport.h"
#include "PieceDataTestSupport.h"
#include "Pieces/World/EditorPieces.h"

namespace {
// Sets the editor panels through their own calls and reads back the clip frames they choose.
// Tables pair inputs with expected frames, including values at the edges of ranges and values
// outside them. Clips are often moved to another frame first, so that a call that did nothing
// would fail the check.
constexpr f32 kFrame = 1.0f / 30.0f;

using PathTestPieceTest = GeneratedPieceTest;
using EditorPiecesTest = PieceDataTest;

// A single bit from 1 to 16 picks frames 1 to 5 in order, so 8 gives frame 4. No bits, combined
// bits such as 3 or 24, and bits beyond the range give frame 0.
TEST_F(PathTestPieceTest, PathMarkerFlags) {
  auto p = Load<PathTestPiece>("PathTest");
  const struct {
    i32 flag;
    u32 frame;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {4, 3}, {8, 4}, {16, 5}, {24, 0}, {32, 0}, {-1, 0}};
  for (const auto& c : cases) {
    // Starting from frame 5 means a case expecting 0 passes only if SetMarker writes the frame.
    SetFrame(*p, "kFlagsClip", 5);
    p->SetMarker(7, c.flag);
    EXPECT_EQ(Frame(*p, "kNumberClip"), 7u);
    EXPECT_EQ(Frame(*p, "kFlagsClip"), c.frame) << c.flag;
  }
}

TEST_F(EditorPiecesTest, EditBoxHintsNameTheSlotOfTheKeyShown) {
  auto box = Load<EditBoxPiece>("EditBoxPiece");
  FlashObject* anim = box->GetAnim();
  // The rows take the first and last frame of each band. Frames 0-25, 30-57, 62-87 and 92-117 name
  // a slot for the all-direction hint, while the four-frame gaps between them, such as 26-29, give
  // 0.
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
    if (c.frame >= 58) continue;
    anim->SetClipFrame(EditBoxPiece::kRSUpDownKBClip, c.frame);
    anim->SetClipFrame(EditBoxPiece::kRSLeftRightKBClip, c.frame);
    EXPECT_EQ(box->GetRSUpDownKBSlot(), c.upDown) << c.frame;
    EXPECT_EQ(box->GetRSLeftRightKBSlot(), c.leftRight) << c.frame;
  }

  // The option hints follow the controller type: 2 and others 0, 3 -> 1, the keyboard 3.
  const char* const options[] = {"kRSLeftRightOptionsClip", "kRSAllDirOptionsClip", "kRSUpDownOptionsClip"};
  // Type 4 comes up twice, so frame 3 is also reached again after the hints have dropped to 0.
  for (auto [type, frame] :
       {std::pair{4u, 3u}, std::pair{3u, 1u}, std::pair{2u, 0u}, std::pair{4u, 3u}, std::pair{1u, 0u}}) {
    box->SetPadIcons(type);
    for (const char* clip : options) EXPECT_EQ(anim->GetClipFrame(anim->FindClip(clip)), frame) << clip << type;
  }
}

TEST_F(EditorPiecesTest, EditorMetersColumnsAndTabs) {
  auto param = Load<EditorParamPiece>("EditorParamPiece");
  FlashObject* anim = param->GetAnim();
  // The meter table rests on this count: the frame is the fraction times 21, truncated and held
  // within 0 to 20. For example, 0.99 gives 20.79 and so 20, and 0.05 gives 1.05 and so 1. A NaN
  // ends at 0 and infinity at 20.
  ASSERT_EQ(anim->GetClipFrameCount(EditorParamPiece::kMeter1Clip), 21u);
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
  // Ordered by column number, because the loop below uses the column as the index; the colour
  // columns are 2 to 5.
  const i32 rises[] = {EditorOptionsPiece::kRiseMirrorClip,   EditorOptionsPiece::kBlockTypeClip,
                       EditorOptionsPiece::kColorRiseClip,    EditorOptionsPiece::kColorRise2Clip,
                       EditorOptionsPiece::kColorRise3Clip,   EditorOptionsPiece::kColorRise4Clip,
                       EditorOptionsPiece::kSkyColorRiseClip, EditorOptionsPiece::kSkyTypeClip,
                       EditorOptionsPiece::kModeRiseClip,     EditorOptionsPiece::kTimeRiseClip};
  options->RiseColumn(12);
  EXPECT_EQ(o->GetClipFrame(EditorOptionsPiece::kColumnClip), 12u);
  for (i32 clip : rises) EXPECT_FALSE(o->IsClipPlaying(clip));
  // Frame 7 makes the rewind visible: column 3 owns this clip and must restart it from 0.
  o->SetClipFrame(EditorOptionsPiece::kColorRise2Clip, 7);
  options->RiseColumn(3);
  EXPECT_EQ(o->GetClipFrame(EditorOptionsPiece::kColumnClip), 3u);
  for (u32 column = 0; column < 10; ++column) EXPECT_EQ(o->IsClipPlaying(rises[column]), column == 3) << column;
  EXPECT_EQ(o->GetClipFrame(EditorOptionsPiece::kColorRise2Clip), 0u);
  EXPECT_FALSE(options->IsRiseDone(3));
  // Sixty updates make two seconds of playing time, enough for the rise to reach its end.
  for (int i = 0; i < 60; ++i) options->Update(kFrame);
  EXPECT_TRUE(options->IsRiseDone(3));
  // A column without a rise never counts as done.
  EXPECT_FALSE(options->IsRiseDone(10));
  // Column 5 is the last colour column, so its choice lands in the shared selection clip, which
  // must still hold 4 after the call for column 10.
  options->SetSelection(5, 4);
  EXPECT_EQ(o->GetClipFrame(EditorOptionsPiece::kColorSelectClip), 4u);
  options->SetSelection(9, 6);
  EXPECT_EQ(o->GetClipFrame(EditorOptionsPiece::kTimeSliderClip), 6u);
  options->SetSelection(10, 1);  // no such column
  EXPECT_EQ(o->GetClipFrame(EditorOptionsPiece::kColorSelectClip), 4u);

  // Tabs start pushed in (frame 1); a selected tab is pulled out (frame 0); tab 7 is no tab.
  auto palette = Load<EditorPalettePiece>("EditorPalettePiece");
  FlashObject* p = palette->GetAnim();
  const i32 pulls[] = {EditorPalettePiece::kPull1Clip, EditorPalettePiece::kPull2Clip, EditorPalettePiece::kPull3Clip,
                       EditorPalettePiece::kPull4Clip, EditorPalettePiece::kPull5Clip, EditorPalettePiece::kPull6Clip,
                       EditorPalettePiece::kPull7Clip};
  for (i32 clip : pulls) EXPECT_EQ(p->GetClipFrame(clip), 1u);
  palette->SetPull(0, 1);
  // Tab 6 is pulled out here and pushed back in below, leaving only tab 0 on frame 0 at the end.
  palette->SetPull(6, 1);
  palette->SetPull(7, 1);
  palette->SetPull(6, 0);
  for (u32 tab = 0; tab < 7; ++tab) EXPECT_EQ(p->GetClipFrame(pulls[tab]), tab == 0 ? 0u : 1u) << tab;
}

}  // namespace
