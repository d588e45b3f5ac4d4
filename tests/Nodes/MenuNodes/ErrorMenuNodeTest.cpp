// The message overlay: the save-error states and the load-failure dialogue with its four answers
// before an overwrite, notices stacked over one another, the input bound once and unbound once,
// what each notice draws, the online game paused by an item-server notice, and the text notices
// that stand in for the overlay pages this platform lacks.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Core/InputActions.h"
#include "Core/StringIds.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "OverlayTestSupport.h"

using namespace overlaytest;

namespace {

constexpr u32 kDelay = 45;  // frames the overlay waits after binding its input
constexpr i32 kPad = 1;     // a pad that is not the keyboard's

// The dialogue's mouse areas, at their centres.
constexpr f32 kRightX = 0.17f, kRightY = -0.03f;
constexpr f32 kLeftX = -0.16f, kLeftY = -0.04f;
// The accept prompt, at a corner (edges count as inside).
constexpr f32 kAcceptX = 0.65f, kAcceptY = -0.86f;

const char* kReloadLog = "Reloading the game progress at the player's request";
const char* kOverwriteLog = "Overwriting the game progress at the player's request";
const char* kRetryLog = "Retrying the save at the player's request";
const char* kWithoutSavingLog = "Going on without saving the game progress";

class ErrorMenuNodeTest : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    MakeOverlays();
    m = g_ErrorMenuNode;
  }

  // One frame with a player's choice: 'A' accept, 'B' back, 'L' left, 'R' right (on a pad), 'l' and
  // 'r' clicks on the left and right answers, 'c' a click on the accept prompt, 'x' a right click,
  // 'h' and 'k' hovering over the left and right answers.
  void Do(char c) {
    switch (c) {
      case 'A':
        Step(Press(kPad, kRawA));
        break;
      case 'B':
        Step(Press(kPad, kRawB));
        break;
      case 'L':
        Step(Press(kPad, kRawDpadLeft));
        break;
      case 'R':
        Step(Press(kPad, kRawDpadRight));
        break;
      case 'l':
        Step(Click(kLeftX, kLeftY));
        break;
      case 'r':
        Step(Click(kRightX, kRightY));
        break;
      case 'c':
        Step(Click(kAcceptX, kAcceptY));
        break;
      case 'x':
        Step(RightClick());
        break;
      case 'h':
        Step(Hover(kLeftX, kLeftY));
        break;
      case 'k':
        Step(Hover(kRightX, kRightY));
        break;
      default:
        FAIL() << c;
    }
    Step();  // let go
  }
  void Do(const std::string& choices) {
    for (char c : choices) Do(c);
  }
  // The load-failure notice, past its input delay.
  void RaiseLoadFailure() {
    m->ShowLoadFailure();
    Idle(kDelay);
  }
  bool Bound() const { return m_Input->ManipulatorCount() != 0; }

  ErrorMenuNode* m = nullptr;
  LogCapture m_Log;
};

}  // namespace

TEST_F(ErrorMenuNodeTest, TheLoadFailureDialogueOnlyOverwritesAfterFourAnswers) {
  struct Case {
    const char* choices;  // from the load-failure notice
    u32 state;            // where the overlay is afterwards
    u32 answer;
    const char* log;  // what the profile was asked to do, or null
  };
  const Case cases[] = {
      {"A", 4, 1, nullptr},              // the notice leads to the reload question, "yes" highlighted
      {"c", 4, 1, nullptr},              // as does a click on "Continue"
      {"AA", 0, 1, kReloadLog},          // yes, reload
      {"Ar", 0, 1, kReloadLog},          // a click on the right-hand answer picks and confirms it
      {"ALA", 5, 0, nullptr},            // "no, that didn't work"
      {"AlA", 0, 0, kWithoutSavingLog},  // a click on "no", then continue without saving
      {"ALAA", 0, 0, kWithoutSavingLog},
      {"ALALA", 6, 0, nullptr},     // overwrite: asked again, "no" highlighted
      {"ALALAA", 3, 0, nullptr},    // not sure: back to the notice
      {"ALALARA", 7, 0, nullptr},   // sure: asked once more
      {"ALALARAA", 3, 0, nullptr},  // not really sure: back to the notice
      {"ALALARARA", 0, 1, kOverwriteLog},
      {"ALAlkAkA", 0, 1, kOverwriteLog},    // the same by hovering in states 6 and 7
      {"ALALARARAA", 0, 1, kOverwriteLog},  // the press after the overwrite finds nothing showing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choices);
    LogCapture log;
    RaiseLoadFailure();
    ASSERT_EQ(m->GetState(), 3u);
    Do(c.choices);
    EXPECT_EQ(m->GetState(), c.state);
    EXPECT_EQ(m->GetAnswer(), c.answer);
    for (const char* text : {kReloadLog, kOverwriteLog, kWithoutSavingLog})
      EXPECT_EQ(log.Contains(text), c.log == text) << text;
    // The input goes exactly when the overlay closes.
    EXPECT_EQ(Bound(), c.state != 0);
    if (c.state != 0) {
      // Leave the overlay closed for the next case: no to reload, continue without saving.
      if (c.state == 3) Do("A");
      while (m->GetState() != 4 && m->GetState() != 0) Do("B");
      if (m->GetState() == 4) Do("LAA");
    }
    ASSERT_EQ(m->GetState(), 0u);
    EXPECT_FALSE(Bound());
  }
}

TEST_F(ErrorMenuNodeTest, BackInTheDialogueAlwaysReturnsToTheNotice) {
  // The choices that reach states 4 to 7, each left with a back press and with a right click.
  const std::pair<const char*, u32> reach[] = {{"A", 4}, {"ALA", 5}, {"ALALA", 6}, {"ALALARA", 7}};
  for (const auto& [choices, state] : reach) {
    for (char back : {'B', 'x'}) {
      SCOPED_TRACE(std::string(choices) + " then " + back);
      RaiseLoadFailure();
      Do(choices);
      ASSERT_EQ(m->GetState(), state);
      Do(back);
      EXPECT_EQ(m->GetState(), 3u);
      EXPECT_TRUE(m->IsActive());
      EXPECT_TRUE(Bound());
      EXPECT_EQ(m->GetEnableCount(), m->GetDisableCount() + 1);
      Do("ALAA");  // leave without saving
      ASSERT_FALSE(m->IsActive());
    }
  }
  EXPECT_FALSE(m_Log.Contains(kOverwriteLog));
  EXPECT_FALSE(m_Log.Contains(kReloadLog));
}

TEST_F(ErrorMenuNodeTest, HighlightFollowsThePadAndAMovingMouse) {
  RaiseLoadFailure();
  Do("A");
  ASSERT_EQ(m->GetState(), 4u);
  // In state 4 the right-hand answer is "yes" (1).
  Do("L");
  EXPECT_EQ(m->GetAnswer(), 0u);
  Do("R");
  EXPECT_EQ(m->GetAnswer(), 1u);
  Do("h");
  EXPECT_EQ(m->GetAnswer(), 0u);
  // A mouse that rests over the other answer without moving changes nothing.
  m_Input->MouseMove(kRightX, kRightY);
  m_Input->EndFrame();
  Idle(3);
  EXPECT_EQ(m->GetAnswer(), 0u);
  Do("k");
  EXPECT_EQ(m->GetAnswer(), 1u);
  // In state 5 the sides swap: "continue without saving" (0) is on the right.
  Do("LA");
  ASSERT_EQ(m->GetState(), 5u);
  EXPECT_EQ(m->GetAnswer(), 0u);
  Do("L");
  EXPECT_EQ(m->GetAnswer(), 1u);
  Do("k");
  EXPECT_EQ(m->GetAnswer(), 0u);
  EXPECT_EQ(m->GetState(), 5u);
}

TEST_F(ErrorMenuNodeTest, SaveStatesCloseOnTheirChoices) {
  struct Case {
    const char* name;
    u32 kind;  // of SetSaveError
    char choice;
    u32 state;
    bool retried;
  };
  const Case cases[] = {
      {"level data: accept", 1, 'A', 0, false},
      {"level data: back", 1, 'B', 0, false},
      {"level data: right click", 1, 'x', 0, false},
      {"level data: click on continue", 1, 'c', 0, false},
      {"save: cancel", 0, 'B', 0, false},
      {"save: cancel by right click", 0, 'x', 0, false},
      {"save: retry", 0, 'A', 0, true},
      {"save: retry by click", 0, 'c', 0, true},
      {"save: a click elsewhere", 0, 'l', 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    m->SetSaveError(c.kind);
    EXPECT_EQ(m->GetState(), c.kind == 0 ? 2u : 1u);
    Idle(kDelay);
    Do(c.choice);
    EXPECT_EQ(m->GetState(), c.state);
    EXPECT_EQ(log.Contains(kRetryLog), c.retried);
    EXPECT_EQ(Bound(), c.state != 0);
    if (c.state != 0) Do('B');
  }
}

TEST_F(ErrorMenuNodeTest, InputWaitsFortyFiveFramesAfterANotice) {
  m->SetSaveError(1);
  Idle(kDelay - 1);
  Do('A');  // the 45th update reads it
  EXPECT_EQ(m->GetState(), 0u);

  m->SetSaveError(1);
  Idle(kDelay - 2);
  Step(Press(kPad, kRawA));  // the 44th update: too early
  EXPECT_EQ(m->GetState(), 1u);
}

TEST_F(ErrorMenuNodeTest, NewSaveErrorsWaitWhileAStateShows) {
  RaiseLoadFailure();
  m->SetSaveError(0);
  m->SetSaveError(1);
  m->ShowLoadFailure();
  EXPECT_EQ(m->GetState(), 3u);
  Do("A");
  m->SetSaveError(0);
  EXPECT_EQ(m->GetState(), 4u);  // the dialogue goes on
  EXPECT_EQ(m->GetEnableCount(), 1u);
}

TEST_F(ErrorMenuNodeTest, AControllerNoticeOverTheDialogueLeavesItAsItWas) {
  RaiseLoadFailure();
  Do("AL");
  ASSERT_EQ(m->GetState(), 4u);
  ASSERT_EQ(m->GetAnswer(), 0u);
  m->ShowControllerLost(2);
  m->ShowControllerLost(3);  // a second loss while the notice shows keeps the first
  EXPECT_EQ(m->GetLostPlayer(), 2u);
  EXPECT_EQ(m->GetEnableCount(), 1u);  // the input was bound already

  // The notice is drawn instead of the dialogue.
  RenderFrame();
  EXPECT_EQ(DrawsAt(kMenuQuestionDepth), 0u);
  EXPECT_GE(DrawsAt(kMenuPopupDepth), 1u);
  EXPECT_EQ(DrawnIds(FrameGlyphs(), {306, 307, 308, 309, 310, 566, 567, 568, kTextContinue}),
            (std::vector<i32>{308, 310, kTextContinue}));

  // Only the lost pad's buttons close it; the dialogue's choices do nothing meanwhile.
  Do("R");
  Step(Press(kPad, kRawA));
  Step(Press(3, kRawA));
  Step(Click(kRightX, kRightY));
  EXPECT_TRUE(m->IsControllerNoticeShown());
  EXPECT_EQ(m->GetState(), 4u);
  EXPECT_EQ(m->GetAnswer(), 0u);
  Step(Press(2, kRawB));
  EXPECT_FALSE(m->IsControllerNoticeShown());
  EXPECT_EQ(m->GetState(), 4u);
  EXPECT_EQ(m->GetAnswer(), 0u);
  EXPECT_TRUE(Bound());

  RenderFrame();
  EXPECT_GE(DrawsAt(kMenuQuestionDepth), 1u);
  EXPECT_EQ(DrawnIds(FrameGlyphs(), {308, 310, 566, 567, 568}), (std::vector<i32>{566, 568}));
}

TEST_F(ErrorMenuNodeTest, ControllerNoticeClosings) {
  struct Case {
    const char* name;
    u32 player;
    Input input;
    bool closes;
  };
  const Case cases[] = {
      {"the lost pad's accept", 2, Press(2, kRawA), true},
      {"the lost pad's start", 2, Press(2, kRawStart), true},
      {"the lost pad's back", 2, Press(2, kRawBack), true},
      {"another pad's accept", 2, Press(1, kRawA), false},
      {"a right click", 2, RightClick(), true},
      {"a click on continue", 2, Click(0.36f, -0.74f), true},
      {"a click beside continue", 2, Click(0.35f, -0.74f), false},
      // The keyboard's own pad is back as soon as it is connected, which it always is.
      {"the keyboard's pad", 0, Input{}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m->ShowControllerLost(c.player);
    Idle(kDelay - 1);
    Step(c.input);
    EXPECT_EQ(m->IsControllerNoticeShown(), !c.closes);
    EXPECT_EQ(Bound(), !c.closes);
    if (!c.closes) Step(Press(i32(c.player), kRawA));
    ASSERT_FALSE(m->IsActive());
  }
  // No such controller: nothing is raised.
  m->ShowControllerLost(4);
  EXPECT_FALSE(m->IsActive());
  EXPECT_FALSE(Bound());
}

TEST_F(ErrorMenuNodeTest, InputIsBoundOnceForStackedNoticesAndNeverUnboundTwice) {
  // Another node's bindings of the same buttons.
  BaseMenuNode::BindButtons(kAnyController);
  const u32 others = m_Input->ManipulatorCount();
  auto accepted = [this] {
    m_Input->Update(kDt, nullptr);
    m_Input->FeedRawInput(kPad, kRawA, 1.0f);
    const bool pressed = BaseMenuNode::WasPressed(kMenuAccept, kAnyController);
    m_Input->EndFrame();
    return pressed;
  };

  RaiseLoadFailure();
  m->ShowServiceNotice(1);
  m->ShowControllerLost(2);
  EXPECT_EQ(m->GetEnableCount(), 1u);
  Step(Press(2, kRawA));  // the controller notice goes first
  EXPECT_FALSE(m->IsControllerNoticeShown());
  EXPECT_TRUE(m->IsServiceNoticeShown());
  Do('A');  // then the item-server notice
  EXPECT_FALSE(m->IsServiceNoticeShown());
  EXPECT_EQ(m->GetState(), 3u);
  EXPECT_EQ(m->GetDisableCount(), 0u);
  Do("ALAA");  // and the save state underneath, the last to go
  EXPECT_EQ(m->GetDisableCount(), 1u);
  EXPECT_EQ(m_Input->ManipulatorCount(), others);

  // Extra calls remove nothing of the other node's.
  m->DisableInput();
  m->DisableInput();
  m->ClearServiceNotice();
  EXPECT_EQ(m->GetDisableCount(), 1u);
  EXPECT_EQ(m_Input->ManipulatorCount(), others);
  EXPECT_TRUE(accepted());
  BaseMenuNode::UnbindButtons(kAnyController);
  EXPECT_EQ(m_Input->ManipulatorCount(), 0u);
}

TEST_F(ErrorMenuNodeTest, ServiceNoticePausesTheOnlineGameAndClearsFromTheSession) {
  GameNode online(m_Renderer.get(), nullptr, nullptr);
  GameNode local(m_Renderer.get(), nullptr, nullptr);
  m->SetLocalGameNode(&local);
  m->SetLiveGameNode(&online);
  m->ShowServiceNotice(2);
  EXPECT_TRUE(online.IsPaused());
  EXPECT_FALSE(local.IsPaused());
  EXPECT_TRUE(Bound());
  m->ShowServiceNotice(1);  // one at a time: the first reason stays
  EXPECT_EQ(m->GetServiceReason(), 2u);
  // The session clears it when no remote player is left.
  m->ClearServiceNotice();
  EXPECT_FALSE(m->IsActive());
  EXPECT_FALSE(Bound());

  // Closed by the player, the game stays paused: its own node resumes it.
  m->ShowServiceNotice(0);
  Idle(kDelay - 1);
  Step(RightClick());
  EXPECT_FALSE(m->IsActive());
  EXPECT_TRUE(online.IsPaused());

  // Clearing with another game leaves the registered one.
  m->ClearLiveGameNode(&local);
  online.SetPaused(false, false);
  m->ShowServiceNotice(3);
  EXPECT_TRUE(online.IsPaused());
  m->ClearServiceNotice();
  m->ClearLiveGameNode(&online);
  m->ClearLocalGameNode(&local);
  online.SetPaused(false, false);
  m->ShowServiceNotice(3);
  EXPECT_FALSE(online.IsPaused());
  m->ClearServiceNotice();
}

TEST_F(ErrorMenuNodeTest, EachNoticeDrawsItsLinesAndPrompts) {
  struct Case {
    const char* name;
    void (*raise)(ErrorMenuNode*);
    std::vector<i32> ids;
  };
  const Case cases[] = {
      {"level data", [](ErrorMenuNode* e) { e->SetSaveError(1); }, {76, 77, kTextContinue}},
      {"save failed", [](ErrorMenuNode* e) { e->SetSaveError(0); }, {72, 73, kTextCancel, 602}},
      {"load failed", [](ErrorMenuNode* e) { e->ShowLoadFailure(); }, {563, 564, 565, kTextContinue}},
      {"controller 1", [](ErrorMenuNode* e) { e->ShowControllerLost(0); }, {306, 310, kTextContinue}},
      {"controller 4", [](ErrorMenuNode* e) { e->ShowControllerLost(3); }, {309, 310, kTextContinue}},
      {"all opponents left", [](ErrorMenuNode* e) { e->ShowServiceNotice(0); }, {1244, 1245, kTextContinue}},
      {"gems not recorded", [](ErrorMenuNode* e) { e->ShowServiceNotice(1); }, {1252, 1253, 1254, kTextContinue}},
      {"item not unlocked", [](ErrorMenuNode* e) { e->ShowServiceNotice(2); }, {1255, 1256, kTextContinue}},
      {"not connected", [](ErrorMenuNode* e) { e->ShowServiceNotice(3); }, {1249, 1250, kTextContinue}},
      // Where no overlay page opens: the invite's line above its command line, and no profile page.
      {"invite", [](ErrorMenuNode*) { ShowInvite(7); }, {1362, kTextContinue}},
      {"profile", [](ErrorMenuNode*) { ShowUserProfile(0, 42); }, {1363, kTextContinue}},
  };
  // Every id once; ids of the same text (1252 and 1255) stand for each other, as the first of them.
  std::vector<i32> all;
  auto first = [&all](i32 id) {
    for (i32 other : all)
      if (std::u16string(g_StringTableA->GetString(u32(other))) == g_StringTableA->GetString(u32(id))) return other;
    return id;
  };
  for (const Case& c : cases)
    for (i32 id : c.ids)
      if (first(id) == id && std::find(all.begin(), all.end(), id) == all.end()) all.push_back(id);
  std::sort(all.begin(), all.end());

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.raise(m);
    RenderFrame();
    std::vector<i32> want;
    for (i32 id : c.ids) want.push_back(first(id));
    std::sort(want.begin(), want.end());
    EXPECT_EQ(DrawnIds(FrameGlyphs(), all), want);
    // Until the front-end assets have loaded nothing is drawn.
    SetFrontEndLoaded(false);
    NewFrame();
    EXPECT_EQ(m->Render(0, 0), 1);
    EXPECT_TRUE(FrameGlyphs().empty());
    EXPECT_TRUE(m_Device->draws.empty());
    SetFrontEndLoaded(true);
    // Close it for the next case.
    m->ClearServiceNotice();
    Idle(kDelay);
    if (m->GetState() == 3) Do("ALAA");
    for (i32 pad = 0; pad < 4 && m->IsActive(); ++pad) Step(Press(pad, kRawB));
    ASSERT_FALSE(m->IsActive());
  }
  // Nothing showing: nothing drawn.
  RenderFrame();
  EXPECT_TRUE(FrameGlyphs().empty());
  EXPECT_TRUE(m_Device->draws.empty());
}

TEST_F(ErrorMenuNodeTest, DialogueLinesAreCentredAboveTheButtonsAndSpacedByTheLineHeight) {
  struct Case {
    const char* choices;  // from the load-failure notice
    std::vector<i32> question, answer;
  };
  const Case cases[] = {
      {"A", {566}, {567}},           {"AL", {566}, {568}},           {"ALA", {569, 570}, {571}},
      {"ALAL", {569, 570}, {572, 573}}, {"ALALA", {574, 575}, {577}}, {"ALALAR", {574, 575}, {576}},
      {"ALALARA", {578, 579}, {580}}, {"ALALARAR", {578, 579}, {581, 582}},
  };
  struct Line {
    i32 id;
    f32 y;
  };
  for (u32 language : {0u, 6u}) {
    menustest::ScopedLanguage scoped(language);
    MakeFonts(language);
    const f32 sx = LanguageWidthScale[language] * 2, sy = LanguageHeightScale[language] * 2;
    const f32 h = m_Fonts->GetLineHeight(0, sy);
    ASSERT_GT(h, 0.05f);
    // A block of lines centred on its middle, each line 1.3 line heights below the one before; the
    // question's block clear of the answer's.
    auto block = [h](const std::vector<i32>& ids, f32 middle, std::vector<Line>* out) {
      const f32 pitch = 1.3f * h, first = middle + pitch * f32(ids.size() - 1) / 2 - h / 2;
      for (size_t i = 0; i < ids.size(); ++i) out->push_back({ids[i], first - pitch * f32(i)});
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.choices << " in language " << language);
      std::vector<Line> lines;
      block(c.question, 0.63f, &lines);
      block(c.answer, 0.35f, &lines);
      EXPECT_GE(lines[c.question.size() - 1].y, lines[c.question.size()].y + h);
      EXPECT_GE(lines.back().y, 0.11f + 0.05f) << "the answer sits above its buttons";
      RaiseLoadFailure();
      Do(c.choices);
      RenderFrame();
      const std::vector<TextVertex> drawn = BatchedText(0);
      EXPECT_GE(DrawsAt(kMenuQuestionDepth), 1u);
      // The same lines drawn by hand, centred, white, at the text depth: the overlay's text
      // vertices hold each of them exactly.
      for (const Line& line : lines) {
        NewFrame();
        m_Fonts->DrawFontText(0, line.y, sx, sy, 0, 0xFFFFFFFFu, g_StringTableA->GetString(u32(line.id)), 2,
                              -960000.0f);
        const std::vector<TextVertex> want = BatchedText(0);
        ASSERT_FALSE(want.empty()) << line.id;
        bool found = false;
        for (size_t i = 0; !found && i + want.size() <= drawn.size(); i += 6)
          found = std::memcmp(&drawn[i], want.data(), want.size() * sizeof(TextVertex)) == 0;
        EXPECT_TRUE(found) << line.id;
      }
      Step(RightClick());
      Do("ALAA");
      ASSERT_FALSE(m->IsActive());
    }
  }
}

// The invite's notice carries the command line that joins the lobby, id included; a text notice
// keeps at most its length less one of each line, never half a surrogate pair, and a second one
// while it shows changes nothing until it is closed.
TEST_F(ErrorMenuNodeTest, TextNoticesKeepTheirLinesWhole) {
  ShowInvite(18446744073709551615ull);
  ASSERT_TRUE(m->IsTextNoticeShown());
  EXPECT_EQ(std::u16string(m->GetTextNoticeLine(0)), std::u16string(g_StringTableA->GetString(1362)));
  EXPECT_EQ(std::u16string(m->GetTextNoticeLine(1)), u"+connect_lobby 18446744073709551615");
  m->ShowTextNotice(u"another", nullptr);
  EXPECT_EQ(std::u16string(m->GetTextNoticeLine(1)), u"+connect_lobby 18446744073709551615");
  Idle(kDelay);
  Step(Press(kPad, kRawA));
  EXPECT_FALSE(m->IsActive());

  const u32 keep = ErrorMenuNode::kTextNoticeLength - 1;
  std::u16string longLine(keep + 10, u'a');
  std::u16string pairAtCut(keep - 1, u'b');
  pairAtCut += u"\U0001F600tail";  // the pair's first half would be the last character kept
  m->ShowTextNotice(longLine.c_str(), pairAtCut.c_str());
  EXPECT_EQ(std::u16string(m->GetTextNoticeLine(0)), longLine.substr(0, keep));
  EXPECT_EQ(std::u16string(m->GetTextNoticeLine(1)), pairAtCut.substr(0, keep - 1));
  EXPECT_EQ(std::u16string(m->GetTextNoticeLine(2)), u"");
}
