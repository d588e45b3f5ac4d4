// The set-up record: Init's defaults, the owner's seat from the profile, the team colours drawn
// apart, the slot reset, and a whole copy.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Core/Memory.h"
#include "Core/Random.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Online/SaveDataManager.h"
#include "ServiceScope.h"
#include "TestEnv.h"

namespace {

// Checks the set-up record that Init fills in, with a new save manager built for each test. The
// tests put a preferred colour in the profile and, where the draw matters, seed SharedRandom
// before calling Init, since both decide the team colours. Later tests change the filled record by
// hand and pass it through ResetSetupSlots or a plain assignment to see which fields survive.
class GameSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keep has to run before the manager is constructed, because the constructor overwrites this
    // global pointer.
    m_Services.Keep(g_SaveDataManager);  // the manager makes itself the global one
    m_Save = std::make_unique<SaveDataManager>();
  }
  void TearDown() override { m_Save.reset(); }
  // Members are destroyed in reverse order, so the manager goes before the temporary home and the
  // service scope even if TearDown has not already released it.
  ServiceScope m_Services;
  ScopedTempHome m_Home;
  std::unique_ptr<SaveDataManager> m_Save;
};

TEST_F(GameSetupTest, InitSeatsTheOwnerWithThePreferredColour) {
  m_Save->SetPreferredTeamColor(2, 4);
  for (u32 seed : {1u, 2u, 77u, 5489u}) {
    SharedRandom.Seed(seed);
    GameSetup setup;
    // The non-zero fill exposes a field that Init skips: a skipped byte would read 171 rather than
    // 0.
    std::memset(static_cast<void*>(&setup), 0xAB, sizeof setup);  // Init overwrites every field
    EXPECT_EQ(setup.Init(2), &setup);

    EXPECT_EQ(setup.m_OwnerPlayer, 2);
    for (u32 i = 0; i < GameSetup::kPlayerSlots; ++i) {
      const GameSetupPlayer& p = setup.m_Players[i];
      EXPECT_EQ(p.m_Present, i == 2 ? 1 : 0) << i;
      EXPECT_EQ(p.m_Team, 0) << i;
      EXPECT_EQ(p.m_AchievementFlag, 0) << i;
      EXPECT_EQ(p.m_Colour, i == 2 ? 4 : -1) << i;
    }
    EXPECT_EQ(setup.m_Players[2].m_HeadFamily, m_Save->GetHeadFamily(2));
    EXPECT_EQ(setup.m_Players[2].m_HeadIndex, m_Save->GetHeadIndex(2));
    // Team 0 takes the owner's preferred colour, 4, whatever the seed. Team 1 is drawn from 0 to 8
    // and must avoid it.
    EXPECT_EQ(setup.m_TeamColour[0], 4);
    EXPECT_GE(setup.m_TeamColour[1], 0);
    EXPECT_LE(setup.m_TeamColour[1], 8);
    EXPECT_NE(setup.m_TeamColour[1], 4);

    EXPECT_EQ(setup.m_GameStyle, 0u);
    EXPECT_EQ(setup.m_GameType, 0u);
    EXPECT_EQ(setup.m_PlayerMatch, 1u);
    EXPECT_EQ(setup.m_OnlineMode, 0u);
    EXPECT_EQ(setup.m_LobbyType, 2u);
    EXPECT_EQ(setup.m_NumTeams, 2u);
    EXPECT_EQ(setup.m_MaxPlayers, 2u);
    EXPECT_EQ(setup.m_EditorLevel, 0);
    EXPECT_EQ(setup.m_EditorWidth, 30u);
    EXPECT_EQ(setup.m_EditorHeight, 20u);
    EXPECT_EQ(setup.m_HubIndex, 0u);
    EXPECT_EQ(setup.m_PublishedFileId, 0u);
    EXPECT_EQ(setup.m_AuthorUserId, 0u);
    EXPECT_EQ(setup.m_IsStory, 0);
    for (char16_t ch : setup.m_PlaylistAuthor) EXPECT_EQ(ch, 0);
    for (char16_t ch : setup.m_PlaylistName) EXPECT_EQ(ch, 0);
  }
}

TEST_F(GameSetupTest, WithoutAPreferenceBothColoursAreDrawnApart) {
  m_Save->SetPreferredTeamColor(0, -1);
  bool seen[9][9] = {};
  for (u32 seed = 1; seed <= 300; ++seed) {
    SharedRandom.Seed(seed);
    GameSetup setup;
    setup.Init(0);
    const i32 a = setup.m_TeamColour[0], b = setup.m_TeamColour[1];
    // These range checks are ASSERTs because a and b index the 9 by 9 table below; a value outside
    // 0 to 8 would write beyond it.
    ASSERT_GE(a, 0);
    ASSERT_LE(a, 8);
    ASSERT_GE(b, 0);
    ASSERT_LE(b, 8);
    ASSERT_NE(a, b) << seed;
    EXPECT_EQ(setup.m_Players[0].m_Colour, -1);
    seen[a][b] = true;
  }
  // Both colours really are drawn (not one fixed pair).
  u32 pairs = 0;
  for (auto& row : seen)
    for (bool s : row) pairs += s ? 1 : 0;
  // Nine colours give 9 x 8 = 72 ordered pairs of different colours. Asking for more than 20 over
  // 300 seeds leaves room for repeats without relying on an exact sequence.
  EXPECT_GT(pairs, 20u);
}

TEST_F(GameSetupTest, OwnersOutsideTheSlotsAndDamagedColours) {
  GameSetup setup;
  setup.Init(20);
  EXPECT_EQ(setup.m_OwnerPlayer, 0);
  EXPECT_EQ(setup.m_Players[0].m_Present, 1);
  // The largest u32 becomes -1 if converted to a signed 32-bit value, so a signed check of the
  // upper bound alone would let it through.
  setup.Init(0xFFFFFFFFu);
  EXPECT_EQ(setup.m_OwnerPlayer, 0);

  // A colour beyond the nine (a damaged profile) counts as no preference.
  m_Save->SetPreferredTeamColor(0, 12);
  setup.Init(0);
  EXPECT_EQ(setup.m_Players[0].m_Colour, -1);
  EXPECT_GE(setup.m_TeamColour[0], 0);
  EXPECT_LE(setup.m_TeamColour[0], 8);
  EXPECT_NE(setup.m_TeamColour[0], setup.m_TeamColour[1]);

  // Without a profile the owner is seated with the default look and no preference.
  m_Save.reset();
  setup.Init(3);
  EXPECT_EQ(setup.m_Players[3].m_Present, 1);
  EXPECT_EQ(setup.m_Players[3].m_Colour, -1);
  EXPECT_NE(setup.m_TeamColour[0], setup.m_TeamColour[1]);
}

TEST_F(GameSetupTest, ResetSetupSlotsKeepsOnlyLocalVersusTeams) {
  struct Case {
    u32 online, style;
    bool keeps;
  };
  // Only offline play (0) with style 2 keeps the slots; the other rows change one of the two
  // values at a time.
  const Case cases[] = {{0, 2, true}, {0, 0, false}, {0, 1, false}, {1, 2, false}, {2, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "online " << c.online << " style " << c.style);
    GameSetup setup;
    setup.Init(0);
    setup.m_OnlineMode = c.online;
    setup.m_GameStyle = c.style;
    for (u32 i = 0; i < GameSetup::kPlayerSlots; ++i) {
      // Slots 0, 3, 6 and so on start empty, and odd slots are on team 1. Both halves of the reset
      // therefore see present and absent players.
      setup.m_Players[i].m_Present = i % 3 ? 1 : 0;
      setup.m_Players[i].m_Team = u8(i & 1);
    }
    const GameSetup before = setup;
    ResetSetupSlots(&setup);
    for (u32 i = 0; i < GameSetup::kPlayerSlots; ++i) {
      const GameSetupPlayer& p = setup.m_Players[i];
      if (c.keeps) {
        EXPECT_EQ(std::memcmp(&p, &before.m_Players[i], sizeof p), 0) << i;
      } else {
        EXPECT_EQ(p.m_Team, 0) << i;
        // The first four slots keep their presence and later ones are emptied: slot 3 stays 0,
        // while slot 4 goes from 1 to 0.
        EXPECT_EQ(p.m_Present, i < 4 ? before.m_Players[i].m_Present : 0) << i;
      }
    }
  }
  // A null record must be accepted; the test passes by returning from the call.
  ResetSetupSlots(nullptr);
}

TEST_F(GameSetupTest, AWholeCopyKeepsEveryField) {
  GameSetup setup;
  setup.Init(1);
  // Both ids need more than 32 bits, so a copy that lost the upper half would compare unequal.
  setup.m_PublishedFileId = 0x1122334455667788ull;
  setup.m_AuthorUserId = 76561198000000001ull;
  const std::u16string author = u"Some Author With A Long Name 123";  // 32 characters and the end
  const std::u16string name = u"Fifteen chars..";
  // Only the characters are copied, not a terminator. The strings end properly because Init zeroed
  // both arrays.
  std::copy(author.begin(), author.end(), setup.m_PlaylistAuthor);
  std::copy(name.begin(), name.end(), setup.m_PlaylistName);
  setup.m_Players[7].m_Present = 1;
  setup.m_Players[7].m_AchievementFlag = 1;

  GameSetup copy = setup;
  copy.m_OwnerPlayer = 3;
  EXPECT_EQ(std::u16string(copy.m_PlaylistAuthor), author);
  EXPECT_EQ(std::u16string(copy.m_PlaylistName), name);
  EXPECT_EQ(copy.m_PublishedFileId, setup.m_PublishedFileId);
  EXPECT_EQ(copy.m_AuthorUserId, setup.m_AuthorUserId);
  EXPECT_EQ(copy.m_Players[7].m_AchievementFlag, 1);
  EXPECT_EQ(std::memcmp(copy.m_Players, setup.m_Players, sizeof setup.m_Players), 0);

  // From the heap as well.
  GameSetup* heap = NewGameSetup(2);
  ASSERT_NE(heap, nullptr);
  EXPECT_EQ(heap->m_Players[2].m_Present, 1);
  *heap = copy;
  EXPECT_EQ(std::u16string(heap->m_PlaylistAuthor), author);
  // The caller owns the record from NewGameSetup and releases it with plain delete.
  delete heap;
}

}  // namespace
