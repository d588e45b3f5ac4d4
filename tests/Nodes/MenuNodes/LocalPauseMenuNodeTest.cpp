// The couch game's pause menu when what it hands over to cannot be made: a child menu that could not
// be allocated gives the pause menu its input back, and a thank-you screen that could not be made at
// the session's end leads to the main menu instead. And the ending movie that follows a finished
// story: a held accept does not skip it before its skip delay.
#include <gtest/gtest.h>

#include <vector>

#include "Core/Clock.h"
#include "Core/Memory.h"
#include "Core/Platform/OffscreenRenderer.h"
#include "HelpMenuTestSupport.h"
#include "Nodes/FramePriorities.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/MenuNodes/AchievementsMenuNode.h"
#include "Nodes/MenuNodes/LocalPauseMenuNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"
#include "Nodes/MenuNodes/ThankYouMenuNode.h"
#include "TestEnv.h"

namespace {

// Takes every free block of the main thread's heap in the frame it is armed for, just before the
// menus update (a frame gives memory back before that), so that the next `new` of a game class in
// that frame yields null; the blocks go back when the test releases them.
class HeapFiller : public ObjectNode {
 public:
  HeapFiller() {
    if (UpdateList) UpdateList->Insert(this, kMenuUpdatePriority - 1);
  }
  ~HeapFiller() override {
    if (UpdateList) UpdateList->Remove(this);
    Release();
  }
  int Update(f32) override {
    if (!m_Armed) return 0;
    m_Armed = false;
    for (u32 size = 1u << 24; size >= HeapArena::kAlignment; size /= 2)
      while (void* block = MemAlloc(size)) m_Blocks.push_back(block);
    return 0;
  }
  int Render(int, f32) override { return 0; }
  int OnEvent(int, u64) override { return 0; }
  void Arm() { m_Armed = true; }
  void Release() {
    for (void* block : m_Blocks) MemFree(block);
    m_Blocks.clear();
  }

 private:
  bool m_Armed = false;
  std::vector<void*> m_Blocks;
};

class EndingSession : public SessionNode {
 public:
  u8 GetLocalPeerIndex() override { return 0; }
  bool IsHost() override { return true; }
  bool IsOnline() override { return false; }
};

template <class T>
bool AnyListed() {
  for (ObjectNode* item : *UpdateList)
    if (dynamic_cast<T*>(item)) return true;
  return false;
}

class LocalPauseMenuTest : public HelpMenuTest {
 protected:
  using PM = LocalPauseMenuNode;

  void TearDown() override {
    delete m_Menu;
    m_Menu = nullptr;
    HelpMenuTest::TearDown();
  }
  // The pause menu over the running game, opened for pad 0 and past its input delay.
  PM* OpenPause(SessionNode* session = nullptr) {
    m_Menu = new PM(nullptr, session, &m_Game, 0, 0);
    m_Menu->Open(0);
    EXPECT_EQ(m_Menu->GetState(), u32(PM::kStateMenu));
    Settle();
    return m_Menu;
  }
  // The input manager's binding tables grow on a first open and a hand-over that unbinds the pad
  // gives that memory back, leaving a hole a small node fits in: one open, question and close first,
  // so that the heap the test fills has no such hole.
  void GrowBindingTables() {
    OpenPause();
    ClickPauseEntry(PM::kResetLevel);
    Press(0, kRawB);
    Settle();
    Press(0, kRawB);
    delete m_Menu;
    m_Menu = nullptr;
    Settle();
  }
  void ClickPauseEntry(i32 entry) {
    const FloatRect& r = PM::kEntryAreas[entry];
    Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  CountdownGame m_Game;
  PM* m_Menu = nullptr;
};

TEST_F(LocalPauseMenuTest, AChildMenuThatCouldNotBeMadeLeavesThePauseMenuUsable) {
  GrowBindingTables();
  for (i32 entry : {PM::kHelp, PM::kLeaderboards, PM::kPlayerStats, PM::kPlayerSetup, PM::kAchievements}) {
    SCOPED_TRACE(entry);
    PM* menu = OpenPause();
    LogCapture log;
    {
      HeapFiller full;
      full.Arm();
      ClickPauseEntry(entry);
    }
    EXPECT_EQ(menu->GetState(), u32(PM::kStateMenu)) << "the menu waits for a child that does not exist";
    EXPECT_EQ(menu->GetSelection(), 0);
    EXPECT_TRUE(log.Contains("could not be opened"));
    EXPECT_FALSE(AnyListed<HelpMenuNode>());
    EXPECT_FALSE(AnyListed<AchievementsMenuNode>());
    // The pad is bound again: a move moves, and back resumes the game.
    Settle();
    Press(0, kRawDpadRight);
    EXPECT_EQ(menu->GetSelection(), PM::kPlayerSetup);
    Settle();
    Press(0, kRawB);
    EXPECT_EQ(menu->GetState(), u32(PM::kStateHidden));
    delete m_Menu;
    m_Menu = nullptr;
    Settle();
  }
}

TEST_F(LocalPauseMenuTest, TheHelpMenuOpensWhenThereIsMemory) {
  // The same click as above with memory to spare: the child runs and the pause menu waits for it.
  PM* menu = OpenPause();
  ClickPauseEntry(PM::kHelp);
  EXPECT_EQ(menu->GetState(), u32(PM::kStateChild));
  EXPECT_TRUE(AnyListed<HelpMenuNode>());
}

TEST_F(LocalPauseMenuTest, AThankYouScreenThatCouldNotBeMadeOpensTheMainMenu) {
  GrowBindingTables();
  EndingSession session;
  PM* menu = OpenPause(&session);
  Press(0, kRawB);  // back to the game: the menu hides and watches for the session's end
  ASSERT_EQ(menu->GetState(), u32(PM::kStateHidden));
  Settle();
  session.SetSessionOver(1);
  LogCapture log;
  {
    HeapFiller full;
    full.Arm();
    Step();
  }
  EXPECT_FALSE(InUpdateList(menu)) << "the pause menu is done";
  EXPECT_FALSE(AnyListed<ThankYouMenuNode>());
  EXPECT_TRUE(log.Contains("the thank-you screen could not be made; the main menu opens"));
  // The main menu is asked for: it is made from the memory the pause menu's hand-over gave back,
  // or refused with its own log line.
  EXPECT_TRUE(AnyListed<PrimaryMenuNode>() || log.Contains("No memory for the main menu"));
}

TEST_F(LocalPauseMenuTest, TheSessionsEndHandsOverToTheThankYouScreen) {
  EndingSession session;
  PM* menu = OpenPause(&session);
  Press(0, kRawB);
  Settle();
  session.SetSessionOver(1);
  Step();
  EXPECT_FALSE(InUpdateList(menu));
  EXPECT_TRUE(AnyListed<ThankYouMenuNode>());
  EXPECT_FALSE(AnyListed<PrimaryMenuNode>());
}

// The ending movie over an offscreen renderer (without one the movie cannot be drawn and ends at
// once), stepped in short frames so that the movie itself runs longer than the skip delay. The
// movie keeps its time by the program's clock: a stepped one, so that a slow machine does not run
// the movie out before the delay does.
class LocalPauseEndingMovieTest : public HelpMenuTest {
 protected:
  void SetUp() override {
    SetClock(&m_Clock);
    HelpMenuTest::SetUp();
    ASSERT_TRUE(m_Gl.Start(320, 180)) << m_Gl.Error();
  }
  void TearDown() override {
    HelpMenuTest::TearDown();
    m_Gl.Stop();
    SetClock(nullptr);
  }
  SteppedClock m_Clock;
  OffscreenRenderer m_Gl;
};

TEST_F(LocalPauseEndingMovieTest, AHeldAcceptSkipsTheMovieOnlyAfterItsDelay) {
  auto* movie = new BeatCampaignMenuNode(m_Gl.Renderer());
  auto hold = [&](u32) { m_Input->FeedRawInput(0, kRawA, 1.0f); };
  constexpr f32 kShortFrame = 0.001f;
  Step(BeatCampaignMenuNode::kSkipDelay - 2, hold, kShortFrame);
  EXPECT_TRUE(InUpdateList(movie)) << "skipped before the delay";
  EXPECT_FALSE(AnyListed<PrimaryMenuNode>());
  Step(4, hold, kShortFrame);
  EXPECT_FALSE(InUpdateList(movie)) << "the held accept skips it once the delay is over";
  EXPECT_TRUE(AnyListed<PrimaryMenuNode>());
}

}  // namespace
