// The lobby directory kept in the shared services' database: a public lobby's id (which names its
// host's address and port) refreshed every two seconds while it is open, and withdrawn when it
// closes; the server lists only entries refreshed within the last few seconds, so a host that
// stopped (or vanished) drops out on its own. The calls run on the connection's worker.
#pragma once
#include <memory>
#include <mutex>
#include <vector>

#include "Core/Platform/Services/LobbyDirectory.h"

class PgConnection;

class PgLobbyDirectory : public LobbyDirectory {
 public:
  static constexpr u64 kRefreshMs = 2000;
  // The most lobbies a fetch lists.
  static constexpr u32 kMaxListed = 64;

  explicit PgLobbyDirectory(std::shared_ptr<PgConnection> connection);
  ~PgLobbyDirectory() override;
  PgLobbyDirectory(const PgLobbyDirectory&) = delete;
  PgLobbyDirectory& operator=(const PgLobbyDirectory&) = delete;

  void Step(u64 nowMs, u64 publicLobby, u64 ownerId) override;
  void StartFetch() override;
  bool TakeFetched(std::vector<u64>* lobbies) override;

  PgConnection& Connection() const { return *m_Connection; }

 private:
  struct Shared {
    std::mutex lock;
    u64 fetchSerial = 0;     // the fetch asked for last
    u64 answeredSerial = 0;  // the fetch whose answer waits to be taken (0: none)
    std::vector<u64> listed;
    bool refreshing = false;  // a refresh is on the worker
  };

  std::shared_ptr<PgConnection> m_Connection;
  std::shared_ptr<Shared> m_Shared;
  u64 m_Listed = 0;  // the lobby whose entry this program keeps
  u64 m_Owner = 0;
  u64 m_LastRefreshMs = 0;
};
