// The piece base: loading, copies of templates, drawing where told, the name-based setters and the
// button prompts; and every plain piece class loading and copying as a BasePiece.
#include "AnimTestSupport.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Pieces/Backdrops/BackdropPieces.h"
#include "Pieces/Backdrops/ForegroundPieces.h"
#include "Pieces/Creatures/DuckPieces.h"
#include "Pieces/Effects/ConfettiPieces.h"
#include "Pieces/Hud/HudPieces.h"
#include "Pieces/Menus/MainMenuPiece.h"
#include "Pieces/Menus/MenuCinemaPieces.h"
#include "Pieces/Menus/PlayerSelectPieces.h"
#include "Pieces/Objects/BallPieces.h"
#include "Pieces/Objects/GoldPieces.h"
#include "Pieces/Objects/HorsePieces.h"
#include "Pieces/Objects/PickupPieces.h"
#include "Pieces/Score/ScoreArenaPieces.h"
#include "Pieces/Score/ScorecardPiece.h"
#include "Pieces/World/BlockPieces.h"
#include "Pieces/World/CubePieces.h"
#include "Pieces/World/DoorPieces.h"
#include "Pieces/World/EditorPieces.h"
#include "Pieces/World/JailPieces.h"
#include "Pieces/World/JetPieces.h"
#include "Pieces/World/StorePieces.h"
#include "Pieces/World/TradingPostPieces.h"
#include "Pieces/World/WaterPieces.h"

using namespace animtest;

namespace {

// Exercises pieces against one small generated asset, "Pad", which the fixture writes before each
// test and which stands in for real artwork. Templates are loaded, copied, then driven through
// updates, name-based setters and draws, with the quads read back from m_Device. An asset name
// that does not exist covers the failure paths. The clip names listed here both build the asset
// and drive the icon checks, so a name added to the list reaches both.
const char* const kButtonClips[] = {
    "kXButtonShowClip",  "kAButtonShowClip",  "kBButtonShowClip",  "kYButtonShowClip",    "kLBButtonShowClip",
    "kRBButtonShowClip", "kLTButtonShowClip", "kRTButtonShowClip", "kRSLeftRightDirClip", "kLeftRightDirClip",
    "kUpDownDirClip",    "kFourDirClip",      "kUpAndXShowClip",
};

class BasePieceTest : public RecordedDrawTest {
 protected:
  void SetUp() override {
    // The base fixture goes first because the lines below use its m_DataDir and m_Renderer.
    RecordedDrawTest::SetUp();
    // An asset with a playing 20-frame clip and the button clips (4 frames each) but kFourDirClip.
    datagen::AnimAssetSpec desc;
    desc.name = "Pad";
    desc.pixelsPerUnit = 32;
    // Tests park this clip at frame 12 and expect 13 after an update, so it needs to stay longer
    // than the button clips.
    desc.clips = {{.name = "kMainClip", .frames = 20, .playing = true, .loop = true}};
    // Leaving one name out gives SetPadIcons a clip it cannot find. Four frames are the minimum
    // here, as controller type 4 selects frame 3.
    for (const char* clip : kButtonClips)
      if (std::string(clip) != "kFourDirClip") desc.clips.push_back({.name = clip, .frames = 4});
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // missing asset.
    ASSERT_TRUE(datagen::WriteAnimAsset(m_DataDir, desc, nullptr));
    m_Camera = std::make_unique<ScreenCameraNode>(m_Renderer.get());
  }
  std::unique_ptr<ScreenCameraNode> m_Camera;
};

// The ASSERT on Load returns from this function only, so one class failing to load does not keep
// the following classes from being checked.
template <typename Piece>
void LoadAndCopy(PlatformRenderer* renderer) {
  Piece tmpl;
  ASSERT_EQ(tmpl.Load(renderer, "Pad"), 0);
  // Index 1 has to be kMainClip: frame 5 exists in its 20 frames, while the button clips end at
  // frame 3. Keep it first in the fixture's clip list.
  tmpl.GetAnim()->SetClipFrame(1, 5);
  Piece copy(tmpl);
  // The copy owns a separate FlashObject, yet the next check shows that it carries over the
  // template's frame.
  EXPECT_NE(copy.GetAnim(), tmpl.GetAnim());
  EXPECT_EQ(copy.GetAnim()->GetClipFrame(1), 5u);
  EXPECT_EQ(copy.Update(0.1f), 0);
}

template <typename... Pieces>
void LoadAndCopyEach(PlatformRenderer* renderer) {
  // Guards the class list in the last test: adding or dropping a piece there fails to compile
  // until this count is changed too.
  static_assert(sizeof...(Pieces) == 48);
  (LoadAndCopy<Pieces>(renderer), ...);
}

}  // namespace

TEST_F(BasePieceTest, CopiesShareTheAnimationAndPlayOnTheirOwn) {
  BasePiece tmpl;
  ASSERT_EQ(tmpl.Load(m_Renderer.get(), "Pad"), 0);
  FlashObject* anim = tmpl.GetAnim();
  const i32 main = anim->FindClip("kMainClip");
  EXPECT_TRUE(anim->IsClipPlaying(main));  // from the settings text
  anim->SetClipFrame(main, 12);
  BasePiece a(tmpl), b(tmpl);
  EXPECT_EQ(a.GetOwner(), m_Renderer.get());
  EXPECT_EQ(a.GetAnim()->GetClipFrame(main), 12u);  // a copy starts where the template was
  a.GetAnim()->SetClipFrame(main, 0);                 // rewinding one leaves the other as it was
  // A thirtieth of a second is one frame, which takes b from 12 to 13; a is not updated and stays
  // at 0.
  EXPECT_EQ(b.Update(1.0f / 30), 0);
  EXPECT_EQ(a.GetAnim()->GetClipFrame(main), 0u);
  EXPECT_EQ(b.GetAnim()->GetClipFrame(main), 13u);

  a.SetClipFrameByName("kMainClip", 7);
  EXPECT_EQ(a.GetAnim()->GetClipFrame(main), 7u);
  // The asset gives this clip no loop setting, so the looping state seen below comes from the true
  // passed here.
  a.SetClipPlayingByName("kAButtonShowClip", true);
  EXPECT_TRUE(a.GetAnim()->IsClipLooping(a.GetAnim()->FindClip("kAButtonShowClip")));
  a.SetClipFrameByName("kNoSuchClip", 3);  // nothing happens
}

TEST_F(BasePieceTest, PiecesWithoutAnimationDoNothing) {
  LogCapture log;
  BasePiece failed;
  EXPECT_EQ(failed.Load(m_Renderer.get(), "NoSuchAsset"), 1);
  // A failed Load and a piece that was never loaded are different states: the first holds a
  // FlashObject, the second a null pointer. Update and Draw must return 1 for both.
  ASSERT_NE(failed.GetAnim(), nullptr);  // an unloaded animation
  BasePiece copy(failed);
  EXPECT_EQ(copy.Update(0.1f), 1);
  EXPECT_EQ(copy.Draw(Matrix(), m_Camera.get(), false, 0, 0xFFFFFFFF, 0, 0), 1);
  EXPECT_EQ(copy.DrawAt(0, 0, m_Camera.get(), false, 0, 0xFFFFFFFF, 0, 0), 1);

  BasePiece none;  // never loaded: no animation at all
  BasePiece noneCopy(none);
  EXPECT_EQ(noneCopy.GetAnim(), nullptr);
  EXPECT_EQ(noneCopy.Update(0.1f), 1);
  EXPECT_EQ(noneCopy.Draw(Matrix(), m_Camera.get(), true, 0, 0xFFFFFFFF, 0, 0), 1);
  // These setters return nothing, so the check is that they get through a null animation without
  // crashing.
  noneCopy.SetPadIcons(4);
  noneCopy.SetClipPlayingByName("kMainClip", true);
  noneCopy.SetClipFrameByName("kMainClip", 1);
  EXPECT_TRUE(m_Device->draws.empty());
}

TEST_F(BasePieceTest, PadIconsFollowTheControllerType) {
  BasePiece piece;
  ASSERT_EQ(piece.Load(m_Renderer.get(), "Pad"), 0);
  FlashObject* anim = piece.GetAnim();
  EXPECT_EQ(anim->FindClip("kFourDirClip"), -1);  // absent from the asset: skipped
  struct Case {
    // Type 4 comes first to move the clips off frame 0; type 1 then passes only if SetPadIcons
    // really writes 0. Type 7 shows that an unlisted type also falls back to frame 0.
    u32 type, frame;
  } cases[] = {{4, 3}, {1, 0}, {2, 0}, {3, 1}, {0, 0}, {7, 0}};
  for (const Case& c : cases) {
    piece.SetPadIcons(c.type);
    for (const char* clip : kButtonClips)
      if (anim->FindClip(clip) >= 0) {
        EXPECT_EQ(anim->GetClipFrame(anim->FindClip(clip)), c.frame) << c.type << clip;
      }
  }
}

TEST_F(BasePieceTest, DrawAtPlacesTheOriginWithoutAnyOtherMatrix) {
  BasePiece piece;
  ASSERT_EQ(piece.Load(m_Renderer.get(), "Pad"), 0);
  Matrix scaled;
  scaled.SetScaling(3, 3, 1);
  // Drawing with a scale of 3 first would expose a DrawAt that reused the previous matrix.
  ASSERT_EQ(piece.Draw(scaled, m_Camera.get(), false, 100, 0xFFFFFFFF, 0, 0), 0);
  const f32 scaledWidth = m_Device->draws.at(0).world.m[0][0];
  // Clears the recorded draws so that index 0 below is DrawAt's first quad; the scaled width was
  // copied out beforehand.
  m_Device->Forget();
  ASSERT_EQ(piece.DrawAt(2.5f, -1, m_Camera.get(), false, 100, 0xFFFFFFFF, 0, 0), 0);
  ASSERT_FALSE(m_Device->draws.empty());
  const Matrix& q = m_Device->draws[0].world;
  // With scale 3 in the first draw and 1 in the second, three times this width must equal the
  // earlier one.
  EXPECT_NEAR(q.m[0][0] * 3, scaledWidth, 1e-5);  // not scaled by the earlier draw's matrix
  // The first clip's image is centred on the piece's origin.
  EXPECT_NEAR(q.m[3][0], 2.5f, 1e-5);
  EXPECT_NEAR(q.m[3][1], -1, 1e-5);
  EXPECT_FLOAT_EQ(m_Device->draws[0].depth, 100);
  // Drawn through the camera's transform.
  EXPECT_EQ(std::memcmp(m_Device->vertexRegisters, m_Camera->GetViewTransform()->Data(), sizeof(f32) * 16), 0);
}

TEST_F(BasePieceTest, EveryPlainPieceClassLoadsAndCopiesAsABasePiece) {
  // Each class loads "Pad" instead of artwork of its own, so this covers only the behaviour shared
  // through BasePiece.
  LoadAndCopyEach<ScorecardBGPiece, PlayerMenuBkgrdPiece, MainMenuFGPiece, SubTitleBoxPiece, SquarePiece,
                  ForegroundMainEntryPiece, ForegroundLobbyPiece, ForegroundBossPiece, ForegroundOutsidePiece,
                  ForegroundPillarPiece, ForegroundHub4Piece, ForegroundHub2Piece, ForegroundHub3Piece,
                  ForegroundBossHallPiece, ForegroundGrassPiece, ForegroundHub1Piece, ConfettiPiece,
                  ForegroundStorePiece, ForegroundBreezewayPiece, ForegroundTopCurtainPiece, ForegroundCrowdPiece,
                  ForegroundCellPiece, ScoreArenaCupPiece, ForegroundStagePiece, ForegroundHub5Piece, TVFrame2Piece,
                  HorseStablePiece, SoulPiece, PlayhouseDoorPiece, MoveCubePiece, StoreExitPiece, ScoreTimeStampPiece,
                  StoreDoor2Piece, PlayhouseDoor2Piece, JetBackPiece, JetTopPiece, GoldSafePiece, BallSpawnerPiece,
                  JailTriggeredPiece, LobbyThreePiece, EditorBracketPiece, HudHelpIconPiece, WaterBasePiece,
                  DuckNestPiece, StartPiece, CampaignTriggerPiece, SteelDoorPiece, HorseStableFrontPiece>(
      m_Renderer.get());
}
