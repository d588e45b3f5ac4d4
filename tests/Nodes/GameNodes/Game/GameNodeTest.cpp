// The game node's construction from a set-up, its player table, bot slots, per-player records, the
// countdown the first finisher starts, the low-time tick and the base frame.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Nodes/GameNodes/Map/MapNode.h"
#include "Online/PlatformContent.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "ServiceScope.h"
#include "Nodes/GameNodes/WorldTestUtil.h"

namespace {

// Global lists of the test's own, so the game node's insertion into them can be seen.
class GameNodeTest : public ::testing::Test {
 protected:
  // The lists must be in place before a test calls Make, because the game node enters them as it
  // is constructed.
  void SetUp() override {
    m_Services.Set(UpdateList, &m_Update);
    m_Services.Set(RenderList, &m_Render);
    m_Services.Keep(g_GameFrozen);
  }
  // The node goes before Restore: its deletion takes it out of the lists set above, so they must
  // still be current. Tests that delete the node themselves set m_Game to null, which makes this
  // delete do nothing.
  void TearDown() override {
    delete m_Game;
    m_Game = nullptr;
    m_Services.Restore();
  }
  // The record goes into a playlist store that the game takes over.
  GameNode* Make(PlaylistRecord* playlist = nullptr) {
    PlatformContent* content = nullptr;
    if (playlist) {
      // The record is copied into the store's own record and the heap copy is freed, so a caller
      // passes a new PlaylistRecord and must not use its pointer afterwards.
      content = new PlatformContent();
      *content->FindRecord() = *playlist;
      delete playlist;
    }
    // The previous pointer is overwritten, so a test that calls Make again deletes the earlier
    // node first.
    m_Game = new GameNode(nullptr, &m_Session, &m_Setup, content);
    return m_Game;
  }
  // Needs Make first, since the map is built on the game's context. The fixture keeps no pointer
  // to the map and does not delete it.
  MapNode* AddMap() {
    MapNode* map = new MapNode(m_Game->Context());
    m_Game->SetMap(map);
    return map;
  }
  // Builds a small empty level into the map under a level id, which is what the game reads as the
  // level it is in.
  void LoadMapLevel(i16 levelId) {
    // The header is followed by one zero byte for each of the 8 x 6 cells. The size here and the
    // two dimension bytes below have to change together.
    std::vector<u8> level(kMapHeaderSize + 8 * 6, 0);
    level[kMapWidthByte] = 8;
    level[kMapHeightByte] = 6;
    // A failed ASSERT leaves this helper and not the calling test, which would carry on without a
    // level.
    ASSERT_EQ(m_Game->GetMap()->SetMapData(level.data(), u32(level.size()), levelId, false, nullptr), 0u);
  }
  // The slot is marked present before the node is made. The new node enters the game's player
  // table and adds its own level record, so callers can look it up at once.
  LivePlayerNode* AddPlayer(u32 slot, bool computer = false) {
    m_Setup.m_Players[slot].m_Present = 1;
    return new LivePlayerNode(m_Game->Context(), slot);
  }

  ServiceScope m_Services;
  NodeList m_Update, m_Render;
  // Handed over by address: a test may change the host flag after Make and the next lookup follows
  // it.
  FakeSession m_Session;
  // The game node works on this very object. Tests fill in slots and colours after Make, and
  // AllocBotSlot writes its choice back here.
  GameSetup m_Setup;
  GameNode* m_Game = nullptr;
};

TEST_F(GameNodeTest, EntersAndLeavesTheGlobalListsWithItsHudCompanion) {
  Make();
  EXPECT_TRUE(m_Update.Contains(m_Game));
  EXPECT_TRUE(m_Render.Contains(m_Game));
  ASSERT_NE(m_Game->GetHudRender(), nullptr);
  EXPECT_TRUE(m_Render.Contains(m_Game->GetHudRender()));
  // Priority 0 for the level, 1 for the HUD: the HUD draws last.
  EXPECT_EQ(m_Render.Begin(), m_Game);
  EXPECT_EQ(g_GameExists, 1);
  EXPECT_EQ(g_HudActive, 1);
  m_Game->GetHudRender()->Render(0, 0);
  EXPECT_EQ(m_Game->GetHudRender()->RenderCount(), 1u);

  // Deleted inside the test so that the emptied lists and cleared globals can be checked before
  // TearDown puts the services back.
  delete m_Game;
  m_Game = nullptr;
  EXPECT_EQ(m_Update.Count(), 0u);
  EXPECT_EQ(m_Render.Count(), 0u);
  EXPECT_EQ(g_GameExists, 0);
  EXPECT_EQ(g_HudActive, 0);
}

TEST_F(GameNodeTest, StartsInTheLobbyWithItsDefaults) {
  Make();
  // -3 is the lobby's level id, the same one LoadMapLevel is given where a test needs the lobby
  // built.
  EXPECT_EQ(m_Game->GetLevelIndex(), -3);
  EXPECT_FALSE(m_Game->IsHubPlaylist());
  EXPECT_EQ(m_Game->GetEndReason(), 2u);
  EXPECT_EQ(m_Game->GetPreferredTeam(), -1);
  EXPECT_EQ(m_Game->GetPreviousLevelIndex(), -1);
  EXPECT_FLOAT_EQ(m_Game->GetLevelEndTime(), 20.0f);
  EXPECT_EQ(m_Game->GetRulesKind(), 4);
  EXPECT_EQ(m_Game->GetEntryStartIndex(), 255);
  EXPECT_EQ(m_Game->GetMusicId(), 10);  // not a story game
  // The shift is not masked, so this also checks that no flag above the challenge team's bits is
  // set.
  EXPECT_EQ(m_Game->GetGameFlags() >> kGameFlagChallengeTeamShift, 3);
  // A free record carries -1 for level and mark, not 0.
  for (u32 i = 0; i < kPlayerRecordCount; ++i) {
    EXPECT_FALSE(m_Game->GetLevelPlayerRecords()[i].IsPresent());
    EXPECT_EQ(m_Game->GetLevelPlayerRecords()[i].m_Level, -1);
    EXPECT_EQ(m_Game->GetLevelPlayerRecords()[i].m_Mark, -1);
  }
}

TEST_F(GameNodeTest, StoryHubPlaylistStartsInItsHubArea) {
  m_Setup.m_GameType = kGameTypeMainStory;
  m_Setup.m_IsStory = 1;
  m_Setup.m_HubIndex = 2;
  Make(new PlaylistRecord());
  PlatformContent* content = m_Game->GetPlaylist();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(m_Game->GetLevelIndex(), 6);
  EXPECT_TRUE(m_Game->IsHubPlaylist());
  EXPECT_EQ(m_Game->GetMusicId(), 0);
  EXPECT_EQ(m_Game->GetEntryStartIndex(), 0);
  // Taking the playlist hands over ownership: the game forgets it, its level count drops to 0, and
  // the test has to delete the store itself.
  EXPECT_EQ(m_Game->TakePlaylist(), content);
  EXPECT_EQ(m_Game->GetPlaylist(), nullptr);
  EXPECT_EQ(m_Game->GetPlaylistLevelCount(), 0u);
  delete content;
}

TEST_F(GameNodeTest, SoloCampaignNeedsExactlyOneLocalPadOffline) {
  struct Case {
    std::vector<u32> present;
    u32 onlineMode;
    bool solo;
  };
  // Slot 2 alone counts as solo, so the pad need not be the first one. Two pads, hosting online,
  // or no pad at all each rule it out.
  const Case cases[] = {
      {{2}, kOnlineModeLocal, true},
      {{0, 2}, kOnlineModeLocal, false},
      {{2}, kOnlineModeHost, false},
      {{}, kOnlineModeLocal, false},
  };
  for (const Case& c : cases) {
    // A fresh set-up for each case; otherwise the slots marked present by the case before would
    // still count.
    m_Setup = GameSetup{};
    for (u32 slot : c.present) m_Setup.m_Players[slot].m_Present = 1;
    m_Setup.m_OnlineMode = c.onlineMode;
    Make();
    EXPECT_EQ((m_Game->GetGameFlags() & kGameFlagSoloCampaign) != 0, c.solo) << c.present.size();
    EXPECT_EQ(m_Game->GetCampaignPlayerMode(), c.solo ? 1u : 2u);
    // Without this the next Make would overwrite the pointer and leak the node.
    delete m_Game;
    m_Game = nullptr;
  }
}

TEST_F(GameNodeTest, BotSlotsComeFromFourToFifteen) {
  Make();
  // Slot 9 is left as the one free bot slot, so the allocation has a single right answer.
  for (u32 slot = 4; slot <= 15; ++slot)
    if (slot != 9) m_Setup.m_Players[slot].m_Present = 1;
  EXPECT_EQ(m_Game->AllocBotSlot(), 9);
  EXPECT_EQ(m_Setup.m_Players[9].m_Present, 1);
  EXPECT_EQ(m_Setup.m_Players[9].m_Team, 1);  // offline bots play for team 1
  EXPECT_LT(m_Setup.m_Players[9].m_HeadFamily, 4);

  // All taken: -1, and nothing changes (slots 16..19 are never bot slots).
  GameSetup before = m_Setup;
  // With 4 to 15 all present the search fails, although 16 to 19 are free. The byte comparison
  // below shows that no slot was touched on the way.
  EXPECT_EQ(m_Game->AllocBotSlot(), -1);
  EXPECT_EQ(std::memcmp(&before.m_Players, &m_Setup.m_Players, sizeof(m_Setup.m_Players)), 0);
  EXPECT_EQ(m_Game->AddBotPlayer(), nullptr);

  m_Game->FreeBotSlot(9);
  EXPECT_EQ(m_Setup.m_Players[9].m_Present, 0);
  m_Setup.m_Players[2].m_Present = 1;
  m_Game->FreeBotSlot(2);  // not a bot slot
  EXPECT_EQ(m_Setup.m_Players[2].m_Present, 1);

  // Slot 9 is free again after FreeBotSlot, so the new bot must land there.
  LivePlayerNode* bot = m_Game->AddBotPlayer();
  ASSERT_NE(bot, nullptr);
  EXPECT_EQ(m_Game->GetPlayerNode(9), bot);
  EXPECT_TRUE(bot->IsBot());
  // Slot 2 is marked present but has no player node, and the node in slot 9 is a bot, so neither
  // counts.
  EXPECT_EQ(m_Game->CountHumanPlayers(), 0u);
}

TEST_F(GameNodeTest, PlayerTableAndIndexLookups) {
  Make();
  // The table has 20 slots, 0 to 19. Both 20 and the largest u32 must be turned away before they
  // are used as an index.
  EXPECT_EQ(m_Game->GetPlayerNode(20), nullptr);
  EXPECT_EQ(m_Game->GetPlayerNode(0xFFFFFFFFu), nullptr);
  LivePlayerNode* a = AddPlayer(0);
  LivePlayerNode* b = AddPlayer(1);
  // Slot 5 lies in the bot range, so this player is left out of the human count of 2 below.
  AddPlayer(5, true);
  EXPECT_EQ(m_Game->GetPlayerNode(0), a);
  EXPECT_EQ(m_Game->CountHumanPlayers(), 2u);
  EXPECT_EQ(m_Game->GetPlayerByIndex(0), a);
  EXPECT_EQ(m_Game->GetPlayerByIndex(1), b);
  EXPECT_EQ(m_Game->GetPlayerByIndex(3), nullptr);
  EXPECT_EQ(m_Game->GetPlayerByIndex(-1), nullptr);

  // The heads are the ones the players wear.
  b->SetHead(2, 7);
  EXPECT_TRUE(m_Game->HasPlayerWithHead(2, 7));
  // The third argument is a player to leave out of the search. As b is the one wearing this head,
  // nobody else matches.
  EXPECT_FALSE(m_Game->HasPlayerWithHead(2, 7, b));
  EXPECT_FALSE(m_Game->HasPlayerWithHead(2, 8));

  u32 colour = 0;
  u8 family = 0, index = 0;
  // Null is accepted for outputs the caller does not want. The answer is false for an empty slot
  // (3) and for one past the table (20).
  EXPECT_TRUE(m_Game->GetPlayerHudInfo(1, &colour, nullptr, nullptr, &family, &index));
  EXPECT_EQ(family, 2);
  EXPECT_EQ(index, 7);
  EXPECT_FALSE(m_Game->GetPlayerHudInfo(3, &colour, nullptr, nullptr, &family, &index));
  EXPECT_FALSE(m_Game->GetPlayerHudInfo(20, &colour, nullptr, nullptr, &family, &index));

  m_Game->RemovePlayer(1);
  EXPECT_EQ(m_Game->GetPlayerNode(1), nullptr);
  EXPECT_EQ(m_Game->CountHumanPlayers(), 1u);
  m_Game->RemovePlayer(1);  // an empty slot is left alone
}

TEST_F(GameNodeTest, OnlineIndexZeroIsTheHostsPlayer) {
  m_Session.m_Online = true;
  m_Session.m_Peer = 0;
  Make();
  LivePlayerNode* local = AddPlayer(0);
  auto* remote = new TestObj(m_Game, kLivePlayerNodeType, MakeNetObjectId(77, 1));
  (void)remote;  // not a player node: the index lookup skips it
  EXPECT_EQ(m_Game->GetPlayerByIndex(0), local);
  EXPECT_EQ(m_Game->GetPlayerByIndex(1), nullptr);
  // The host flag is read at each lookup, so the same node moves from index 0 to index 1 without
  // being rebuilt. Index 0 is then empty, as the host's player has no node here.
  m_Session.m_Host = false;  // on a client, index 1 is this machine's player
  EXPECT_EQ(m_Game->GetPlayerByIndex(1), local);
  EXPECT_EQ(m_Game->GetPlayerByIndex(0), nullptr);
}

TEST_F(GameNodeTest, RecordsAreAddedOncePerPlayerAndAtMostEight) {
  Make();
  m_Setup.m_TeamColour[1] = 5;
  m_Setup.m_Players[4].m_Team = 1;
  m_Setup.m_Players[4].m_HeadFamily = 3;
  LivePlayerNode* bot = AddPlayer(4, true);
  // A player adds its own record when it is made; the test adds it again with a user id.
  EXPECT_EQ(m_Game->RemovePlayerRecord(bot->NetId()), 0u);
  EXPECT_EQ(m_Game->AddPlayerRecord(bot, 1234), 0u);
  // Adding a player twice still answers 0 but makes no second record, which the count below
  // confirms.
  EXPECT_EQ(m_Game->AddPlayerRecord(bot, 1234), 0u);
  u32 count = 0;
  for (u32 i = 0; i < kPlayerRecordCount; ++i) count += m_Game->GetLevelPlayerRecords()[i].IsPresent();
  EXPECT_EQ(count, 1u);
  const LevelPlayerRecord& r = m_Game->GetLevelPlayerRecords()[0];
  EXPECT_EQ(r.m_PlayerId, bot->NetId());
  EXPECT_EQ(r.m_UserId, 1234u);
  EXPECT_EQ(r.m_Team, 1);
  // The record holds the colour value itself, looked up from the team's colour index 5, and not
  // the index.
  EXPECT_EQ(r.m_TeamColour, TeamColourOfIndex(5));
  EXPECT_EQ(r.m_ControllerSlot, 4);
  EXPECT_EQ(r.m_HeadFamily, 3);
  EXPECT_EQ(r.m_Computer, 1);
  EXPECT_EQ(r.m_Local, 1);
  EXPECT_EQ(r.m_Level, -1);
  EXPECT_EQ(r.m_Mark, -1);

  // Seven players, slots 5 to 11, join the bot from slot 4, which fills all eight records.
  for (u32 slot = 5; slot < 12; ++slot) EXPECT_EQ(m_Game->AddPlayerRecord(AddPlayer(slot, true), 0), 0u);
  LivePlayerNode* ninth = AddPlayer(12, true);
  // A full table still answers 0, so the return value does not tell whether a record was made;
  // FindPlayerRecord does.
  EXPECT_EQ(m_Game->AddPlayerRecord(ninth, 0), 0u);
  EXPECT_EQ(m_Game->FindPlayerRecord(ninth->NetId()), nullptr);

  // Freeing one makes room again.
  EXPECT_EQ(m_Game->RemovePlayerRecord(bot->NetId()), 0u);
  // The first removal freed the record, so the second finds none and answers 1.
  EXPECT_EQ(m_Game->RemovePlayerRecord(bot->NetId()), 1u);
  EXPECT_EQ(m_Game->AddPlayerRecord(ninth, 0), 0u);
  EXPECT_NE(m_Game->FindPlayerRecord(ninth->NetId()), nullptr);
}

TEST_F(GameNodeTest, UnknownRecordIdsAnswerOneAndChangeNothing) {
  Make();
  LivePlayerNode* p = AddPlayer(0);
  m_Game->AddPlayerRecord(p, 0);
  // The answer is 0 when the record was found and changed, and 1 when no record has that id.
  EXPECT_EQ(m_Game->SetPlayerRecordHead(0x4242, 1, 1), 1u);
  EXPECT_EQ(m_Game->SetPlayerRecordHead(p->NetId(), 4, 9), 0u);
  EXPECT_EQ(m_Game->GetLevelPlayerRecords()[0].m_HeadIndex, 9);
  EXPECT_EQ(m_Game->RemovePlayerRecord(LevelPlayerRecord::kFree), 1u);  // a free record is no player's
  // The outputs start at 9 so that the zero sum shows they were cleared, not merely left alone.
  u32 points = 9, best = 9, award = 9;
  m_Game->GetPlayerRecordScores(0x4242, &points, &best, &award);
  EXPECT_EQ(points + best + award, 0u);
  EXPECT_EQ(m_Game->GetPlayerProgressState(0x4242), 0);
  EXPECT_EQ(m_Game->SetPlayerConnected(3, true), 1u);
  EXPECT_EQ(m_Game->SetPlayerConnected(0, true), 0u);
}

TEST_F(GameNodeTest, FirstFinisherStartsTheCountdownAndLeavingUndoesIt) {
  Make();
  AddMap();
  // The progress calls below report this same level, 2, with mark 5 and state 1.
  m_Game->SetLevelIndex(2);
  LivePlayerNode* a = AddPlayer(0);
  LivePlayerNode* b = AddPlayer(1);
  m_Game->AddPlayerRecord(a, 0);
  m_Game->AddPlayerRecord(b, 0);

  // Leaving while the clock is 0 changes nothing.
  m_Game->SetPlayerProgress(a->NetId(), 2, 5, 1);
  m_Game->SetLevelClock(0);
  m_Game->PlayerLeftLevel(a->NetId());
  EXPECT_EQ(m_Game->GetPlayerProgressState(a->NetId()), 1);
  EXPECT_EQ(m_Game->FindPlayerRecord(a->NetId())->m_Mark, 5);

  // A player finishing a story level (mode 0) starts the 10-second countdown.
  m_Game->SetPlayerProgress(a->NetId(), 2, 5, 1);
  EXPECT_FLOAT_EQ(m_Game->GetLevelEndTime(), 10.0f);
  // The clock starts just above 0, because 0 stands for a countdown that has not begun; leaving at
  // 0 changed nothing above.
  EXPECT_FLOAT_EQ(m_Game->GetLevelClock(), 0.001f);
  EXPECT_TRUE(m_Game->IsAnyPlayerFinished());
  // Once it runs, a second finisher leaves it alone... and then everybody is done.
  m_Game->SetClockRunning(true);
  m_Game->SetLevelClock(3.0f);
  // A restart would put the clock back to 0.001, so 3.0 shows it was left alone. With both players
  // finished the clock stops running.
  m_Game->SetPlayerProgress(b->NetId(), 2, 5, 1);
  EXPECT_FLOAT_EQ(m_Game->GetLevelClock(), 3.0f);
  EXPECT_FALSE(m_Game->IsClockRunning());

  // Both leave: the countdown stops once the last finisher is gone.
  m_Game->PlayerLeftLevel(a->NetId());
  EXPECT_FLOAT_EQ(m_Game->GetLevelClock(), 3.0f);
  EXPECT_EQ(m_Game->FindPlayerRecord(a->NetId())->m_Level, -1);
  m_Game->PlayerLeftLevel(b->NetId());
  EXPECT_FLOAT_EQ(m_Game->GetLevelClock(), 0.0f);
  EXPECT_FALSE(m_Game->IsAnyPlayerFinished());
}

TEST_F(GameNodeTest, LeavingThePlaylistFromTheLobbyEndsAtOnce) {
  Make();
  AddMap();
  // The lobby has to be loaded as the map's level, since the game reads from the map which level
  // it is in.
  LoadMapLevel(-3);
  LivePlayerNode* a = AddPlayer(0);
  LivePlayerNode* b = AddPlayer(1);
  m_Game->AddPlayerRecord(a, 0);
  m_Game->AddPlayerRecord(b, 0);
  // Mark -2 in the lobby sets an end time of 0.05 s instead of the 10 s a finished story level
  // gets, so the end comes almost at once.
  m_Game->SetPlayerProgress(a->NetId(), -3, -2, 1);
  EXPECT_FLOAT_EQ(m_Game->GetLevelEndTime(), 0.05f);
  EXPECT_FLOAT_EQ(m_Game->GetLevelClock(), 0.001f);

  // Not the host: the record changes, the clock does not.
  m_Game->SetLevelClock(0);
  m_Game->SetLevelEndTime(20.0f);
  m_Session.m_Host = false;
  m_Game->SetPlayerProgress(a->NetId(), -3, 1, 1);
  EXPECT_EQ(m_Game->FindPlayerRecord(a->NetId())->m_Mark, 1);
  EXPECT_FLOAT_EQ(m_Game->GetLevelClock(), 0.0f);
}

TEST_F(GameNodeTest, LowTimeTickRisesOverTheLastTwentySeconds) {
  Make();
  AddMap();
  struct Case {
    f32 clock, endTime, volume;
  };
  // The volume is 1 minus the seconds left over 20: with clock 25 and end 40, 15 s are left and 1
  // - 15/20 = 0.25. At 45 the result would pass 1 and is capped.
  const Case cases[] = {
      {15.0f, 40.0f, 0.0f},   // 25 s left: silent
      {25.0f, 40.0f, 0.25f},  // 15 s left
      {45.0f, 40.0f, 1.0f},   // past the end: capped at 1
      {-1.0f, 40.0f, 0.0f},   // clock not yet positive
  };
  for (const Case& c : cases) {
    m_Game->SetLevelClock(c.clock);
    m_Game->SetLevelEndTime(c.endTime);
    // A step of a full second is longer than the half-second repeat, so each case reaches a tick.
    // A shorter step could return 0 merely for falling between two ticks.
    EXPECT_FLOAT_EQ(m_Game->TickLowTimeSound(1.0f), c.volume) << c.clock;
  }
  // The tick repeats every half second.
  m_Game->SetLevelClock(25.0f);
  EXPECT_FLOAT_EQ(m_Game->TickLowTimeSound(1.0f), 0.25f);
  // 0.25 s after a tick nothing sounds; the next 0.25 s completes the half second and the tick
  // returns at the same volume.
  EXPECT_FLOAT_EQ(m_Game->TickLowTimeSound(0.25f), 0.0f);
  EXPECT_FLOAT_EQ(m_Game->TickLowTimeSound(0.25f), 0.25f);
  // Frozen: silent.
  g_GameFrozen = 1;
  EXPECT_FLOAT_EQ(m_Game->TickLowTimeSound(1.0f), 0.0f);
}

TEST_F(GameNodeTest, BaseFrameRunsTimersAndDropsAStaleOverlay) {
  Make();
  AddMap();
  m_Game->SetLevelIndex(1);
  // Boss bars last for one frame: Update clears them, so whoever shows one has to add it again
  // each frame.
  m_Game->AddBossBar(5, 10);
  // The timer counts frames up to 300 and then falls to 0, which means hidden. From 299 the first
  // update gives 300 and the second 0.
  m_Game->SetScorePanelTimer(299);
  m_Game->Update(1.0f / 60);
  EXPECT_EQ(m_Game->GetScorePanelTimer(), 300u);
  EXPECT_EQ(m_Game->GetBossBarCount(), 0u);
  m_Game->Update(1.0f / 60);
  EXPECT_EQ(m_Game->GetScorePanelTimer(), 0u);
  m_Game->Update(1.0f / 60);
  EXPECT_EQ(m_Game->GetScorePanelTimer(), 0u);  // hidden stays hidden
  m_Game->SetScorePanelTimer(5);
  LoadMapLevel(-4);  // the store: the panel goes at once
  m_Game->Update(1.0f / 60);
  EXPECT_EQ(m_Game->GetScorePanelTimer(), 0u);

  LoadMapLevel(1);
  m_Game->SetLevelIndex(1);
  auto* overlay = new TestObj(m_Game, 40, 0, 0, 0, 0, 0);
  m_Game->UnregisterObject(overlay);
  // The counter is static and shared by all TestObj instances, so it is cleared before the
  // overlay's deletion is counted.
  TestObj::s_Destroyed = 0;
  m_Game->SetLevelOverlay(overlay);
  m_Game->Update(1.0f / 60);
  EXPECT_EQ(m_Game->GetLevelOverlay(), overlay);
  // The overlay belongs to the level index it was set under. It survived the update at index 1;
  // the first update at index 2 deletes it.
  m_Game->SetLevelIndex(2);
  m_Game->Update(1.0f / 60);
  EXPECT_EQ(m_Game->GetLevelOverlay(), nullptr);
  EXPECT_EQ(TestObj::s_Destroyed, 1);

  // Five are added within one frame but the list holds three; the rest are dropped.
  for (u32 i = 0; i < 5; ++i) m_Game->AddBossBar(i, 10);
  EXPECT_EQ(m_Game->GetBossBarCount(), 3u);
}

TEST_F(GameNodeTest, TeamColoursFollowTheSetUpInTheRendererLayout) {
  Make();
  m_Setup.m_TeamColour[0] = 8;
  m_Setup.m_TeamColour[1] = 2;
  EXPECT_EQ(m_Game->GetTeamColor(0), 0xFFFFFFFFu);
  EXPECT_EQ(m_Game->GetTeamColorLight(0), 0xD7D7D7FFu);
  // (69, 37, 245, 255): alpha low, then red, green, blue.
  EXPECT_EQ(m_Game->GetTeamColor(1), 0xF52545FFu);
  m_Setup.m_TeamColour[1] = -1;  // no colour chosen: the team's own entry
  EXPECT_EQ(m_Game->GetTeamColor(1), TeamColourOfIndex(1));
  // Indices outside the colour table, above or below, fall back to entry 0.
  EXPECT_EQ(TeamColourOfIndex(9), TeamColourOfIndex(0));
  EXPECT_EQ(TeamColourOfIndex(-5), TeamColourOfIndex(0));
  EXPECT_EQ(m_Game->GetTeamCount(), 2u);
}

TEST_F(GameNodeTest, PlaylistEntriesAreReadWithinTheRecord) {
  auto* playlist = new PlaylistRecord();
  playlist->m_LevelCount = 200;  // damaged: more than the record holds
  playlist->m_Levels[14].m_Size = 0;
  // The game mode is byte 3 of an entry's data, so a size of 4 is just enough to hold it.
  playlist->m_Levels[3].m_Size = 4;
  playlist->m_Levels[3].m_Data[3] = 6;
  playlist->m_Levels[4].m_Size = 99999;  // larger than its field
  playlist->m_Levels[4].m_Data[3] = 2;
  Make(playlist);
  // The stored count of 200 is cut to the 15 entries a record has, which makes 14 the last valid
  // index.
  EXPECT_EQ(m_Game->GetPlaylistLevelCount(), 15u);
  EXPECT_EQ(m_Game->GetPlaylistLevelEntry(15), nullptr);
  EXPECT_EQ(m_Game->GetPlaylistLevelEntry(-1), nullptr);
  EXPECT_EQ(m_Game->GetPlaylistLevelName(-1), nullptr);
  // The name points into the playlist record itself, so it is good for no longer than the playlist
  // is.
  EXPECT_EQ(m_Game->GetPlaylistLevelName(2), m_Game->GetPlaylistRecord()->m_LevelNames[2]);
  EXPECT_EQ(m_Game->GetPlaylistLevelGameMode(14), -1);  // empty
  EXPECT_EQ(m_Game->GetPlaylistLevelGameMode(15), -1);  // absent
  EXPECT_EQ(m_Game->GetPlaylistLevelGameMode(3), 6);
  EXPECT_EQ(m_Game->GetPlaylistLevelGameMode(4), 2);
  // The game node deletes the playlist nobody took.
}

TEST_F(GameNodeTest, SmallAccessors) {
  m_Setup.m_IsStory = 1;
  m_Setup.m_GameStyle = kGameStyleInsane;
  m_Setup.m_GameType = kGameTypeCommunity;
  Make();
  EXPECT_TRUE(m_Game->IsCoopCampaign());
  EXPECT_TRUE(m_Game->IsCommunityStory());
  EXPECT_FALSE(m_Game->IsFeaturedStory());
  EXPECT_FALSE(m_Game->IsRegularStoryLevel(3));
  EXPECT_FALSE(m_Game->IsCampaignPlay());  // no map yet
  AddMap();
  EXPECT_TRUE(m_Game->IsCampaignPlay());
  m_Game->SetLevelIndex(10);
  EXPECT_TRUE(m_Game->IsStoryLevel9Or10());
  // The value comes first and the team second: team 1 gets 7, and the call for team 2 is ignored.
  m_Game->SetTeamExtra(7, 1);
  m_Game->SetTeamExtra(9, 2);  // only teams 0 and 1
  EXPECT_EQ(m_Game->GetTeamExtra(1), 7u);
  EXPECT_EQ(m_Game->GetTeamExtra(2), 0u);
  m_Game->SetLevelFlag(3);
  m_Game->SetLevelFlag(40);  // past the mask: ignored
  // Flag 3 sets bit 3, 1 << 3 = 0x8. Flag 40 lies beyond the 32-bit mask and leaves it unchanged.
  EXPECT_EQ(m_Game->GetLevelFlagMask(), 0x8u);
  EXPECT_FALSE(m_Game->IsInLobbyLevel());  // nothing built yet
  LoadMapLevel(-3);
  EXPECT_TRUE(m_Game->IsInLobbyLevel());
  EXPECT_FALSE(m_Game->HasLevelIntro());
}

}  // namespace

namespace {
// A session with a colour of its own for team 0 and -1, meaning none, for other teams. It also
// notes which local player it was told to remove.
class ColourSession : public FakeSession {
 public:
  i32 GetTeamColorIndex(i32 team) override { return team == 0 ? 6 : -1; }
  bool RemoveLocalPlayer(u32 localIndex) override {
    m_Removed = i32(localIndex);
    return true;
  }
  i32 m_Removed = -1;
};

TEST_F(GameNodeTest, TheSessionsTeamColourComesFirstAndRemovingTellsIt) {
  ColourSession session;
  m_Setup.m_TeamColour[0] = 1;
  m_Setup.m_TeamColour[1] = 3;
  // Built by hand because Make passes the fixture's own session.
  m_Game = new GameNode(nullptr, &session, &m_Setup);
  EXPECT_EQ(m_Game->GetTeamColor(0), TeamColourOfIndex(6));
  EXPECT_EQ(m_Game->GetTeamColor(1), TeamColourOfIndex(3));  // the session has none: the set-up's
  AddPlayer(2);
  m_Game->RemovePlayer(2);
  EXPECT_EQ(session.m_Removed, 2);
  EXPECT_EQ(m_Game->GetPlayerNode(2), nullptr);
  // The session is a local of this test and is gone before TearDown runs, so the node that points
  // to it has to be deleted here.
  delete m_Game;
  m_Game = nullptr;
}
}  // namespace
