/*
 * Runs one lobby search at a time on the network endpoint and keeps the answers as fixed-size
 * records. StartSearch sends the filters; OnLobbyMatchList then copies the endpoint's list into
 * records and asks again for lobbies with missing values, which OnLobbyDataUpdate settles. Update
 * moves a received list on to complete, and only then does GetResult hand out records. The answers
 * come through the endpoint's RunCallbacks, so both that and Update must keep being called.
 */
#include "Core/Platform/Services/PlatformSearch.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Core/Log.h"
#include "Core/StringUtil.h"

namespace {
// Indexed by SearchFilter::key, so the order must match the key numbers PassesFilters tests.
constexpr const char* kFilterKeys[] = {"OpenSlots1Team", "GamePlayMode", "CoopVersus"};
constexpr u32 kCommunityPlaylist = 10;

// A whole decimal number (an optional minus and digits only).
bool ParseNumber(const std::string& text, i64* out) {
  // Ten characters hold 2147483647, the largest bound used below, and keep strtoll far from
  // overflow.
  if (text.empty() || text.size() > 10) return false;
  size_t i = text[0] == '-' ? 1 : 0;
  // A lone minus sign is no number.
  if (i == text.size()) return false;
  for (size_t j = i; j < text.size(); ++j)
    if (text[j] < '0' || text[j] > '9') return false;
  *out = std::strtoll(text.c_str(), nullptr, 10);
  return true;
}
}  // namespace

PlatformSearch::PlatformSearch(PlatformPeerNet* net) : m_Net(net ? net : g_PlatformPeerNet) {
  if (m_Net) m_Net->AddListener(this);
}

PlatformSearch::~PlatformSearch() {
  Clear();
  if (m_Net) m_Net->RemoveListener(this);
}

void PlatformSearch::Clear() {
  // Only a search still running has a request to cancel. A lobby data answer that comes after this
  // finds no record and changes nothing.
  if (m_Net && m_State == kSearching) m_Net->CancelLobbyList();
  m_Friends.clear();
  m_Searched.clear();
  m_Filters.clear();
  m_State = kIdle;
}

void PlatformSearch::StartSearch(u32 filterCount, const SearchFilter* filters) {
  Clear();
  std::vector<LobbyListFilter> asked;
  for (u32 i = 0; i < filterCount && filters; ++i) {
    m_Filters.push_back(filters[i]);
    // A key of 3 or more has no lobby data name, so it is kept in m_Filters but not sent.
    if (filters[i].key < std::size(kFilterKeys))
      asked.push_back({kFilterKeys[filters[i].key], filters[i].value, i32(filters[i].comparison)});
  }
  // Friends' lobbies would be read here; the stand-in has no friends list.
  m_State = kSearching;
  // The state must already be kSearching here: without an endpoint the failure is reported by a
  // direct call, which OnLobbyMatchList would ignore in another state.
  if (m_Net) m_Net->RequestLobbyList(asked, kMaxSearched);
  else OnLobbyMatchList(0, true);
}

// The caller sets lobbyId first; the rest is filled from the endpoint's copy of the lobby data. A
// number that is missing or out of range leaves its field as it was.
u32 PlatformSearch::ReadLobbyData(LobbySearchResult* r) const {
  auto get = [&](const char* key) { return m_Net ? m_Net->GetLobbyData(r->lobbyId, key) : std::string(); };
  bool complete = true, usable = true;
  const std::string host = get("HostName");
  if (host.empty()) {
    // The low half of the id is the host's port and lobby number: port 27960 with lobby 1 shows as
    // "Lobby 1832386561". The record still counts as incomplete, so the real name is asked for.
    char text[24];
    std::snprintf(text, sizeof text, "Lobby %d", i32(u32(r->lobbyId)));
    NarrowToWide(r->hostName, text, 33);
    complete = false;
  } else {
    NarrowToWide(r->hostName, host.c_str(), 33);
  }
  // A number in its range; a missing value leaves the record waiting.
  auto number = [&](const char* key, i64 min, i64 max, u32* out) {
    const std::string text = get(key);
    if (text.empty()) {
      complete = false;
      return;
    }
    i64 v = 0;
    if (!ParseNumber(text, &v) || v < min || v > max) {
      usable = false;
      return;
    }
    *out = u32(v);
  };
  // Read before the other numbers because the playlist names below depend on it.
  number("GamePlayMode", 0, 13, &r->gamePlayMode);
  // Skipped while the host name or mode is missing; a later data update reads the whole record
  // again.
  if (usable && complete && r->gamePlayMode == kCommunityPlaylist) {
    const std::string author = get("AuthorGamertag"), title = get("PlaylistName");
    if (author.empty() || title.empty()) complete = false;
    NarrowToWide(r->authorName, author.c_str(), 33);
    NarrowToWide(r->playlistName, title.c_str(), 16);
  }
  number("NumTeams", 1, 2, &r->numTeams);
  number("MaxPlayers", 1, 2, &r->maxPlayers);
  number("CoopVersus", 0, 2, &r->coopVersus);
  number("OpenSlots1Team", 0, 0x7FFFFFFF, &r->openSlots);
  // A bad value outranks a missing one, so OnLobbyMatchList does not ask for such a lobby again.
  if (!usable) return kResultUnusable;
  return complete ? kResultComplete : kResultWaiting;
}

bool PlatformSearch::PassesFilters(const LobbySearchResult& r) const {
  for (const SearchFilter& f : m_Filters) {
    // Widened to i64 because openSlots is unsigned and the filter value signed: against -1, a
    // plain comparison would turn the value into 4294967295 and refuse nearly every lobby.
    if (f.key == 0 && f.comparison == 2 && i64(r.openSlots) < f.value) return false;
    if (f.key == 1 && f.comparison == 0 && i64(r.gamePlayMode) != f.value) return false;
    if (f.key == 2 && f.comparison == 0 && i64(r.coopVersus) != f.value) return false;
    if (f.key == 2 && f.comparison == 3 && i64(r.coopVersus) == f.value) return false;
  }
  return true;
}

void PlatformSearch::OnLobbyMatchList(u32 count, bool ioFailure) {
  // An answer that arrives after Clear, or a second one for the same search, is dropped here.
  if (m_State != kSearching) return;
  if (ioFailure) {
    LogDebug("Lobby search failed\n");
    m_State = kFailed;
    return;
  }
  for (u32 i = 0; i < count; ++i) {
    const u64 id = m_Net ? m_Net->GetLobbyByIndex(i) : 0;
    bool known = false;
    for (const LobbySearchResult& f : m_Friends) known = known || f.lobbyId == id;
    if (known || id == 0) continue;
    LobbySearchResult r;
    r.lobbyId = id;
    r.state = ReadLobbyData(&r);
    // The record is stored below even while it waits, since OnLobbyDataUpdate finds it by its
    // lobby id.
    if (r.state == kResultWaiting) {
      LogDebug("Failed to get lobby data for %u\n", u32(m_Searched.size()));
      if (m_Net) m_Net->RequestLobbyData(id);
    }
    m_Searched.push_back(r);
  }
  m_State = kListReceived;
}

void PlatformSearch::OnLobbyDataUpdate(u64 lobbyId, bool success) {
  for (size_t i = 0; i < m_Friends.size(); ++i) {
    if (m_Friends[i].lobbyId != lobbyId) continue;
    const u32 state = success ? ReadLobbyData(&m_Friends[i]) : u32(kResultUnusable);
    if (state == kResultComplete && !PassesFilters(m_Friends[i])) {
      m_Friends.erase(m_Friends.begin() + i);
    } else {
      m_Friends[i].state = state == kResultComplete ? kResultComplete : kResultUnusable;
    }
    return;
  }
  for (LobbySearchResult& r : m_Searched) {
    if (r.lobbyId != lobbyId) continue;
    const u32 state = success ? ReadLobbyData(&r) : u32(kResultUnusable);
    // One more answer is all a waiting record gets: if a value is still missing, it becomes
    // unusable. It stays in the list, so the indexes of the others do not shift.
    r.state = state == kResultComplete ? kResultComplete : kResultUnusable;
  }
}

u32 PlatformSearch::Update() {
  if (m_State == kListReceived) {
    bool waiting = false;
    for (const LobbySearchResult& f : m_Friends) waiting = waiting || f.state == kResultWaiting;
    if (!waiting) m_State = kComplete;
  }
  return 0;
}

// The pointer holds only until the next Clear or StartSearch. Unusable lobbies are returned too,
// so the caller has to check the record's state.
const LobbySearchResult* PlatformSearch::GetResult(u32 index) const {
  if (m_State != kComplete) return nullptr;
  if (index < m_Friends.size()) return &m_Friends[index];
  index -= u32(m_Friends.size());
  return index < m_Searched.size() ? &m_Searched[index] : nullptr;
}

u64 PlatformSearch::GetResultLobbyId(u32 index) const {
  const LobbySearchResult* r = GetResult(index);
  return r ? r->lobbyId : 0;
}
