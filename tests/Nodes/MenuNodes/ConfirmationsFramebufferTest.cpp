// Every confirmation drawn by OpenGL from the generated data and read back: the button the
// question rings is the one whose mouse area the menu gives the selected answer, the sign on it
// is that answer's (the play sign for "Resume Game", the answer's own sign for the action), the
// caption names the answer, and accepting does what the caption says. Through the menus: the
// local pause menu's questions, the online lobby's leave question and the main menu's exit
// question; through the question piece, the other questions' answers on the areas their menus
// take. CAPERWICK_KEEP_FRAMES=1 keeps the frames as PNG files in the test's temporary folder.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MenuFramebufferSupport.h"
#include "NetTestSupport.h"
#include "Nodes/EditorNodes/EditorPauseMenuNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/LiveSessionNode.h"
#include "Nodes/MenuNodes/LiveLobbyMenuNode.h"
#include "Nodes/MenuNodes/LocalPauseMenuNode.h"
#include "Nodes/MenuNodes/PlaylistMenuNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"
#include "Nodes/MenuNodes/UGCMenuNode.h"
#include "Pieces/Menus/MenuDialogPieces.h"

namespace {

using namespace menufb;

// Pixels of a colour inside the middle of a button's area (the sign stands there).
u32 SignPixels(const Image& frame, const FloatRect& area, u32 rgb) {
  const f32 cx = (area.left + area.right) / 2, cy = (area.top + area.bottom) / 2;
  const f32 hw = (area.right - area.left) * 0.3f, hh = (area.top - area.bottom) * 0.3f;
  u32 n = 0;
  for (u32 y = PyOf(cy + hh); y < PyOf(cy - hh); ++y)
    for (u32 x = PxOf(cx - hw); x < PxOf(cx + hw); ++x) n += Near(frame.At(x, y), rgb, 40);
  return n;
}

// Amber pixels in a band around a button's area, where the highlight ring stands.
u32 RingPixels(const Image& frame, const FloatRect& area) {
  const u32 x0 = PxOf(area.left) - 14, x1 = PxOf(area.right) + 14, y0 = PyOf(area.top) - 14, y1 = PyOf(area.bottom) + 14;
  const u32 ix0 = PxOf(area.left) + 4, ix1 = PxOf(area.right) - 4, iy0 = PyOf(area.top) + 4, iy1 = PyOf(area.bottom) - 4;
  u32 n = 0;
  for (u32 y = y0; y < y1; ++y)
    for (u32 x = x0; x < x1; ++x) {
      if (x > ix0 && x < ix1 && y > iy0 && y < iy1) continue;
      n += Near(frame.At(x, y), kAmber, 40);
    }
  return n;
}

// A game that records what a question asked of it.
class QuestionGame : public GameNode {
 public:
  explicit QuestionGame(GameSetup* setup) : GameNode(nullptr, nullptr, setup) { m_LevelState = kLevelPlaying; }
  void SendPlayerToExit(u32 slot) override { sentToExit = i32(slot); }
  i32 sentToExit = -1;
};

class ConfirmationsTest : public MenuFramebufferTest {
 protected:
  void Keep(const Image& frame, const std::string& name) { MenuFramebufferTest::Keep(frame, "confirm-" + name); }
  // The answer on screen: the ringed button is `ringed` and not `other`, and carries the sign colour.
  void ExpectAnswerShown(const Image& frame, const FloatRect& ringed, const FloatRect& other, u32 signColour,
                         const std::string& what) {
    // The band around a button close to the ringed one catches a little of that ring and the hand.
    const u32 ring = RingPixels(frame, ringed), elsewhere = RingPixels(frame, other);
    EXPECT_GT(ring, 150u) << what << ": the answer's button is ringed";
    EXPECT_LT(elsewhere * 3, ring) << what << ": the other button is not";
    EXPECT_GT(SignPixels(frame, ringed, signColour), 30u) << what << ": the sign of the answer";
  }
};

// The pause menu's questions, each with either answer highlighted: the ring, the sign and the caption
// agree with the answer, and accepting the highlighted answer does what its caption says.
TEST_F(ConfirmationsTest, ThePauseMenusQuestionsShowAndDoTheHighlightedAnswer) {
  using PM = LocalPauseMenuNode;
  struct Case {
    const char* name;
    u8 story;
    i32 entry;              // the pause menu's entry that asks (-1: the exit door asks)
    u32 state;
    i32 actionCaption;
    u32 actionSign;
    std::function<bool(QuestionGame&)> done;  // what the action did
  };
  const Case cases[] = {
      {"reset level", 0, PM::kResetLevel, PM::kStateReset, 19, kAmber,
       [](QuestionGame& g) { return (g.GetPresentationFlags() & kPresentReplay) != 0; }},
      {"exit level", 0, PM::kExitLevel, PM::kStateExitLevel, 18, kCoral,
       [](QuestionGame& g) { return g.IsLevelAbandoned(); }},
      {"exit game", 0, PM::kExitGame, PM::kStateExitGame, 17, kCoral,
       [](QuestionGame& g) { return g.GetLevelState() == kLevelSessionEnd; }},
      {"exit door", 0, -1, PM::kStateExitDoor, 588, kCoral, [](QuestionGame& g) { return g.sentToExit == 0; }},
      {"exit door of a story", 1, -1, PM::kStateExitDoorStory, 17, kCoral,
       [](QuestionGame& g) { return g.sentToExit == 0; }},
  };
  const FloatRect& left = PM::kQuestionAreas[0];
  const FloatRect& right = PM::kQuestionAreas[1];
  for (const Case& c : cases)
    for (i32 answer : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + (answer ? ", the action" : ", resume"));
      GameSetup setup;
      setup.Init(0);
      setup.m_IsStory = c.story;
      setup.m_GameType = c.story ? kGameTypeFeatured : kGameTypeGrabGold;
      QuestionGame game(&setup);
      auto* menu = new PM(m_Renderer, nullptr, &game, 0, 0);
      if (c.entry >= 0) {
        menu->Open(0);
        Step(14);
        const FloatRect& entry = PM::kEntryAreas[c.entry];
        // The entry's own click opens its question.
        Step(1, [&] {
          const f32 x = (entry.left + entry.right) / 2, y = (entry.top + entry.bottom) / 2;
          m_Input->MouseMove(x, y);
          m_Input->LeftButtonDown(x, y);
          m_Input->LeftButtonUp();
        });
        Step(14);
      } else {
        menu->AskExitDoor(0);
        Step(14);
      }
      ASSERT_EQ(menu->GetState(), c.state);
      ASSERT_EQ(menu->GetSelection(), 0) << "the question opens on resume";
      if (answer == 1) Press(kRawDpadRight);
      ASSERT_EQ(menu->GetSelection(), answer);
      const i32 caption = answer == 1 ? c.actionCaption : 21;
      bool shown = false;
      const Image frame = Frame(menu, [&] {
        g_ScreenFontMgr->DrawFontTextFit(0, 0.15f, 1.5f * Sx(), 2.0f * Sy(), 0, 0xFFFFFFFFu, TextA(caption), 2,
                                         kTextDepth, 1.8f);
      }, &shown);
      EXPECT_TRUE(shown) << "the caption is text " << caption;
      ExpectAnswerShown(frame, answer == 1 ? right : left, answer == 1 ? left : right, answer == 1 ? c.actionSign : kLeaf,
                        c.name);
      Keep(frame, std::string(c.name) + "-" + std::to_string(answer));
      Press(kRawA);
      if (answer == 1) {
        EXPECT_TRUE(c.done(game)) << "the action was taken";
        EXPECT_EQ(menu->GetState(), u32(PM::kStateHidden));
      } else {
        EXPECT_FALSE(c.done(game)) << "resume takes no action";
        EXPECT_EQ(menu->GetState(), c.entry >= 0 ? u32(PM::kStateMenu) : u32(PM::kStateHidden));
      }
      delete menu;
      CurtainMgrNode::Open();
      Step(120);
    }
}

// The online lobby's leave question: "Resume Game" on the left with the play sign, the door on the
// right; resume goes back to the lobby.
TEST_F(ConfirmationsTest, TheLobbysLeaveQuestionShowsAndDoesTheHighlightedAnswer) {
  m_Net = std::make_unique<PlatformPeerNet>(0xA000, TestNetConfig(TestPortBase()));
  m_Services.Set(g_PlatformPeerNet, m_Net.get());
  GameSetup* setup = NewGameSetup(0);
  setup->m_OnlineMode = kOnlineModeHost;
  setup->m_GameType = kGameTypeGrabGold;
  setup->m_GameStyle = kGameStyleVersus;
  auto* session = new LiveSessionNode(nullptr, nullptr, setup);
  UpdateList->Insert(session, LiveSessionNode::kUpdatePriority);
  ASSERT_EQ(session->HostSession(), 0u);
  auto* lobby = new LiveLobbyMenuNode(m_Renderer, session, setup);
  for (int i = 0; i < 1200 && !(lobby->GetState() == LiveLobbyMenuNode::kStateLobby && session->GetLobbyId() != 0); ++i)
    Step();
  ASSERT_EQ(lobby->GetState(), LiveLobbyMenuNode::kStateLobby);
  Step(14);
  const FloatRect& left = LiveLobbyMenuNode::kLeaveFirstArea;
  const FloatRect& right = LiveLobbyMenuNode::kLeaveSecondArea;
  for (i32 answer : {0, 1, 0}) {
    SCOPED_TRACE(answer);
    if (lobby->GetState() == LiveLobbyMenuNode::kStateLobby) Press(kRawB);
    ASSERT_EQ(lobby->GetState(), LiveLobbyMenuNode::kStateLeaveDialog);
    if (lobby->GetSelection() != answer) Press(kRawDpadRight);
    ASSERT_EQ(lobby->GetSelection(), answer);
    const i32 caption = answer == 1 ? 17 : 21;
    bool shown = false;
    const Image frame = Frame(lobby, [&] {
      g_ScreenFontMgr->DrawFontText(0.0f, 0.15f, 1.5f * Sx(), 2.0f * Sy(), 0, 0xFFFFFFFFu, TextA(caption), 2,
                                    kTextDepth);
    }, &shown);
    EXPECT_TRUE(shown) << "the caption is text " << caption;
    ExpectAnswerShown(frame, answer == 1 ? right : left, answer == 1 ? left : right, answer == 1 ? kCoral : kLeaf,
                      "leave the lobby");
    Keep(frame, "lobby-leave-" + std::to_string(answer));
  }
  // Resume (the answer highlighted now) goes back to the lobby and keeps the player in it.
  Press(kRawA);
  EXPECT_EQ(lobby->GetState(), LiveLobbyMenuNode::kStateLobby);
  EXPECT_TRUE(session->IsLocalSlotJoined(0));
}

// The main menu's exit question: resume on the left with the play sign, the door on the right.
TEST_F(ConfirmationsTest, TheMainMenusExitQuestionShowsTheHighlightedAnswer) {
  auto* menu = new PrimaryMenuNode(m_Renderer);
  Step(20);
  const FloatRect exitEntry{0.39f, 0.6f, -0.68f, -0.85f};
  Step(1, [&] {
    const f32 x = (exitEntry.left + exitEntry.right) / 2, y = (exitEntry.top + exitEntry.bottom) / 2;
    m_Input->MouseMove(x, y);
    m_Input->LeftButtonDown(x, y);
    m_Input->LeftButtonUp();
  });
  Step(14);
  ASSERT_EQ(menu->GetState(), PrimaryMenuNode::kStateExitQuestion);
  const FloatRect left = MenuConfirmPiece::kLeft.Rect(), right = MenuConfirmPiece::kRight.Rect();
  bool unused = false;
  Image frame = Frame(menu, [] {}, &unused);
  ExpectAnswerShown(frame, left, right, kLeaf, "resume");
  Keep(frame, "main-exit-resume");
  Press(kRawDpadRight);
  frame = Frame(menu, [] {}, &unused);
  ExpectAnswerShown(frame, right, left, kCoral, "exit");
  Keep(frame, "main-exit-exit");
  Press(kRawDpadLeft);
  Press(kRawA);
  EXPECT_EQ(menu->GetState(), PrimaryMenuNode::kStateList) << "resume keeps the game running";
}

// The other questions through the question piece: each answer rings the button on the mouse area its
// menu gives that answer, with the answer's sign.
TEST_F(ConfirmationsTest, EveryOtherQuestionRingsTheAnswerOnItsMenusArea) {
  MenuConfirmPiece* box = m_Factory->GetMenuConfirmPiece();
  ASSERT_NE(box, nullptr);
  struct Answer {
    FloatRect area;
    u32 sign;
  };
  struct Case {
    const char* name;
    u32 frame;
    void (MenuConfirmPiece::*show)(u32);
    std::vector<Answer> answers;
  };
  const Case cases[] = {
      {"save, discard or cancel (playlist manager)", 3, &MenuConfirmPiece::ShowSaveDiscard,
       {{PlaylistMenuNode::kSaveBoxArea, kLeaf}, {PlaylistMenuNode::kDiscardBoxArea, kCoral},
        {PlaylistMenuNode::kCancelBoxArea, kSlate}}},
      {"save, discard or cancel (editor)", 3, &MenuConfirmPiece::ShowSaveDiscard,
       {{EditorPauseMenuNode::kChoiceAreas[0], kLeaf}, {EditorPauseMenuNode::kChoiceAreas[1], kCoral},
        {EditorPauseMenuNode::kChoiceAreas[2], kSlate}}},
      {"overwrite (editor)", 4, &MenuConfirmPiece::ShowOverwrite,
       {{EditorPauseMenuNode::kYesArea, kLeaf}, {EditorPauseMenuNode::kNoArea, kCoral}}},
      {"delete (playlist manager)", 5, &MenuConfirmPiece::ShowTrashConfirm,
       {{PlaylistMenuNode::kDeleteCancelArea, kSlate}, {PlaylistMenuNode::kDeleteYesArea, kCoral}}},
      {"play this playlist (community playhouse)", 6, &MenuConfirmPiece::ShowYesNo,
       {{UGCMenuNode::kNoArea, kCoral}, {UGCMenuNode::kYesArea, kLeaf}}},
      {"upload (playlist manager)", 6, &MenuConfirmPiece::ShowYesNo,
       {{PlaylistMenuNode::kUploadLeftArea, kCoral}, {PlaylistMenuNode::kUploadRightArea, kLeaf}}},
      {"solo or co-op (playlist manager)", 7, &MenuConfirmPiece::ShowSingleDuo,
       {{PlaylistMenuNode::kSoloBoxArea, kSky}, {PlaylistMenuNode::kCoopBoxArea, kLeaf}}},
  };
  for (const Case& c : cases) {
    std::vector<Image> frames;
    for (u32 a = 0; a < c.answers.size(); ++a) {
      box->SetMainFrame(c.frame);
      (box->*c.show)(a);
      EXPECT_TRUE(m_Renderer->StartFrame());
      box->Draw(-946000.0f);
      frames.push_back(m_Gl.EndFrameAndRead());
      Keep(frames.back(), std::to_string(c.frame) + "-" + std::to_string(a));
    }
    for (u32 a = 0; a < c.answers.size(); ++a) {
      SCOPED_TRACE(std::string(c.name) + ", answer " + std::to_string(a));
      // The highlight of this answer: amber where no other answer's frame has it, centred on the
      // answer's area.
      f32 sumX = 0, sumY = 0;
      u32 n = 0;
      for (u32 y = 0; y < kHeight; ++y)
        for (u32 x = 0; x < kWidth; ++x) {
          if (!Near(frames[a].At(x, y), kAmber, 40)) continue;
          bool alone = true;
          for (u32 b = 0; b < frames.size() && alone; ++b)
            if (b != a && Near(frames[b].At(x, y), kAmber, 40)) alone = false;
          if (!alone) continue;
          sumX += f32(x), sumY += f32(y);
          ++n;
        }
      ASSERT_GT(n, 150u) << "the highlight moves with the answer";
      const FloatRect& area = c.answers[a].area;
      EXPECT_NEAR(sumX / f32(n), f32(PxOf((area.left + area.right) / 2)), 30.0f) << "across";
      EXPECT_NEAR(sumY / f32(n), f32(PyOf((area.top + area.bottom) / 2)), 30.0f) << "up and down";
      EXPECT_GT(SignPixels(frames[a], area, c.answers[a].sign), 30u) << "the sign of the answer on its area";
    }
  }
}

}  // namespace
