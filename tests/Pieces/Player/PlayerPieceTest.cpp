// The player piece on the generated puppet: states and their clips (the special ones and a state from
// past the table), head and faces, the wings' precedence, the weapon, the connect pop-up and what the
// update does with the wing timer.
#include <set>
#include <string>
#include <vector>

#include "Pieces/Player/PlayerPiece.h"
#include "SceneTestSupport.h"

namespace {

class PlayerTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    tmpl = std::make_unique<PlayerPiece>();
    ASSERT_EQ(tmpl->Load(m_Renderer.get(), "LittleGuyAnims"), 0);
    piece = std::make_unique<PlayerPiece>(*tmpl);
    anim = piece->GetAnim();
  }
  void TearDown() override {
    // Copies go before their template, and both before the renderer.
    piece.reset();
    tmpl.reset();
    SceneTest::TearDown();
  }
  std::vector<u32> Frames() const {
    std::vector<u32> all;
    for (u32 clip = 0; clip < anim->GetClipCount(); ++clip) all.push_back(anim->GetClipFrame(i32(clip)));
    return all;
  }
  u32 Frame(i32 clip) const { return anim->GetClipFrame(clip); }

  std::unique_ptr<PlayerPiece> tmpl;
  std::unique_ptr<PlayerPiece> piece;
  FlashObject* anim = nullptr;
};

}  // namespace

TEST_F(PlayerTest, EveryStateSelectsItsClipAndStatesShareOnlyAsListed) {
  // The groups of states that show one clip; every other state has a clip of its own.
  const std::vector<std::vector<u32>> sharing = {
      {0, 66, 86, 87},          {1, 93}, {6, 54}, {9, 55}, {13, 14}, {45, 46}, {67, 68, 69, 70, 71, 72},
      {73, 74, 75, 76, 77, 78}, {79, 80}};
  std::vector<int> group(PS_Count, -1);
  for (size_t g = 0; g < sharing.size(); ++g)
    for (u32 s : sharing[g]) group[s] = int(g);
  for (u32 a = 0; a < PS_Count; ++a) {
    const u32 clip = piece->ClipForState(a);
    ASSERT_NE(clip, PlayerPiece::kNoClip) << "state " << a << " has no clip in the puppet";
    EXPECT_EQ(i32(clip), anim->FindClip(PlayerPiece::kStateClipNames[a])) << "state " << a;
    for (u32 b = a + 1; b < PS_Count; ++b) {
      const bool same = group[a] >= 0 && group[a] == group[b];
      EXPECT_EQ(piece->ClipForState(b) == clip, same) << "states " << a << " and " << b;
    }
  }
}

TEST_F(PlayerTest, SetPlayerStatePositionsTheMainAndCurrentClips) {
  const i32 star = PlayerPiece::kStarClip;
  // State 66 shows the idle clip, but the main clip shows the state number.
  anim->SetClipFrame(PlayerPiece::kIdleStandClip, 9);
  piece->SetPlayerState(PS_IdleStand2);
  EXPECT_EQ(piece->m_CurrentClip, u32(PlayerPiece::kIdleStandClip));
  EXPECT_EQ(Frame(PlayerPiece::kMainClip), 66u);
  EXPECT_EQ(Frame(PlayerPiece::kIdleStandClip), 0u);

  // Dying and being clunked rewind the stars; other states leave them.
  struct Case {
    u32 state;
    i32 clip;
    bool rewindsStars;
  };
  const Case cases[] = {{PS_Dieing, PlayerPiece::kDieingClip, true},
                        {PS_HeadClunked, PlayerPiece::kHeadClunkedClip, true},
                        {PS_Walk, PlayerPiece::kWalkClip, false},
                        {PS_Clunk, PlayerPiece::kClunkClip, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("state " + std::to_string(c.state));
    anim->SetClipFrame(star, 6);
    anim->SetClipFrame(c.clip, 5);
    const bool playing = anim->IsClipPlaying(c.clip), looping = anim->IsClipLooping(c.clip);
    piece->SetPlayerState(c.state);
    EXPECT_EQ(piece->m_CurrentClip, u32(c.clip));
    EXPECT_EQ(Frame(PlayerPiece::kMainClip), c.state);
    EXPECT_EQ(Frame(c.clip), 0u);
    EXPECT_EQ(Frame(star), c.rewindsStars ? 0u : 6u);
    // Only positioned: playing and looping stay as they were.
    EXPECT_EQ(anim->IsClipPlaying(c.clip), playing);
    EXPECT_EQ(anim->IsClipLooping(c.clip), looping);
    piece->SetCurrentClipFrame(3);
    EXPECT_EQ(piece->GetCurrentClipFrame(), 3u);
    EXPECT_FALSE(piece->IsCurrentClipDone());
    piece->SetCurrentClipFrame(anim->GetClipFrameCount(c.clip) - 1);
    EXPECT_TRUE(piece->IsCurrentClipDone());
  }
}

TEST_F(PlayerTest, GrenadeSuckFollowsTheWallFacing) {
  // Facing 1 puts the wall clips at frame 0, any other facing at frame 1.
  piece->SetWallFacing(1);
  piece->SetPlayerState(PS_GrenadeSuck);
  EXPECT_EQ(piece->m_CurrentClip, u32(PlayerPiece::kGrenadeSuck1Clip));
  EXPECT_EQ(Frame(PlayerPiece::kGrenadeSuckAnglesClip), 0u);
  piece->SetWallFacing(0);
  EXPECT_EQ(Frame(PlayerPiece::kWallStandClip), 1u);
  EXPECT_EQ(Frame(PlayerPiece::kWallPushClip), 1u);
  EXPECT_EQ(Frame(PlayerPiece::kWallPullClip), 1u);
  piece->SetPlayerState(PS_GrenadeSuck);
  EXPECT_EQ(piece->m_CurrentClip, u32(PlayerPiece::kGrenadeSuck2Clip));
  EXPECT_EQ(Frame(PlayerPiece::kGrenadeSuckAnglesClip), 1u);
  EXPECT_EQ(Frame(PlayerPiece::kMainClip), 103u);
}

TEST_F(PlayerTest, AStatePastTheTableSelectsNoClip) {
  // A peer may send any number; the clip whose id equals it must not move.
  ASSERT_GT(anim->GetClipCount(), 130u);
  for (u32 state : {130u, 131u, 500u, 0xFFFFFFFFu}) {
    SCOPED_TRACE("state " + std::to_string(state));
    piece->SetPlayerState(PS_Walk);
    if (state < anim->GetClipCount()) anim->SetClipFrame(i32(state), 3);
    std::vector<u32> before = Frames();
    piece->SetPlayerState(state);
    EXPECT_EQ(piece->m_CurrentClip, PlayerPiece::kNoClip);
    // The main clip is still set: past its end it holds its last frame.
    EXPECT_EQ(Frame(PlayerPiece::kMainClip), 129u);
    before[size_t(PlayerPiece::kMainClip)] = 129;
    EXPECT_EQ(Frames(), before);
    EXPECT_EQ(piece->GetCurrentClipFrame(), 0u);
    piece->SetCurrentClipFrame(2);
    EXPECT_EQ(Frames(), before);
  }
}

TEST_F(PlayerTest, WingPrecedence) {
  struct Case {
    u8 flagA, flagB;
    u32 mode;
    u8 flagC;
    u32 carry;
    u32 frame;
    bool visible;
  };
  const Case cases[] = {
      {1, 1, 2, 1, 1, 8, true},  // flag A before everything
      {0, 1, 2, 1, 1, 5, true},  // then flag B
      {0, 0, 1, 1, 1, 0, true},  // then the wing mode: 1, 2, 3 (the whirly) give 0, 1, 2
      {0, 0, 2, 1, 1, 1, true},  {0, 0, 3, 1, 1, 2, true},  {0, 0, 0, 1, 2, 6, true},  // then flag C
      {0, 0, 0, 0, 1, 3, true},                              // then the carry mode: 1, 2 give 3, 4
      {0, 0, 0, 0, 2, 4, true},  {0, 0, 0, 0, 3, 0, false},  // otherwise hidden at frame 0
      {0, 0, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("case for frame " + std::to_string(c.frame));
    anim->SetClipFrame(PlayerPiece::kWingClip1, 7);
    anim->SetClipFrame(PlayerPiece::kWingClip2, 7);
    piece->m_WingFlagA = c.flagA;
    piece->m_WingFlagB = c.flagB;
    piece->m_WingMode = c.mode;
    piece->m_WingFlagC = c.flagC;
    piece->m_WingCarryMode = c.carry;
    piece->UpdateWings();
    for (i32 wing : {PlayerPiece::kWingClip1, PlayerPiece::kWingClip2}) {
      EXPECT_EQ(Frame(wing), c.frame);
      EXPECT_EQ(anim->IsClipVisible(wing), c.visible);
    }
  }
}

TEST_F(PlayerTest, WingSettersClearTheModeWhereTheyShould) {
  const i32 wing = PlayerPiece::kWingClip1;
  piece->SetWingMode2(1);
  piece->SetWingFlagC(1);
  EXPECT_EQ(Frame(wing), 1u);  // flag C leaves the mode
  piece->SetWingFlagA(1);
  EXPECT_EQ(Frame(wing), 8u);
  piece->SetWingMode2(5);
  EXPECT_EQ(Frame(wing), 8u);
  // Clearing flag A clears the mode too, so the wings fall to flag C.
  piece->SetWingFlagA(0);
  EXPECT_EQ(piece->m_WingMode, 0u);
  EXPECT_EQ(Frame(wing), 6u);
  piece->SetWingFlagC(0);
  piece->SetWingCarryMode(2);
  EXPECT_EQ(Frame(wing), 4u);
  piece->SetWingMode1(true);
  EXPECT_EQ(Frame(wing), 0u);
  piece->SetWingFlagB(1);
  EXPECT_EQ(piece->m_WingMode, 0u);
  EXPECT_EQ(Frame(wing), 5u);
  piece->SetWingFlagB(0);
  piece->SetWingCarryMode(0);
  EXPECT_FALSE(anim->IsClipVisible(wing));

  // The whirly is wing mode 3 and switches its propeller on for kinds 2 and 3.
  struct Whirly {
    i32 kind;
    u32 mode, on;
  };
  for (const Whirly& w : {Whirly{0, 0, 0}, Whirly{1, 3, 0}, Whirly{2, 3, 1}, Whirly{3, 3, 1}, Whirly{-4, 3, 0}}) {
    piece->SetWhirly(w.kind);
    EXPECT_EQ(piece->m_WingMode, w.mode) << w.kind;
    EXPECT_EQ(Frame(PlayerPiece::kWhirlyOnOffClip), w.on) << w.kind;
  }
}

TEST_F(PlayerTest, WingTimerAndTheEndOfAFlap) {
  piece->SetWingTimer(true);
  EXPECT_EQ(piece->m_WingTimer, 8u);
  for (int expected = 7; expected >= 0; --expected) {
    piece->Update(0);
    EXPECT_EQ(piece->m_WingTimer, u32(expected));
  }
  piece->Update(0);
  EXPECT_EQ(piece->m_WingTimer, 0u);
  piece->SetWingTimer(false);
  for (int i = 0; i < 3; ++i) piece->Update(0);
  EXPECT_EQ(piece->m_WingTimer, PlayerPiece::WingHoldTime);  // held out
  // A flap that has played out goes back to its start and stops the timer.
  piece->SetPlayerState(PS_WingFlap);
  anim->SetClipFrame(PlayerPiece::kWingFlapClip, 1000);
  piece->Update(0);
  EXPECT_EQ(Frame(PlayerPiece::kWingFlapClip), 0u);
  EXPECT_EQ(piece->m_WingTimer, 0u);
}

TEST_F(PlayerTest, HeadShapesFacesWeaponsAndSwitches) {
  piece->SetHead(2, 0xFFFFFFFF);
  for (i32 head : {PlayerPiece::kHeadClip, PlayerPiece::kZapHeadClip, PlayerPiece::kAcidSkullClip})
    EXPECT_EQ(Frame(head), 2u);
  EXPECT_EQ(piece->GetBlockFaceFrame(), 0u);
  piece->SetHead(2, 5);
  EXPECT_EQ(piece->GetBlockFaceFrame(), 5u);
  std::vector<u32> before = Frames();
  piece->SetHead(9, 3);  // no such shape: the head clips only
  before[size_t(PlayerPiece::kHeadClip)] = before[size_t(PlayerPiece::kZapHeadClip)] =
      before[size_t(PlayerPiece::kAcidSkullClip)] = 6;  // 9 past the 7 shapes holds the last
  EXPECT_EQ(Frames(), before);
  piece->SetHead(5, 61);
  EXPECT_EQ(piece->GetUserFaceFrame(), 61u);
  EXPECT_EQ(piece->GetHeadFrameCount(), 7u);
  EXPECT_EQ(PlayerPiece::GetSphereFaceCount(), anim->GetClipFrameCount(PlayerPiece::kSphereFaceClip));
  EXPECT_EQ(PlayerPiece::GetEnemyFaceCount(), anim->GetClipFrameCount(PlayerPiece::kEnemyFaceClip));

  // The fan tools show on their own clip and never move the weapon clip.
  piece->SetWeaponChoice(4);
  for (u32 fan : {6u, 7u}) {
    piece->SetWeaponChoice(fan);
    EXPECT_EQ(Frame(PlayerPiece::kWeaponChoiceClip), 4u);
    EXPECT_EQ(Frame(PlayerPiece::kFanVacuumClip), fan - 6);
  }
  piece->SetWeaponChoice(12);
  EXPECT_EQ(Frame(PlayerPiece::kWeaponChoiceClip), 12u);
  piece->SetWeaponChoice(13);
  EXPECT_EQ(Frame(PlayerPiece::kWeaponChoiceClip), 12u);

  piece->SetHelpMirrorFrame(1);
  EXPECT_EQ(Frame(PlayerPiece::kHelpMirrorClip), 0u);
  piece->SetHelpMirrorFrame(2);
  EXPECT_EQ(Frame(PlayerPiece::kHelpMirrorClip), 1u);
  piece->SetBackpackGemFrame(3);
  EXPECT_EQ(Frame(PlayerPiece::kBackpackGemClip), 3u);
}

TEST_F(PlayerTest, ConnectPopupGoesDownAndComesBack) {
  const i32 state = PlayerPiece::kConnectStatesClip, up = PlayerPiece::kPopUpClip, down = PlayerPiece::kPopDownClip,
            ready = PlayerPiece::kReadyStatesClip;
  auto finish = [&](i32 clip) { anim->SetClipFrame(clip, anim->GetClipFrameCount(clip) - 1); };
  // Up, but the pop-up transition still running: hiding waits for it.
  anim->SetClipFrame(state, 0);
  anim->SetClipFrame(up, 0);
  EXPECT_TRUE(piece->UpdateConnectPopup(false, 0));
  EXPECT_EQ(Frame(state), 0u);
  EXPECT_EQ(Frame(ready), 1u);  // icon 0 shows frame 1
  finish(up);
  anim->SetClipFrame(down, 5);
  EXPECT_TRUE(piece->UpdateConnectPopup(false, 1));
  EXPECT_EQ(Frame(state), 1u);
  EXPECT_EQ(Frame(down), 0u);
  EXPECT_EQ(Frame(ready), 0u);  // icon 1 shows frame 0
  finish(down);
  EXPECT_TRUE(piece->UpdateConnectPopup(false, 2));
  EXPECT_EQ(Frame(state), 2u);
  EXPECT_EQ(Frame(ready), 2u);
  // Hidden: false at once, the icon left as it was.
  EXPECT_FALSE(piece->UpdateConnectPopup(false, 1));
  EXPECT_EQ(Frame(ready), 2u);
  // Showing from hidden starts the pop-up again; unknown icons leave it.
  EXPECT_TRUE(piece->UpdateConnectPopup(true, 9));
  EXPECT_EQ(Frame(state), 0u);
  EXPECT_EQ(Frame(up), 0u);
  EXPECT_EQ(Frame(ready), 2u);
}

TEST_F(PlayerTest, DrawHeadDrawsTheIdleHeadAloneAndPutsTheFramesBack) {
  auto camera = scenetest::CameraAt(m_Renderer.get(), 0, 0, 4);
  piece->SetPlayerState(PS_Walk);
  anim->SetClipFrame(PlayerPiece::kIdleStandClip, 5);
  anim->SetClipFrame(PlayerPiece::kIdleClip, 4);
  m_Device->Forget();
  EXPECT_EQ(piece->DrawHead(camera.get(), 2, 0.5f, -0.25f, 0, 1000, 0xFFFFFFFF), 0);
  EXPECT_EQ(Frame(PlayerPiece::kMainClip), 1u);
  EXPECT_EQ(Frame(PlayerPiece::kIdleStandClip), 5u);
  EXPECT_EQ(Frame(PlayerPiece::kIdleClip), 4u);
  // Only the head's pictures: the head of shape 0 and its face, all around (0.5, -0.25) scaled by 2,
  // nothing of the body or the items around it.
  ASSERT_FALSE(m_Device->draws.empty());
  EXPECT_LE(m_Device->draws.size(), 6u);
  const size_t headDraws = m_Device->draws.size();
  for (const auto& d : m_Device->draws) {
    EXPECT_GT(d.world.m[3][1], -0.25f);  // the head sits above the puppet's origin
    EXPECT_NEAR(d.world.m[3][0], 0.5f, 0.2f);
  }
  // A later ordinary draw shows every track again.
  m_Device->Forget();
  piece->DrawAt(0, 0, camera.get(), false, 1000, 0xFFFFFFFF, 0, 0);
  EXPECT_GT(m_Device->draws.size(), headDraws + 2);  // the body, the head and the items around them
}

TEST_F(SceneTest, APlayerPieceWithoutAnimation) {
  PlayerPiece piece;
  EXPECT_EQ(piece.Load(m_Renderer.get(), "NoSuchPuppet"), 1);
  auto camera = scenetest::CameraAt(m_Renderer.get(), 0, 0, 4);
  EXPECT_EQ(piece.DrawHead(camera.get(), 1, 0, 0, 0, 0, 0xFFFFFFFF), 1);
  EXPECT_EQ(piece.Update(0), 1);
  EXPECT_TRUE(piece.IsCurrentClipDone());
  EXPECT_EQ(piece.GetCurrentClipFrame(), 0u);
  EXPECT_EQ(piece.GetHeadFrameCount(), 0u);
  EXPECT_TRUE(piece.UpdateConnectPopup(false, 0));
  // The wing timer still counts.
  piece.SetWingTimer(true);
  piece.Update(0);
  EXPECT_EQ(piece.m_WingTimer, 7u);
  piece.SetPlayerState(PS_Dieing);
  piece.SetUserFace(70, nullptr);
}
