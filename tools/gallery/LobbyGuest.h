// A second player for the gallery's online screens: a session of its own in the gallery's program,
// on an endpoint of its own on this machine, that joins the lobby the program hosts and marks
// itself ready, or hosts a lobby for the program's search to find, as a player on another machine
// would.
#pragma once
#include <memory>

#include "Core/Types.h"

class PlatformLiveSession;
class PlatformPeerNet;

namespace gallery {

class LobbyGuest {
 public:
  LobbyGuest();
  ~LobbyGuest();
  // Joins the lobby as an arena player of the game type; false when the join could not start.
  bool Join(u64 lobbyId, u32 gameType);
  // Hosts a public lobby of the game type (two players a team) that a search of the program finds.
  bool Host(u32 gameType);
  u64 GetLobbyId() const;
  // The endpoint's and the session's step of one frame (the lobby state is sent every 33 frames).
  void Step();
  bool IsJoined() const;
  void SetReady(bool ready);
  // Leaves the lobby; the host sees the player go.
  void Leave();

 private:
  struct Owner;
  std::unique_ptr<Owner> m_Owner;
  std::unique_ptr<PlatformPeerNet> m_Net;
  std::unique_ptr<PlatformLiveSession> m_Session;
  u32 m_Frame = 0;
};

}  // namespace gallery
