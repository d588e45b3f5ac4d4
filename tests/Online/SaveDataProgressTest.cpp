// Story and playlist progress, statistics and the achievements they earn, and the dashboard that
// stores achievements once per frame in the profile folder.
#include <cstring>

#include "SaveTestSupport.h"

using namespace savetest;

namespace {

constexpr u32 kSolo = 1, kCoop = 2;

class ProgressTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    m = std::make_unique<SaveDataManager>();
    m->Update(0.016f);
  }
  void TearDown() override {
    m.reset();
    SaveTest::TearDown();
  }
  u8 Solo(u32 chapter, u32 level, u32 d) { return m->GetLevelProgress(0, chapter, level, d) & 0xFF; }
  u8 Coop(u32 chapter, u32 level, u32 d) { return m->GetLevelProgress(0, chapter, level, d) >> 8; }
  u32 StoresAfterUpdate() {
    const u32 before = m_Dashboard->GetStoreCount();
    m_Dashboard->Update(0.016f);
    return m_Dashboard->GetStoreCount() - before;
  }

  std::unique_ptr<SaveDataManager> m;
};

}  // namespace

TEST_F(ProgressTest, BetterGradesAreKeptAndOpenTheNextLevel) {
  EXPECT_TRUE(m->RecordLevelGrade(0, 2, 4, 3, kSolo, 0));
  EXPECT_EQ(Solo(2, 4, 0), (3 << 5) | 1);
  EXPECT_EQ(Solo(2, 5, 0) & 1, 1);
  EXPECT_EQ(Coop(2, 5, 0), 0);

  // A worse grade changes nothing and does not open the next level.
  m->SetLevelGems(0, 2, 5, 0, kSolo, 0);
  const SaveDataRecord before = m->GetRecord();
  EXPECT_FALSE(m->RecordLevelGrade(0, 2, 7, 0, kSolo, 0));  // 0 is no better than nothing
  m->GetRecordForTest().progress[2][6][0][0] = 3 << 5;
  const SaveDataRecord withThree = m->GetRecord();
  EXPECT_FALSE(m->RecordLevelGrade(0, 2, 6, 2, kSolo, 0));
  EXPECT_EQ(std::memcmp(&m->GetRecord(), &withThree, sizeof(withThree)), 0);
  EXPECT_EQ(Solo(2, 7, 0), 0);
  (void)before;

  // Gems and pick-up bits survive a better grade; insane below level 9 opens normal too.
  EXPECT_EQ(m->SetLevelGems(0, 1, 2, 5, kCoop, 1), 5u);
  EXPECT_EQ(m->TakeLevelPickup(0, 1, 2, kCoop, 1), 1u);
  EXPECT_TRUE(m->RecordLevelGrade(0, 1, 2, 4, kCoop, 1));
  EXPECT_EQ(Coop(1, 2, 1), (4 << 5) | (1 << 4) | (5 << 1) | 1);
  EXPECT_EQ(Coop(1, 2, 0), 1);
  EXPECT_EQ(Coop(1, 3, 1), 1);
  EXPECT_TRUE(m->RecordLevelGrade(0, 1, 9, 2, kCoop, 1));
  EXPECT_EQ(Coop(1, 9, 0), 0);  // level 9 and up: normal stays as it was
  // The last slot has no next level.
  EXPECT_TRUE(m->RecordLevelGrade(0, 0, 14, 1, kSolo, 0));
  EXPECT_EQ(Solo(1, 0, 0), 1);  // unchanged default
  EXPECT_EQ(m->GetGradeMask(0, 1, kCoop, 1), (4ull << 6) | (2ull << 27));
}

TEST_F(ProgressTest, OutOfRangeCallsAreIgnored) {
  const SaveDataRecord before = m->GetRecord();
  struct Call {
    u32 chapter, level, kind, difficulty, hub;
  } calls[] = {
      {8, 1, kSolo, 0, 0}, {0, 15, kSolo, 0, 0}, {0, 1, 0, 0, 0},
      {0, 1, 3, 0, 0},     {0, 1, kSolo, 2, 0},  {0, 1, kSolo, 0, 1},  // another hub has no stored progress
  };
  for (const Call& c : calls) {
    EXPECT_FALSE(m->RecordLevelGrade(0, c.chapter, c.level, 3, c.kind, c.difficulty, c.hub));
    EXPECT_FALSE(m->UnlockLevel(0, c.chapter, c.level, c.kind, c.difficulty, c.hub));
    EXPECT_EQ(m->SetLevelGems(0, c.chapter, c.level, 4, c.kind, c.difficulty, c.hub), 0u);
    EXPECT_EQ(m->TakeLevelPickup(0, c.chapter, c.level, c.kind, c.difficulty, c.hub), 0u);
  }
  m->SetLevelFlags(0, 1, 3, 0);
  m->SetLevelFlags(0, 1, kSolo, 2);
  m->SetLevelFlags(0, 1, kSolo, 0, 1);
  EXPECT_FALSE(m->RecordLevelGrade(0, 0, 1, 8, kSolo, 0));  // grades are 0..7
  EXPECT_EQ(std::memcmp(&m->GetRecord(), &before, sizeof(before)), 0);
  EXPECT_EQ(m->GetLevelProgress(0, 8, 0, 0), 0x0101u);
  EXPECT_EQ(m->GetLevelProgress(0, 8, 3, 0), 0u);
  EXPECT_EQ(m->GetLevelProgress(0, 0, 0, 0, 2), 0x0101u);
}

TEST_F(ProgressTest, GemsAndPickups) {
  EXPECT_EQ(m->SetLevelGems(0, 3, 1, 3, kSolo, 0), 3u);
  EXPECT_EQ(m->SetLevelGems(0, 3, 1, 2, kSolo, 0), 0u);
  EXPECT_EQ(m->SetLevelGems(0, 3, 1, 9, kSolo, 0), 6u);  // stored as 7, answered from the count asked
  EXPECT_EQ((Solo(3, 1, 0) >> 1) & 7, 7);
  EXPECT_EQ(m->SetLevelGems(0, 3, 1, 9, kSolo, 0), 0u);
  EXPECT_EQ(m->TakeLevelPickup(0, 3, 1, kSolo, 0), 1u);
  EXPECT_EQ(m->TakeLevelPickup(0, 3, 1, kSolo, 0), 0u);
  EXPECT_EQ(m->TakeLevelPickup(0, 3, 1, kCoop, 0), 1u);
}

TEST_F(ProgressTest, GatesFinalesAndStoryFlags) {
  // Level 6 needs two graded levels of 3..5.
  m->RecordLevelGrade(0, 0, 4, 1, kSolo, 0);
  const u8 level6 = Solo(0, 6, 0);
  EXPECT_FALSE(m->UnlockLevel(0, 0, 6, kSolo, 0));
  EXPECT_EQ(Solo(0, 6, 0), level6);
  m->GetRecordForTest().progress[0][4][0][0] = 0;
  m->RecordLevelGrade(0, 0, 3, 1, kSolo, 0);
  m->RecordLevelGrade(0, 0, 5, 2, kSolo, 0);
  m->GetRecordForTest().progress[0][6][0][0] = 0;
  EXPECT_TRUE(m->UnlockLevel(0, 0, 6, kSolo, 0));
  EXPECT_EQ(Solo(0, 6, 0), 1);

  // Other levels open directly; insane opens normal too.
  EXPECT_TRUE(m->UnlockLevel(0, 4, 8, kCoop, 1));
  EXPECT_EQ(Coop(4, 8, 1), 1);
  EXPECT_EQ(Coop(4, 8, 0), 1);
  EXPECT_EQ(Solo(4, 8, 1), 0);

  // Level 11 opens the three finale levels and sets the chapter's story flag (insane: both words).
  EXPECT_TRUE(m->UnlockLevel(0, 3, 11, kSolo, 1));
  for (u32 l = 11; l <= 13; ++l) EXPECT_EQ(Solo(3, l, 1), 1) << l;
  EXPECT_EQ(Solo(3, 14, 1), 0);
  EXPECT_EQ(m->GetLevelFlags(0, kSolo, 1), 2u << 3);
  EXPECT_EQ(m->GetLevelFlags(0, kSolo, 0), 2u << 3);
  EXPECT_EQ(m->GetLevelFlags(0, kCoop, 0), 0u);
  EXPECT_EQ(m->GetRecord().storyFlags[1], 16u);

  // Story flag achievements.
  m->SetLevelFlags(0, 1, kCoop, 0);
  EXPECT_TRUE(m->HasAchievement(0, 0));
  for (u32 f : {2u, 4u, 8u}) m->SetLevelFlags(0, f, kCoop, 0);
  EXPECT_FALSE(m->HasAchievement(0, 1));
  m->SetLevelFlags(0, 16, kCoop, 0);
  EXPECT_TRUE(m->HasAchievement(0, 1));
  for (u32 f : {32u, 64u, 128u}) m->SetLevelFlags(0, f, kCoop, 0);
  EXPECT_FALSE(m->HasAchievement(0, 9));
  m->SetLevelFlags(0, 256, kCoop, 0);
  EXPECT_TRUE(m->HasAchievement(0, 9));
}

TEST_F(ProgressTest, CountsAndTheStoryAchievements) {
  // Every regular level of solo insane graded: the 88th earns the insane solo star and look extra 1.
  u32 graded = 0;
  for (u32 c = 0; c < 8; ++c)
    for (u32 l = 0; l <= 10; ++l) {
      if (c == 7 && l == 10) continue;
      m->RecordLevelGrade(0, c, l, 1, kSolo, 1);
      ++graded;
    }
  EXPECT_EQ(m->CountLevelsDone(0, kSolo, 1, 1), 87u);
  EXPECT_FALSE(m->HasAchievement(0, 5));
  EXPECT_EQ(m->GetRecord().lookExtraMask, 0u);
  m->RecordLevelGrade(0, 7, 10, 1, kSolo, 1);
  EXPECT_TRUE(m->HasAchievement(0, 5));
  EXPECT_FALSE(m->HasAchievement(0, 3));
  EXPECT_EQ(m->GetRecord().lookExtraMask, 2u);
  EXPECT_EQ(m->GetLookExtra(0), 1u);
  EXPECT_EQ(m->CountLevelsDone(0, kSolo, 1, 0), 88u);
  EXPECT_EQ(m->CountLevelsDone(0, kSolo, 1, 2), 0u);
  EXPECT_EQ(m->CountLevelsDone(0, kSolo, 0, 1), 0u);
  EXPECT_EQ(m->CountLevelsDone(0, kSolo, 1, 3), 0u);

  // Finales: filter 2 counts only levels 11..13; all 24 earn the crowd pleaser.
  for (u32 c = 0; c < 8; ++c)
    for (u32 l = 11; l <= 13; ++l) m->RecordLevelGrade(0, c, l, 2, kCoop, 0);
  EXPECT_EQ(m->CountLevelsDone(0, kCoop, 0, 2), 24u);
  EXPECT_EQ(m->CountLevelsDone(0, kCoop, 0, 1), 0u);
  EXPECT_TRUE(m->HasAchievement(0, 7));

  // Ten top grades earn the virtuoso.
  for (u32 l = 0; l < 9; ++l) m->RecordLevelGrade(0, 5, l, 4, kCoop, 1);
  EXPECT_EQ(m->CountCompletedLevels(0), 9u);
  EXPECT_FALSE(m->HasAchievement(0, 2));
  m->RecordLevelGrade(0, 5, 9, 4, kCoop, 1);
  EXPECT_TRUE(m->HasAchievement(0, 2));

  // Normal difficulty: the solo star, mask bit 2; the look extra stays 1 (it is not 0).
  for (u32 c = 0; c < 8; ++c)
    for (u32 l = 0; l <= 10; ++l) m->RecordLevelGrade(0, c, l, 1, kSolo, 0);
  EXPECT_TRUE(m->HasAchievement(0, 3));
  EXPECT_EQ(m->GetRecord().lookExtraMask, 6u);
  EXPECT_EQ(m->GetLookExtra(0), 1u);
}

TEST_F(ProgressTest, PlaylistBlockBelongsToOnePlaylistPerKind) {
  EXPECT_TRUE(m->RecordPlaylistLevelGrade(0, 0, 3, kSolo, 0, 1001));
  EXPECT_TRUE(m->RecordPlaylistLevelGrade(0, 0, 2, kCoop, 0, 2002));
  EXPECT_EQ(m->GetLevelScore(0, 1, kSolo, 0, 1001) & 0xFF, 1);
  EXPECT_EQ(m->GetRecord().playlistSoloId, 1001u);
  EXPECT_EQ(m->GetRecord().playlistCoopId, 2002u);
  EXPECT_EQ(m->SetPlaylistLevelGems(0, 0, 4, kSolo, 0, 1001), 4u);
  EXPECT_EQ(m->TakePlaylistLevelPickup(0, 0, kSolo, 0, 1001), 1u);

  // Another solo playlist: solo progress starts over, co-op stays.
  const u16 entry = m->GetLevelScore(0, 0, kSolo, 1, 3003);
  EXPECT_EQ(entry & 0xFF, 1);
  EXPECT_EQ(entry >> 8, 1);
  EXPECT_EQ(m->GetLevelScore(0, 0, kSolo, 0, 3003), ((2 << 5) | 1) << 8 | 1);
  EXPECT_EQ(m->GetLevelScore(0, 1, kSolo, 0, 3003) & 0xFF, 0);
  EXPECT_EQ(m->GetRecord().playlistSoloId, 3003u);

  // Level 11 of a playlist opens its finales and earns the playhouse critic.
  EXPECT_TRUE(m->UnlockPlaylistLevel(0, 11, kCoop, 0, 2002));
  for (u32 l = 11; l <= 13; ++l) EXPECT_EQ(m->GetLevelScore(0, l, kCoop, 0, 2002) >> 8, 1);
  EXPECT_TRUE(m->HasAchievement(0, 28));
  EXPECT_EQ(m->GetLevelFlags(0, kCoop, 0), 0u);  // no story flag for a playlist
}

TEST_F(ProgressTest, StatisticsAndTheirAchievements) {
  // Golden hats: ten gems each time, earned through the item service (on top of the new profile's
  // ten), the tenth earns the hat hunter.
  Settle(m.get());
  ASSERT_TRUE(m->IsInventoryLoaded());
  for (u32 i = 1; i <= 10; ++i) {
    EXPECT_FALSE(m->HasAchievement(0, 8)) << i;
    m->AddStat(105, 0, 1);
    Settle(m.get());
    EXPECT_EQ(m->GetGems(0), 10 + 10 * i);
  }
  EXPECT_TRUE(m->HasAchievement(0, 8));

  struct Rule {
    u32 stat, amountBefore, amountAfter, achievement;
  } rules[] = {{0, 599, 1, 26}, {13, 0, 1, 27}, {16, 99, 1, 22}, {101, 49, 1, 21}, {104, 0, 1, 29}, {106, 0, 1, 19}};
  for (const Rule& r : rules) {
    if (r.amountBefore) m->AddStat(r.stat, 0, r.amountBefore);
    EXPECT_FALSE(m->HasAchievement(0, r.achievement)) << r.stat;
    m->AddStat(r.stat, 0, r.amountAfter);
    EXPECT_TRUE(m->HasAchievement(0, r.achievement)) << r.stat;
  }

  // All thirteen weapon statistics, all nine melee ones.
  const u32 weapons[] = {17, 18, 19, 20, 21, 23, 50, 51, 52, 54, 55, 67, 68};
  for (u32 s : weapons) {
    EXPECT_FALSE(m->HasAchievement(0, 25)) << s;
    m->IncrementStat(s, 0);
  }
  EXPECT_TRUE(m->HasAchievement(0, 25));
  const u32 melee[] = {24, 26, 28, 30, 32, 34, 36, 70, 71};
  for (u32 s : melee) {
    EXPECT_FALSE(m->HasAchievement(0, 24)) << s;
    m->IncrementStat(s, 0);
  }
  EXPECT_TRUE(m->HasAchievement(0, 24));

  // Arena wins: one of each mode, then a sum of 100.
  for (u32 s = 91; s <= 97; ++s) m->AddStat(s, 0, 12);
  EXPECT_FALSE(m->HasAchievement(0, 11));
  EXPECT_FALSE(m->HasAchievement(0, 10));
  m->AddStat(98, 0, 1);
  EXPECT_TRUE(m->HasAchievement(0, 11));
  EXPECT_FALSE(m->HasAchievement(0, 10));  // 85
  m->AddStat(91, 0, 15);
  EXPECT_TRUE(m->HasAchievement(0, 10));

  // Past the table: ignored.
  const SaveDataRecord before = m->GetRecord();
  m->AddStat(107, 0, 1);
  EXPECT_EQ(std::memcmp(&m->GetRecord(), &before, sizeof(before)), 0);
}

TEST_F(ProgressTest, StatisticsScreenIdsMapToCounters) {
  for (u32 s = 0; s < kStatCount; ++s) m->GetRecordForTest().stats[s] = 1000 + s;
  struct Row {
    u32 id, stat;
  } rows[] = {{318, 0},  {319, 1},  {320, 2},   {321, 0},   {322, 3},   {329, 11},  {330, 10}, {336, 102}, {404, 0},
              {405, 83}, {420, 98}, {423, 103}, {424, 104}, {425, 106}, {426, 105}, {317, 0},  {427, 0},   {0, 0}};
  for (const Row& r : rows) EXPECT_EQ(m->GetStat(r.id, 0), 1000 + r.stat) << r.id;
}

TEST_F(ProgressTest, TradePartnersAndTotals) {
  m->AddTradePartner(0, 500);
  m->AddTradePartner(0, 500);
  EXPECT_EQ(m->GetRecord().tradePartners[0], 500u);
  EXPECT_EQ(m->GetRecord().tradePartners[1], 0u);
  m->AddTradePartner(0, 0);  // not a user
  EXPECT_EQ(m->GetRecord().tradePartners[1], 0u);
  for (u64 id = 501; id <= 508; ++id) m->AddTradePartner(0, id);
  EXPECT_FALSE(m->HasAchievement(0, 20));
  m->AddTradePartner(0, 508);
  EXPECT_FALSE(m->HasAchievement(0, 20));
  m->AddTradePartner(0, 509);
  EXPECT_TRUE(m->HasAchievement(0, 20));
  EXPECT_EQ(StoresAfterUpdate(), 1u);
  m->AddTradePartner(0, 510);  // full: nothing more
  EXPECT_EQ(m->GetRecord().tradePartners[9], 509u);
  EXPECT_EQ(StoresAfterUpdate(), 0u);

  m->AddBoardTotal7(0, 5);
  m->AddBoardTotal(0, 7, 2);
  m->AddBoardTotal23(0, 1);
  EXPECT_EQ(m->GetBoardTotal7(0), 7u);
  EXPECT_EQ(m->GetRecord().boardTotals[23], 1u);
  EXPECT_EQ(m->GetBoardTotal(0, 24), 0u);
  m->AddLifetimeScore(0, 1ull << 40);
  EXPECT_EQ(m->GetLifetimeScore(0), 1ull << 40);
  EXPECT_EQ(m->GetLifetimeGems(0), 0u);
}

TEST_F(ProgressTest, AchievementsAreSetOnceAndStoredOncePerFrame) {
  m->UnlockAchievement(0, 3);
  m->UnlockSecretFinder(0);
  m->UnlockChickenToucher(0);
  EXPECT_EQ(m->GetAchievementMask(0), (1u << 3) | (1u << 12) | (1u << 23));
  EXPECT_TRUE(m_Dashboard->GetAchievement(12));
  EXPECT_EQ(StoresAfterUpdate(), 1u);  // three in a frame: one store
  EXPECT_EQ(StoresAfterUpdate(), 0u);
  m->UnlockAchievement(0, 3);  // already unlocked: nothing is set again
  EXPECT_EQ(StoresAfterUpdate(), 0u);
  m->UnlockAchievement(0, 30);
  EXPECT_EQ(StoresAfterUpdate(), 0u);
  EXPECT_FALSE(m_Dashboard->GetAchievement(30));

  // They are kept in the profile folder, and a profile loaded later knows them.
  m.reset();
  m_Dashboard.reset();
  m_Dashboard = std::make_unique<PlatformDashboard>();
  EXPECT_TRUE(m_Dashboard->GetAchievement(3));
  EXPECT_TRUE(m_Dashboard->GetAchievement(23));
  EXPECT_FALSE(m_Dashboard->GetAchievement(4));
  m = std::make_unique<SaveDataManager>();
  EXPECT_FALSE(m->HasAchievement(0, 12));  // known once the load finishes
  m->Update(0.016f);
  EXPECT_TRUE(m->HasAchievement(0, 12));
  m->UnlockSecretFinder(0);
  EXPECT_EQ(StoresAfterUpdate(), 0u);
  EXPECT_STREQ(PlatformDashboard::GetAchievementName(0), "ACH01_CAST_MEMBER");
  EXPECT_STREQ(PlatformDashboard::GetAchievementName(29), "ACH30_PLAYHOUSE_MANAGER");
  EXPECT_EQ(PlatformDashboard::GetAchievementName(30), nullptr);
}
