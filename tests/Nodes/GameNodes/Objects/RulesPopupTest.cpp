// The rules popup at the opening of a level: shown for 4.6 s with the rules of the level's game mode
// and a narrator cue of that mode when the level opens with it, not otherwise; the count-in waits for
// it.
#include <vector>

#include "Nodes/GameNodes/Objects/Effects/ScreenEffects.h"
#include "Nodes/PriorityList.h"
#include "ProjectileFixture.h"

namespace {
using namespace projtest;

class RulesPopup : public ProjectileTest {
 protected:
  void SetUp() override {
    ProjectileTest::SetUp();
    m_Services.UseOwnLists();
  }
  void TearDown() override {
    DeletePopups();
    ProjectileTest::TearDown();
  }
  // The game node is in the global lists too: only the popups go.
  static void DeletePopups() {
    for (MiniTutorialGuyNode* popup : Popups()) delete popup;
  }
  static std::vector<MiniTutorialGuyNode*> Popups() {
    std::vector<MiniTutorialGuyNode*> out;
    PriorityList::Walk walk(*UpdateList);
    for (void* node = walk.Begin(); node; node = walk.Next())
      if (auto* popup = dynamic_cast<MiniTutorialGuyNode*>(static_cast<ObjectNode*>(node))) out.push_back(popup);
    return out;
  }
};

TEST_F(RulesPopup, ALevelThatOpensWithTheRulesShowsThemForItsMode) {
  struct Case {
    const char* mode;
    bool story, flagged;
    u32 kind;
    i32 cueLo, cueHi;
  };
  const Case cases[] = {
      {"colour", false, true, 0, 43, 50}, {"gold", false, true, 2, 51, 58}, {"soul", false, true, 3, 82, 87},
      {"king", false, true, 1, 66, 73},   {"ball", false, true, 8, 28, 34}, {"story", true, true, 4, 1, 11},
      {"ball", false, false, 4, -1, -1},  // a level that opens without it: no popup, the music starts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Machine m;
    m.setup.m_IsStory = c.story ? 1 : 0;
    m.setup.m_GameType = c.story ? kGameTypeMainStory : kGameTypeColorWorld;
    m.Make(0, true, false, Room(30, 20, std::string("mode ") + c.mode));
    m.game->SetLevelIndex(1);
    m.game->SetPresentationFlags(c.flagged ? kPresentRulesPopup : 0);
    m.game->StartLevelPresentation(1, u"Test");
    const auto popups = Popups();
    if (!c.flagged) {
      EXPECT_TRUE(popups.empty());
      EXPECT_FLOAT_EQ(m.game->GetStartClock(), -0.5f);
      EXPECT_EQ(m.game->GetRulesCue(), 255);
      continue;
    }
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_FLOAT_EQ(popups[0]->GetDuration(), 4.6f);
    EXPECT_FLOAT_EQ(m.game->GetStartClock(), -4.6f);  // the count-in runs behind the popup
    EXPECT_EQ(m.game->GetRulesKind(), c.kind);
    EXPECT_GE(i32(m.game->GetRulesCue()), c.cueLo);
    EXPECT_LE(i32(m.game->GetRulesCue()), c.cueHi);
    DeletePopups();
  }
}

TEST_F(RulesPopup, ASecondArenaLevelOfTheSameModeOpensWithoutItAndThePopupEndsByItself) {
  Machine m;
  m.setup.m_GameType = kGameTypeColorWorld;
  m.Make(0, true, false, Room(30, 20, "mode ball"));
  m.game->SetLevelIndex(0);
  m.game->SetPresentationFlags(kPresentRulesPopup);
  m.game->StartLevelPresentation(0, nullptr);
  auto popups = Popups();
  ASSERT_EQ(popups.size(), 1u);
  u32 steps = 0;
  while (!Popups().empty() && steps < 600) {
    popups[0]->Update(1.0f / 60);
    ++steps;
  }
  EXPECT_EQ(steps, 276u);  // 4.6 s
  // The next level of the same mode: the players know its rules already.
  m.game->SetLevelIndex(1);
  m.game->SetPresentationFlags(kPresentRulesPopup);
  m.game->StartLevelPresentation(0, nullptr);
  EXPECT_TRUE(Popups().empty());
  EXPECT_EQ(m.game->GetPresentationFlags() & kPresentRulesPopup, 0);
}

}  // namespace
