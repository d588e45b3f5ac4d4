// A saved story level's yarn is its one-time pick-up: finishing the level with it marks it taken in
// the primary player's save data, and from then on the level is built without it, its bonus is not
// paid again and the grade counts it as found.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/LevelFixture.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Online/SaveDataManager.h"
#include "TestEnv.h"

namespace {

using leveltest::LevelTest;

constexpr i16 kLevel = 2;
constexpr i32 kGemColumn = 3, kYarnColumn = 5, kRow = 1;
constexpr u64 kPlaylistId = 77;

class LevelPickupTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    m_Save = std::make_unique<SaveDataManager>();
  }
  void TearDown() override {
    LevelTest::TearDown();
    m_Save.reset();
    g_SaveDataManager = nullptr;
  }
  void Build() {
    ASSERT_EQ(LevelTest::Build("mode story\ntime 30", {"#########", "#1.*.R.E#", "#########"}, kLevel), 0u);
  }
  // Plays the level built: the gem and, when it is there, the yarn are collected; finished or not.
  void Play(bool finish) {
    m_Game->ResetLevelScoresAndMarks();
    Frames(60);
    EXPECT_EQ(m_Game->CollectGem(m_Player->NetId(), 0, false), 0u);
    m_Map->SetBlock(kGemColumn, kRow, 0);
    if (m_Map->GetBlock(kYarnColumn, kRow) == 130) {
      EXPECT_EQ(m_Game->CollectGem(m_Player->NetId(), 1, false), 0u);
      m_Map->SetBlock(kYarnColumn, kRow, 0);
    }
    if (!finish) return;
    m_Game->SetPlayerProgress(m_Player->NetId(), i8(kLevel), 0, 1);
    m_Game->ComputeLevelResults();
  }
  bool TakenInSave() const {
    const u32 kind = m_Game->GetCampaignPlayerMode();
    const u16 entry = m_Setup.m_GameType == kGameTypeFeatured
                          ? m_Save->GetLevelScore(0, u32(kLevel), kind, 0, kPlaylistId)
                          : m_Save->GetLevelProgress(0, 0, u32(kLevel), 0);
    const u8 result = kind == kProgressSolo ? u8(entry & 0xFF) : u8(entry >> 8);
    return (result & kLevelPickupTaken) != 0;
  }
  u32 StoryBonus() { return m_Game->FindPlayerRecord(m_Player->NetId())->m_StoryBonus; }

  ScopedTempHome m_Home;
  std::unique_ptr<SaveDataManager> m_Save;
  LivePlayerNode* m_Player = nullptr;
};

TEST_F(LevelPickupTest, TheYarnOfASavedStoryLevelIsTakenOnce) {
  struct Case {
    const char* what;
    u32 gameType;
  };
  for (const Case& c : {Case{"main story", kGameTypeMainStory}, Case{"featured story", kGameTypeFeatured}}) {
    SCOPED_TRACE(c.what);
    m_Save.reset();
    m_Save = std::make_unique<SaveDataManager>();
    m_Setup.m_GameType = c.gameType;
    m_Setup.m_IsStory = 1;
    m_Setup.m_PublishedFileId = kPlaylistId;
    MakeGame();
    Build();
    m_Player = AddPlayer(0, 2, 1);
    m_Game->SetPresentationFlags(u8(m_Map->GetGemCount()));  // the game's level start tells it
    ASSERT_EQ(m_Game->GetLevelGemCount(), 1u);
    ASSERT_EQ(m_Map->GetBlock(kYarnColumn, kRow), 130);

    // A play that does not finish the level takes nothing: the yarn is there again.
    Play(false);
    Build();
    EXPECT_EQ(m_Map->GetBlock(kYarnColumn, kRow), 130);
    EXPECT_FALSE(TakenInSave());

    // Finished with the yarn: taken, and its bonus (the level's best gem count) paid.
    Play(true);
    EXPECT_EQ(m_Game->GetLevelGrade(), 4u);
    EXPECT_TRUE(TakenInSave());
    EXPECT_EQ(StoryBonus(), 1u);

    // Played again: no yarn, no bonus, and still the top grade.
    Build();
    EXPECT_EQ(m_Map->GetBlock(kYarnColumn, kRow), 0);
    Play(true);
    EXPECT_FALSE(m_Game->GetYarnBit(0));
    EXPECT_EQ(m_Game->GetLevelGrade(), 4u);
    EXPECT_EQ(StoryBonus(), 0u);
  }
}

// Games that keep no progress in the save data, and guests, never lose the yarn.
TEST_F(LevelPickupTest, OtherGamesKeepTheirYarn) {
  m_Setup.m_GameType = kGameTypeCommunity;
  m_Setup.m_IsStory = 1;
  MakeGame();
  Build();
  m_Player = AddPlayer(0, 2, 1);
  Play(true);
  EXPECT_EQ(m_Game->TakeLevelPickup(0, 0, u32(kLevel)), 0u);
  Build();
  EXPECT_NE(m_Map->GetBlock(kYarnColumn, kRow), 0);

  m_Setup.m_GameType = kGameTypeMainStory;
  MakeGame();
  Build();
  EXPECT_EQ(m_Game->TakeLevelPickup(1, 0, u32(kLevel)), 0u);  // a guest's slot keeps no progress
  EXPECT_EQ(m_Game->TakeLevelPickup(0, 0, u32(kLevel)), 1u);
  EXPECT_EQ(m_Game->TakeLevelPickup(0, 0, u32(kLevel)), 0u);
}

}  // namespace
