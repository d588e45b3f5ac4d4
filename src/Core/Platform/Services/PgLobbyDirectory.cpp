/*
 * Announces this program's open public lobby in the shared database and fetches the lobbies that
 * others announce. Step submits the refresh and withdraw jobs; StartFetch submits a listing that
 * TakeFetched later picks up. Jobs touch only the reference-counted Shared block, under its lock,
 * so one still running may outlive the directory.
 */
#include "Core/Platform/Services/PgLobbyDirectory.h"

#include "Core/Platform/Services/PgConnection.h"

PgLobbyDirectory::PgLobbyDirectory(std::shared_ptr<PgConnection> connection)
    : m_Connection(std::move(connection)), m_Shared(std::make_shared<Shared>()) {}

// The entry is withdrawn when the connection is still there to take it; otherwise it expires.
PgLobbyDirectory::~PgLobbyDirectory() { Step(0, 0, m_Owner); }

void PgLobbyDirectory::Step(u64 nowMs, u64 publicLobby, u64 ownerId) {
  if (m_Listed != 0 && m_Listed != publicLobby) {
    const u64 lobby = m_Listed, owner = m_Owner;
    m_Connection->Submit([lobby, owner](PgSession& s) {
      s.Call("SELECT caperwick.lobby_withdraw($1, $2)", {PgValue::Id(lobby), PgValue::Id(owner)}, nullptr);
    });
    m_Listed = 0;
  }
  if (publicLobby == 0) return;
  const bool fresh = m_Listed != publicLobby;
  if (!fresh && nowMs - m_LastRefreshMs < kRefreshMs) return;
  {
    // A server slow to answer gets one refresh at a time.
    std::lock_guard<std::mutex> lock(m_Shared->lock);
    // A newly listed lobby skips this check, so its first entry is not held back by a refresh
    // still running for the old one.
    if (m_Shared->refreshing && !fresh) return;
    m_Shared->refreshing = true;
  }
  m_Listed = publicLobby;
  m_Owner = ownerId;
  m_LastRefreshMs = nowMs;
  std::shared_ptr<Shared> shared = m_Shared;
  m_Connection->Submit([shared, publicLobby, ownerId](PgSession& s) {
    s.Call("SELECT caperwick.lobby_refresh($1, $2)", {PgValue::Id(publicLobby), PgValue::Id(ownerId)}, nullptr);
    std::lock_guard<std::mutex> lock(shared->lock);
    shared->refreshing = false;
  });
}

void PgLobbyDirectory::StartFetch() {
  u64 serial;
  {
    std::lock_guard<std::mutex> lock(m_Shared->lock);
    serial = ++m_Shared->fetchSerial;
    m_Shared->answeredSerial = 0;
    m_Shared->listed.clear();
  }
  std::shared_ptr<Shared> shared = m_Shared;
  m_Connection->Submit([shared, serial](PgSession& s) {
    PgRows rows;
    std::vector<u64> listed;
    if (s.Call("SELECT * FROM caperwick.lobby_list($1)", {PgValue::Int(kMaxListed)}, &rows))
      for (u32 r = 0; r < rows.rows && listed.size() < kMaxListed; ++r)
        if (const u64 id = rows.Id(r, 0)) listed.push_back(id);
    std::lock_guard<std::mutex> lock(shared->lock);
    // A later StartFetch has raised the serial: with fetches 1 and 2 asked for, answer 1 finds 2
    // here and is dropped. A failed call still answers, with an empty list.
    if (shared->fetchSerial != serial) return;
    shared->answeredSerial = serial;
    shared->listed = std::move(listed);
  });
}

bool PgLobbyDirectory::TakeFetched(std::vector<u64>* lobbies) {
  std::lock_guard<std::mutex> lock(m_Shared->lock);
  if (m_Shared->answeredSerial == 0 || m_Shared->answeredSerial != m_Shared->fetchSerial) return false;
  // An answer is handed out once, and a null lobbies uses it up too.
  m_Shared->answeredSerial = 0;
  if (lobbies) *lobbies = std::move(m_Shared->listed);
  m_Shared->listed.clear();
  return true;
}
