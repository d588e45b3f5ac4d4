// Joining, leaving, the layouts and the back rules of the player set-up screen.
#include <functional>

#include "Nodes/MenuNodes/DifficultyMenuNode.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Nodes/MenuNodes/LiveLobbyMenuNode.h"
#include "Nodes/MenuNodes/ModeMenuNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"
#include "Nodes/MenuNodes/SearchMenuNode.h"
#include "Nodes/MenuNodes/UGCMenuNode.h"
#include "Pieces/FlashObject.h"
#include "Pieces/Menus/PlayerSelectPieces.h"
#include "PlayerMenuTestSupport.h"

// Drives the player set-up screen the way a user would. A test builds a game record, opens the
// screen on it, feeds pad presses or clicks frame by frame, then compares three views that must
// agree: the state, the panel found for a pad (-1 when it has none) and the pad's slot in the
// record. Who owns the record depends on how the screen was opened: tests that pass a parent or a
// game delete it themselves once the screen has gone, while front-end tests leave it alone.
// Curtain, update list, pending joins and the solo flag are shared state, so tests that loop over
// cases put back what a case has changed.
TEST_F(PlayerMenuTest, OpensWithTheOwnerAloneOnTheOwnersPanel) {
  GameSetup* setup = Record(kGameStyleRegular, kGameTypeColorWorld, 0, 2);
  setup->m_Players[0].m_Present = 1;  // left over from an earlier set-up
  setup->m_Players[1].m_Team = 1;
  PM* menu = Open(setup);
  EXPECT_EQ(menu->GetState(), PM::kStateChoosing);
  EXPECT_EQ(menu->GetMaxLocalPlayers(), 4u);
  // The stale mark in slot 0 and the stale team in slot 1 must both be wiped: only slot 2, the
  // owner's, reads 1.
  for (u32 i = 0; i < 4; ++i) {
    EXPECT_EQ(Slot(menu, i).m_Present, i == 2 ? 1 : 0) << i;
    EXPECT_EQ(Slot(menu, i).m_Team, 0) << i;
  }
  EXPECT_EQ(menu->FindPanel(2), 2);
  EXPECT_NE(menu->GetPanel(2).player, nullptr);
  EXPECT_EQ(menu->GetPanel(2).row, 0u);
  EXPECT_EQ(menu->FindPanel(0), -1);
  // Only the range is checked, so any of the seven values from 0 to 6 passes.
  EXPECT_GE(PM::LastQuip(), 0);
  EXPECT_LE(PM::LastQuip(), 6);
}

TEST_F(PlayerMenuTest, WaitsForTheCurtainWithoutAGame) {
  CurtainMgrNode::FadeToBlack();
  // The frame limit turns a curtain that never closes into a failed check below instead of a test
  // that hangs.
  for (int i = 0; i < 600 && !CurtainMgrNode::IsClosed(); ++i) Step();
  PM* menu = new PM(nullptr, Record(), nullptr, nullptr, 1, 0, 0, 0);
  EXPECT_EQ(menu->GetState(), PM::kStateCurtainWait);
  // The loop ends on the frame the state changes, so the check after it shows that the wait is not
  // given up before the curtain is fully open.
  for (int i = 0; i < 600 && menu->GetState() == PM::kStateCurtainWait; ++i) Step();
  EXPECT_TRUE(CurtainMgrNode::IsOpen());
  EXPECT_EQ(menu->GetState(), PM::kStateChoosing);
}

TEST_F(PlayerMenuTest, MaximumLocalPlayersByKindOfGame) {
  struct Case {
    u32 online;
    u8 story;
    u8 solo;
    u32 playerMatch;
    // The cases fit a limit of 4 that is halved once for an online game and once for a story or a
    // solo challenge, so an online story allows 4 / 2 / 2 = 1. A playerMatch of 0 cuts the limit
    // to 1 online but leaves the 4 of an offline game alone.
    u32 expected;
  } cases[] = {
      {0, 0, 0, 1, 4}, {0, 1, 0, 1, 2}, {0, 0, 1, 1, 2}, {1, 0, 0, 1, 2},
      {1, 1, 0, 1, 1}, {2, 0, 1, 1, 1}, {1, 0, 0, 0, 1}, {0, 0, 0, 0, 4},
  };
  for (const Case& c : cases) {
    GameSetup* setup = Record(kGameStyleRegular, kGameTypeColorWorld, c.online);
    setup->m_IsStory = c.story;
    setup->m_PlayerMatch = c.playerMatch;
    // This flag is a global and not part of the record, so it is written for every case; otherwise
    // the solo case would leak into the ones after it.
    SoloChallengeFlag = c.solo;
    auto* menu = new PM(nullptr, setup, nullptr, nullptr, 1, 0, 0, 0);
    EXPECT_EQ(menu->GetMaxLocalPlayers(), c.expected)
        << "online " << c.online << " story " << int(c.story) << " solo " << int(c.solo) << " match " << c.playerMatch;
    delete menu;
  }
}

TEST_F(PlayerMenuTest, PadsJoinOnAcceptUpToTheLayoutsPanels) {
  // Four-panel layout: each pad on its own panel.
  PM* menu = Open(Record());
  Tap(3, kRawA);
  EXPECT_EQ(menu->FindPanel(3), 3);
  EXPECT_EQ(Slot(menu, 3).m_Present, 1);
  // The first screen goes before the second opens, so that a press is not taken by two of them.
  delete menu;

  // Two-panel layout (a story): the middle panels, then nobody more.
  GameSetup* story = Record(kGameStyleRegular, kGameTypeMainStory);
  story->m_IsStory = 1;
  menu = Open(story);
  // With two panels the panel number no longer equals the pad number: pad 0 sits on panel 1 and
  // pad 3 on panel 2. Code that needs a pad's panel has to look it up.
  EXPECT_EQ(menu->FindPanel(0), 1);
  Tap(3, kRawA);
  EXPECT_EQ(menu->FindPanel(3), 2);
  Step();
  Tap(1, kRawA);
  // A refused join must leave both sides untouched, with no panel and no mark in the record.
  EXPECT_EQ(menu->FindPanel(1), -1);
  EXPECT_EQ(Slot(menu, 1).m_Present, 0);
}

// The pad of a joined player unplugged raises the message overlay's lost-controller notice for it
// (its panel stays); a pad without a panel can come and go unnoticed.
TEST_F(PlayerMenuTest, UnpluggingAJoinedPlayersPadRaisesTheLostControllerNotice) {
  auto* overlay = new ErrorMenuNode(nullptr);
  // The overlay is published through the global and also listed for updates, because the test
  // needs Step to run it alongside the screen.
  m_Services.Set(g_ErrorMenuNode, overlay);
  UpdateList->Insert(overlay, kOverlayUpdatePriority);
  PluggablePads* pads = UsePluggablePads({0, 1, 2});
  PM* menu = Open(Record());
  Tap(2, kRawA);
  ASSERT_GE(menu->FindPanel(2), 0);
  // Pad 1 is plugged in but deliberately left without a panel, as the counter-example for the
  // first unplugging.
  ASSERT_EQ(menu->FindPanel(1), -1);

  pads->plugged[1] = false;
  Step(2);
  EXPECT_FALSE(overlay->IsControllerNoticeShown()) << "a pad without a panel";
  pads->plugged[2] = false;
  Step();
  ASSERT_TRUE(overlay->IsControllerNoticeShown());
  EXPECT_EQ(overlay->GetLostPlayer(), 2u);
  EXPECT_GE(menu->FindPanel(2), 0);
  // Closed by the lost player's accept, whenever it comes: the panel never takes that press as its
  // own (the notice is raised again for each moment tried).
  const u32 row = menu->GetPanel(u32(menu->FindPanel(2))).row;
  // Each pass shifts the closing press by one more frame, so every offset within one input delay
  // is tried.
  for (u32 wait = 0; wait < kMenuInputDelay; ++wait) {
    // The first pass uses the notice raised by the unplugging; later passes raise it again because
    // the press before has closed it.
    if (!overlay->IsControllerNoticeShown()) overlay->ShowControllerLost(2);
    Step(50 + wait);
    Tap(2, kRawA);
    EXPECT_FALSE(overlay->IsControllerNoticeShown()) << wait;
    // An accept taken by the panel would move its cursor down a row. These frames give a leaked
    // press time to show.
    Step(2);
    EXPECT_EQ(menu->GetPanel(u32(menu->FindPanel(2))).row, row) << "the closing press moved the panel, wait " << wait;
  }
}

TEST_F(PlayerMenuTest, ARankedMatchShowsTheNoticeAndJoinsNobody) {
  GameSetup* setup = Record(kGameStyleRegular, kGameTypeColorWorld, kOnlineModeHost);
  // Online with m_PlayerMatch at 0 is the combination that limits the screen to one local player.
  setup->m_PlayerMatch = 0;
  PM* menu = Open(setup);
  Tap(1, kRawA);
  EXPECT_EQ(menu->GetState(), PM::kStateRankedNotice);
  EXPECT_EQ(menu->FindPanel(1), -1);
  EXPECT_EQ(Slot(menu, 1).m_Present, 0);
  // Another pad cannot dismiss it; the pad that raised it can.
  Step(kMenuInputDelay);
  Tap(2, kRawA);
  EXPECT_EQ(menu->GetState(), PM::kStateRankedNotice);
  Step();
  Tap(1, kRawB);
  EXPECT_EQ(menu->GetState(), PM::kStateChoosing);
  // Closing the notice starts a full delay again, which keeps the closing press from also counting
  // as a back on the set-up itself.
  EXPECT_EQ(menu->GetInputDelay(), kMenuInputDelay);
}

TEST_F(PlayerMenuTest, AnotherPlayersBackRemovesOnlyThatPlayer) {
  PM* menu = Open(Record());
  Tap(1, kRawA);
  Tap(2, kRawA);
  Step();
  // The same button pressed by the owner would leave the whole screen; from a guest it only
  // empties that guest's panel.
  Tap(1, kRawB);
  EXPECT_EQ(menu->FindPanel(1), -1);
  EXPECT_EQ(menu->GetPanel(1).player, nullptr);
  EXPECT_EQ(Slot(menu, 1).m_Present, 0);
  EXPECT_EQ(Slot(menu, 2).m_Present, 1);
  EXPECT_EQ(Slot(menu, 0).m_Present, 1);
  EXPECT_EQ(menu->GetState(), PM::kStateChoosing);
}

TEST_F(PlayerMenuTest, TheLeaveActionNeedsAnotherJoinedPlayer) {
  PM* menu = Open(Record());
  Tap(0, kRawY);
  EXPECT_EQ(menu->FindPanel(0), 0) << "the only player stays";
  Tap(1, kRawA);
  Step();
  // Unlike back, this action takes even the owner out without ending the screen, provided somebody
  // else stays.
  Tap(0, kRawY);
  EXPECT_EQ(menu->FindPanel(0), -1);
  EXPECT_EQ(Slot(menu, 0).m_Present, 0);
  // The remaining player keeps panel 1; panels are not shuffled up to fill the gap.
  EXPECT_EQ(menu->FindPanel(1), 1);
}

TEST_F(PlayerMenuTest, TheOwnersBackFadesOutToThePreviousScreen) {
  // An arena game goes back to the mode board, a story to the difficulty, a community story to the
  // community playlists; each takes the record.
  enum Previous { kMode, kDifficulty, kCommunity };
  const struct {
    u32 gameType;
    bool story;
    Previous previous;
  } cases[] = {
      {kGameTypeColorWorld, false, kMode},
      {kGameTypeMainStory, true, kDifficulty},
      {kGameTypeCommunity, true, kCommunity},
  };
  for (const auto& c : cases) {
    GameSetup* setup = Record(kGameStyleRegular, c.gameType);
    // Both the type and the story flag are set, since the destination differs between an arena
    // game, a story and a community story.
    setup->m_IsStory = c.story ? 1 : 0;
    PM* menu = Open(setup);
    Tap(0, kRawB);
    EXPECT_EQ(menu->GetState(), PM::kStateBackFade);
    // The screen deletes itself when its fade is over, so the pointer may only be passed to Alive
    // from here on and not dereferenced.
    for (int i = 0; i < 600 && Alive(menu); ++i) Step();
    ASSERT_FALSE(Alive(menu)) << c.gameType;
    BaseMenuNode* previous = nullptr;
    // The set-up screen is already gone, so the menu found in the list is its successor; were
    // there several, the last would win.
    for (ObjectNode* item : *UpdateList)
      if (auto* m = dynamic_cast<BaseMenuNode*>(item)) previous = m;
    ASSERT_NE(previous, nullptr) << c.gameType;
    switch (c.previous) {
      case kMode: EXPECT_NE(dynamic_cast<ModeMenuNode*>(previous), nullptr); break;
      case kDifficulty: EXPECT_NE(dynamic_cast<DifficultyMenuNode*>(previous), nullptr); break;
      case kCommunity: EXPECT_NE(dynamic_cast<UGCMenuNode*>(previous), nullptr); break;
    }
    delete previous;
    // The fade has left the curtain closed. It is opened again so that the next case starts under
    // the same conditions as the first.
    CurtainMgrNode::Open();
    for (int i = 0; i < 600 && !CurtainMgrNode::IsOpen(); ++i) Step();
  }
}

// The front-end set-up ends by deleting itself (on to the loader, back to the previous screen): its
// bindings go with it, so that no pad button stays a menu's accept in the game that follows.
TEST_F(PlayerMenuTest, TheFrontEndSetUpTakesItsBindingsWithIt) {
  const u32 before = m_Input->ManipulatorCount();
  PM* menu = Open(Record());
  // Without this check the test would also pass for a screen that binds nothing at all.
  EXPECT_GT(m_Input->ManipulatorCount(), before);
  delete menu;
  EXPECT_EQ(m_Input->ManipulatorCount(), before);
}

TEST_F(PlayerMenuTest, WithAParentBackHandsControlBackOnceAndKeepsTheRecord) {
  CountingParentMenu parent;
  GameSetup* setup = Record();
  PM* menu = Open(setup, &parent, nullptr, 0, 0);
  Tap(0, kRawB);
  // With a parent there is no back fade: the screen is gone by the end of the press.
  EXPECT_FALSE(Alive(menu));
  EXPECT_EQ(parent.enables, 1);
  // Further frames would expose a second hand-over, which the count of enables then shows.
  Step(3);
  EXPECT_EQ(parent.enables, 1);
  // The record is still the parent's and still usable.
  EXPECT_EQ(setup->m_Players[0].m_Present, 1);
  delete setup;
}

TEST_F(PlayerMenuTest, WithAParentTheCountdownsEndReturnsToIt) {
  CountingParentMenu parent;
  GameSetup* setup = Record();
  PM* menu = Open(setup, &parent, nullptr, 0, 0);
  Ready(0);
  EXPECT_EQ(menu->GetState(), PM::kStateCountdown);
  // With a parent the end of the countdown leads back to it, with no fade state in between to wait
  // for.
  Step(PM::kCountdownFrames + 2);
  EXPECT_FALSE(Alive(menu));
  EXPECT_EQ(parent.enables, 1);
  delete setup;
}

TEST_F(PlayerMenuTest, ALostSessionEndsTheScreenAndTheGameKeepsTheRecord) {
  CountingParentMenu parent;
  GameSetup* setup = Record();
  TestSession session;
  TestGame game(&session, setup);
  PM* menu = Open(setup, &parent, &game, 0, 0);
  ASSERT_TRUE(Alive(menu));
  session.SetSessionOver(1);
  // One frame is enough: the screen notices the ended session at its next update and closes
  // without a press.
  Step();
  EXPECT_FALSE(Alive(menu));
  EXPECT_EQ(parent.enables, 1);
  delete setup;
}

TEST_F(PlayerMenuTest, InGameNobodyLeavesButANewPadMayJoin) {
  GameSetup* setup = Record();
  setup->m_Players[1].m_Present = 1;
  TestSession session;
  TestGame game(&session, setup);
  PM* menu = Open(setup, nullptr, &game, 1, 0, 1);
  EXPECT_EQ(menu->GetBaseDepth(), -972000.0f);
  EXPECT_EQ(menu->FindPanel(1), 1) << "the in-game form keeps the joined players";
  // In the front end these presses would start the owner's fade and remove pad 1. Here all three
  // are ignored, while a join by pad 2 still works.
  Tap(0, kRawB);
  Tap(1, kRawB);
  Tap(1, kRawY);
  EXPECT_TRUE(Alive(menu));
  EXPECT_EQ(menu->FindPanel(0), 0);
  EXPECT_EQ(menu->FindPanel(1), 1);
  EXPECT_EQ(Slot(menu, 1).m_Present, 1);
  Tap(2, kRawA);
  EXPECT_EQ(menu->FindPanel(2), 2);

  // The newcomer counts as well: the countdown needs all three joined pads ready.
  for (u32 pad : {0u, 1u, 2u}) Ready(pad);
  EXPECT_EQ(menu->GetState(), PM::kStateCountdown);
  // One frame short of the full countdown must not finish it, which pins the length from below.
  Step(PM::kCountdownFrames - 1);
  EXPECT_FALSE(menu->IsFinished());
  Step(2);
  // The in-game form only reports that it is finished and stays in the countdown state; it does
  // not delete itself as the form with a parent does.
  EXPECT_TRUE(menu->IsFinished());
  EXPECT_EQ(menu->GetState(), PM::kStateCountdown);
  // The game deletes the screen; its record stays with the game.
  delete menu;
  EXPECT_EQ(setup->m_Players[2].m_Present, 1);
  delete setup;
}

TEST_F(PlayerMenuTest, OverAGameTheScreenGivesWayWhenThePlayStateChanges) {
  struct Case {
    const char* what;
    // Every change receives all three objects so that the cases share one signature, though each
    // uses a single one.
    std::function<void(TestSession&, TestGame&, PlatformDashboard&)> change;
  } cases[] = {
      {"session over", [](TestSession& s, TestGame&, PlatformDashboard&) { s.SetSessionOver(1); }},
      {"online session ending",
       [](TestSession& s, TestGame&, PlatformDashboard&) {
         s.online = true;
         s.ending = true;
       }},
      {"the game's countdown", [](TestSession&, TestGame& g, PlatformDashboard&) { g.RunMenuCountdown(1.0f); }},
      {"a lobby invitation", [](TestSession&, TestGame&, PlatformDashboard& d) { d.SetPendingLobby(5); }},
  };
  for (const Case& c : cases) {
    CountingParentMenu parent;
    GameSetup* setup = Record();
    TestSession session;
    TestGame game(&session, setup);
    PM* menu = Open(setup, &parent, &game, 0, 0);
    ASSERT_TRUE(Alive(menu)) << c.what;
    c.change(session, game, *m_Dashboard);
    Step();
    EXPECT_FALSE(Alive(menu)) << c.what;
    EXPECT_EQ(parent.enables, 1) << c.what;
    EXPECT_EQ(setup->m_Players[0].m_Present, 1) << c.what << ": the record is still the game's";
    // The invitation would outlive its case and close the next screen at once, so it is cleared on
    // every pass.
    m_Dashboard->ClearPendingLobbyJoin(0);
    delete setup;
  }
}

TEST_F(PlayerMenuTest, TheInGameFormWaitsForTheGameWhenTheSessionEnds) {
  GameSetup* setup = Record();
  TestSession session;
  TestGame game(&session, setup);
  PM* menu = Open(setup, nullptr, &game, 1, 0, 1);
  session.SetSessionOver(1);
  Step();
  // The game node polls the form and deletes it; until then it stays listed and does nothing.
  ASSERT_TRUE(Alive(menu));
  EXPECT_TRUE(menu->IsFinished());
  // A finished form takes no more joins, although the same press would have been accepted while it
  // was running.
  Tap(1, kRawA);
  EXPECT_EQ(menu->FindPanel(1), -1);
  EXPECT_EQ(menu->Render(0, 0), 0);
  delete menu;
  delete setup;
}

TEST_F(PlayerMenuTest, ADropInPlayerCompletesTheSetUpAndItsRequestIsCleared) {
  // The request has to be set before the screen opens: pad 2 then gets its panel without pressing
  // anything.
  PendingLocalJoins[2] = 1;
  CountingParentMenu parent;
  GameSetup* setup = Record();
  TestSession session;
  TestGame game(&session, setup);
  PM* menu = Open(setup, &parent, &game, 1, 0);
  ASSERT_EQ(menu->FindPanel(2), 2);
  Ready(0);
  EXPECT_EQ(menu->GetState(), PM::kStateChoosing) << "the newcomer is not ready yet";
  Ready(2);
  ASSERT_EQ(menu->GetState(), PM::kStateCountdown);
  Step(PM::kCountdownFrames);
  EXPECT_FALSE(Alive(menu));
  // The request is cleared when the set-up completes, so the same player is not asked for again.
  EXPECT_EQ(PendingLocalJoins[2], 0);
  EXPECT_EQ(parent.enables, 1);
  delete setup;
}

TEST_F(PlayerMenuTest, ABeginningReadyMaskStartsThosePanelsReady) {
  GameSetup* setup = Record();
  setup->m_Players[1].m_Present = 1;
  CountingParentMenu parent;
  // Bits count from pad 0, so 0b0110 names pads 1 and 2. Only pad 1 is joined in the record, which
  // leaves pad 0 as the one panel still to become ready.
  PM* menu = Open(setup, &parent, nullptr, 0, 0b0110);
  EXPECT_EQ(menu->GetPanel(0).ready, 0);
  EXPECT_EQ(menu->GetPanel(1).ready, 1);
  EXPECT_EQ(menu->FindPanel(2), -1) << "a bit for a pad that is not joined adds nobody";
  Ready(0);
  EXPECT_EQ(menu->GetState(), PM::kStateCountdown);
  delete menu;
  delete setup;
}

TEST_F(PlayerMenuTest, TheReadyMarksShowEmptyChoosingAndReadyPanels) {
  PM* menu = Open(Record());
  Tap(2, kRawA);
  Step();
  Ready(2);
  // Drawing is what sets the clip frames on the shared piece, so they can only be read after a
  // Render.
  ASSERT_EQ(menu->Render(0, 0), 0);
  PlayerMenuPiece* piece = g_AssetFactory->GetPlayerMenuPiece();
  ASSERT_NE(piece, nullptr);
  const FlashObject* anim = piece->GetAnim();
  ASSERT_NE(anim, nullptr);
  const i32 clips[4] = {PlayerMenuPiece::kReady1Clip, PlayerMenuPiece::kReady2Clip, PlayerMenuPiece::kReady3Clip,
                        PlayerMenuPiece::kReady4Clip};
  // Frame 0 is a panel still choosing (the owner), 1 a ready one (pad 2) and 2 an empty one
  // (panels 1 and 3).
  const u32 expected[4] = {0, 2, 1, 2};
  for (u32 p = 0; p < 4; ++p) EXPECT_EQ(anim->GetClipFrame(clips[p]), expected[p]) << p;
}

TEST_F(PlayerMenuTest, DrawsInEveryStateWithoutARenderer) {
  SoloChallengeFlag = 1;
  PM* menu = Open(Record(kGameStyleRegular, kGameTypeChallenge));
  Tap(1, kRawA);
  EXPECT_EQ(menu->Render(0, 0), 0);
  Step();
  Ready(0);
  // Two ready players in a solo challenge are one too many, which is how the countdown's end
  // reaches the notice state drawn last.
  Ready(1);
  EXPECT_EQ(menu->Render(0, 0), 0);  // countdown
  Step(PM::kCountdownFrames);
  ASSERT_EQ(menu->GetState(), PM::kStateSoloNotice);
  EXPECT_EQ(menu->Render(0, 0), 0);
}

TEST_F(PlayerMenuTest, OnlineTheCountdownsEndFadesTowardsTheLobbyWithTheTeamSize) {
  for (u8 solo : {u8(0), u8(1)}) {
    // The pass before ended in a fade, so the curtain is opened again before the next screen comes
    // up.
    ASSERT_TRUE(OpenCurtain());
    SoloChallengeFlag = solo;
    GameSetup* setup = Record(kGameStyleRegular, kGameTypeChallenge, kOnlineModeJoin);
    // A value that neither case expects, so the 1 or 2 read at the end must have been written by
    // the screen.
    setup->m_MaxPlayers = 7;
    PM* menu = Open(setup);
    Ready(0);
    Step(PM::kCountdownFrames);
    ASSERT_EQ(menu->GetState(), PM::kStateOnlineFade) << int(solo);
    for (int i = 0; i < 600 && Alive(menu) && menu->GetState() == PM::kStateOnlineFade; ++i) Step();
    // The lobby search took the record, prepared with the team size.
    ASSERT_FALSE(Alive(menu));
    SearchMenuNode* search = nullptr;
    for (void* item = UpdateList->Begin(nullptr); item && !search; item = UpdateList->Next())
      search = dynamic_cast<SearchMenuNode*>(static_cast<ObjectNode*>(item));
    ASSERT_NE(search, nullptr);
    // The very same record is handed on and not a copy, so the test must not delete it.
    ASSERT_EQ(search->GetSetup(), setup);
    EXPECT_EQ(setup->m_MaxPlayers, solo ? 1u : 2u);
    delete search;
  }
}

TEST_F(PlayerMenuTest, TheMouseActsForTheKeyboardsPlayerOrForAnyoneWhenThatSlotIsFree) {
  // Pad 0 (the keyboard's slot) joined: a click on pad 1's rows does nothing for pad 1.
  PM* menu = Open(Record());
  Tap(1, kRawA);
  Step();
  const FloatRect row1 = PM::RowArea(4, 1, 1);
  // The left top corner lies on the area's edge and still counts as inside.
  Click(row1.left, row1.top);
  EXPECT_EQ(menu->GetPanel(1).row, 0u);
  delete menu;

  // The keyboard's slot not joined: the click counts for the joined pads.
  menu = Open(Record(kGameStyleRegular, kGameTypeColorWorld, 0, 1));
  ASSERT_EQ(menu->FindPanel(1), 1);
  Click(row1.left, row1.top);
  EXPECT_EQ(menu->GetPanel(1).row, 1u);
}
