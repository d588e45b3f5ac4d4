/*
 * Drives a couch session through its life with probe sessions whose slots, controllers and game
 * factory the test controls. Construction takes a set-up record, fills the slots from it and makes
 * the game; adding, removing and polling controllers then change the slots, the record and what
 * the game is told. A shared log counts games and sessions made and deleted and keeps the calls
 * that reach the game. Ending takes two steps in order: EndGame deletes the game, and a later
 * Update lets the session delete itself, so a test must not touch its pointer after that.
 */
#include <cstring>

#include "SessionTestSupport.h"

namespace {

// The buffer is filled with a marker first, so the loop can tell that no character at or past
// `length` was written. `length` counts the terminator and may be at most 40, the buffer's size;
// the returned string stops at the terminator.
std::u16string Name(LocalSessionNode* s, u32 slot, u32 length = 33) {
  char16_t buffer[40];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_TRUE(s->GetPlayerName(0, slot, buffer, length));
  for (u32 i = length; i < 40; ++i) EXPECT_EQ(buffer[i], u'#') << "written past the room given, slot " << slot;
  return std::u16string(buffer);
}

// Turns each byte of 0x80 and up into its own question mark, so a two-byte UTF-8 letter becomes
// two of them. The cut to 32 characters matches the default room of 33 in Name, which includes the
// terminator.
std::u16string Widen(const std::string& text) {
  std::u16string out;
  for (unsigned char ch : text) out.push_back(ch < 0x80 ? char16_t(ch) : u'?');
  return out.substr(0, 32);
}

}  // namespace

// The platform object depends on the primary player's slot being among the joined ones, not on how
// many joined: slots 1 and 3 with primary 0 give none, while all four with primary 3 give one. In
// the state columns 2 is a joined slot and 0 an empty one.
TEST_F(SessionTest, ConstructionSeatsTheJoinedSlotsAndMakesThePlatformObjectForTheUsersOwnSlot) {
  struct Case {
    std::initializer_list<u32> joined;
    u32 primary;
    u32 states[4];
    bool platform;
  };
  const Case cases[] = {
      {{0}, 0, {2, 0, 0, 0}, true},
      {{0}, 1, {2, 0, 0, 0}, false},  // slot 0 is a guest
      {{1, 3}, 0, {0, 2, 0, 2}, false},
      {{0, 1, 2, 3}, 3, {2, 2, 2, 2}, true},
      {{}, 0, {0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    m_Dashboard->SetPrimaryPlayer(c.primary);
    GameSetup* setup = Setup(c.joined);
    // Set before construction, so the 0 expected below can only come from the session clearing it.
    g_ClosingCinematicPlayed = 1;
    ProbeSession* s = Make(setup);
    for (u32 slot = 0; slot < 4; ++slot) EXPECT_EQ(s->GetSlotState(slot), c.states[slot]) << slot;
    EXPECT_EQ(s->GetPlatformSession() != nullptr, c.platform);
    EXPECT_EQ(g_ClosingCinematicPlayed, 0);
    EXPECT_EQ(s->GetPhase(), kLocalSessionRunning);
    EXPECT_FALSE(s->IsControllerLost());
    EXPECT_FALSE(s->IsSessionOver());
    // The game was made for this session, with the session's record.
    ASSERT_NE(s->GetGameNode(), nullptr);
    EXPECT_EQ(s->GetGameNode(), m_Log.lastGame);
    EXPECT_EQ(s->GetGameNode()->GetSession(), s);
    EXPECT_EQ(s->GetGameNode()->GetSetup(), setup);
    EXPECT_EQ(s->GetGameSetup(), setup);
    // The session frees itself inside this Update, so `s` is dead afterwards. One deletion for
    // each of the five cases gives the total checked after the loop.
    s->EndGame();
    s->Update(0);
  }
  EXPECT_EQ(m_Log.gamesDeleted, m_Log.gamesMade);
  EXPECT_EQ(m_Log.sessionsDeleted, 5u);
}

TEST_F(SessionTest, TheLocalSessionAnswersAsTheOnlyMachine) {
  GameSetup* setup = Setup({0, 1});
  ProbeSession* s = Make(setup);
  EXPECT_EQ(s->GetLocalPeerIndex(), 0);
  EXPECT_TRUE(s->IsHost());
  EXPECT_FALSE(s->IsOnline());
  EXPECT_FALSE(s->IsEnding());
  EXPECT_EQ(s->CountRemotePlayers(), 0u);
  EXPECT_FALSE(s->HasNoRemotePlayers());
  // Peers and slots that don't exist are asked too, because the answers must not depend on either
  // argument.
  for (i32 peer : {-1, 0, 3}) {
    for (u32 slot : {0u, 1u, 3u, 7u}) {
      EXPECT_EQ(s->FindPlayerIndex(peer, slot), -1);
      EXPECT_FALSE(s->IsPlayerGone(peer, slot));
      u64 id = 1;
      EXPECT_TRUE(s->GetPlayerUserId(peer, slot, &id));
      EXPECT_EQ(id, m_Dashboard->GetUserId());
    }
  }
  EXPECT_EQ(s->FindLocalPlayerIndex(0), -1);
  // The send buffer is not there: records are neither kept nor stamped.
  u8 record[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Byte 3 is the one the online session's SendMsg raises, from 9 to 10 in its own test; here it
  // has to stay 4 although the call reports success.
  EXPECT_EQ(s->ResetSendBuffer(), 0u);
  EXPECT_EQ(s->SendMsg(record, sizeof record), 0u);
  EXPECT_EQ(record[3], 4);
  EXPECT_EQ(s->FlushSendBuffer(), 0u);
  s->SetPlayerHead(0, 3, 4);
  // The head call asked for 3, so a family still at 0 shows that the local session leaves the
  // record alone.
  EXPECT_EQ(setup->m_Players[0].m_HeadFamily, 0);
  s->SetVoiceChannel(2);
}

TEST_F(SessionTest, TeamsAndTeamColoursComeFromTheSetup) {
  GameSetup* setup = Setup({0, 1});
  setup->m_Players[0].m_Team = 1;
  // The team is a byte in the record, and 0xFF has to come back as -1 rather than 255.
  setup->m_Players[1].m_Team = 0xFF;  // no team
  setup->m_Players[6].m_Team = 1;     // a computer player's slot
  setup->m_TeamColour[0] = 4;
  setup->m_TeamColour[1] = 7;
  ProbeSession* s = Make(setup);
  EXPECT_EQ(s->GetPlayerTeam(0, 0), 1);
  EXPECT_EQ(s->GetPlayerTeam(3, 0), 1);  // the peer is ignored
  EXPECT_EQ(s->GetPlayerTeam(0, 1), -1);
  EXPECT_EQ(s->GetPlayerTeam(0, 6), 1);
  EXPECT_EQ(s->GetPlayerTeam(0, 20), -1);  // past the record
  // Only teams 0 and 1 have a colour in the record; a team below or above them gives -1 instead of
  // reading outside the array.
  const std::pair<i32, i32> colours[] = {{-1, -1}, {0, 4}, {1, 7}, {2, -1}, {99, -1}};
  for (auto [team, colour] : colours) EXPECT_EQ(s->GetTeamColorIndex(team), colour) << team;
}

// The primary player's slot takes the persona name, even though slot 0 is seated as well. Other
// slots are numbered from 1 within their group: slot 2 is "Prisoner 3", and since computer players
// begin at slot 4, slot 5 is "Bad Guy 2".
TEST_F(SessionTest, PlayerNamesFollowTheSlot) {
  m_Dashboard->SetPrimaryPlayer(1);
  ProbeSession* s = Make(Setup({0, 1}));
  EXPECT_EQ(Name(s, 5), u"Bad Guy 2");
  EXPECT_EQ(Name(s, 4), u"Bad Guy 1");
  EXPECT_EQ(Name(s, 2), u"Prisoner 3");
  EXPECT_EQ(Name(s, 0), u"Prisoner 1");
  EXPECT_EQ(Name(s, 1), Widen(PlatformServices::GetPersonaName()));
  // A smaller room is honoured and the text stays terminated.
  EXPECT_EQ(Name(s, 2, 4), u"Pri");
  EXPECT_EQ(Name(s, 2, 1), u"");
  // With no room there is no place even for a terminator, so the call must fail and leave the
  // marker alone. A null buffer fails too, whatever length is given.
  char16_t none[1] = {u'#'};
  EXPECT_FALSE(s->GetPlayerName(0, 2, none, 0));
  EXPECT_EQ(none[0], u'#');
  EXPECT_FALSE(s->GetPlayerName(0, 2, nullptr, 33));
}

TEST_F(SessionTest, AddingPlayersJoinsTheirSlotsAndTheGameSeatsThem) {
  // Stored before the slot joins, because AddLocalPlayer copies the saved colour into the set-up;
  // the 6 is looked for there below.
  m_Save->SetPreferredTeamColor(2, 6);
  GameSetup* setup = Setup({1});  // a guest only
  ProbeSession* s = Make(setup);
  EXPECT_EQ(s->GetPlatformSession(), nullptr);

  // Slots of 4 and more change nothing.
  EXPECT_EQ(s->AddLocalPlayer(4), 1u);
  EXPECT_EQ(s->AddLocalPlayer(100), 1u);
  EXPECT_EQ(setup->m_Players[4].m_Present, 0);
  EXPECT_TRUE(m_Log.added.empty());

  // A guest joins: no platform object.
  EXPECT_EQ(s->AddLocalPlayer(2), 0u);
  EXPECT_EQ(setup->m_Players[2].m_Present, 1);
  EXPECT_EQ(setup->m_Players[2].m_Colour, 6);
  EXPECT_EQ(s->GetSlotState(2), kLocalSlotJoined);
  EXPECT_EQ(s->GetPlatformSession(), nullptr);

  // The signed-in user's own slot makes it, once for the session.
  EXPECT_EQ(s->AddLocalPlayer(0), 0u);
  PlatformLocalSession* platform = s->GetPlatformSession();
  ASSERT_NE(platform, nullptr);
  // Slot 0 leaves and returns to show that the platform object is kept, not made again: the
  // pointer must be the same afterwards.
  EXPECT_TRUE(s->RemoveLocalPlayer(0));
  EXPECT_EQ(s->AddLocalPlayer(0), 0u);
  EXPECT_EQ(s->AddLocalPlayer(3), 0u);
  EXPECT_EQ(s->GetPlatformSession(), platform);
  // Slot 0 appears twice because it was added twice, while the refused slots 4 and 100 left no
  // entry.
  EXPECT_EQ(m_Log.added, (std::vector<u32>{2, 0, 0, 3}));

  // A slot whose controller is not there waits for it.
  s->plugged[1] = false;
  // Slot 1 was seated by the set-up, so it is emptied first to be joined afresh without a
  // controller. Joining still succeeds and marks the player present; only the slot state differs.
  s->RemoveLocalPlayer(1);
  EXPECT_EQ(s->AddLocalPlayer(1), 0u);
  EXPECT_EQ(s->GetSlotState(1), kLocalSlotWaiting);
  EXPECT_EQ(setup->m_Players[1].m_Present, 1);
}

TEST_F(SessionTest, RemovingAPlayerEmptiesItsSlot) {
  GameSetup* setup = Setup({0, 2});
  ProbeSession* s = Make(setup);
  // Removal reports success for a joined slot, one that was never joined, one already emptied and
  // one past the last, so a caller can't learn from the result whether anybody left.
  for (u32 slot : {2u, 3u, 2u, 9u}) EXPECT_TRUE(s->RemoveLocalPlayer(slot)) << slot;
  EXPECT_EQ(s->GetSlotState(2), kLocalSlotEmpty);
  EXPECT_EQ(setup->m_Players[2].m_Present, 0);
  EXPECT_EQ(s->GetSlotState(0), kLocalSlotJoined);
  EXPECT_EQ(setup->m_Players[0].m_Present, 1);
  // The platform object outlives its slot; the game deletes the player itself.
  EXPECT_TRUE(s->RemoveLocalPlayer(0));
  EXPECT_NE(s->GetPlatformSession(), nullptr);
  EXPECT_NE(s->GetGameNode(), nullptr);
}

// Update compares each joined slot with its controller and tells the game on a change only. Of the
// three game types here, the main story alone raises the lost flag.
TEST_F(SessionTest, LostAndFoundControllersAreToldToTheGame) {
  struct Case {
    u32 gameType;
    bool lostFlag;
  };
  for (const Case& c : {Case{kGameTypeMainStory, true}, Case{kGameTypeGrabGold, false},
                        Case{kGameTypeLevelEditor, false}}) {
    // The log outlives each session, so the calls of the previous case have to go before this one
    // is compared.
    m_Log.connected.clear();
    ProbeSession* s = Make(Setup({0, 1}, c.gameType));
    s->Update(1.0f / 60);
    EXPECT_TRUE(m_Log.connected.empty());

    s->plugged[1] = false;
    s->plugged[2] = false;  // an empty slot's controller is nobody's business
    s->Update(1.0f / 60);
    EXPECT_EQ(s->GetSlotState(1), kLocalSlotWaiting);
    EXPECT_EQ(s->GetSlotState(2), kLocalSlotEmpty);
    EXPECT_EQ(s->IsControllerLost(), c.lostFlag) << c.gameType;
    s->Update(1.0f / 60);  // told once

    s->plugged[1] = true;
    s->Update(1.0f / 60);
    EXPECT_EQ(s->GetSlotState(1), kLocalSlotJoined);
    EXPECT_EQ(s->IsControllerLost(), c.lostFlag);  // the pause menu clears it, not the session
    EXPECT_EQ(m_Log.connected, (std::vector<std::pair<u32, bool>>{{1, false}, {1, true}}));
    s->EndGame();
    s->Update(0);
  }
}

TEST_F(SessionTest, EndingTheGameDeletesItAndTheSessionGoesOnItsNextUpdate) {
  // Presence starts out in a local game, so the menu mode checked at the end has to come from the
  // session's ending.
  m_Presence.SetLocalGame(1);
  ProbeSession* s = Make(Setup({0}));
  ASSERT_NE(s->GetPlatformSession(), nullptr);
  EXPECT_EQ(s->EndGame(), 0u);
  EXPECT_EQ(s->GetPhase(), kLocalSessionEnded);
  EXPECT_EQ(s->GetGameNode(), nullptr);
  EXPECT_EQ(m_Log.gamesDeleted, 1u);
  // A second call answers 1 and must not delete the game again.
  EXPECT_EQ(s->EndGame(), 1u);
  EXPECT_EQ(s->GetPhase(), kLocalSessionEnded);
  EXPECT_EQ(m_Log.gamesDeleted, 1u);

  // Nothing reaches the game that is gone.
  EXPECT_EQ(s->AddLocalPlayer(2), 0u);
  EXPECT_TRUE(m_Log.added.empty());

  // The session waits while the platform object has work left.
  s->GetPlatformSession()->m_PendingWork = 1;
  s->Update(1.0f / 60);
  EXPECT_EQ(m_Log.sessionsDeleted, 0u);
  EXPECT_TRUE(Listed(s));
  s->GetPlatformSession()->m_PendingWork = 0;
  s->Update(1.0f / 60);
  EXPECT_EQ(m_Log.sessionsDeleted, 1u);
  EXPECT_FALSE(Listed(s));
  EXPECT_EQ(m_Presence.GetMode(), RichPresenceNode::kInMenus);
}

TEST_F(SessionTest, AnEndedSessionWithoutAPlatformObjectGoesAtOnce) {
  // Slot 0 is joined but the primary player is 3, so no platform object is made and nothing can
  // delay the deletion. The update before EndGame shows that a running session stays listed.
  m_Dashboard->SetPrimaryPlayer(3);
  ProbeSession* s = Make(Setup({0}));
  ASSERT_EQ(s->GetPlatformSession(), nullptr);
  s->Update(1.0f / 60);
  EXPECT_TRUE(Listed(s));
  s->EndGame();
  s->Update(1.0f / 60);
  EXPECT_EQ(m_Log.sessionsDeleted, 1u);
  EXPECT_FALSE(Listed(s));
}

TEST_F(SessionTest, ASessionWhoseGameCouldNotBeMadeStillRunsAndEnds) {
  // Has to be set before Make, since the constructor is what asks the factory for a game. From
  // here each path that would call the game must cope with a null one, and EndGame still answers 0
  // because its result follows the phase, not the game.
  m_Log.failGame = true;
  ProbeSession* s = Make(Setup({0, 1}));
  EXPECT_EQ(s->GetGameNode(), nullptr);
  EXPECT_EQ(s->AddLocalPlayer(2), 0u);
  s->plugged[0] = false;
  s->Update(1.0f / 60);
  s->plugged[0] = true;
  s->Update(1.0f / 60);
  EXPECT_TRUE(m_Log.added.empty());
  EXPECT_TRUE(m_Log.connected.empty());
  EXPECT_EQ(s->GetSlotState(0), kLocalSlotJoined);
  EXPECT_EQ(s->EndGame(), 0u);
  s->Update(0);
  EXPECT_EQ(m_Log.sessionsDeleted, 1u);
}

// Deleting the session directly skips both EndGame and the closing update, so the destructor has
// to delete the game and leave the update list itself.
TEST_F(SessionTest, ASessionDeletedWithoutEndingTakesItsGameWithIt) {
  ProbeSession* s = Make(Setup({0}));
  delete s;
  EXPECT_EQ(m_Log.gamesDeleted, 1u);
  EXPECT_EQ(m_Updates.Count(), 0u);
}

TEST_F(SessionTest, StartListsTheSessionAtItsPriorityAndHandsTheContentToTheGame) {
  struct Marker : ObjectNode {
    int Update(f32) override { return 0; }
    int Render(int, f32) override { return 0; }
    int OnEvent(int, u64) override { return 0; }
  } early, late;
  // The later marker goes in first, so the order read back below proves sorting by priority and
  // not by insertion.
  m_Updates.Insert(&late, LocalSessionNode::kUpdatePriority + 1);
  m_Updates.Insert(&early, LocalSessionNode::kUpdatePriority - 1);
  auto* content = new PlatformContent(nullptr);
  LocalSessionNode* s = LocalSessionNode::Start(nullptr, content, Setup({0}));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(m_Log.lastContent, content);
  EXPECT_EQ(m_Updates.Begin(nullptr), &early);
  EXPECT_EQ(m_Updates.Next(), s);
  EXPECT_EQ(m_Updates.Next(), &late);
  // The markers live on the stack while the list holds their addresses, so they are taken out
  // before the test returns.
  m_Updates.Remove(&early);
  m_Updates.Remove(&late);
  s->EndGame();
  s->Update(0);
  EXPECT_EQ(m_Updates.Count(), 0u);
}

TEST_F(SessionTest, TheBuiltInFactoryMakesAGameOfThisSession) {
  // A null factory selects the built-in one. It is set before construction, which is when the game
  // is made.
  LocalSessionNode::SetGameFactory(nullptr);
  GameSetup* setup = Setup({0});
  auto* s = new LocalSessionNode(nullptr, new PlatformContent(nullptr), setup);
  ASSERT_NE(s->GetGameNode(), nullptr);
  EXPECT_EQ(s->GetGameNode()->GetSession(), s);
  EXPECT_EQ(s->GetGameNode()->GetSetup(), setup);
  EXPECT_EQ(s->EndGame(), 0u);
  // This session was constructed directly instead of through Start, so the test calls the closing
  // update itself to have it freed.
  s->Update(0);
}
