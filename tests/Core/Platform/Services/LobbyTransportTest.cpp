// The network endpoint on 127.0.0.1: lobbies made, found by the search and entered, their data and
// members replicated, the search's answers never larger than the query of an asker that has not
// returned its cookie, session packets labelled with the connection's user, held until accepted and refused from
// strangers, tickets bound to connections, vanished programs noticed by the time-out, the loss and
// delay layer, and repeated log lines counted.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "Core/PacketReader.h"
#include "Core/Platform/Services/PlatformPeerNet.h"
#include "Core/Platform/Services/PlatformPeerNetLog.h"
#include "NetTestSupport.h"
#include "TestEnv.h"

namespace {

struct Recorder : PeerNetListener {
  std::vector<u64> created, entered, enterFailed, dataUpdates, chatUpdates, sessionRequests, connectFails;
  std::vector<std::pair<u64, u32>> auth;
  std::vector<u32> matchLists;
  bool matchFailed = false;
  void OnLobbyCreated(u32 result, u64 id) override {
    if (result == 1) created.push_back(id);
  }
  void OnLobbyEnter(u64 id, u32 response) override {
    (response == PlatformPeerNet::kEnterSuccess ? entered : enterFailed).push_back(id);
  }
  void OnLobbyDataUpdate(u64 id, bool ok) override {
    if (ok) dataUpdates.push_back(id);
  }
  void OnLobbyChatUpdate(u64 id) override { chatUpdates.push_back(id); }
  void OnLobbyMatchList(u32 count, bool fail) override {
    matchLists.push_back(count);
    matchFailed = fail;
  }
  void OnP2PSessionRequest(u64 user) override { sessionRequests.push_back(user); }
  void OnP2PSessionConnectFail(u64 user) override { connectFails.push_back(user); }
  void OnValidateAuthTicketResponse(u64 user, u32 response) override { auth.push_back({user, response}); }
};

struct Endpoint {
  Endpoint(u64 id, const PeerNetConfig& c) : net(std::make_unique<PlatformPeerNet>(id, c)) { net->AddListener(&rec); }
  ~Endpoint() {
    if (net) net->RemoveListener(&rec);
  }
  void Step() {
    if (!net) return;
    net->Service();
    net->RunCallbacks();
  }
  std::unique_ptr<PlatformPeerNet> net;
  Recorder rec;
};

class LobbyTransportTest : public ::testing::Test {
 protected:
  Endpoint* Add(u64 id) {
    m_Points.push_back(std::make_unique<Endpoint>(id, m_Config));
    return m_Points.back().get();
  }
  void Step() {
    for (auto& p : m_Points) p->Step();
  }
  bool Until(const std::function<bool()>& done, u32 frames = 1000) {
    return RunFrames(m_Clock, [&] { Step(); }, done, frames);
  }
  // A public lobby of the host with the data a session writes.
  u64 MakeLobby(Endpoint* host, u32 type = PlatformPeerNet::kLobbyPublic) {
    host->net->CreateLobby(type, 4);
    EXPECT_TRUE(Until([&] { return !host->rec.created.empty(); }));
    const u64 id = host->rec.created.back();
    host->net->SetLobbyData(id, "GamePlayMode", "3");
    host->net->SetLobbyData(id, "OpenSlots1Team", "2");
    host->net->SetLobbyData(id, "CoopVersus", "2");
    return id;
  }
  void Enter(Endpoint* who, u64 lobby) {
    who->net->JoinLobby(lobby);
    ASSERT_TRUE(Until([&] { return !who->rec.entered.empty(); }));
  }
  // Takes the next packet, if one waits.
  static bool Take(Endpoint* e, std::string* bytes, u64* sender) {
    u32 size = 0;
    if (!e->net->IsP2PPacketAvailable(&size)) return false;
    bytes->assign(size, '\0');
    return e->net->ReadP2PPacket(bytes->data(), size, &size, sender);
  }

  TestNetClock m_Clock;
  PeerNetConfig m_Config = TestNetConfig(TestPortBase());
  std::vector<std::unique_ptr<Endpoint>> m_Points;
};

TEST_F(LobbyTransportTest, ALobbyIsFoundByTheSearchEnteredAndItsDataAndMembersReplicated) {
  Endpoint* host = Add(0x1111);
  Endpoint* guest = Add(0x2222);
  ASSERT_TRUE(host->net->IsOpen() && guest->net->IsOpen());
  EXPECT_NE(host->net->GetPort(), guest->net->GetPort());
  const u64 lobby = MakeLobby(host);
  EXPECT_EQ(PlatformPeerNet::LobbyAddress(lobby), 0x7F000001u);
  EXPECT_EQ(PlatformPeerNet::LobbyPort(lobby), host->net->GetPort());

  // A search with filters: one passes, one fails.
  guest->net->RequestLobbyList({{"OpenSlots1Team", 1, 2}, {"GamePlayMode", 3, 0}}, 30);
  ASSERT_TRUE(Until([&] { return !guest->rec.matchLists.empty(); }));
  ASSERT_EQ(guest->rec.matchLists.back(), 1u);
  const u64 found = guest->net->GetLobbyByIndex(0);
  EXPECT_EQ(found, lobby);
  EXPECT_EQ(guest->net->GetLobbyData(found, "CoopVersus"), "2");
  guest->net->RequestLobbyList({{"CoopVersus", 2, 3}}, 30);
  ASSERT_TRUE(Until([&] { return guest->rec.matchLists.size() == 2; }));
  EXPECT_EQ(guest->rec.matchLists.back(), 0u);

  Enter(guest, found);
  EXPECT_EQ(guest->net->GetLobbyOwner(found), 0x1111u);
  EXPECT_EQ(guest->net->GetNumLobbyMembers(found), 2);
  EXPECT_EQ(host->net->GetNumLobbyMembers(lobby), 2);
  EXPECT_EQ(host->net->GetLobbyMemberByIndex(lobby, 1), 0x2222u);
  EXPECT_FALSE(guest->net->SetLobbyData(found, "GamePlayMode", "9"));  // only the owner writes

  host->net->SetLobbyData(lobby, "OpenSlots1Team", "1");
  EXPECT_TRUE(Until([&] { return guest->net->GetLobbyData(found, "OpenSlots1Team") == "1"; }));

  // A member that leaves is gone from the owner's list.
  guest->net->LeaveLobby(found);
  EXPECT_TRUE(Until([&] { return host->net->GetNumLobbyMembers(lobby) == 1; }));
}

TEST_F(LobbyTransportTest, PrivateLobbiesDoNotAnswerTheSearchButAreEnteredByTheirId) {
  Endpoint* host = Add(0x10);
  Endpoint* guest = Add(0x20);
  const u64 lobby = MakeLobby(host, PlatformPeerNet::kLobbyPrivate);
  guest->net->RequestLobbyList({}, 30);
  ASSERT_TRUE(Until([&] { return !guest->rec.matchLists.empty(); }));
  EXPECT_EQ(guest->rec.matchLists.back(), 0u);
  Enter(guest, lobby);
  EXPECT_EQ(guest->rec.entered.back(), lobby);
}

TEST_F(LobbyTransportTest, EnteringALobbyThatIsNotThereFails) {
  Endpoint* host = Add(0x10);
  Endpoint* guest = Add(0x20);
  const u64 lobby = MakeLobby(host);
  // The right host, a lobby number it does not have.
  guest->net->JoinLobby(PlatformPeerNet::MakeLobbyId(0x7F000001u, host->net->GetPort(), u16(lobby + 1)));
  ASSERT_TRUE(Until([&] { return !guest->rec.enterFailed.empty(); }));
  // Nobody at that port: no answer within the time.
  guest->rec.enterFailed.clear();
  guest->net->JoinLobby(PlatformPeerNet::MakeLobbyId(0x7F000001u, u16(m_Config.portBase + 7), 5));
  EXPECT_TRUE(Until([&] { return !guest->rec.enterFailed.empty(); }));
  EXPECT_TRUE(guest->rec.entered.empty());
}

TEST_F(LobbyTransportTest, PacketsCarryTheConnectionsUserAndWaitUntilTheUserIsAccepted) {
  Endpoint* host = Add(0x1111);
  Endpoint* a = Add(0x2222);
  Endpoint* b = Add(0x3333);
  const u64 lobby = MakeLobby(host);
  Enter(a, lobby);
  Enter(b, lobby);
  // The members learn of each other and connect (the smaller id makes the connection).
  ASSERT_TRUE(Until([&] { return a->net->IsConnectedTo(0x3333) && b->net->IsConnectedTo(0x2222); }));

  // b sends first: the packet waits at a, which is asked to accept b.
  ASSERT_TRUE(b->net->SendP2PPacket(0x2222, "ping", 4));
  ASSERT_TRUE(Until([&] { return !a->rec.sessionRequests.empty(); }));
  EXPECT_EQ(a->rec.sessionRequests.back(), 0x3333u);
  EXPECT_FALSE(a->net->IsP2PPacketAvailable(nullptr));
  a->net->AcceptP2PSessionWithUser(0x3333);
  std::string bytes;
  u64 sender = 0;
  ASSERT_TRUE(Take(a, &bytes, &sender));
  EXPECT_EQ(bytes, "ping");
  EXPECT_EQ(sender, 0x3333u);

  // Sending accepts the other way: b reads a's answer without being asked.
  ASSERT_TRUE(a->net->SendP2PPacket(0x3333, "pong!", 5));
  ASSERT_TRUE(Until([&] { return b->net->IsP2PPacketAvailable(nullptr); }));
  ASSERT_TRUE(Take(b, &bytes, &sender));
  EXPECT_EQ(bytes, "pong!");
  EXPECT_EQ(sender, 0x2222u);

  // No user, no connection, an empty or an oversized packet: refused at once.
  EXPECT_FALSE(a->net->SendP2PPacket(0x9999, "x", 1));
  EXPECT_FALSE(a->net->SendP2PPacket(0x3333, "x", 0));
  std::string big(PlatformPeerNet::kMaxPacket + 1, 'x');
  EXPECT_FALSE(a->net->SendP2PPacket(0x3333, big.data(), u32(big.size())));
  // A packet larger than the reader's room is dropped, not cut.
  ASSERT_TRUE(b->net->SendP2PPacket(0x2222, "0123456789", 10));
  ASSERT_TRUE(Until([&] { return a->net->IsP2PPacketAvailable(nullptr); }));
  char small[4];
  u32 size = 0;
  EXPECT_FALSE(a->net->ReadP2PPacket(small, sizeof small, &size, &sender));
  EXPECT_EQ(size, 10u);
  EXPECT_FALSE(a->net->IsP2PPacketAvailable(nullptr));
}

TEST_F(LobbyTransportTest, AMemberThatLeftMustBeAcceptedAgain) {
  Endpoint* host = Add(0x1111);
  Endpoint* guest = Add(0x2222);
  const u64 lobby = MakeLobby(host);
  Enter(guest, lobby);
  host->net->AcceptP2PSessionWithUser(0x2222);
  guest->net->LeaveLobby(lobby);
  ASSERT_TRUE(Until([&] { return host->net->GetNumLobbyMembers(lobby) == 1; }));
  host->rec.sessionRequests.clear();
  ASSERT_TRUE(guest->net->SendP2PPacket(0x1111, "late", 4));
  ASSERT_TRUE(Until([&] { return !host->rec.sessionRequests.empty(); }));
  EXPECT_FALSE(host->net->IsP2PPacketAvailable(nullptr));
}

TEST_F(LobbyTransportTest, TicketsBindTheUserIdToALiveConnection) {
  Endpoint* host = Add(0x1111);
  Endpoint* guest = Add(0x2222);
  const u64 lobby = MakeLobby(host);
  Enter(guest, lobby);
  u8 ticket[64];
  u32 length = 0;
  const u32 handle = guest->net->GetAuthSessionTicket(ticket, sizeof ticket, &length);
  EXPECT_NE(handle, 0u);
  ASSERT_EQ(length, PlatformPeerNet::kTicketSize);

  // The guest's ticket names the guest: for any other user it is refused at once.
  EXPECT_EQ(host->net->BeginAuthSession(ticket, length, 0x3333), PlatformPeerNet::kAuthInvalidTicket);
  EXPECT_EQ(host->net->BeginAuthSession(ticket, length - 1, 0x2222), PlatformPeerNet::kAuthInvalidTicket);
  u8 damaged[64];
  std::copy(ticket, ticket + length, damaged);
  damaged[0] ^= 1;
  EXPECT_EQ(host->net->BeginAuthSession(damaged, length, 0x2222), PlatformPeerNet::kAuthInvalidTicket);
  ASSERT_EQ(host->net->BeginAuthSession(ticket, length, 0x2222), PlatformPeerNet::kAuthOk);
  EXPECT_EQ(host->net->BeginAuthSession(ticket, length, 0x2222), PlatformPeerNet::kAuthDuplicateRequest);
  ASSERT_TRUE(Until([&] { return !host->rec.auth.empty(); }));
  EXPECT_EQ(host->rec.auth.back(), std::make_pair(u64(0x2222), PlatformPeerNet::kAuthResponseOk));

  // A ticket of a user with no connection here is answered as not connected.
  Endpoint* stranger = Add(0x4444);
  stranger->net->GetAuthSessionTicket(ticket, sizeof ticket, &length);
  ASSERT_EQ(host->net->BeginAuthSession(ticket, length, 0x4444), PlatformPeerNet::kAuthOk);
  ASSERT_TRUE(Until([&] { return host->rec.auth.size() == 2; }));
  EXPECT_EQ(host->rec.auth.back().second, PlatformPeerNet::kAuthResponseNotConnected);
  host->net->EndAuthSession(0x2222);
  guest->net->GetAuthSessionTicket(ticket, sizeof ticket, &length);
  EXPECT_EQ(host->net->BeginAuthSession(ticket, length, 0x2222), PlatformPeerNet::kAuthOk);
}

TEST_F(LobbyTransportTest, AVanishedProgramIsNoticedByTheTimeOut) {
  Endpoint* host = Add(0x1111);
  Endpoint* guest = Add(0x2222);
  const u64 lobby = MakeLobby(host);
  Enter(guest, lobby);
  ASSERT_TRUE(host->net->SendP2PPacket(0x2222, "hi", 2));
  guest->net->Vanish();
  guest->net.reset();
  // The shortened time-out: well under ENet's own several seconds.
  const u64 start = m_Clock.NowMs();
  ASSERT_TRUE(Until([&] { return !host->rec.connectFails.empty(); }));
  EXPECT_LT(m_Clock.NowMs() - start, 4000u);
  EXPECT_EQ(host->net->GetNumLobbyMembers(lobby), 1);
  EXPECT_FALSE(host->net->SendP2PPacket(0x2222, "hi", 2));
}

TEST_F(LobbyTransportTest, TheHostLeavingClosesTheLobbyForItsMembers) {
  Endpoint* host = Add(0x1111);
  Endpoint* guest = Add(0x2222);
  const u64 lobby = MakeLobby(host);
  Enter(guest, lobby);
  host->net->LeaveLobby(lobby);
  EXPECT_TRUE(Until([&] { return guest->net->GetCurrentLobby() == 0; }));
  EXPECT_FALSE(guest->rec.chatUpdates.empty());
}

TEST_F(LobbyTransportTest, UnderLossAndDelayLobbiesAreStillFoundAndEntered) {
  m_Config.testLossPercent = 20;
  m_Config.testDelayMs = 200;
  m_Config.peerTimeoutMs = 3000;
  m_Config.searchTimeMs = 2000;  // a challenge and the answer: two round trips of 400 ms
  Endpoint* host = Add(0x1111);
  m_Config.testSeed = 7;
  Endpoint* guest = Add(0x2222);
  const u64 lobby = MakeLobby(host);
  // The query goes out three times (and to a host that sent its challenge, with the cookie): with a
  // fifth of the datagrams lost, one of them gets through.
  guest->net->RequestLobbyList({}, 30);
  ASSERT_TRUE(Until([&] { return !guest->rec.matchLists.empty(); }));
  EXPECT_EQ(guest->rec.matchLists.back(), 1u);
  const u64 start = m_Clock.NowMs();
  Enter(guest, lobby);
  // Every answer took the delay at least once each way.
  EXPECT_GE(m_Clock.NowMs() - start, 400u);
  // Packets arrive late or not at all, never changed: each in a datagram of its own.
  guest->net->AcceptP2PSessionWithUser(0x1111);
  u32 arrived = 0;
  auto take = [&] {
    std::string bytes;
    u64 sender;
    while (Take(guest, &bytes, &sender)) {
      EXPECT_EQ(bytes, "abc");
      ++arrived;
    }
    return false;
  };
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(host->net->SendP2PPacket(0x2222, "abc", 3));
    Until(take, 1);
  }
  Until(take, 40);
  EXPECT_GT(arrived, 60u);
  EXPECT_LT(arrived, 96u);
}

// A plain UDP socket on a loopback address: a stranger on the network.
class Stranger {
 public:
  explicit Stranger(u32 address) {
    m_Socket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(address);
    if (bind(m_Socket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      close(m_Socket);
      m_Socket = -1;
    }
  }
  ~Stranger() {
    if (m_Socket >= 0) close(m_Socket);
  }
  bool Ok() const { return m_Socket >= 0; }
  void Send(u16 port, const std::vector<u8>& bytes) const {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(0x7F000001u);
    to.sin_port = htons(port);
    sendto(m_Socket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  // Every datagram that has come.
  std::vector<std::vector<u8>> Take() const {
    std::vector<std::vector<u8>> out;
    u8 buffer[2048];
    for (;;) {
      const ssize_t n = recv(m_Socket, buffer, sizeof buffer, 0);
      if (n < 0) return out;
      out.emplace_back(buffer, buffer + n);
    }
  }

 private:
  int m_Socket = -1;
};

// A search query: magic, version, nonce, and (the new form) the cookie.
std::vector<u8> Query(u8 version, u32 nonce, bool withCookie, u64 cookie = 0) {
  std::vector<u8> q(withCookie ? 17 : 9);
  PacketWriter w(q.data(), u32(q.size()));
  w.Bytes(0, "CWKQ", 4);
  w.U8(4, version);
  w.U32(5, nonce);
  if (withCookie) w.U64(9, cookie);
  return q;
}

TEST_F(LobbyTransportTest, TheSearchAnswersAStrangerNoLargerThanItsQueryUntilItReturnsTheCookie) {
  Endpoint* host = Add(0x1111);
  MakeLobby(host);
  Stranger stranger(0x7F000001u), elsewhere(0x7F000002u);
  ASSERT_TRUE(stranger.Ok() && elsewhere.Ok());
  const u16 port = host->net->GetPort();
  auto ask = [&](const Stranger& who, const std::vector<u8>& query) {
    who.Send(port, query);
    std::vector<std::vector<u8>> got;
    Until([&] {
      for (auto& d : who.Take()) got.push_back(std::move(d));
      return !got.empty();
    }, 10);
    return got;
  };
  auto startsWith = [](const std::vector<u8>& d, const char* magic) {
    return d.size() >= 4 && std::memcmp(d.data(), magic, 4) == 0;
  };
  // The older form, a cut query and a query of a version this program does not speak: no answer.
  EXPECT_TRUE(ask(stranger, Query(1, 7, false)).empty());
  std::vector<u8> cut = Query(2, 7, true);
  cut.pop_back();
  EXPECT_TRUE(ask(stranger, cut).empty());
  EXPECT_TRUE(ask(stranger, Query(3, 7, true)).empty());
  // A query without a cookie, and one with a wrong cookie: a challenge no larger than the query.
  for (u64 wrong : {u64(0), u64(0x1234)}) {
    const std::vector<u8> query = Query(2, 42, true, wrong);
    const auto got = ask(stranger, query);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(startsWith(got[0], "CWKC"));
    EXPECT_LE(got[0].size(), query.size());
  }
  const auto challenge = ask(stranger, Query(2, 43, true));
  ASSERT_EQ(challenge.size(), 1u);
  PacketReader r(challenge[0].data(), u32(challenge[0].size()));
  EXPECT_EQ(r.U32(5), 43u);
  const u64 cookie = r.U64(9);
  ASSERT_NE(cookie, 0u);
  // Another address with that cookie is only challenged; the asker with it gets the lobby.
  const auto other = ask(elsewhere, Query(2, 44, true, cookie));
  ASSERT_EQ(other.size(), 1u);
  EXPECT_TRUE(startsWith(other[0], "CWKC"));
  const auto answer = ask(stranger, Query(2, 45, true, cookie));
  ASSERT_EQ(answer.size(), 1u);
  EXPECT_TRUE(startsWith(answer[0], "CWKR"));
  EXPECT_GT(answer[0].size(), 17u);
  // Once the cookie's time is up it is challenged again.
  m_Clock.Advance(11000);
  const auto late = ask(stranger, Query(2, 46, true, cookie));
  ASSERT_EQ(late.size(), 1u);
  EXPECT_TRUE(startsWith(late[0], "CWKC"));
}

TEST(NetLogLimiter, ARepeatedLineIsWrittenOnceThenCountedAndSummarised) {
  TestNetClock clock;
  LogCapture log;
  NetLogLimiter limiter;
  // Lines with the text, the summaries apart.
  auto count = [&](const char* text, bool summaries = false) {
    u32 n = 0;
    for (const std::string& line : log.Lines())
      n += line.find(text) != std::string::npos && (line.find("more lines like") != std::string::npos) == summaries;
    return n;
  };
  for (int i = 0; i < 375; ++i) {
    limiter.Debug("PlayerInfo[%d] has bad network connection, dropping.\n", i % 4);
    limiter.Error("Net: user %016llx is connected already; a second connection was refused\n", 7ull);
    limiter.Flush();
    clock.Advance(10);
  }
  EXPECT_EQ(count("has bad network connection"), 1u);
  EXPECT_EQ(count("a second connection was refused"), 1u);
  // A summary every five seconds while they go on.
  clock.Advance(NetLogLimiter::kSummaryMs);
  limiter.Flush();
  EXPECT_EQ(count("Net: 374 more lines like \"PlayerInfo[%d] has bad network connection, dropping.\"", true), 1u);
  EXPECT_EQ(count("Net: 374 more lines like \"Net: user %016llx", true), 1u);
  limiter.Flush();
  EXPECT_EQ(count("more lines like", true), 2u) << "nothing more to summarise";
  // After a quiet while, the next one is written again.
  clock.Advance(NetLogLimiter::kSummaryMs);
  limiter.Debug("PlayerInfo[%d] has bad network connection, dropping.\n", 2);
  EXPECT_EQ(count("has bad network connection"), 2u);
}

}  // namespace
