// A directory of public lobbies beside the network endpoint's own search: while a host keeps a
// public lobby its entry is refreshed there, and a search also asks the hosts the directory lists.
// The directory only names hosts: the lobby's data still comes from the host itself, through the
// search's query and its challenge, and joining stays direct between the machines.
#pragma once
#include <vector>

#include "Core/Types.h"

class LobbyDirectory {
 public:
  virtual ~LobbyDirectory() = default;
  // From the endpoint every frame: its own public lobby (0 when it keeps none) and its user id, on the
  // program's clock. The directory refreshes the entry on its own schedule and withdraws an entry
  // the endpoint no longer keeps.
  virtual void Step(u64 nowMs, u64 publicLobby, u64 ownerId) = 0;
  // Starts fetching the listed lobbies for a search (a fetch still running is replaced).
  virtual void StartFetch() = 0;
  // True once the latest fetch has answered, with the lobby ids it listed (none when the
  // directory could not be reached); each answer is taken once.
  virtual bool TakeFetched(std::vector<u64>* lobbies) = 0;
};
