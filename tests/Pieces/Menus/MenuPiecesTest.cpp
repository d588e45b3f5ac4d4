// The menu pieces through their operations on the generated assets: the blueprint's hand on the
// mode grid, its transitions and language clips, the pointer families, the key-binding rows, the
// how-to-play grid, the lobby panels, the playlist chooser, the sliders and the user-content menu;
// and every piece without an animation changing nothing and answering as documented.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "MenusTestSupport.h"
#include "Pieces/Menus/MainMenuPiece.h"
#include "Pieces/Menus/MenuBlueprintPiece.h"
#include "Pieces/Menus/MenuDialogPieces.h"
#include "Pieces/Menus/MenuHelpOptionsPiece.h"
#include "Pieces/Menus/MenuHowToPlayPiece.h"
#include "Pieces/Menus/MenuLobbyPieces.h"
#include "Pieces/Menus/MenuPlaylistPiece.h"
#include "Pieces/Menus/MenuSliderPieces.h"
#include "Pieces/Menus/MenuUGCPiece.h"

using namespace menustest;

namespace {

// Describes one hand move: the method to call, the mode page set before it, the right hand's frame
// before and after, and the mode the call returns. A row whose from equals to is a refused move.
// The grid test tells moves from refusals by that comparison alone, so it needs no separate flag.
struct HandMove {
  const char* name;
  // The move methods take no argument. Where the hand goes depends on the state already in the
  // piece, which is why each row carries a page and a start frame.
  u32 (MenuBlueprintPiece::*move)();
  u32 modePage;
  u32 from;
  u32 to;
  u32 mode;
};

// The returned mode belongs to the frame the hand ends on, so a refused move still answers with a
// mode: down from 12 on page 0 stays at 12 and returns 3, while on page 1 it reaches 25 and
// returns 1. Up is not always the inverse of down: 13 goes down to 25, but 25 goes up to 12.
const HandMove kHandMoves[] = {
    // Down into the third row only on mode page 1; 12 and 13 both go down to 25.
    {"down", &MenuBlueprintPiece::SelectMode1, 0, 12, 12, 3},
    {"down", &MenuBlueprintPiece::SelectMode1, 1, 12, 25, 1},
    {"down", &MenuBlueprintPiece::SelectMode1, 1, 13, 25, 1},
    {"down", &MenuBlueprintPiece::SelectMode1, 0, 7, 11, 2},
    {"down", &MenuBlueprintPiece::SelectMode1, 1, 14, 15, 10},
    {"down", &MenuBlueprintPiece::SelectMode1, 1, 16, 16, 13},
    // The end of a row stays; moves in row 3 ignore the mode page.
    {"right", &MenuBlueprintPiece::SelectMode2, 0, 10, 10, 6},
    {"right", &MenuBlueprintPiece::SelectMode2, 0, 16, 25, 1},
    {"right", &MenuBlueprintPiece::SelectMode2, 0, 25, 15, 10},
    {"right", &MenuBlueprintPiece::SelectMode2, 0, 14, 14, 8},
    {"up", &MenuBlueprintPiece::SelectMode3, 0, 25, 12, 3},
    {"up", &MenuBlueprintPiece::SelectMode3, 0, 15, 14, 8},
    {"up", &MenuBlueprintPiece::SelectMode3, 0, 16, 11, 2},
    {"up", &MenuBlueprintPiece::SelectMode3, 0, 9, 9, 9},
    {"left", &MenuBlueprintPiece::SelectMode4, 0, 15, 25, 1},
    {"left", &MenuBlueprintPiece::SelectMode4, 0, 25, 16, 13},
    {"left", &MenuBlueprintPiece::SelectMode4, 0, 11, 11, 2},
    {"left", &MenuBlueprintPiece::SelectMode4, 0, 8, 7, 4},
    // A frame off the grid (the difficulty page's hand) stays and points at no mode.
    {"left", &MenuBlueprintPiece::SelectMode4, 0, 3, 3, 0},
};

}  // namespace

// Runs the whole table on one loaded piece. Each pass therefore sets the page, the hand, the
// bounce and the highlight itself, so no row depends on the one before it.
TEST_F(MenuPieceTest, BlueprintHandMovesOnTheModeGrid) {
  auto blueprint = Load<MenuBlueprintPiece>("Menu_BluePrint");
  for (const HandMove& m : kHandMoves) {
    SCOPED_TRACE(std::string(m.name) + " from " + std::to_string(m.from) + " on page " + std::to_string(m.modePage));
    blueprint->SetModePageFrame(m.modePage);
    SetFrame(*blueprint, "kRightHandActionsClip", m.from);
    // Bounce frame 5 and highlight frame 0 are marks that a real move must overwrite. A move
    // rewinds the bounce to 0 and puts the highlight on the target frame, and no target in the
    // table is 0, so a change in either clip can't go unnoticed.
    SetFrame(*blueprint, "kBounceClip", 5);
    SetFrame(*blueprint, "kModeSelectionClip", 0);
    // The outer parentheses are required, because a call binds tighter than the member-pointer
    // operator.
    EXPECT_EQ(((*blueprint).*m.move)(), m.mode);
    EXPECT_EQ(Frame(*blueprint, "kRightHandActionsClip"), m.to);
    // Only a move bounces the hand and moves the highlight.
    EXPECT_EQ(Frame(*blueprint, "kBounceClip"), m.to != m.from ? 0u : 5u);
    // The highlight uses the same frame number as the hand. Down from 13 on page 1 leaves the hand
    // and the highlight both on 25, with the bounce at 0 and mode 1 returned.
    EXPECT_EQ(Frame(*blueprint, "kModeSelectionClip"), m.to != m.from ? m.to : 0u);
  }
}

TEST_F(MenuPieceTest, BlueprintModeSelectionAndRightHand) {
  auto blueprint = Load<MenuBlueprintPiece>("Menu_BluePrint");
  // Every mode's hand frame maps back to the mode; 6 and unknown modes share frame 10.
  for (i32 mode : {1, 2, 3, 4, 5, 7, 8, 9, 10, 13}) {
    // Goes from mode to hand frame and back, so the two mappings must be changed together. Mode 6
    // is left to the next loop with mode 11: both land on frame 10, which the grid table pairs
    // with mode 6, so 11 could not come back as 11.
    blueprint->SetModeSelection(mode);
    EXPECT_EQ(MenuBlueprintPiece::MapHandToMode(i32(Frame(*blueprint, "kRightHandActionsClip"))), u32(mode));
  }
  for (i32 mode : {11, 6}) {
    // Puts the hand somewhere other than frame 10 before each mode. Otherwise the second pass
    // would find it there already and prove nothing.
    SetFrame(*blueprint, "kRightHandActionsClip", 7);
    blueprint->SetModeSelection(mode);
    EXPECT_EQ(Frame(*blueprint, "kRightHandActionsClip"), 10u) << mode;
  }
  // Already there: the hand does not bounce again.
  SetFrame(*blueprint, "kBounceClip", 4);
  // Mode 6 maps to frame 10, where the loop above left the hand, so the call finds nothing to
  // move.
  blueprint->SetModeSelection(6);
  EXPECT_EQ(Frame(*blueprint, "kBounceClip"), 4u);
  // A frame that stands for no mode maps to 0, the same answer the grid moves give for a hand off
  // the grid.
  EXPECT_EQ(MenuBlueprintPiece::MapHandToMode(24), 0u);

  // The argument is an action, not a frame number: 7 happens to show frame 7, but 1 shows frame 21
  // and 0 shows frame 25.
  blueprint->SetRightHandAction(7);
  EXPECT_EQ(Frame(*blueprint, "kRightHandActionsClip"), 7u);
  blueprint->SetRightHandAction(1);
  EXPECT_EQ(Frame(*blueprint, "kRightHandActionsClip"), 21u);
  blueprint->SetRightHandAction(0);
  EXPECT_EQ(Frame(*blueprint, "kRightHandActionsClip"), 25u);
  SetFrame(*blueprint, "kBounceClip", 4);
  blueprint->ShowRightHand(2);
  EXPECT_EQ(Frame(*blueprint, "kRightHandActionsClip"), 21u);
  blueprint->ShowRightHand(7);  // leaves the hand, still bounces
  EXPECT_EQ(Frame(*blueprint, "kRightHandActionsClip"), 21u);
  EXPECT_EQ(Frame(*blueprint, "kBounceClip"), 0u);
  blueprint->SetRightHandActionsFrame(false);
  EXPECT_EQ(Frame(*blueprint, "kRightHandActionsClip"), 30u);

  // The page clip runs opposite to the page number: page 0 shows frame 1 and page 1 shows frame 0.
  // The member keeps the page as passed, not the clip's frame, so the two must not be swapped for
  // each other.
  blueprint->SetModePageFrame(0);
  EXPECT_EQ(Frame(*blueprint, "kModePageClip"), 1u);
  blueprint->SetModePageFrame(1);
  EXPECT_EQ(Frame(*blueprint, "kModePageClip"), 0u);
  EXPECT_EQ(blueprint->m_ModePage, 1u);
}

TEST_F(MenuPieceTest, BlueprintLeftHandTransitionsAndDifficultyPage) {
  auto blueprint = Load<MenuBlueprintPiece>("Menu_BluePrint");
  // Ties a start method to the query that reports its end, the left-hand frame it selects and the
  // clip it plays, so one loop can check all the transitions.
  struct Start {
    void (MenuBlueprintPiece::*start)();
    bool (MenuBlueprintPiece::*done)() const;
    u32 leftHand;
    const char* clip;
  };
  const Start starts[] = {
      {&MenuBlueprintPiece::StartHandBothUp, &MenuBlueprintPiece::IsHandBothUpDone, 2, "kHandBothUpClip"},
      {&MenuBlueprintPiece::StartHandModeDown, &MenuBlueprintPiece::IsHandModeDownDone, 5, "kHandModeDownClip"},
      {&MenuBlueprintPiece::StartLiveDown, &MenuBlueprintPiece::IsLiveDownDone, 9, "kLiveDownClip"},
      {&MenuBlueprintPiece::StartHostParamDown, &MenuBlueprintPiece::IsHostParamDownDone, 11, "kHostParamDownClip"},
      {&MenuBlueprintPiece::StartStoryUp, &MenuBlueprintPiece::IsStoryUpDone, 14, "kStoryUpClip"},
  };
  for (const Start& s : starts) {
    SCOPED_TRACE(s.clip);
    // Starts the clip from its last frame, so the check for frame 0 passes only if the start
    // method really rewinds it. It also makes sure that "not done" is a result of the start and
    // not of a clip that was at the beginning anyway.
    SetFrame(*blueprint, s.clip, Count(*blueprint, s.clip) - 1);
    ((*blueprint).*s.start)();
    EXPECT_EQ(Frame(*blueprint, "kLeftHandActionsClip"), s.leftHand);
    EXPECT_EQ(Frame(*blueprint, s.clip), 0u);
    EXPECT_TRUE(Playing(*blueprint, s.clip));
    EXPECT_FALSE(((*blueprint).*s.done)());
    // Steps the piece at 30 updates a second until the query reports the end. The limit of 200
    // steps, about 6.7 seconds, turns a transition that never finishes into a failed check below
    // instead of an endless loop.
    for (u32 i = 0; i < 200 && !((*blueprint).*s.done)(); ++i) blueprint->Update(1 / 30.f);
    EXPECT_TRUE(((*blueprint).*s.done)());
  }

  // The argument picks the frame of the parameter clip, while the left hand goes to its own fixed
  // frame 10.
  blueprint->ShowHostParamUp(3);
  EXPECT_EQ(Frame(*blueprint, "kLeftHandActionsClip"), 10u);
  EXPECT_EQ(Frame(*blueprint, "kHostParamsClip"), 3u);
  EXPECT_TRUE(Playing(*blueprint, "kHostParamUpClip"));

  // The difficulty transitions count as done while the left hand shows another transition.
  blueprint->StartDifficultyUp();
  EXPECT_FALSE(blueprint->IsDifficultyUpDone());
  // Neither difficulty transition was moved forward here. Changing the left hand's frame alone
  // turns the answer to done, so the query depends on that clip as well as on the transition's
  // own.
  SetFrame(*blueprint, "kLeftHandActionsClip", 1);
  EXPECT_TRUE(blueprint->IsDifficultyUpDone());
  blueprint->StartDifficultyDown();
  EXPECT_FALSE(blueprint->IsDifficultyDownDone());
  SetFrame(*blueprint, "kLeftHandActionsClip", 0);
  EXPECT_TRUE(blueprint->IsDifficultyDownDone());

  // The difficulty page puts the left hand at rest and stops its transition.
  blueprint->StartDifficultyUp();
  // The transition is started just before so that there is a playing clip to stop. Without it, the
  // check that kDifficultyUpClip is not playing would hold trivially.
  blueprint->ShowDifficultyDown2();
  EXPECT_EQ(Frame(*blueprint, "kRightHandActionsClip"), 6u);
  EXPECT_EQ(Frame(*blueprint, "kSparklesClip"), 2u);
  EXPECT_EQ(Frame(*blueprint, "kLeftHandActionsClip"), 0u);
  EXPECT_FALSE(Playing(*blueprint, "kDifficultyUpClip"));
  blueprint->ShowInsaneLights();
  // The names and both expectation arrays are matched by index, so a new light needs an entry in
  // all three and a larger loop bound. The normal frames are the exact opposite of the insane
  // ones, which means the second call has to write every one of the five clips.
  const char* lights[] = {"kNormalOnOffClip", "kNormal2OnOffClip", "kInsaneOnOffClip", "kFireOnOffClip", "kNotesClip"};
  const u32 insane[] = {0, 0, 1, 0, 1};
  for (u32 i = 0; i < 5; ++i) EXPECT_EQ(Frame(*blueprint, lights[i]), insane[i]) << lights[i];
  blueprint->ShowNormalLights();
  const u32 normal[] = {1, 1, 0, 1, 0};
  for (u32 i = 0; i < 5; ++i) EXPECT_EQ(Frame(*blueprint, lights[i]), normal[i]) << lights[i];
  blueprint->ShowStoryPage2();
  EXPECT_EQ(Frame(*blueprint, "kRightHandActionsClip"), 28u);
  EXPECT_EQ(Frame(*blueprint, "kStoryPageClip"), 2u);
}

TEST_F(MenuPieceTest, BlueprintLanguageClipsFollowTheLanguageAtLoad) {
  // Must come before the load: the language clips take their frame while the piece loads, and the
  // language number is used directly as the frame, here 3.
  ScopedLanguage spanish(3);
  auto blueprint = Load<MenuBlueprintPiece>("Menu_BluePrint");
  for (const char* clip : {"kLangStoryClip", "kLangArenaClip", "kLangFeaturesClip", "kLangFeatureOnClip",
                           "kLangFeatureOffClip", "kLangCommunityPlayhouseClip", "kLangNormalClip", "kLangInsaneClip"})
    EXPECT_EQ(Frame(*blueprint, clip), 3u) << clip;
}

// Checks methods of four different pieces against one rule: the argument becomes the frame of the
// pointer's clip or clips, and the hand bounce restarts from its first frame.
TEST_F(MenuPieceTest, PointerFamiliesSetTheirClipAndBounceTheHand) {
  auto main = Load<MainMenuPiece>("MenuMain");
  auto confirm = Load<MenuConfirmPiece>("MenuConfirm");
  auto pause = Load<MenuEditorPausePiece>("MenuEditorPause");
  auto help = Load<MenuHelpOptionsPiece>("MenuHelpandOptions");
  // The callable hides which piece and method are used, while the base pointer lets the frame
  // helpers read any of them. The pointer does not own the piece and the lambdas capture by
  // reference, so the loaded pieces above must outlive the list. The clip list must not be empty,
  // since its first name labels the trace.
  struct Pointer {
    BasePiece* piece;
    std::function<void(u32)> show;
    std::vector<const char*> clips;
  };
  const std::vector<Pointer> pointers = {
      {main.get(), [&](u32 n) { main->ShowMainMenu(n); }, {"kMainMenuClip"}},
      {main.get(), [&](u32 n) { main->ShowPauseMenu2(n); }, {"kPauseMenu2Clip"}},
      {main.get(), [&](u32 n) { main->ShowOnlineMenu(n); }, {"kOnlineMenuClip", "kOnlineMenuClip2"}},
      {confirm.get(), [&](u32 n) { confirm->ShowYesNo(n); }, {"kYesNoClip"}},
      {confirm.get(), [&](u32 n) { confirm->ShowTrashConfirm(n); }, {"kTrashConfirmClip"}},
      {pause.get(), [&](u32 n) { pause->ShowEditorPauseMenu(n); }, {"kEditorPauseMenuClip"}},
      {help.get(), [&](u32 n) { help->ShowMainMenu(n); }, {"kMainMenuClip"}},
  };
  for (const Pointer& p : pointers) {
    SCOPED_TRACE(p.clips[0]);
    // Leaves the hand away from its start and stopped, so both effects of a bounce, the rewind and
    // the play, have to come from the call.
    SetFrame(*p.piece, "kHandBounce", 5);
    SetPlaying(*p.piece, "kHandBounce", false);
    p.show(1);
    for (const char* clip : p.clips) EXPECT_EQ(Frame(*p.piece, clip), 1u) << clip;
    EXPECT_EQ(Frame(*p.piece, "kHandBounce"), 0u);
    EXPECT_TRUE(Playing(*p.piece, "kHandBounce"));
  }
  // Choosing which dialog shows leaves the hand alone.
  SetFrame(*confirm, "kHandBounce", 5);
  // Uses the bounce frame 5 set above as the mark: a restart would have put it back to 0.
  confirm->SetMainFrame(3);
  EXPECT_EQ(Frame(*confirm, "kMainClip"), 3u);
  EXPECT_EQ(Frame(*confirm, "kHandBounce"), 5u);
}

TEST_F(MenuPieceTest, KeyBindingRowsLightTheirSlot) {
  auto help = Load<MenuHelpOptionsPiece>("MenuHelpandOptions");
  // Every clip the editor page has to write, whether lit or dark. Some belong to the same slot:
  // slot 28 lights both kEdPauseClip and kKeyEnterClip, but not their Alt clips.
  const char* editorRows[] = {
      "kEdUpClip",           "kEdUpAltClip",           "kEdDownClip",           "kEdDownAltClip",
      "kEdRightClip",        "kEdRightAltClip",        "kEdLeftClip",           "kEdLeftAltClip",
      "kEdBlockPaletteClip", "kEdBlockPaletteAltClip", "kEdOptionsPaletteClip", "kEdOptionsPaletteAltClip",
      "kEdPlaceBlockClip",   "kEdPlaceBlockAltClip",   "kEdDeleteBlockClip",    "kEdDeleteBlockAltClip",
      "kEdZoomOutClip",      "kEdZoomOutAltClip",      "kEdZoomInClip",         "kEdZoomInAltClip",
      "kEdHowToPlayClip",    "kKeyBackClip",           "kEdHowToPlayAltClip",   "kKeyBackAltClip",
      "kEdPauseClip",        "kKeyEnterClip",          "kEdPauseAltClip",       "kKeyEnterAltClip",
      "kEdRotateRightClip",  "kEdRotateRightAltClip",  "kEdRotateLeftClip",     "kEdRotateLeftAltClip",
      "kEdRotateUpClip",     "kEdRotateUpAltClip",     "kEdRotateDownClip",     "kEdRotateDownAltClip"};
  // Frame 3 is none of the frames expected below (0, 1 and 6), so a clip the method forgets to
  // write shows up as a failure.
  for (const char* clip : editorRows) SetFrame(*help, clip, 3);
  for (u8 waiting : {0, 1}) {
    help->ShowEditorBindings(28, waiting);
    // A lit row shows frame 1 normally and frame 6 while it waits; the other rows are dark at 0 in
    // both cases.
    const u32 lit = waiting ? 6 : 1;
    for (const char* clip : editorRows) {
      // Compares as std::string because == on two C strings would compare their addresses, not
      // their text.
      const bool pause = std::string(clip) == "kEdPauseClip" || std::string(clip) == "kKeyEnterClip";
      EXPECT_EQ(Frame(*help, clip), pause ? lit : 0u) << clip << " waiting " << int(waiting);
    }
  }
  // Slot 27 has no row: the game page lights nothing, and the editor rows keep their frames.
  SetFrame(*help, "kKeyJumpClip", 1);
  SetFrame(*help, "kEdPauseClip", 1);
  // kKeyEnterClip is shared by both pages. The last editor pass left it on frame 6, and the game
  // page has to clear it, while kEdPauseClip belongs to the editor alone and keeps the frame 1 set
  // above.
  help->ShowKeyboardBindings(27, 0);
  for (const char* clip : {"kKeyJumpClip", "kKeyUpClip", "kKeyEnterClip", "kKeyCameraDownAltClip"})
    EXPECT_EQ(Frame(*help, clip), 0u) << clip;
  EXPECT_EQ(Frame(*help, "kEdPauseClip"), 1u);
  // Slot 17 lights the main clip of its row only, so the Alt clip stays dark.
  help->ShowKeyboardBindings(17, 0);
  EXPECT_EQ(Frame(*help, "kKeyJumpClip"), 1u);
  EXPECT_EQ(Frame(*help, "kKeyJumpAltClip"), 0u);
}

// The steps describe frames 0 to 7 as two rows of four: right and left change the frame by one,
// down and up by four. Right from 3 stays, although 4 is a valid frame, because it would wrap into
// the next row; down from 2 gives 6, and down from 6 stays.
TEST_F(MenuPieceTest, HowToPlayArenaGridStepsStayOnTheGrid) {
  auto howTo = Load<MenuHowToPlayPiece>("MenuHowToPlay");
  struct Step {
    u32 (MenuHowToPlayPiece::*move)();
    u32 from, to;
  };
  const Step steps[] = {
      {&MenuHowToPlayPiece::MoveArenaModeRight, 3, 3}, {&MenuHowToPlayPiece::MoveArenaModeRight, 4, 5},
      {&MenuHowToPlayPiece::MoveArenaModeLeft, 4, 4},  {&MenuHowToPlayPiece::MoveArenaModeLeft, 7, 6},
      {&MenuHowToPlayPiece::MoveArenaModeDown, 6, 6},  {&MenuHowToPlayPiece::MoveArenaModeDown, 2, 6},
      {&MenuHowToPlayPiece::MoveArenaModeUp, 1, 1},    {&MenuHowToPlayPiece::MoveArenaModeUp, 7, 3},
  };
  for (const Step& s : steps) {
    howTo->SetArenaModeFrame(s.from);
    // The move returns the frame it ends on, which must agree with the clip even when the move is
    // refused.
    EXPECT_EQ(((*howTo).*s.move)(), s.to) << "from " << s.from;
    EXPECT_EQ(Frame(*howTo, "kArenaModeClip"), s.to);
  }
  // Showing a page also puts the main clip on frame 0 and begins the swipe in, so it can't be done
  // before any update. The swipe out uses main frame 1 in the same way.
  howTo->ShowPage(4);
  EXPECT_EQ(Frame(*howTo, "kPageClip"), 4u);
  EXPECT_EQ(Frame(*howTo, "kMainClip"), 0u);
  EXPECT_FALSE(howTo->IsSwipeInDone());
  howTo->ShowSwipeOut();
  EXPECT_EQ(Frame(*howTo, "kMainClip"), 1u);
  EXPECT_FALSE(howTo->IsSwipeOutDone());
  // The argument is not taken as a frame number: 7 shows frame 1.
  howTo->SetLTonoffFrame(7);
  EXPECT_EQ(Frame(*howTo, "kLTonoffClip"), 1u);
}

TEST_F(MenuPieceTest, SliderBallStaysInsideItsRange) {
  auto slider = Load<MenuSliderPiece>("sliderpiece");
  // The expected frames below hold only for a clip of 21 frames, where the ball's positions run
  // from 0 to 20. A different count stops the test here instead of failing every case.
  ASSERT_EQ(Count(*slider, "kBallSliderClip"), 21u);
  // The frame is (value - min) * 20 / (max - min), rounded down: 55 in 10 to 100 gives 45 * 20 /
  // 90 = 10. The fields are unsigned, so a value below min must be caught before the subtraction,
  // and 4000000000 * 20 does not fit in 32 bits.
  struct Case {
    u32 value, min, max, frame;
  };
  const Case cases[] = {
      {50, 0, 100, 10},
      {100, 0, 100, 20},
      {0, 0, 100, 0},
      {99, 0, 100, 19},  // 19.8 truncated
      {55, 10, 100, 10},
      {11, 10, 100, 0},   // 0.22 truncated
      {5, 10, 100, 0},    // below the range: the low end, not a wrapped-around value
      {250, 0, 100, 20},  // above it: the high end
      {7, 7, 7, 0},       // an empty range shows the start
      {3, 40, 40, 0},
      {50, 60, 40, 0},                    // an inverted range too
      {4000000000u, 0, 4000000000u, 20},  // no overflow in the product
  };
  for (const Case& c : cases) {
    // No case expects frame 13, so a call that leaves the ball alone fails even for an empty or
    // inverted range.
    SetFrame(*slider, "kBallSliderClip", 13);
    slider->SetValue(c.value, c.min, c.max);
    EXPECT_EQ(Frame(*slider, "kBallSliderClip"), c.frame) << c.value << " in " << c.min << ".." << c.max;
    // Only the ball is limited to the range. The stored value stays as given: 250 in 0 to 100
    // shows frame 20 but is kept as 250.
    EXPECT_EQ(slider->m_Value, c.value);
  }
  // Inactive is frame 1 in both clips, not frame 0.
  slider->SetActive(0);
  EXPECT_EQ(Frame(*slider, "kBallOnOffClip"), 1u);
  EXPECT_EQ(Frame(*slider, "kSliderFrameClip"), 1u);
  // A copy keeps the value.
  slider->SetValue(42, 0, 100);
  // The copy must also show the same ball position: 42 in 0 to 100 is 8.4, so frame 8.
  MenuSliderPiece copy(*slider);
  EXPECT_EQ(copy.m_Value, 42u);
  EXPECT_EQ(Frame(copy, "kBallSliderClip"), Frame(*slider, "kBallSliderClip"));
}

TEST_F(MenuPieceTest, LobbyPanelsFinishTheirTransitionBeforeReversing) {
  auto lobby = Load<MenuMultiplayerLobbyPiece>("MenuMultiplayerLobby");
  // Layout 1 puts these two panels on frame 2. Layout 2 then has to bring them back to 0, and the
  // unknown layout 9 must leave that result standing.
  lobby->SetSlots(1);
  EXPECT_EQ(Frame(*lobby, "kL3Slot"), 2u);
  EXPECT_EQ(Frame(*lobby, "kR2Slot"), 2u);
  lobby->SetSlots(2);
  lobby->SetSlots(9);  // unknown: unchanged
  for (const char* s : {"kL3Slot", "kL4Slot", "kR1Slot", "kR2Slot"}) EXPECT_EQ(Frame(*lobby, s), 0u) << s;

  // Panel 1 is "kL3": raising plays its up clip without rewinding it.
  SetFrame(*lobby, "kL3UpClip", 3);
  // The arguments used here are the panel and then 1 to raise or 0 to lower. A request made during
  // the opposite transition is dropped, not queued, so the caller has to repeat it, as this test
  // does.
  lobby->AnimateSlot(1, 1, 0);
  EXPECT_TRUE(Playing(*lobby, "kL3UpClip"));
  EXPECT_EQ(Frame(*lobby, "kL3UpClip"), 3u);
  // Lowering while the up clip still plays changes nothing.
  lobby->AnimateSlot(1, 0, 0);
  EXPECT_EQ(Frame(*lobby, "kL3Slot"), 0u);
  EXPECT_FALSE(Playing(*lobby, "kL3DownClip"));
  // Once it is done the panel goes down.
  for (u32 i = 0; i < 200 && Frame(*lobby, "kL3UpClip") + 1 < Count(*lobby, "kL3UpClip"); ++i) lobby->Update(1 / 30.f);
  // The same call as before now takes effect, because the up clip has reached its last frame. Slot
  // frame 1 marks the lowered panel, and the down clip starts from 0.
  lobby->AnimateSlot(1, 0, 0);
  EXPECT_EQ(Frame(*lobby, "kL3Slot"), 1u);
  EXPECT_EQ(Frame(*lobby, "kL3DownClip"), 0u);
  EXPECT_TRUE(Playing(*lobby, "kL3DownClip"));
  // Up again only after the down clip is done; then the up clip is rewound for the next step.
  lobby->AnimateSlot(1, 1, 0);
  EXPECT_EQ(Frame(*lobby, "kL3Slot"), 1u);
  // Jumps to the end of the down clip instead of stepping through it; the panel looks at the
  // clip's frame to decide whether it may rise.
  SetFrame(*lobby, "kL3DownClip", Count(*lobby, "kL3DownClip") - 1);
  lobby->AnimateSlot(1, 1, 0);
  EXPECT_EQ(Frame(*lobby, "kL3Slot"), 0u);
  EXPECT_EQ(Frame(*lobby, "kL3UpClip"), 0u);
  // Panels outside 0..3 are ignored.
  lobby->AnimateSlot(4, 1, 0);
  lobby->AnimateSlot(-1, 0, 0);

  auto fg = Load<MenuMultiplayerLobbyFGPiece>("MenuMultiplayerLobby_FG");
  // The main clip is on frame 1 straight after the load, with no call in between.
  EXPECT_EQ(Frame(*fg, "kMainClip"), 1u);
  fg->Set4SelectFrame(2);
  EXPECT_EQ(Frame(*fg, "k4SelectClip"), 2u);
}

TEST_F(MenuPieceTest, PlaylistChooserAndUserContentMenu) {
  auto playlist = Load<MenuPlaylistPiece>("MenuPlaylistChoice");
  SetFrame(*playlist, "kNameTagClip", 1);
  SetFrame(*playlist, "kPlaylistChoice", 1);
  // Choice 5 changes the main clip only. The name tag and the playlist entry were set to 1
  // beforehand to show that they are left alone.
  playlist->SetChoice(5);
  EXPECT_EQ(Frame(*playlist, "kMainClip"), 5u);
  EXPECT_EQ(Frame(*playlist, "kNameTagClip"), 1u);
  EXPECT_EQ(Frame(*playlist, "kPlaylistChoice"), 1u);
  playlist->SetShortList(2);  // only while the short list shows
  EXPECT_EQ(Frame(*playlist, "kPlayListShort"), 0u);
  // Choice 3 is the one that shows the short list, so the same request that was ignored under
  // choice 5 now sets its frame.
  playlist->SetChoice(3);
  playlist->SetShortList(2);
  EXPECT_EQ(Frame(*playlist, "kPlayListShort"), 2u);
  playlist->SetChoice(1);
  EXPECT_EQ(Frame(*playlist, "kNameTagClip"), 2u);
  // Under choice 1 the name tag follows the playlist entry, one frame ahead of it: entry 0 shows
  // tag frame 1.
  playlist->SetPlaylistChoice(0);
  EXPECT_EQ(Frame(*playlist, "kNameTagClip"), 1u);

  auto ugc = Load<MenuUGCPiece>("MenuUGC");
  // The meter scales by the frame count, 21, not by the last frame as the slider does: 0.5 gives
  // 10.5, cut to 10, and 1.0 gives 21, which has to be limited to 20. A negative fill shows frame
  // 0.
  ASSERT_EQ(Count(*ugc, "kMeter1Clip"), 21u);
  ugc->SetMeter1(1.0f);  // the frame count itself: the last frame
  EXPECT_EQ(Frame(*ugc, "kMeter1Clip"), 20u);
  ugc->SetMeter1(0.5f);
  EXPECT_EQ(Frame(*ugc, "kMeter1Clip"), 10u);
  ugc->SetMeter2(-0.25f);
  EXPECT_EQ(Frame(*ugc, "kMeter2Clip"), 0u);
  ugc->SetState(5);
  // The queries answer differently outside their own state: the menu drop counts as done, but the
  // editor rise does not. Code that waits on the rise must therefore have started it first.
  EXPECT_FALSE(ugc->IsEditorDropDone());
  EXPECT_TRUE(ugc->IsMenuDropDone());  // not the drop's state
  EXPECT_FALSE(ugc->IsEditorRiseDone());
  ugc->SetSodaFill(1);
  EXPECT_EQ(Frame(*ugc, "kEditorMenuClip"), 1u);
  ugc->ShowMeterFrame1();
  EXPECT_EQ(Frame(*ugc, "KMeterFrame1Clip"), 1u);
  EXPECT_EQ(Frame(*ugc, "kMeterFrame2Clip"), 0u);
  EXPECT_TRUE(Playing(*ugc, "kArrowLightClip"));
}

TEST_F(MenuPieceTest, PiecesWithoutAnimationChangeNothing) {
  // Never loaded, and loaded from a file that does not exist: both have no animation to drive.
  for (bool tryLoad : {false, true}) {
    SCOPED_TRACE(tryLoad ? "failed load" : "never loaded");
    // The pieces are created anew in each pass, so the failed loads start from untouched objects.
    // The main menu piece is not loaded in either pass.
    MenuBlueprintPiece blueprint;
    MenuUGCPiece ugc;
    MenuHowToPlayPiece howTo;
    MenuSliderPiece slider;
    MainMenuPiece main;
    if (tryLoad) {
      // A failed load reports 1 and leaves the piece usable for the calls below.
      EXPECT_EQ(blueprint.Load(m_Renderer.get(), "NoSuchAnimation"), 1);
      EXPECT_EQ(ugc.Load(m_Renderer.get(), "NoSuchAnimation"), 1);
      EXPECT_EQ(howTo.Load(m_Renderer.get(), "NoSuchAnimation"), 1);
      EXPECT_EQ(slider.Load(m_Renderer.get(), "NoSuchAnimation"), 1);
    }
    blueprint.SetModePageFrame(1);
    // Without an animation the page is not even stored, whereas the loaded piece keeps it as 1.
    // The member and the clip thus never disagree.
    EXPECT_EQ(blueprint.m_ModePage, 0u);
    EXPECT_EQ(blueprint.SelectMode1(), 6u);
    // Transitions that can't run count as done, so a caller waiting for them does not wait
    // forever. The editor rise further down is the exception and answers false.
    EXPECT_TRUE(blueprint.IsDifficultyUpDone());
    EXPECT_TRUE(blueprint.IsStoryDownDone());
    EXPECT_EQ(blueprint.Draw(), 1);
    EXPECT_FALSE(ugc.IsEditorRiseDone());
    EXPECT_TRUE(ugc.IsEditorDropDone());
    EXPECT_TRUE(ugc.IsMenuDropDone());
    EXPECT_EQ(ugc.Draw(), 1);
    EXPECT_EQ(howTo.MoveArenaModeDown(), 0u);
    EXPECT_TRUE(howTo.IsSwipeInDone());
    EXPECT_EQ(howTo.GetOptionsAnimationFrame(), 0u);
    slider.SetValue(50, 0, 100);
    // The value is dropped along with the ball's move, so it stays at its initial 0.
    EXPECT_EQ(slider.m_Value, 0u);
    EXPECT_EQ(slider.DrawValue(0, 0, g_ScreenCamera, -1000), 0);
    main.ShowMainMenu(2);
    EXPECT_EQ(main.Draw(), 1);
    // Called without an object and with a null pointer, it gives the same result as drawing a
    // piece that has no animation.
    EXPECT_EQ(MainMenuPiece::DrawForeground(nullptr), 1);
  }
}
