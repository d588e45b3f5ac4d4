/*
 * Runs a second player as one live session over its own network endpoint. Join or Host starts the
 * session, and repeated Step calls then drive both. The one local player sits in slot 0, which the
 * ready, joined and leave calls name.
 */
#include "LobbyGuest.h"

#include "Core/Platform/Services/PlatformPeerNet.h"
#include "Online/PlatformLiveSession.h"

namespace gallery {

struct LobbyGuest::Owner : LiveSessionOwner {
  void GetDisplayName(u32, char16_t* out, u32 capacity) override {
    const char16_t name[] = u"Sam";
    u32 i = 0;
    // One place is kept for the terminator: a capacity of 3 gives "Sa", and 0 writes nothing.
    for (; i + 1 < capacity && name[i]; ++i) out[i] = name[i];
    if (capacity) out[i] = 0;
  }
};

LobbyGuest::LobbyGuest() : m_Owner(std::make_unique<Owner>()) {
  m_Net = std::make_unique<PlatformPeerNet>(0x5A4D5A4D5A4D0001ull, PeerNetConfig::FromSettings());
  m_Session = std::make_unique<PlatformLiveSession>(m_Owner.get(), m_Net.get());
}

LobbyGuest::~LobbyGuest() {
  // The session holds raw pointers to the endpoint and the owner, so it goes first.
  m_Session.reset();
  m_Net.reset();
}

bool LobbyGuest::Join(u64 lobbyId, u32 gameType) {
  LiveSessionSetup setup;
  setup.ownerSlot = 0;
  setup.players[0].present = 1;
  setup.players[0].headFamily = 1;
  setup.players[0].headIndex = 3;
  setup.gameType = gameType;
  setup.gameStyle = 2;
  setup.maxPlayers = 2;
  setup.numTeams = 2;
  return m_Session->JoinLiveSession(setup, lobbyId) == 0;
}

bool LobbyGuest::Host(u32 gameType) {
  LiveSessionSetup setup;
  setup.ownerSlot = 0;
  setup.players[0].present = 1;
  setup.players[0].headFamily = 1;
  setup.players[0].headIndex = 3;
  setup.gameType = gameType;
  setup.gameStyle = 2;
  setup.maxPlayers = 2;
  setup.numTeams = 2;
  return m_Session->HostSession(setup) == 0;
}

u64 LobbyGuest::GetLobbyId() const { return m_Session->GetLobbyId(); }

void LobbyGuest::Step() {
  m_Net->Service();
  m_Net->RunCallbacks();
  m_Session->Update(1.0f / 64.0f);
  // Counted before the test, so the first broadcast comes on the 33rd call.
  if (++m_Frame % 33 == 0) m_Session->BroadcastLobbyState();
}

bool LobbyGuest::IsJoined() const { return m_Session->IsLocalJoined(0); }

void LobbyGuest::SetReady(bool ready) {
  m_Session->SetLocalLobbyButtonState(0, ready ? 1 : 0);
  // Sent at once, since the next periodic broadcast may be 33 steps away.
  m_Session->BroadcastLobbyState();
}

void LobbyGuest::Leave() {
  m_Session->LeaveLiveSession(0);
  m_Session->EndLiveSession(0);
}

}  // namespace gallery
