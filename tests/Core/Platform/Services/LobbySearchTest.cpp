// The lobby search: results read from the hosts' lobby data, a lobby without a host name listed as
// "Lobby n" and waiting, lobby data out of range from another machine marking the lobby unusable,
// results readable only once the search is complete, and a search without a network failing.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "Core/Memory.h"
#include "Core/Platform/Services/PlatformSearch.h"
#include "NetTestSupport.h"

namespace {

class LobbySearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    Reset();
  }
  void Reset() {
    m_Search.reset();
    m_Guest.reset();
    m_Host.reset();
    m_Host = std::make_unique<PlatformPeerNet>(0x1111, m_Config);
    m_Guest = std::make_unique<PlatformPeerNet>(0x2222, m_Config);
    m_Search = std::make_unique<PlatformSearch>(m_Guest.get());
  }
  void Step() {
    for (PlatformPeerNet* n : {m_Host.get(), m_Guest.get()}) {
      n->Service();
      n->RunCallbacks();
    }
    m_Search->Update();
  }
  // A public lobby with the data (every key a session writes, overridden by `data`).
  void Host(const std::map<std::string, std::string>& data) {
    struct Created : PeerNetListener {
      u64 id = 0;
      void OnLobbyCreated(u32 result, u64 lobby) override { id = result == 1 ? lobby : 0; }
    } created;
    m_Host->AddListener(&created);
    m_Host->CreateLobby(PlatformPeerNet::kLobbyPublic, 4);
    ASSERT_TRUE(RunFrames(m_Clock, [&] { Step(); }, [&] { return created.id != 0; }));
    m_Host->RemoveListener(&created);
    std::map<std::string, std::string> all = {{"HostName", "Hosty"}, {"GamePlayMode", "3"}, {"NumTeams", "2"},
                                              {"MaxPlayers", "2"},   {"CoopVersus", "2"},   {"OpenSlots1Team", "1"}};
    for (const auto& [k, v] : data) all[k] = v;
    for (const auto& [k, v] : all)
      if (v != "-") m_Host->SetLobbyData(created.id, k.c_str(), v.c_str());
    m_Lobby = created.id;
  }
  const LobbySearchResult* SearchOne() {
    m_Search->StartSearch(0, nullptr);
    EXPECT_EQ(m_Search->GetResult(0), nullptr) << "nothing is readable before the search is complete";
    EXPECT_TRUE(RunFrames(m_Clock, [&] { Step(); }, [&] { return m_Search->GetState() == PlatformSearch::kComplete; }));
    return m_Search->GetResultCount() == 1 ? m_Search->GetResult(0) : nullptr;
  }

  TestNetClock m_Clock;
  PeerNetConfig m_Config = TestNetConfig(TestPortBase());
  std::unique_ptr<PlatformPeerNet> m_Host, m_Guest;
  std::unique_ptr<PlatformSearch> m_Search;
  u64 m_Lobby = 0;
};

TEST_F(LobbySearchTest, AResultCarriesTheLobbysData) {
  Host({{"AuthorGamertag", "ignored"}});
  const LobbySearchResult* r = SearchOne();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->state, PlatformSearch::kResultComplete);
  EXPECT_EQ(r->lobbyId, m_Lobby);
  EXPECT_EQ(std::u16string(r->hostName), u"Hosty");
  EXPECT_EQ(r->gamePlayMode, 3u);
  EXPECT_EQ(r->numTeams, 2u);
  EXPECT_EQ(r->maxPlayers, 2u);
  EXPECT_EQ(r->coopVersus, 2u);
  EXPECT_EQ(r->openSlots, 1u);
  EXPECT_EQ(m_Search->GetResultLobbyId(0), m_Lobby);
  EXPECT_EQ(m_Search->GetResultLobbyId(1), 0u);
}

TEST_F(LobbySearchTest, ACommunityPlaylistsLobbyNamesItsPlaylistAndAuthor) {
  Host({{"GamePlayMode", "10"}, {"AuthorGamertag", "Writer"}, {"PlaylistName", "Tales"}, {"CoopVersus", "0"}});
  const LobbySearchResult* r = SearchOne();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->state, PlatformSearch::kResultComplete);
  EXPECT_EQ(std::u16string(r->authorName), u"Writer");
  EXPECT_EQ(std::u16string(r->playlistName), u"Tales");
}

TEST_F(LobbySearchTest, ALobbyWithoutAHostNameIsListedByItsNumberAndWaits) {
  Host({{"HostName", "-"}});
  const LobbySearchResult* r = SearchOne();
  ASSERT_NE(r, nullptr);
  const std::string expected = "Lobby " + std::to_string(i32(u32(m_Lobby)));
  EXPECT_EQ(std::u16string(r->hostName), std::u16string(expected.begin(), expected.end()));
  EXPECT_EQ(r->state, PlatformSearch::kResultWaiting);
  // Asked again, the host still has no name: the lobby's data stays incomplete, so it cannot be used.
  EXPECT_TRUE(RunFrames(m_Clock, [&] { Step(); }, [&] { return r->state != PlatformSearch::kResultWaiting; }));
  EXPECT_EQ(r->state, PlatformSearch::kResultUnusable);
}

TEST_F(LobbySearchTest, LobbyDataOutOfRangeMakesTheLobbyUnusable) {
  struct Case {
    const char* key;
    const char* value;
  };
  // Values that would index the session's four entries or the menus' tables past their ends.
  const Case cases[] = {{"MaxPlayers", "3"},  {"MaxPlayers", "0"},   {"NumTeams", "3"},     {"NumTeams", "-1"},
                        {"GamePlayMode", "14"}, {"GamePlayMode", "x"}, {"CoopVersus", "3"}, {"MaxPlayers", "2a"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    Reset();
    Host({{c.key, c.value}});
    const LobbySearchResult* r = SearchOne();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->state, PlatformSearch::kResultUnusable);
  }
}

TEST_F(LobbySearchTest, WithoutANetworkTheSearchFails) {
  PlatformPeerNet* saved = g_PlatformPeerNet;
  g_PlatformPeerNet = nullptr;
  PlatformSearch none;
  none.StartSearch(0, nullptr);
  EXPECT_EQ(none.GetState(), PlatformSearch::kFailed);
  g_PlatformPeerNet = saved;
}

}  // namespace
