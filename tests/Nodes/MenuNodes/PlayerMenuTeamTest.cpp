// Teams, team colours, the ready countdown, settling and saving at its end, and the challenge
// notices of the player set-up screen.
#include "PlayerMenuTestSupport.h"

namespace {
// A reference, not a copy, so the dirty flag read after a countdown is the live one.
SaveDataRecord& Record0() { return g_SaveDataManager->GetRecordForTest(); }
}  // namespace

TEST_F(PlayerMenuTest, VersusJoinsFillTheSmallerTeamWithTiesToTeamZero) {
  g_SaveDataManager->SetPreferredTeamColor(0, -1);
  PM* menu = Open(Record(kGameStyleVersus));
  for (u32 pad = 1; pad < 4; ++pad) {
    Tap(pad, kRawA);
    Step();
  }
  // Pad 1 meets 1 against 0 and takes team 1. Pad 2 meets 1 against 1, a tie, and takes team 0.
  // Pad 3 meets 2 against 1 and takes team 1.
  const u8 expected[4] = {0, 1, 0, 1};
  for (u32 i = 0; i < 4; ++i) {
    EXPECT_EQ(Slot(menu, i).m_Present, 1) << i;
    EXPECT_EQ(Slot(menu, i).m_Team, expected[i]) << i;
  }
}

TEST_F(PlayerMenuTest, AJoinerOnAnEmptyTeamBringsThePreferredColourUnlessTheOtherTeamHasIt) {
  // Colour 6 is free, so team 1 changes from 5 to 6. Colour 2 already belongs to team 0, so team 1
  // keeps its 5.
  for (i8 preferred : {i8(6), i8(2)}) {
    g_SaveDataManager->SetPreferredTeamColor(0, preferred);
    GameSetup* setup = Record(kGameStyleVersus);
    setup->m_TeamColour[0] = 2;
    setup->m_TeamColour[1] = 5;
    PM* menu = Open(setup);
    Tap(1, kRawA);
    ASSERT_EQ(Slot(menu, 1).m_Team, 1);
    EXPECT_EQ(setup->m_TeamColour[1], preferred == 6 ? 6 : 5) << int(preferred);
    EXPECT_EQ(setup->m_TeamColour[0], 2);
    delete menu;
  }
}

TEST_F(PlayerMenuTest, NobodyLeavesATeamEmptyBySwitching) {
  PM* menu = Open(Record(kGameStyleVersus));
  Tap(1, kRawA);
  Step();
  // With one player on each team, a switch by either would empty a team and is refused.
  Tap(0, kRawRightShoulder);
  EXPECT_EQ(Slot(menu, 0).m_Team, 0) << "team 0 would be empty";
  Step();
  Tap(2, kRawA);  // joins team 0
  Step();
  ASSERT_EQ(Slot(menu, 2).m_Team, 0);
  // Team 0 now has pads 0 and 2, so pad 0 may go. That leaves pad 2 alone there, and its own
  // switch below is refused.
  Tap(0, kRawLeftShoulder);
  EXPECT_EQ(Slot(menu, 0).m_Team, 1);
  Step();
  Tap(2, kRawRightShoulder);
  EXPECT_EQ(Slot(menu, 2).m_Team, 0) << "the last of team 0 stays";
  delete menu;

  // Without team switching the shoulders do nothing.
  menu = Open(Record(kGameStyleVersus), nullptr, nullptr, 0);
  Tap(1, kRawA);
  Step();
  Tap(2, kRawA);
  Step();
  Tap(0, kRawRightShoulder);
  EXPECT_EQ(Slot(menu, 0).m_Team, 0);
}

TEST_F(PlayerMenuTest, TeamColourStepsSkipTheOtherTeamsColour) {
  // Colours form a ring from 0 to 8. In the second case 3 steps to 4, which team 1 holds, so it
  // steps again to 5; in the third, 4 steps down to 3, which is team 0's, and on to 2.
  struct Case {
    u32 style;
    u32 pad;  // 0 on team 0; pad 1 on team 1 in versus
    u32 raw;  // right trigger next, left trigger previous
    i32 from[2];
    i32 to[2];
  } cases[] = {
      {kGameStyleRegular, 0, kRawRightTrigger, {3, 4}, {4, 5}},  // team 0 outside versus moves team 1 on
      {kGameStyleVersus, 0, kRawRightTrigger, {3, 4}, {5, 4}},   // versus: the same team steps again
      {kGameStyleVersus, 1, kRawLeftTrigger, {3, 4}, {3, 2}},
      {kGameStyleRegular, 0, kRawLeftTrigger, {0, 5}, {8, 5}},   // before 0 comes 8
      {kGameStyleRegular, 0, kRawRightTrigger, {8, 1}, {0, 1}},  // after 8 comes 0
      {kGameStyleVersus, 1, kRawRightTrigger, {0, 8}, {0, 1}},   // after 8 comes 0, then past team 0's
  };
  for (const Case& c : cases) {
    GameSetup* setup = Record(c.style);
    setup->m_TeamColour[0] = c.from[0];
    setup->m_TeamColour[1] = c.from[1];
    PM* menu = Open(setup);
    if (c.pad == 1) {
      Tap(1, kRawA);
      Step();
      // Outside versus a joiner stays on team 0, so the expected team depends on the style.
      ASSERT_EQ(Slot(menu, 1).m_Team, c.style == kGameStyleVersus ? 1 : 0);
    }
    Tap(c.pad, c.raw);
    EXPECT_EQ(setup->m_TeamColour[0], c.to[0]) << "case from " << c.from[0] << "," << c.from[1];
    EXPECT_EQ(setup->m_TeamColour[1], c.to[1]) << "case from " << c.from[0] << "," << c.from[1];
    delete menu;
  }
}

TEST_F(PlayerMenuTest, TeamColoursStayOnlineAndForAPlayerNotYetJoined) {
  GameSetup* online = Record(kGameStyleRegular, kGameTypeColorWorld, kOnlineModeHost);
  online->m_TeamColour[0] = 3;
  PM* menu = Open(online);
  Tap(0, kRawRightTrigger);
  EXPECT_EQ(online->m_TeamColour[0], 3);
  delete menu;

  // A player dropping into a running game has a panel but no joined slot yet.
  PendingLocalJoins[1] = 1;
  GameSetup* local = Record(kGameStyleVersus);
  local->m_TeamColour[1] = 4;
  CountingParentMenu parent;
  menu = Open(local, &parent);
  ASSERT_EQ(menu->FindPanel(1), 1);
  // The newcomer is already given the smaller team although the slot is not yet marked present;
  // that missing mark is why the trigger below changes no colour.
  EXPECT_EQ(local->m_Players[1].m_Team, 1);
  Tap(1, kRawRightTrigger);
  EXPECT_EQ(local->m_TeamColour[1], 4);
  delete menu;
  delete local;
}

TEST_F(PlayerMenuTest, GoingBackDuringTheCountdownStopsIt) {
  PM* menu = Open(Record());
  Tap(1, kRawA);
  Step();
  Ready(0);
  Ready(1);
  ASSERT_EQ(menu->GetState(), PM::kStateCountdown);
  Step(30);
  // Ready has already let one frame of the countdown pass, so 30 more make 31.
  EXPECT_EQ(menu->GetCountdown(), 31u);
  Tap(1, kRawB);
  EXPECT_EQ(menu->GetState(), PM::kStateChoosing);
  EXPECT_EQ(menu->GetPanel(1).ready, 0);
  EXPECT_EQ(menu->GetPanel(1).row, 3u);
  EXPECT_EQ(menu->GetPanel(0).ready, 1);
  // The countdown must be stopped and not merely hidden: if it were still running, these frames
  // would carry it on.
  Step(40);
  EXPECT_EQ(menu->GetState(), PM::kStateChoosing);
  EXPECT_TRUE(Alive(menu));
  // Ready again: the countdown starts over.
  Tap(1, kRawA);
  EXPECT_EQ(menu->GetState(), PM::kStateCountdown);
  EXPECT_EQ(menu->GetCountdown(), 0u);
}

TEST_F(PlayerMenuTest, TheCountdownsEndSettlesTheRecordAndSavesTheLooks) {
  Record0().weaponMask = 0x1FFF;
  g_SaveDataManager->SetWeapon2(0, 0);
  // Writes out what the set-up lines above changed, so that a dirty record later on can only come
  // from the screen.
  g_SaveDataManager->SaveAllIfDirty();
  GameSetup* setup = Record(kGameStyleVersus);
  // Both teams start on 8 to force the clash that the end of the countdown has to settle.
  setup->m_TeamColour[0] = setup->m_TeamColour[1] = 8;
  PM* menu = Open(setup);
  Tap(1, kRawA);
  Step();
  Tap(1, kRawRightShoulder);  // pad 1 cannot leave its team alone...
  Step();
  Tap(2, kRawA);
  Step();
  Tap(2, kRawRightShoulder);  // ...but pad 2 joins it: team 0 holds only the owner
  ASSERT_EQ(Slot(menu, 2).m_Team, 1);
  Tap(0, kRawLeftShoulder);  // the owner cannot leave team 0 empty either
  ASSERT_EQ(Slot(menu, 0).m_Team, 0);
  // The owner's second weapon.
  Taps(0, kRawDpadDown, 3);
  SettleSlider(menu, 0);
  Tap(0, kRawDpadRight);
  ASSERT_EQ(g_SaveDataManager->GetWeapon2(0), 1u);
  for (u32 pad : {1u, 2u}) Ready(pad);
  // The owner's cursor is already on row 3 from choosing the weapon, so one accept is enough here.
  Tap(0, kRawA);
  ASSERT_EQ(menu->GetState(), PM::kStateCountdown);
  Step(PM::kCountdownFrames);
  EXPECT_EQ(menu->GetState(), PM::kStateLocalFade);
  EXPECT_EQ(setup->m_TeamColour[0], 8);
  // Team 1 moves one step on, and after 8 comes 0; team 0 keeps its colour.
  EXPECT_EQ(setup->m_TeamColour[1], 0) << "equal colours are parted by team 1's";
  EXPECT_EQ(setup->m_GameStyle, kGameStyleVersus) << "both teams have players";
  EXPECT_EQ(Record0().flags & kSaveFlagDirty, 0u) << "saved";

  // A fresh profile reads the choice back from the save file.
  m_Save.reset();
  m_Save = std::make_unique<SaveDataManager>();
  // Loading goes on over several updates; the limit keeps a load that never ends from hanging the
  // test.
  for (int i = 0; i < 100 && m_Save->IsLoading(); ++i) m_Save->Update(kDt);
  EXPECT_EQ(m_Save->GetWeapon2(0), 1u);
}

TEST_F(PlayerMenuTest, VersusWithOneTeamInUseBecomesCoOperative) {
  GameSetup* setup = Record(kGameStyleVersus);
  setup->m_TeamColour[0] = 1;
  setup->m_TeamColour[1] = 2;
  PM* menu = Open(setup);
  Tap(1, kRawA);
  Step();
  Tap(2, kRawA);
  Step();
  // Switching never empties a team, but leaving does: pad 1 was team 1's only player.
  ASSERT_EQ(Slot(menu, 1).m_Team, 1);
  Tap(1, kRawB);
  ASSERT_EQ(Slot(menu, 1).m_Present, 0);
  Step();
  // Pads 0 and 2 are both on team 0, so at the end of the countdown team 1 has nobody.
  for (u32 pad : {0u, 2u}) Ready(pad);
  Step(PM::kCountdownFrames);
  // A versus game needs players on both teams. With one empty the style is changed, while both
  // colours stay as they were.
  EXPECT_EQ(setup->m_GameStyle, kGameStyleRegular);
  for (u32 i : {0u, 2u}) EXPECT_EQ(setup->m_Players[i].m_Team, 0) << i;
  EXPECT_EQ(setup->m_TeamColour[0], 1);
  EXPECT_EQ(setup->m_TeamColour[1], 2);
}

TEST_F(PlayerMenuTest, ChallengeLineUpsAtTheCountdownsEnd) {
  struct Case {
    u8 solo;
    u32 style;
    u32 players;
    // A challenge for more than one player refuses a lone player and any versus line-up. A solo
    // challenge refuses two players on the same side but accepts two in versus, one to each team.
    u32 state;
  } cases[] = {
      {0, kGameStyleRegular, 1, PM::kStateCoopOneNotice}, {0, kGameStyleRegular, 2, PM::kStateLocalFade},
      {0, kGameStyleVersus, 2, PM::kStateCoopTeamNotice}, {0, kGameStyleVersus, 3, PM::kStateCoopTeamNotice},
      {0, kGameStyleRegular, 3, PM::kStateLocalFade},     {1, kGameStyleRegular, 1, PM::kStateLocalFade},
      {1, kGameStyleRegular, 2, PM::kStateSoloNotice},    {1, kGameStyleVersus, 2, PM::kStateLocalFade},
  };
  for (const Case& c : cases) {
    // Cases that end in a fade move the curtain, so each pass makes sure it is open first.
    ASSERT_TRUE(OpenCurtain());
    SoloChallengeFlag = c.solo;
    GameSetup* setup = Record(c.style, kGameTypeChallenge);
    PM* menu = Open(setup);
    for (u32 pad = 1; pad < c.players; ++pad) {
      Tap(pad, kRawA);
      Step();
    }
    for (u32 pad = 0; pad < c.players; ++pad) Ready(pad);
    Step(PM::kCountdownFrames);
    EXPECT_EQ(menu->GetState(), c.state) << "solo " << int(c.solo) << " style " << c.style << " players " << c.players;
    if (!c.solo && c.players == 2 && c.style == kGameStyleRegular) {
      // An accepted pair also leaves the record with a single team.
      EXPECT_EQ(setup->m_GameStyle, kGameStyleRegular);
      EXPECT_EQ(setup->m_NumTeams, 1u);
    }
    delete menu;
  }
}

TEST_F(PlayerMenuTest, LeavingANoticeUnreadiesAndTheSoloNoticeMayGoOn) {
  SoloChallengeFlag = 1;
  PM* menu = Open(Record(kGameStyleRegular, kGameTypeChallenge));
  Tap(1, kRawA);
  Step();
  Ready(0);
  Ready(1);
  Step(PM::kCountdownFrames);
  ASSERT_EQ(menu->GetState(), PM::kStateSoloNotice);
  // Presses are ignored until the notice's delay is over, so the test waits for it before each
  // answer.
  Step(kMenuInputDelay);
  Tap(1, kRawB);
  EXPECT_EQ(menu->GetState(), PM::kStateChoosing);
  EXPECT_EQ(menu->GetCountdown(), 0u);
  // Two panels at most: the middle ones.
  for (u32 pad : {0u, 1u}) {
    // With two panels the players sit on panels 1 and 2, so a result of 0 would be as wrong as -1.
    ASSERT_GE(menu->FindPanel(pad), 1);
    EXPECT_EQ(menu->GetPanel(menu->FindPanel(pad)).ready, 0) << pad;
    EXPECT_EQ(menu->GetPanel(menu->FindPanel(pad)).row, 3u) << pad;
  }

  // Leaving the notice starts the delay again, and without this wait the accept below would be
  // lost.
  Step(kMenuInputDelay);
  // Both cursors were left on the last row, so one accept each restarts the countdown.
  Tap(0, kRawA);
  Step();
  Tap(1, kRawA);
  Step(PM::kCountdownFrames);
  ASSERT_EQ(menu->GetState(), PM::kStateSoloNotice);
  Step(kMenuInputDelay);
  // Back returned to choosing; accept goes on with the two players instead. Pad 1 gives both
  // answers, so the notice does not need the owner.
  Tap(1, kRawA);
  EXPECT_EQ(menu->GetState(), PM::kStateLocalFade);
}
