// Several online session instances in one test program: each an endpoint on 127.0.0.1 (a user of
// its own) with a live session, stepped together frame by frame on the network's test clock (every
// limit counts frames); the host's lobby menu's periodic lobby broadcast is stood in for by a
// broadcast every 33 frames.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Core/Memory.h"
#include "NetTestSupport.h"
#include "Online/PlatformLiveSession.h"

// The owner a test instance gives its session: names of its own, and a record of what it was told.
struct TestSessionOwner : LiveSessionOwner {
  std::u16string name;
  u32 gameEnd = ~0u;
  LiveSessionSettings settings;
  bool settingsSet = false;
  void NotifyGameEnd(u32 reason) override { gameEnd = reason; }
  void SetSessionSettings(const LiveSessionSettings& s) override {
    settings = s;
    settingsSet = true;
  }
  void GetDisplayName(u32 slot, char16_t* out, u32 capacity) override {
    std::u16string n = name;
    if (slot != 0) n += u" " + std::u16string(1, char16_t(u'1' + slot));
    u32 i = 0;
    for (; i + 1 < capacity && i < n.size(); ++i) out[i] = n[i];
    out[i] = 0;
  }
};

struct SessionInstance {
  SessionInstance(u64 userId, const std::u16string& name, const PeerNetConfig& config)
      : net(std::make_unique<PlatformPeerNet>(userId, config)) {
    owner.name = name;
    session.reset(new PlatformLiveSession(&owner, net.get()));
  }
  ~SessionInstance() {
    session.reset();
    net.reset();
  }
  void Step(u32 frame) {
    if (!net || !session) return;
    net->Service();
    net->RunCallbacks();
    session->Update(1.0f / 64.0f);
    if (broadcast && frame % 33 == 0) session->BroadcastLobbyState();
  }
  // Ends the program without a word to the others: they learn of it only by their time-outs.
  void Vanish() {
    net->Vanish();
    session.reset();
    net.reset();
  }
  u64 UserId() const { return net ? net->GetUserId() : 0; }

  TestSessionOwner owner;
  std::unique_ptr<PlatformPeerNet> net;
  std::unique_ptr<PlatformLiveSession> session;
  bool broadcast = true;
};

// A set-up for an arena game of the type: the owner on pad 0 (and `players` pads in all).
inline LiveSessionSetup ArenaSetup(u32 gameType = 3, u32 players = 1) {
  LiveSessionSetup s;
  s.ownerSlot = 0;
  for (u32 i = 0; i < players && i < 4; ++i) {
    s.players[i].present = 1;
    s.players[i].headFamily = u8(i + 1);
    s.players[i].headIndex = u8(10 + i);
  }
  s.lobbyType = 2;
  s.maxPlayers = 2;
  s.numTeams = 2;
  s.gameType = gameType;
  s.gameStyle = 2;
  s.teamColour[0] = 3;
  s.teamColour[1] = 4;
  return s;
}

class LiveSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { SetThreadSlot(0, CurrentThreadId()); }
  void TearDown() override { m_Instances.clear(); }

  SessionInstance* Add(u64 userId, const std::u16string& name) {
    m_Instances.push_back(std::make_unique<SessionInstance>(userId, name, m_Config));
    return m_Instances.back().get();
  }
  void Step() {
    BeforeInstances();
    for (auto& i : m_Instances) i->Step(m_Frame);
    ++m_Frame;
  }
  // Runs in every frame before the instances are stepped (a test that also runs this program's own
  // endpoint and nodes steps them here).
  virtual void BeforeInstances() {}
  // Steps frame by frame (each m_FrameMs of the network's clock) until done or `frames` frames.
  bool Until(const std::function<bool()>& done, u32 frames = kUntilFrames) {
    return RunFrames(m_Clock, [&] { Step(); }, done, frames, m_FrameMs);
  }
  void Frames(u32 n) {
    u32 i = 0;
    Until([&] { return i++ >= n; }, n + 1);
  }
  // Hosts and waits for the lobby to be made and entered.
  void Host(SessionInstance* host, const LiveSessionSetup& setup) {
    ASSERT_EQ(host->session->HostSession(setup), 0u);
    ASSERT_TRUE(Until([&] { return host->session->IsLocalJoined(setup.ownerSlot) && host->session->GetLobbyId() != 0; }));
  }
  // Joins the lobby and waits until the join has finished one way or the other.
  bool Join(SessionInstance* who, u64 lobby, const LiveSessionSetup& setup, u32 frames = kUntilFrames) {
    if (who->session->JoinLiveSession(setup, lobby) != 0) return false;
    Until([&] { return who->session->IsLocalJoined(setup.ownerSlot) || who->session->IsLocalJoinFailed(setup.ownerSlot); },
          frames);
    return who->session->IsLocalJoined(setup.ownerSlot);
  }
  // True when every instance sees the same players in session: the same user, local index, team,
  // machine and name in each entry.
  bool Consistent() const {
    const PlatformLiveSession* first = m_Instances.front()->session.get();
    for (const auto& inst : m_Instances) {
      if (!inst->session) continue;
      for (u32 e = 0; e < 4; ++e) {
        const PlayerInfoRecord& a = first->GetEntry(e);
        const PlayerInfoRecord& b = inst->session->GetEntry(e);
        if ((a.state == PlatformLiveSession::kPlayerInSession) != (b.state == PlatformLiveSession::kPlayerInSession))
          return false;
        if (a.state != PlatformLiveSession::kPlayerInSession) continue;
        if (a.userId != b.userId || a.localIndex != b.localIndex || a.team != b.team || a.consoleId != b.consoleId ||
            std::u16string(a.name) != std::u16string(b.name))
          return false;
      }
    }
    return true;
  }
  u32 InSession(const SessionInstance* inst) const {
    u32 n = 0;
    for (u32 e = 0; e < 4; ++e) n += inst->session->IsEntryInSession(e);
    return n;
  }

  // Enough for a join that needs all its resends (five requests 501 frames apart).
  static constexpr u32 kUntilFrames = 3000;

  // Made first and gone last: every endpoint runs on it.
  TestNetClock m_Clock;
  PeerNetConfig m_Config = TestNetConfig(TestPortBase());
  std::vector<std::unique_ptr<SessionInstance>> m_Instances;
  u32 m_Frame = 0;
  // The network's time per frame: a game frame.
  u32 m_FrameMs = TestNetClock::kFrameMs;
};
