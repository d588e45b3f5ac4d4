// Store door guards: which side of the door greets, the greeting's reach and timing, the text chosen
// anew and sent, the copies, the text index of a record checked against the three texts, and the
// guard without its picture that never speaks.
#include <chrono>
#include <thread>

#include "MechanismFixture.h"
#include "Nodes/GameNodes/Objects/Mechanisms/StoreDoorGuardNode.h"
#include "Pieces/AssetFactory.h"

namespace {
using namespace mechtest;

class StoreDoorGuardTest : public MechanismTest {
 protected:
  // The generated asset set (a guard speaks only with its picture), loaded once for the suite.
  static void SetUpTestSuite() { SuiteAssets::Load(); }
  static void TearDownTestSuite() { SuiteAssets::Unload(); }
  void SetUp() override {
    MechanismTest::SetUp();
    ASSERT_TRUE(SuiteAssets::Loaded());
    m_Services.Set(g_AssetFactory, SuiteAssets::Factory());
    m_A.Make(0, true, true,
             "mode story\nlegend D 113\ngrid\n"
             "####################\n"
             "#..................#\n"
             "#..................#\n"
             "#.........D........#\n"
             "####################\n");
    m_Left = Guard(9, 3);
    m_Right = Guard(12, 3);
  }
  StoreDoorGuardNode* Guard(f32 x, f32 y) {
    auto* g = dynamic_cast<StoreDoorGuardNode*>(m_A.game->SpawnLevelObject(kStoreDoorGuardNodeType, x, y, 0));
    EXPECT_NE(g, nullptr);
    return g;
  }
  Machine m_A;
  StoreDoorGuardNode* m_Left = nullptr;
  StoreDoorGuardNode* m_Right = nullptr;
};

TEST_F(StoreDoorGuardTest, TheRightGuardGreetsForFourSecondsAndAgainTenLater) {
  EXPECT_FALSE(m_Left->IsRightGuard());
  EXPECT_EQ(m_Left->Record().m_Text, -1);
  EXPECT_TRUE(m_Right->IsRightGuard());
  f32 x, y;
  m_Right->GetPosition(&x, &y);
  EXPECT_FLOAT_EQ(x, 12.5f);
  EXPECT_FLOAT_EQ(y, 3.98f);
  m_Left->GetPosition(&x, &y);
  EXPECT_FLOAT_EQ(x, 9.3f);
  TestPlayer* p = m_A.Player(0, 13.0f, 4.0f);
  // Greeted on the first frame: the timer starts at 10 seconds.
  m_Right->Update(1.0f / 60);
  m_Left->Update(1.0f / 60);
  EXPECT_TRUE(m_Right->IsSpeaking());
  EXPECT_FALSE(m_Left->IsSpeaking());
  u32 frames = 0;
  while (m_Right->IsSpeaking() && frames < 1000) m_Right->Update(1.0f / 60), ++frames;
  EXPECT_NEAR(f32(frames) / 60, 4.0f, 0.02f);
  while (!m_Right->IsSpeaking() && frames < 2000) m_Right->Update(1.0f / 60), ++frames;
  EXPECT_NEAR(f32(frames) / 60, 14.0f, 0.05f);
  delete p;
}

TEST_F(StoreDoorGuardTest, TheGreetingsReach) {
  struct Case {
    f32 px, py;
    bool greets;
  };
  const Case cases[] = {{13.9f, 4.0f, true},  {14.1f, 4.0f, false}, {11.1f, 4.0f, true},
                        {13.0f, 3.55f, false}, {13.0f, 4.35f, true}, {13.0f, 4.4f, false}};
  for (const Case& c : cases) {
    auto* g = Guard(12, 3);
    TestPlayer* p = m_A.Player(0, c.px, c.py);
    g->Update(1.0f / 60);
    EXPECT_EQ(g->IsSpeaking(), c.greets) << c.px << " " << c.py;
    delete p;
    delete g;
  }
}

// A right guard whose picture could not be made never speaks: its record never says so either.
TEST_F(StoreDoorGuardTest, AGuardWithoutItsPictureNeverSpeaks) {
  g_AssetFactory = nullptr;
  auto* g = Guard(12, 3);
  g_AssetFactory = SuiteAssets::Factory();
  ASSERT_TRUE(g->IsRightGuard());
  TestPlayer* p = m_A.Player(0, 13.0f, 4.0f);
  for (u32 f = 0; f < 60 * 15; ++f) {
    g->Update(1.0f / 60);
    ASSERT_FALSE(g->IsSpeaking()) << f;
  }
  delete p;
  delete g;
}

TEST_F(StoreDoorGuardTest, TheTextIsChosenAtEachGreetingAndSent) {
  Machine b;
  b.Make(1, false, true, Room(20, 5));
  g_NetSendFrame = 1;  // after the game nodes, which clear it
  TestPlayer* p = m_A.Player(0, 13.0f, 4.0f);
  const u32 id = m_Right->NetId();
  std::vector<i8> texts;
  GameObjNode* copy = nullptr;
  size_t delivered = 0;
  for (u32 f = 0; f < 60 * 60; ++f) {
    const bool was = m_Right->IsSpeaking();
    m_Right->Update(1.0f / 60);
    if (m_Right->IsSpeaking() && !was) texts.push_back(m_Right->Record().m_Text);
    const auto sent = m_A.session.SentBy(id);
    for (; delivered < sent.size(); ++delivered) copy = b.Deliver(sent[delivered]);
  }
  ASSERT_GE(texts.size(), 4u);
  bool differs = false;
  for (i8 t : texts) {
    EXPECT_GE(t, 0);
    EXPECT_LE(t, 2);
    differs = differs || t != texts[0];
  }
  EXPECT_TRUE(differs);
  EXPECT_GT(delivered, 0u);
  auto* guard = dynamic_cast<StoreDoorGuardNode*>(copy);
  ASSERT_NE(guard, nullptr);
  EXPECT_EQ(guard->Record().m_Text, m_Right->Record().m_Text);
  delete p;
}

TEST_F(StoreDoorGuardTest, ATextIndexOutsideTheTableNamesNoText) {
  struct Case {
    i32 index;
    bool known;
    u32 first;
  };
  const Case cases[] = {{-1, false, 0}, {0, true, 453}, {1, true, 455}, {2, true, 457},
                        {3, false, 0},  {127, false, 0}, {-128, false, 0}};
  for (const Case& c : cases) {
    u32 a = 0, b = 0;
    EXPECT_EQ(StoreDoorGuardNode::GreetingLines(c.index, &a, &b), c.known) << c.index;
    if (c.known) { EXPECT_EQ(a, c.first) << c.index; }
    if (c.known) { EXPECT_EQ(b, c.first + 1) << c.index; }
  }
  // A copy told to speak a text the table lacks takes the record and draws no text.
  Machine b;
  b.Make(1, false, true, Room(20, 5));
  StoreDoorGuardRecord r;
  r.m_Header.Set(16, 0, kStoreDoorGuardNodeType);
  r.m_NetId = MakeNetObjectId(50, 0);
  r.m_Column = 12;
  r.m_Row = 3;
  r.m_Text = 9;
  r.m_Speaking = 1;
  auto* copy = dynamic_cast<StoreDoorGuardNode*>(b.Deliver(Bytes(r)));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->IsSpeaking());
  EXPECT_EQ(copy->Render(2, 0), 0);
}

}  // namespace
