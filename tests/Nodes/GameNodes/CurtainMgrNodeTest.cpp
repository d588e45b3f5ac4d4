// The curtain manager over the factory's shared curtains: what each entry point does from the states
// it is called in (with its sound), the done and covering answers, the node stepping and drawing the
// shared piece, its creation into the frame lists, and a manager with no curtains to move.
#include <string>
#include <vector>

#include "CurtainTestSupport.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Pieces/Effects/CurtainsPiece.h"
#include "Pieces/PieceClips.h"

namespace {

constexpr u32 kCurtainsRecord = 10;

std::vector<i32> g_Sounds;
i32 ListenToSound(i32 id) {
  g_Sounds.push_back(id);
  return 0;
}

const i32* const kAllClips[] = {
    &CurtainsPiece::kOpenAnimClip,         &CurtainsPiece::kJailOpen1Clip,   &CurtainsPiece::kCurtainFastOpenClip,
    &CurtainsPiece::kJailOpen2Clip,        &CurtainsPiece::kOpenAnim2Clip,   &CurtainsPiece::kWhiteFadeOutClip,
    &CurtainsPiece::kBlackFadeOutClip,     &CurtainsPiece::kCloseAnimClip,   &CurtainsPiece::kJailClose1Clip,
    &CurtainsPiece::kCurtainFastCloseClip, &CurtainsPiece::kJailClose2Clip,  &CurtainsPiece::kCloseAnim2Clip,
    &CurtainsPiece::kWhiteFadeInClip,      &CurtainsPiece::kBlackFadeInClip, &CurtainsPiece::kBlackCurtainClip,
    &CurtainsPiece::kSecretOffClip,        &CurtainsPiece::kSecretOnClip,
};

class CurtainMgrTest : public CurtainTestBase {
 protected:
  void SetUp() override {
    CurtainTestBase::SetUp();
    m_Curtains = StoreGenerated<CurtainsPiece>(kCurtainsRecord, "curtains");
    ASSERT_TRUE(m_Curtains && m_Curtains->GetAnim() && m_Curtains->GetAnim()->IsLoaded());
    g_Sounds.clear();
    CurtainsPiece::SetSoundPlayer(&ListenToSound);
  }
  void TearDown() override {
    CurtainsPiece::SetSoundPlayer(nullptr);
    CurtainTestBase::TearDown();
  }
  // The curtains in a state with every clip run to its end, as after a long wait.
  void Settle(u32 state) {
    FlashObject* anim = m_Curtains->GetAnim();
    anim->SetClipFrame(CurtainsPiece::kMainClip, state);
    for (const i32* clip : kAllClips) SetClipToLastFrame(anim, *clip);
  }

  CurtainsPiece* m_Curtains = nullptr;
};

using Entry = void (*)();

}  // namespace

TEST_F(CurtainMgrTest, EntryPointsMoveTheSharedCurtainsWithTheirSounds) {
  struct Case {
    const char* name;
    Entry entry;
    u32 from, to;
    std::vector<i32> sounds;
  };
  const Case cases[] = {
      {"Open", &CurtainMgrNode::Open, 1, 0, {22}},
      {"Open", &CurtainMgrNode::Open, 3, 2, {22}},
      {"Open", &CurtainMgrNode::Open, 10, 2, {22}},  // the black curtain opens the fast way
      {"Open", &CurtainMgrNode::Open, 5, 4, {}},
      {"Open", &CurtainMgrNode::Open, 6, 7, {}},
      {"Open", &CurtainMgrNode::Open, 8, 9, {}},
      {"Open", &CurtainMgrNode::Open, 11, 12, {}},
      {"Open", &CurtainMgrNode::Open, 0, 0, {}},
      {"Open", &CurtainMgrNode::Open, 7, 7, {}},
      {"Close", &CurtainMgrNode::Close, 0, 1, {22}},
      {"Close", &CurtainMgrNode::Close, 1, 1, {}},  // already closed: nothing at all
      {"Close", &CurtainMgrNode::Close, 10, 1, {22}},
      {"CloseFast", &CurtainMgrNode::CloseFast, 0, 3, {22}},
      {"CloseFast", &CurtainMgrNode::CloseFast, 3, 3, {}},
      {"CloseAlt", &CurtainMgrNode::CloseAlt, 0, 5, {12}},
      {"CloseAlt", &CurtainMgrNode::CloseAlt, 5, 5, {12}},  // its gate sound plays even when closed
      {"FadeToWhite", &CurtainMgrNode::FadeToWhite, 0, 6, {}},
      {"FadeToWhite", &CurtainMgrNode::FadeToWhite, 6, 6, {}},
      {"FadeToBlack", &CurtainMgrNode::FadeToBlack, 0, 8, {23}},
      {"FadeToBlack", &CurtainMgrNode::FadeToBlack, 8, 8, {}},
      {"ShowBlack", &CurtainMgrNode::ShowBlack, 0, 10, {}},
      {"ShowBlack", &CurtainMgrNode::ShowBlack, 10, 10, {}},
      {"ShowSecret", &CurtainMgrNode::ShowSecret, 2, 11, {}},
      {"ShowSecret", &CurtainMgrNode::ShowSecret, 11, 11, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(c.from));
    Settle(c.from);
    g_Sounds.clear();
    c.entry();
    EXPECT_EQ(CurtainMgrNode::GetState(), c.to);
    EXPECT_EQ(m_Curtains->GetState(), c.to);
    EXPECT_EQ(g_Sounds, c.sounds);
  }
}

TEST_F(CurtainMgrTest, ClosingAndOpeningAnswers) {
  const bool covers[13] = {false, true, false, true, false, true, true, false, true, false, true, true, false};
  for (u32 state = 0; state < 13; ++state) {
    SCOPED_TRACE("state " + std::to_string(state));
    Settle(state);
    EXPECT_EQ(CurtainMgrNode::IsClosing(), covers[state]);
    EXPECT_EQ(CurtainMgrNode::IsClosed(), covers[state]);
    EXPECT_EQ(CurtainMgrNode::IsOpen(), !covers[state]);
  }

  // A fresh close is closing but not closed until its clip has run; the black curtain is closed at
  // once, before any step.
  Settle(0);
  CurtainMgrNode::Close();
  EXPECT_TRUE(CurtainMgrNode::IsClosing());
  EXPECT_FALSE(CurtainMgrNode::IsClosed());
  EXPECT_FALSE(CurtainMgrNode::IsOpen());
  CurtainMgrNode::ShowBlack();
  EXPECT_TRUE(CurtainMgrNode::IsClosing());
  EXPECT_TRUE(CurtainMgrNode::IsClosed());
}

TEST_F(CurtainMgrTest, TheNodeStepsTheSharedCurtainsUntilTheyAreClosedAndOpenAgain) {
  CurtainMgrNode node(m_Renderer.get());
  CurtainMgrNode::Close();
  int frames = 0;
  for (; frames < 240 && !CurtainMgrNode::IsClosed(); ++frames) ASSERT_EQ(node.Update(1.0f / 60), 0);
  EXPECT_TRUE(CurtainMgrNode::IsClosed());
  EXPECT_GT(frames, 1);  // the close takes its time
  CurtainMgrNode::Open();
  EXPECT_FALSE(CurtainMgrNode::IsOpen());
  for (frames = 0; frames < 240 && !CurtainMgrNode::IsOpen(); ++frames) node.Update(1.0f / 60);
  EXPECT_TRUE(CurtainMgrNode::IsOpen());
  EXPECT_EQ(CurtainMgrNode::GetState(), 0u);
  EXPECT_EQ(g_Sounds, (std::vector<i32>{22, 22}));
}

TEST_F(CurtainMgrTest, RenderDrawsTheCurtainsOnceAtTheOriginOfTheScreen) {
  CurtainMgrNode node(m_Renderer.get());
  CurtainMgrNode::FadeToBlack();
  node.Update(0.6f);  // past the middle of the fade, where the black cover shows
  EXPECT_EQ(node.Render(0, 0), 0);  // the cover's first draw makes its texture
  Forget();
  m_Curtains->DrawAt(0, 0, g_ScreenCamera, false, -965000.0f, 0xFFFFFFFF, 0, 0);
  const std::vector<DrawRecorder::Draw> expected = Draws();
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(expected.front().depth, -965000.0f);

  Forget();
  EXPECT_EQ(node.Render(0, 0), 0);
  EXPECT_TRUE(SameDraws(Draws(), expected));

  // Without the screen camera there is nothing to draw through.
  m_Services.Set(g_ScreenCamera, nullptr);
  Forget();
  EXPECT_EQ(node.Render(0, 0), 0);
  EXPECT_TRUE(Draws().empty());
}

TEST_F(CurtainMgrTest, CreatedOnceIntoBothListsAsTheGlobalManager) {
  ASSERT_EQ(g_CurtainMgrNode, nullptr);
  // Neighbours at the priorities around the curtains' own.
  CountingNode before, after;
  UpdateList->Insert(&before, 13);
  UpdateList->Insert(&after, 14);
  RenderList->Insert(&before, 2);
  RenderList->Insert(&after, 3);
  ASSERT_TRUE(CreateCurtainMgrNode(m_Renderer.get()));
  CurtainMgrNode* node = g_CurtainMgrNode;
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetRenderer(), m_Renderer.get());
  EXPECT_EQ(ListItems(*UpdateList), (std::vector<void*>{&before, node, &after}));
  EXPECT_EQ(ListItems(*RenderList), (std::vector<void*>{&before, node, &after}));

  EXPECT_TRUE(CreateCurtainMgrNode(m_Renderer.get()));
  EXPECT_EQ(g_CurtainMgrNode, node);
  EXPECT_EQ(UpdateList->Count(), 3u);

  delete node;  // the program keeps it; a test leaves nothing behind
  EXPECT_EQ(g_CurtainMgrNode, nullptr);
  EXPECT_EQ(UpdateList->Count(), 2u);
  EXPECT_EQ(RenderList->Count(), 2u);
}

TEST_F(CurtainMgrTest, WithoutCurtainsToMoveNothingHappensOrSounds) {
  const Entry entries[] = {&CurtainMgrNode::Open,      &CurtainMgrNode::Close,       &CurtainMgrNode::CloseFast,
                           &CurtainMgrNode::CloseAlt,  &CurtainMgrNode::FadeToWhite, &CurtainMgrNode::FadeToBlack,
                           &CurtainMgrNode::ShowBlack, &CurtainMgrNode::ShowSecret};
  CurtainsPiece empty;  // a template without animation
  struct Situation {
    const char* name;
    AssetFactory* factory;
    bool storeEmpty;
  };
  const Situation situations[] = {
      {"no factory", nullptr, false},
      {"nothing loaded yet", m_Factory.get(), false},
      {"no animation", m_Factory.get(), true},
  };
  m_Factory->StoreTemplate(kCurtainsRecord, nullptr);
  for (const Situation& s : situations) {
    SCOPED_TRACE(s.name);
    ServiceScope services;
    services.Set(g_AssetFactory, s.factory);
    m_Factory->StoreTemplate(kCurtainsRecord, s.storeEmpty ? &empty : nullptr);
    CurtainMgrNode node(m_Renderer.get());
    Forget();
    g_Sounds.clear();
    for (Entry entry : entries) entry();
    EXPECT_EQ(node.Update(1.0f / 60), 0);
    EXPECT_EQ(node.Render(0, 0), 0);
    EXPECT_EQ(CurtainMgrNode::GetState(), 0u);
    EXPECT_FALSE(CurtainMgrNode::IsClosing());
    EXPECT_FALSE(CurtainMgrNode::IsClosed());
    EXPECT_FALSE(CurtainMgrNode::IsOpen());
    EXPECT_TRUE(g_Sounds.empty());
    EXPECT_TRUE(Draws().empty());
  }
  m_Factory->StoreTemplate(kCurtainsRecord, m_Curtains);
}
