// The curtain's thirteen states: which operation goes where from every state, with which sound and
// which clips started again, and what the done and covering queries answer in each state.
#include <vector>

#include "PieceViewTestSupport.h"
#include "Pieces/Effects/CurtainsPiece.h"

namespace {

std::vector<i32> g_Sounds, g_DefaultSounds;
i32 ListenToSound(i32 id) {
  g_Sounds.push_back(id);
  return 0;
}
i32 ListenAsDefault(i32 id) {
  g_DefaultSounds.push_back(id);
  return 7;
}

using Op = void (CurtainsPiece::*)();

// Every state's clips, as the piece's own table should have them.
std::vector<i32> ClipsOf(u32 state) {
  using C = CurtainsPiece;
  switch (state) {
    case 0: return {C::kOpenAnimClip, C::kJailOpen1Clip};
    case 1: return {C::kCloseAnimClip, C::kJailClose1Clip};
    case 2: return {C::kCurtainFastOpenClip, C::kJailOpen2Clip};
    case 3: return {C::kCurtainFastCloseClip, C::kJailClose2Clip};
    case 4: return {C::kOpenAnim2Clip};
    case 5: return {C::kCloseAnim2Clip};
    case 6: return {C::kWhiteFadeInClip};
    case 7: return {C::kWhiteFadeOutClip};
    case 8: return {C::kBlackFadeInClip};
    case 9: return {C::kBlackFadeOutClip};
    case 10: return {C::kBlackCurtainClip};
    case 11: return {C::kSecretOnClip};
    default: return {C::kSecretOffClip};
  }
}

class CurtainsTest : public PieceViewTest {
 protected:
  void SetUp() override {
    PieceViewTest::SetUp();
    LoadGenerated(m_Curtain, "curtains");
    g_Sounds.clear();
    CurtainsPiece::SetSoundPlayer(&ListenToSound);
  }
  void TearDown() override {
    CurtainsPiece::SetSoundPlayer(nullptr);
    PieceViewTest::TearDown();
  }
  // Puts the curtain in a state with every clip run to its end, as after a long wait.
  void Settle(u32 state) {
    FlashObject* anim = m_Curtain.GetAnim();
    anim->SetClipFrame(CurtainsPiece::kMainClip, state);
    for (u32 s = 0; s < CurtainsPiece::kStateCount; ++s)
      for (i32 clip : ClipsOf(s)) SetClipToLastFrame(anim, clip);
  }
  u32 Frame(i32 clip) const { return m_Curtain.GetAnim()->GetClipFrame(clip); }

  CurtainsPiece m_Curtain;
};

}  // namespace

TEST_F(CurtainsTest, StartsOpenWithNothingToWaitFor) {
  EXPECT_EQ(m_Curtain.GetState(), 0u);
  EXPECT_TRUE(m_Curtain.IsOpenDone());
  EXPECT_FALSE(m_Curtain.IsCloseDone());
  EXPECT_FALSE(m_Curtain.IsCovering());
  EXPECT_EQ(m_Curtain.GetAnim()->GetClipFrameCount(CurtainsPiece::kMainClip), 13u);
}

TEST_F(CurtainsTest, EveryOperationFromEveryState) {
  struct Row {
    const char* name;
    Op op;
    // Target by the state it starts from (-1: stays, nothing happens).
    i32 to[13];
    i32 sound;  // -1 none; -2 for Open, whose sound depends on the state it leaves
  };
  const Row rows[] = {
      {"Close", &CurtainsPiece::Close, {1, -1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 22},
      {"CloseFast", &CurtainsPiece::CloseFast, {3, 3, 3, -1, 3, 3, 3, 3, 3, 3, 3, 3, 3}, 22},
      {"Close2", &CurtainsPiece::Close2, {5, 5, 5, 5, 5, -1, 5, 5, 5, 5, 5, 5, 5}, -1},
      {"FadeToWhite", &CurtainsPiece::FadeToWhite, {6, 6, 6, 6, 6, 6, -1, 6, 6, 6, 6, 6, 6}, -1},
      {"FadeToBlack", &CurtainsPiece::FadeToBlack, {8, 8, 8, 8, 8, 8, 8, 8, -1, 8, 8, 8, 8}, 23},
      {"ShowBlackCurtain", &CurtainsPiece::ShowBlackCurtain, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, -1, 10, 10}, -1},
      {"ShowSecret", &CurtainsPiece::ShowSecret, {11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, -1, 11}, -1},
      {"Open", &CurtainsPiece::Open, {-1, 0, -1, 2, -1, 4, 7, -1, 9, -1, 2, 12, -1}, -2},
  };
  for (const Row& row : rows) {
    for (u32 from = 0; from < 13; ++from) {
      SCOPED_TRACE(std::string(row.name) + " from state " + std::to_string(from));
      Settle(from);
      g_Sounds.clear();
      (m_Curtain.*row.op)();
      const i32 to = row.to[from];
      if (to < 0) {
        EXPECT_EQ(m_Curtain.GetState(), from);
        EXPECT_TRUE(g_Sounds.empty());
        for (u32 s = 0; s < 13; ++s)
          for (i32 clip : ClipsOf(s)) EXPECT_TRUE(m_Curtain.GetAnim()->IsClipAtLastFrame(clip)) << "state " << s;
        continue;
      }
      EXPECT_EQ(m_Curtain.GetState(), u32(to));
      // Open sounds the curtain from the two curtain states and the black curtain only.
      const i32 sound = row.sound != -2 ? row.sound : (from == 1 || from == 3 || from == 10 ? 22 : -1);
      EXPECT_EQ(g_Sounds, sound < 0 ? std::vector<i32>{} : std::vector<i32>{sound});
      for (u32 s = 0; s < 13; ++s)
        for (i32 clip : ClipsOf(s)) {
          if (s == u32(to))
            EXPECT_EQ(Frame(clip), 0u) << "clip of the new state";
          else
            EXPECT_TRUE(m_Curtain.GetAnim()->IsClipAtLastFrame(clip)) << "clip of state " << s;
        }
    }
  }
}

TEST_F(CurtainsTest, DoneAndCoveringInEveryState) {
  const bool covers[13] = {false, true, false, true, false, true, true, false, true, false, true, true, false};
  for (u32 state = 0; state < 13; ++state) {
    SCOPED_TRACE("state " + std::to_string(state));
    FlashObject* anim = m_Curtain.GetAnim();
    anim->SetClipFrame(CurtainsPiece::kMainClip, state);
    const i32 first = ClipsOf(state)[0];
    anim->SetClipFrame(first, 0);  // the state's clip has just started
    EXPECT_EQ(m_Curtain.IsCovering(), covers[state]);
    EXPECT_FALSE(m_Curtain.IsOpenDone());
    EXPECT_EQ(m_Curtain.IsCloseDone(), state == 10);  // the black curtain covers at once
    SetClipToLastFrame(anim, first);
    EXPECT_EQ(m_Curtain.IsOpenDone(), !covers[state]);
    EXPECT_EQ(m_Curtain.IsCloseDone(), covers[state]);
    // Only the first clip counts: the jail variant at its start changes nothing.
    if (ClipsOf(state).size() > 1) {
      anim->SetClipFrame(ClipsOf(state)[1], 0);
      EXPECT_EQ(m_Curtain.IsOpenDone(), !covers[state]);
      EXPECT_EQ(m_Curtain.IsCloseDone(), covers[state]);
    }
  }
}

TEST_F(CurtainsTest, AClosingRunsByItselfAndATwiceAskedCloseSoundsOnce) {
  m_Curtain.Close();
  m_Curtain.Close();
  EXPECT_EQ(g_Sounds, std::vector<i32>{22});
  EXPECT_TRUE(m_Curtain.IsCovering());
  EXPECT_FALSE(m_Curtain.IsCloseDone());
  // The rewound clips play on their own as the curtain is advanced, and stop at their ends.
  for (int frame = 0; frame < 120 && !m_Curtain.IsCloseDone(); ++frame) ASSERT_EQ(m_Curtain.Update(1.0f / 30), 0);
  EXPECT_TRUE(m_Curtain.IsCloseDone());
  EXPECT_TRUE(m_Curtain.GetAnim()->IsClipAtLastFrame(CurtainsPiece::kJailClose1Clip));
  m_Curtain.Open();
  EXPECT_EQ(g_Sounds, (std::vector<i32>{22, 22}));
  EXPECT_FALSE(m_Curtain.IsOpenDone());
  for (int frame = 0; frame < 120 && !m_Curtain.IsOpenDone(); ++frame) m_Curtain.Update(1.0f / 30);
  EXPECT_TRUE(m_Curtain.IsOpenDone());
  EXPECT_FALSE(m_Curtain.IsCovering());
}

TEST_F(CurtainsTest, CopiesPlayOnTheirOwn) {
  CurtainsPiece copy(m_Curtain);
  copy.FadeToBlack();
  EXPECT_EQ(copy.GetState(), 8u);
  EXPECT_EQ(m_Curtain.GetState(), 0u);
}

TEST_F(CurtainsTest, WithoutAnimationNothingChangesOrSounds) {
  CurtainsPiece none;
  CurtainsPiece failed;
  EXPECT_EQ(failed.Load(m_Renderer.get(), "NoSuchCurtains"), 1);
  for (CurtainsPiece* piece : {&none, &failed}) {
    for (Op op : {&CurtainsPiece::Close, &CurtainsPiece::CloseFast, &CurtainsPiece::Close2, &CurtainsPiece::FadeToWhite,
                  &CurtainsPiece::FadeToBlack, &CurtainsPiece::ShowBlackCurtain, &CurtainsPiece::ShowSecret,
                  &CurtainsPiece::Open})
      (piece->*op)();
    EXPECT_EQ(piece->GetState(), 0u);
    EXPECT_FALSE(piece->IsCovering());
    EXPECT_FALSE(piece->IsOpenDone());
    EXPECT_FALSE(piece->IsCloseDone());
  }
  EXPECT_TRUE(g_Sounds.empty());
}

TEST_F(CurtainsTest, WithNoAudioNodeTheCurtainMovesSilently) {
  CurtainsPiece::SetSoundPlayer(nullptr);
  m_Curtain.Close();  // no audio node: nothing is played and nothing fails
  EXPECT_EQ(m_Curtain.GetState(), 1u);
  EXPECT_TRUE(g_Sounds.empty());
}

TEST_F(CurtainsTest, TheStartUpsPlayerPlaysUntilReplacedAndNullPutsItBack) {
  struct DefaultScope {
    ~DefaultScope() { CurtainsPiece::SetDefaultSoundPlayer(nullptr); }
  } scope;
  g_DefaultSounds.clear();
  CurtainsPiece::SetDefaultSoundPlayer(&ListenAsDefault);
  m_Curtain.Close();  // the fixture's replacement still listens
  EXPECT_EQ(g_Sounds, std::vector<i32>{CurtainsPiece::kCurtainSound});
  EXPECT_TRUE(g_DefaultSounds.empty());

  CurtainsPiece::SetSoundPlayer(nullptr);
  m_Curtain.Open();
  EXPECT_EQ(CurtainsPiece::PlaySound(CurtainsPiece::kWhooshSound), 7);
  EXPECT_EQ(g_DefaultSounds, (std::vector<i32>{CurtainsPiece::kCurtainSound, CurtainsPiece::kWhooshSound}));

  CurtainsPiece::SetDefaultSoundPlayer(nullptr);  // no player named: silent, and -1
  EXPECT_EQ(CurtainsPiece::PlaySound(CurtainsPiece::kWhooshSound), -1);
  EXPECT_EQ(g_DefaultSounds.size(), 2u);
  EXPECT_EQ(g_Sounds.size(), 1u);
}
