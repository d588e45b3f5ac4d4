// Two and four session instances on 127.0.0.1 in one program: a host makes its lobby, the others
// find it with the search and join through the handshake; ready states, team changes and colours
// travel; players leave, vanished programs are dropped by the time-outs, every end reason reaches
// the clients, and a story lobby its host has left is listed by no search; a host's message forged
// by a client is dropped; a game packet before the start starts nothing but a client whose start
// was lost; with a fifth of the datagrams lost and the rest 200 ms late the joins still complete and
// every instance sees the same lobby; and twenty machines joining and leaving in turn each get a
// voice talker slot.
#include <gtest/gtest.h>

#include "Core/Platform/PlatformAudio.h"
#include "Core/Platform/Services/PlatformSearch.h"
#include "Core/Platform/Services/PlatformVoice.h"
#include "LiveSessionTestSupport.h"
#include "Core/PacketReader.h"
#include "TestEnv.h"

namespace {

using S = PlatformLiveSession;

class OnlineInstancesTest : public LiveSessionTest {};

TEST_F(OnlineInstancesTest, TwoInstancesFindJoinChangeTeamsAndColoursAndStart) {
  SessionInstance* host = Add(0x1000, u"Host");
  SessionInstance* guest = Add(0x2000, u"Guest");
  Host(host, ArenaSetup(3));
  const u64 lobby = host->session->GetLobbyId();
  EXPECT_EQ(host->net->GetLobbyData(lobby, "HostName"), "Host");
  EXPECT_EQ(host->net->GetLobbyData(lobby, "GamePlayMode"), "3");
  EXPECT_EQ(host->net->GetLobbyData(lobby, "OpenSlots1Team"), "2");

  // The search finds the lobby by its data.
  PlatformSearch search(guest->net.get());
  const SearchFilter filters[] = {{0, 1, 2}, {1, 3, 0}};
  search.StartSearch(2, filters);
  ASSERT_TRUE(Until([&] {
    search.Update();
    return search.GetState() == PlatformSearch::kComplete;
  }));
  ASSERT_EQ(search.GetResultCount(), 1u);
  const LobbySearchResult* r = search.GetResult(0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->state, PlatformSearch::kResultComplete);
  EXPECT_EQ(std::u16string(r->hostName), u"Host");
  EXPECT_EQ(r->maxPlayers, 2u);
  EXPECT_EQ(r->numTeams, 2u);
  EXPECT_EQ(r->coopVersus, 2u);

  ASSERT_TRUE(Join(guest, search.GetResultLobbyId(0), ArenaSetup(0)));
  ASSERT_TRUE(Until([&] { return InSession(host) == 2 && Consistent(); }));
  // The joiner took the settings of the host, and the emptier team.
  EXPECT_TRUE(guest->owner.settingsSet);
  EXPECT_EQ(guest->owner.settings.gameType, 3u);
  EXPECT_EQ(guest->session->GetEntry(1).team, 1u);
  EXPECT_EQ(std::u16string(host->session->GetEntry(1).name), u"Guest");
  EXPECT_EQ(host->session->GetEntry(1).headFamily, 1);
  EXPECT_EQ(guest->session->GetLocalPeerIndex(), 1);
  EXPECT_EQ(host->net->GetLobbyData(lobby, "OpenSlots1Team"), "1");

  // Ready: the guest's state reaches the host.
  guest->session->SetLocalLobbyButtonState(0, 1);
  guest->session->BroadcastLobbyState();
  ASSERT_TRUE(Until([&] { return host->session->GetEntryLobbyButtonState(1) == 1; }));

  // A team change travels as a button state; the host moves the guest (team 0 has room).
  guest->session->SetLocalLobbyButtonState(0, 2);
  guest->session->BroadcastLobbyState();
  ASSERT_TRUE(Until([&] { return guest->session->GetEntry(1).team == 0 && host->session->GetEntry(1).team == 0; }));
  EXPECT_EQ(host->session->GetEntryLobbyButtonState(1), 0u);

  // A colour request goes to the host, whose colours come back.
  guest->session->NextTeamColour(0, 9);
  guest->session->BroadcastLobbyState();
  ASSERT_TRUE(Until([&] { return host->session->GetTeamColor(0) == 4 || host->session->GetTeamColor(0) == 5; }));
  ASSERT_TRUE(Until([&] { return guest->session->GetTeamColor(0) == host->session->GetTeamColor(0); }));
  EXPECT_NE(host->session->GetTeamColor(0), host->session->GetTeamColor(1));

  // The start reaches the guest; then game packets flow into its ring.
  host->session->StartGame();
  ASSERT_TRUE(Until([&] { return guest->session->GetSessionState() == S::kSessionRunning; }));
  GamePacketBatch batch;
  u8 record[64] = {40, 0, 2, 0};
  for (u8& b : record) b = b ? b : 0x33;
  batch.Queue(record, 40, host->session.get());
  batch.Flush(host->session.get());
  u8 payload[2048];
  u32 length = sizeof payload, uncompressed = 0;
  GamePacketSender from;
  ASSERT_TRUE(Until([&] {
    length = sizeof payload;
    return guest->session->ReadGamePacket(payload, &length, &uncompressed, &from) == 0;
  }));
  EXPECT_EQ(length, 40u);
  EXPECT_EQ(from.peer, host->session->GetLocalPeerIndex());
  EXPECT_TRUE(from.fromHost);

  // A game packet from a machine with no player in the session never reaches the game.
  u8 forged[64] = {};
  forged[kMsgIdField] = kMsgGamePacket;
  PacketWriter w(forged, sizeof forged);
  w.U16(GamePacketMsg::kLength, 8);
  w.U16(GamePacketMsg::kUncompressed, 8);
  const u32 bytes = FinishSessionMessage(forged, sizeof forged);
  ASSERT_NE(bytes, 0u);
  guest->session->DispatchPacket(forged, bytes, 0x7777);
  length = sizeof payload;
  EXPECT_EQ(guest->session->ReadGamePacket(payload, &length, &uncompressed), 4u);
}

TEST_F(OnlineInstancesTest, FourInstancesJoinThroughThePingsAndAllSeeOneLobby) {
  SessionInstance* host = Add(0x1000, u"Host");
  Host(host, ArenaSetup(6));
  const u64 lobby = host->session->GetLobbyId();
  std::vector<SessionInstance*> guests = {Add(0x3000, u"Cleo"), Add(0x2000, u"Bea"), Add(0x4000, u"Dan")};
  for (SessionInstance* g : guests) ASSERT_TRUE(Join(g, lobby, ArenaSetup(6)));
  ASSERT_TRUE(Until([&] {
    for (auto& i : m_Instances)
      if (InSession(i.get()) != 4) return false;
    return Consistent();
  }));
  // Two per team, four machines with ids 0..3.
  EXPECT_EQ(host->session->CountTeamPlayers(0), 2u);
  EXPECT_EQ(host->session->CountTeamPlayers(1), 2u);
  EXPECT_EQ(host->net->GetLobbyData(lobby, "OpenSlots1Team"), "0");
  // A fifth machine cannot even enter the full lobby.
  SessionInstance* late = Add(0x5000, u"Late");
  EXPECT_FALSE(Join(late, lobby, ArenaSetup(6)));
  EXPECT_EQ(late->session->TakeJoinFailReason(0), 2u);

  // One leaves: everybody frees its entry.
  SessionInstance* leaving = guests[1];
  const i32 entry = leaving->session->FindLocalEntry(0);
  ASSERT_GE(entry, 0);
  leaving->session->LeaveLiveSession(0);
  leaving->session->EndLiveSession(0);
  ASSERT_TRUE(Until([&] {
    return !host->session->IsEntryInSession(u32(entry)) && !guests[0]->session->IsEntryInSession(u32(entry)) &&
           !guests[2]->session->IsEntryInSession(u32(entry)) &&
           leaving->session->GetSessionState() == S::kSessionIdle;
  }));
  EXPECT_EQ(InSession(host), 3u);
}

TEST_F(OnlineInstancesTest, TwoPlayersOfOneMachineJoinTogetherAndAreRefusedWithoutTwoPlaces) {
  SessionInstance* host = Add(0x1000, u"Host");
  Host(host, ArenaSetup(3));
  SessionInstance* pair = Add(0x2000, u"Pair");
  ASSERT_TRUE(Join(pair, host->session->GetLobbyId(), ArenaSetup(3, 2)));
  ASSERT_TRUE(Until([&] { return InSession(host) == 3 && Consistent(); }));
  // Both on one team, the second a guest of the first.
  const i32 first = pair->session->FindLocalEntry(0), second = pair->session->FindLocalEntry(1);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  EXPECT_EQ(pair->session->GetEntry(u32(first)).team, pair->session->GetEntry(u32(second)).team);
  EXPECT_EQ(host->session->GetEntry(u32(second)).guest, 1);
  EXPECT_TRUE(pair->session->IsLocalJoined(1));
  // One place is left: another pair is refused with "no room" and nothing is reserved.
  SessionInstance* other = Add(0x3000, u"Other");
  EXPECT_FALSE(Join(other, host->session->GetLobbyId(), ArenaSetup(3, 2)));
  EXPECT_EQ(other->session->TakeJoinFailReason(0), 0u);
  EXPECT_EQ(InSession(host), 3u);
  EXPECT_EQ(host->net->GetLobbyData(host->session->GetLobbyId(), "OpenSlots1Team"), "1");
}

TEST_F(OnlineInstancesTest, VanishedMachinesAreDroppedByTheTimeOuts) {
  SessionInstance* host = Add(0x1000, u"Host");
  Host(host, ArenaSetup(3));
  const u64 lobby = host->session->GetLobbyId();
  SessionInstance* a = Add(0x2000, u"A");
  SessionInstance* b = Add(0x3000, u"B");
  ASSERT_TRUE(Join(a, lobby, ArenaSetup(3)));
  ASSERT_TRUE(Join(b, lobby, ArenaSetup(3)));
  ASSERT_TRUE(Until([&] { return InSession(host) == 3 && Consistent(); }));
  // A client vanishes: the host drops it (its sends fail once the connection has timed out, or its
  // entry times out), and tells the other client.
  const i32 gone = host->session->FindPlayerIndex(a->session->GetLocalPeerIndex(), 0);
  a->Vanish();
  ASSERT_TRUE(Until([&] { return !host->session->IsEntryInSession(u32(gone)) && !b->session->IsEntryInSession(u32(gone)); }));
  EXPECT_EQ(InSession(host), 2u);
  // The host vanishes: the client's session ends with "connection to the host lost".
  host->Vanish();
  ASSERT_TRUE(Until([&] { return b->session->GetSessionState() == S::kSessionIdle; }));
  EXPECT_EQ(b->session->GetEndReason(), 3u);
}

TEST_F(OnlineInstancesTest, EveryEndReasonOfTheHostReachesItsClients) {
  // The host ends its running game with each reason; reason 0 travels as 1.
  struct Case {
    u32 reason;
    u32 seen;
  };
  const Case cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {5, 5}, {6, 6}, {7, 7}};
  u64 id = 0x100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    m_Instances.clear();
    m_Config.portBase = TestPortBase();
    SessionInstance* host = Add(id++, u"Host");
    SessionInstance* guest = Add(id++, u"Guest");
    Host(host, ArenaSetup(3));
    ASSERT_TRUE(Join(guest, host->session->GetLobbyId(), ArenaSetup(3)));
    host->session->StartGame();
    ASSERT_TRUE(Until([&] { return guest->session->GetSessionState() == S::kSessionRunning; }));
    host->session->EndLiveSession(c.reason);
    ASSERT_TRUE(Until([&] { return guest->session->GetSessionState() == S::kSessionIdle; }));
    EXPECT_EQ(guest->session->GetEndReason(), c.seen);
    EXPECT_EQ(guest->owner.gameEnd, c.seen);
    EXPECT_EQ(host->session->GetEndReason(), c.reason);
  }
}

TEST_F(OnlineInstancesTest, AClientWhoseHostIsDroppedEndsWithTheReasonOfTheDrop) {
  // The host's first player dropped with a reason, as a client sees it.
  struct Case {
    u32 drop;
    u32 end;
  };
  const Case cases[] = {{0, 1}, {2, 1}, {1, 3}, {3, 3}, {4, 3}, {5, 5}, {6, 6}};
  u64 id = 0x200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drop);
    m_Instances.clear();
    m_Config.portBase = TestPortBase();
    SessionInstance* host = Add(id++, u"Host");
    SessionInstance* guest = Add(id++, u"Guest");
    Host(host, ArenaSetup(3));
    ASSERT_TRUE(Join(guest, host->session->GetLobbyId(), ArenaSetup(3)));
    ASSERT_TRUE(Until([&] { return InSession(guest) == 2; }));
    host->session->DropPlayer(0, c.drop);
    ASSERT_TRUE(Until([&] { return guest->session->GetSessionState() == S::kSessionIdle; }));
    EXPECT_EQ(guest->session->GetEndReason(), c.end);
  }
}

// A story lobby with a client in it, its host leaving it in each way a host leaves: before the game
// starts, after it (Exit Game), its first player leaving, and its program vanishing. Nobody takes the
// lobby over: the client is told its host has gone and ends its session, and the lobby is listed by
// no search after that, a new searcher's or the former client's own.
TEST_F(OnlineInstancesTest, AStoryLobbyIsListedByNoSearchOnceItsHostHasLeftIt) {
  enum How { kEndInLobby, kEndRunning, kFirstPlayerLeaves, kVanishes };
  const How cases[] = {kEndInLobby, kEndRunning, kFirstPlayerLeaves, kVanishes};
  // The search menu's filters for the main story: a free place, game type 0.
  const SearchFilter story[] = {{0, 1, 2}, {1, 0, 0}};
  auto listed = [&](SessionInstance* who) -> i32 {
    PlatformSearch search(who->net.get());
    search.StartSearch(2, story);
    if (!Until([&] {
          search.Update();
          return search.GetState() == PlatformSearch::kComplete || search.GetState() == PlatformSearch::kFailed;
        }))
      return -1;
    return search.GetState() == PlatformSearch::kComplete ? i32(search.GetResultCount()) : -1;
  };
  u64 id = 0x300;
  for (How how : cases) {
    SCOPED_TRACE(int(how));
    m_Instances.clear();
    m_Config.portBase = TestPortBase();
    SessionInstance* host = Add(id++, u"Host");
    SessionInstance* guest = Add(id++, u"Guest");
    SessionInstance* searcher = Add(id++, u"Searcher");
    LiveSessionSetup setup = ArenaSetup(0);
    setup.isStory = 1;
    setup.gameStyle = 0;
    setup.numTeams = 1;
    Host(host, setup);
    EXPECT_EQ(listed(searcher), 1) << "the story lobby is listed while it has a free place";
    // The client fills it; once the host has gone it would have a free place again, were it still
    // there.
    ASSERT_TRUE(Join(guest, host->session->GetLobbyId(), setup));
    ASSERT_TRUE(Until([&] { return InSession(host) == 2 && InSession(guest) == 2; }));
    if (how == kEndRunning) {
      host->session->StartGame();
      ASSERT_TRUE(Until([&] { return guest->session->GetSessionState() == S::kSessionRunning; }));
    }
    switch (how) {
      case kEndInLobby: case kEndRunning: host->session->EndLiveSession(0); break;
      case kFirstPlayerLeaves: host->session->LeaveLiveSession(0); break;
      case kVanishes: host->Vanish(); break;
    }
    // No search finds it from the moment the host is gone, not even while the client is still on its
    // way out (the vanished host's client waits for its time-out).
    EXPECT_EQ(listed(searcher), 0);
    ASSERT_TRUE(Until([&] { return guest->session->GetSessionState() == S::kSessionIdle; }, 2400))
        << "the client learns that its host has gone";
    EXPECT_EQ(listed(searcher), 0);
    EXPECT_EQ(listed(guest), 0);
  }
}

TEST_F(OnlineInstancesTest, HostMessagesForgedByAClientAreDropped) {
  SessionInstance* host = Add(0x1000, u"Host");
  Host(host, ArenaSetup(3));
  SessionInstance* victim = Add(0x2000, u"Victim");
  SessionInstance* forger = Add(0x3000, u"Forger");
  ASSERT_TRUE(Join(victim, host->session->GetLobbyId(), ArenaSetup(3)));
  ASSERT_TRUE(Join(forger, host->session->GetLobbyId(), ArenaSetup(3)));
  ASSERT_TRUE(Until([&] { return InSession(host) == 3 && Consistent(); }));
  LogCapture log;

  // The forger (a member, not the host) tells the victim the session is over, drops the host's
  // player and rewrites an entry.
  u8 end[EndSessionMsg::kSize + 2] = {};
  end[kMsgIdField] = kMsgEndSession;
  PacketWriter(end, sizeof end).U32(EndSessionMsg::kReason, 1);
  const u32 endBytes = FinishSessionMessage(end, sizeof end);
  u8 drop[DropPlayerMsg::kSize + 2] = {};
  drop[kMsgIdField] = kMsgDropPlayer;
  PacketWriter dw(drop, sizeof drop);
  dw.U64(DropPlayerMsg::kUserId, host->UserId());
  const u32 dropBytes = FinishSessionMessage(drop, sizeof drop);
  u8 info[PlayerInfoMsg::kSize + 2] = {};
  info[kMsgIdField] = kMsgPlayerInfo;
  PacketWriter iw(info, sizeof info);
  iw.U64(PlayerInfoMsg::kUserId, 0x3000);
  iw.U8(PlayerInfoMsg::kPlayerIndex, 0);
  const u32 infoBytes = FinishSessionMessage(info, sizeof info);
  ASSERT_TRUE(forger->net->SendP2PPacket(victim->UserId(), end, endBytes));
  ASSERT_TRUE(forger->net->SendP2PPacket(victim->UserId(), drop, dropBytes));
  ASSERT_TRUE(forger->net->SendP2PPacket(victim->UserId(), info, infoBytes));
  // To the host it claims to drop the victim's player, and ends the session the host's way.
  u8 dropVictim[DropPlayerMsg::kSize + 2] = {};
  dropVictim[kMsgIdField] = kMsgDropPlayer;
  const i32 victimEntry = host->session->FindPlayerIndex(victim->session->GetLocalPeerIndex(), 0);
  PacketWriter vw(dropVictim, sizeof dropVictim);
  vw.U64(DropPlayerMsg::kUserId, victim->UserId());
  vw.U8(DropPlayerMsg::kPlayerIndex, u8(victimEntry));
  vw.U8(DropPlayerMsg::kConsoleId, victim->session->GetLocalPeerIndex());
  ASSERT_TRUE(forger->net->SendP2PPacket(host->UserId(), dropVictim, FinishSessionMessage(dropVictim, sizeof dropVictim)));
  ASSERT_TRUE(forger->net->SendP2PPacket(host->UserId(), end, endBytes));
  Frames(200);
  EXPECT_EQ(victim->session->GetSessionState(), S::kSessionLobby);
  EXPECT_EQ(host->session->GetSessionState(), S::kSessionLobby);
  EXPECT_TRUE(victim->session->IsEntryInSession(0));
  EXPECT_EQ(victim->session->GetEntry(0).userId, host->UserId());
  EXPECT_TRUE(host->session->IsEntryInSession(u32(victimEntry)));
  EXPECT_TRUE(Consistent());
  EXPECT_TRUE(log.Contains("it may not come from that machine"));
}

TEST_F(OnlineInstancesTest, UnderLossAndDelayJoinsCompleteAndTheLobbyStaysConsistent) {
  // One datagram in five lost and the rest a fifth of a second (twelve frames) late: the handshakes
  // of the network layer and of the joins take many resends, and every member still gets in.
  m_Config.testLossPercent = 20;
  m_Config.testDelayMs = 200;
  m_Config.peerTimeoutMs = 0;  // ENet's own time-out: this test loses datagrams on purpose
  SessionInstance* host = Add(0x1000, u"Host");
  m_Config.testSeed = 11;
  SessionInstance* a = Add(0x2000, u"A");
  m_Config.testSeed = 23;
  SessionInstance* b = Add(0x3000, u"B");
  Host(host, ArenaSetup(3));
  const u64 lobby = host->session->GetLobbyId();
  ASSERT_TRUE(Join(a, lobby, ArenaSetup(3), 6000));
  ASSERT_TRUE(Join(b, lobby, ArenaSetup(3), 6000));
  ASSERT_TRUE(Until([&] { return InSession(host) == 3 && InSession(a) == 3 && InSession(b) == 3 && Consistent(); }, 6000));
  // And it stays so for a while of lobby traffic.
  Frames(150);
  EXPECT_EQ(InSession(host), 3u);
  EXPECT_TRUE(Until([&] { return Consistent(); }, 600));
}

}  // namespace

namespace {

using S = PlatformLiveSession;

class OnlineInstancesLobbyTest : public LiveSessionTest {};

// A well-formed game packet, as a session sends it.
std::vector<u8> GamePacket(u32 payload = 8) {
  std::vector<u8> m(GamePacketMsg::kData + payload, 0x11);
  m[kMsgIdField] = kMsgGamePacket;
  PacketWriter w(m.data(), u32(m.size()));
  w.U16(GamePacketMsg::kLength, u16(payload));
  w.U16(GamePacketMsg::kUncompressed, u16(payload));
  EXPECT_NE(FinishSessionMessage(m.data(), u32(m.size())), 0u);
  return m;
}

TEST_F(OnlineInstancesLobbyTest, AGamePacketBeforeTheStartChangesNothingAndALaterJoinerJoins) {
  SessionInstance* host = Add(0x1000, u"Host");
  Host(host, ArenaSetup(3));
  SessionInstance* member = Add(0x2000, u"Member");
  SessionInstance* other = Add(0x3000, u"Other");
  LiveSessionSetup setup = ArenaSetup(3);
  ASSERT_TRUE(Join(member, host->session->GetLobbyId(), setup));
  ASSERT_TRUE(Join(other, host->session->GetLobbyId(), setup));
  ASSERT_TRUE(Until([&] { return InSession(host) == 3 && Consistent(); }));
  LogCapture log;
  // The member sends game packets to the host and to the other member, the game not started.
  const std::vector<u8> packet = GamePacket();
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(member->net->SendP2PPacket(host->UserId(), packet.data(), u32(packet.size())));
    ASSERT_TRUE(member->net->SendP2PPacket(other->UserId(), packet.data(), u32(packet.size())));
  }
  Frames(60);
  EXPECT_EQ(host->session->GetSessionState(), S::kSessionLobby);
  EXPECT_EQ(other->session->GetSessionState(), S::kSessionLobby);
  u8 payload[2048];
  u32 length = sizeof payload, uncompressed = 0;
  EXPECT_EQ(host->session->ReadGamePacket(payload, &length, &uncompressed), 4u);
  EXPECT_EQ(other->session->ReadGamePacket(payload, &length, &uncompressed), 4u);
  // Each refusal is logged, and a hundred of them as one line (the rest are counted).
  u32 lines = 0;
  for (const std::string& line : log.Lines()) lines += line.find("the game has not started") != std::string::npos;
  EXPECT_GE(lines, 1u);
  EXPECT_LE(lines, 2u);
  // The lobby is still open: it answers the search, and one more joiner joins.
  EXPECT_EQ(host->net->GetLobbyData(host->session->GetLobbyId(), "OpenSlots1Team"), "1");
  SessionInstance* late = Add(0x4000, u"Late");
  ASSERT_TRUE(Join(late, host->session->GetLobbyId(), setup));
  ASSERT_TRUE(Until([&] { return InSession(host) == 4 && Consistent(); }));
  // The host's start is what starts the game; then game packets flow.
  host->session->StartGame();
  ASSERT_TRUE(Until([&] {
    return member->session->GetSessionState() == S::kSessionRunning &&
           late->session->GetSessionState() == S::kSessionRunning;
  }));
  ASSERT_TRUE(member->net->SendP2PPacket(host->UserId(), packet.data(), u32(packet.size())));
  ASSERT_TRUE(Until([&] {
    length = sizeof payload;
    return host->session->ReadGamePacket(payload, &length, &uncompressed) == 0;
  }));
}

TEST_F(OnlineInstancesLobbyTest, TheHostsFirstGamePacketStartsAClientWhoseStartWasLost) {
  SessionInstance* host = Add(0x1000, u"Host");
  Host(host, ArenaSetup(3));
  SessionInstance* guest = Add(0x2000, u"Guest");
  ASSERT_TRUE(Join(guest, host->session->GetLobbyId(), ArenaSetup(3)));
  ASSERT_TRUE(Until([&] { return InSession(host) == 2 && Consistent(); }));
  // As if the start message had been lost: the host's game packet alone.
  const std::vector<u8> packet = GamePacket();
  guest->session->DispatchPacket(packet.data(), u32(packet.size()), host->UserId());
  EXPECT_EQ(guest->session->GetSessionState(), S::kSessionRunning);
  u8 payload[2048];
  u32 length = sizeof payload, uncompressed = 0;
  EXPECT_EQ(guest->session->ReadGamePacket(payload, &length, &uncompressed), 0u);
  // A host never starts on a packet.
  host->session->DispatchPacket(packet.data(), u32(packet.size()), guest->UserId());
  EXPECT_EQ(host->session->GetSessionState(), S::kSessionLobby);
}

}  // namespace

namespace {

// The host with a sound output, so that its session has voice chat; the other machines have none
// (they are made before the output: the talker table is the program's, and a voice service made for
// another instance would clear it).
class OnlineInstancesVoiceTest : public LiveSessionTest {
 protected:
  void SetUp() override {
    LiveSessionTest::SetUp();
    m_PreviousAudio = GetAudioOutputOptions();
  }
  void TearDown() override {
    LiveSessionTest::TearDown();  // the sessions and their voice go before the output
    m_Audio.reset();
    SetAudioOutputOptions(m_PreviousAudio);
  }
  void StartAudio() {
    SetAudioOutputOptions({true, 44100});
    m_Audio = std::make_unique<PlatformAudio>();
  }
  // The host's talker slot of a user, -1 when it has none.
  static i32 TalkerSlot(u64 userId) {
    for (u32 i = 0; i < kVoiceTalkerCount; ++i)
      if (g_VoiceTalkerSlots[i].inUse && g_VoiceTalkerSlots[i].userId == userId) return i32(i);
    return -1;
  }

  AudioOutputOptions m_PreviousAudio;
  std::unique_ptr<PlatformAudio> m_Audio;
};

// Twenty machines join the host's lobby one after another, each leaving before the next comes (more
// than there are talker slots): the slot of one that left is free again, so every newcomer is a
// talker, and at the end no slot is held by anybody who left.
TEST_F(OnlineInstancesVoiceTest, TwentyJoinsAndLeavesInOneSessionLeaveEveryNewcomerAVoiceSlot) {
  constexpr u32 kJoiners = 20;
  std::vector<SessionInstance*> joiners;
  for (u32 k = 0; k < kJoiners; ++k) {
    m_Config.portBase = TestPortBase();  // a range of its own: more endpoints than one range has ports
    joiners.push_back(Add(0x2000 + k, u"Joiner"));
    ASSERT_EQ(joiners.back()->session->GetVoice(), nullptr);
  }
  StartAudio();
  ASSERT_TRUE(m_Audio->IsInitialised());
  m_Config.portBase = TestPortBase();
  SessionInstance* host = Add(0x1000, u"Host");
  ASSERT_NE(host->session->GetVoice(), nullptr) << "the host has voice chat";
  Host(host, ArenaSetup(3));
  const u64 lobby = host->session->GetLobbyId();
  LogCapture log;
  for (u32 k = 0; k < kJoiners; ++k) {
    SCOPED_TRACE(k);
    SessionInstance* joiner = joiners[k];
    ASSERT_TRUE(Join(joiner, lobby, ArenaSetup(3)));
    ASSERT_TRUE(Until([&] { return InSession(host) == 2 && TalkerSlot(joiner->UserId()) >= 0; }))
        << "the newcomer is a talker";
    joiner->session->LeaveLiveSession(0);
    joiner->session->EndLiveSession(0);
    ASSERT_TRUE(Until([&] { return InSession(host) == 1 && joiner->session->GetSessionState() == S::kSessionIdle; }));
    EXPECT_EQ(TalkerSlot(joiner->UserId()), -1) << "its slot is free again";
    joiner->Vanish();  // done with: its endpoint stops
  }
  EXPECT_FALSE(log.Contains("no more talker slots available"));
  for (const VoiceTalkerSlot& slot : g_VoiceTalkerSlots) EXPECT_EQ(slot.inUse, 0);
}

}  // namespace
