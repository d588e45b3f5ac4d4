// A whole visit of the store level with the profile and its item service running: heads bought at the
// head pads turn their prize wheels and free the prisoners, weapons bought at the weapon pad show in
// the shopkeeper's hand, every purchase is the service's exchange, and gems and yarn go down by the
// prices once the service has answered; what the visit bought is there at the next start.
#include <gtest/gtest.h>

#include <bit>

#include "Core/Platform/Services/PlatformServices.h"
#include "Nodes/GameNodes/LevelFixture.h"
#include "Nodes/GameNodes/Player/StorePurchases.h"
#include "Online/SaveDataManager.h"
#include "Online/TaskQueue.h"
#include "Pieces/Backdrops/BackdropStorePiece.h"
#include "Pieces/FlashObject.h"

using namespace leveltest;

namespace {

class StoreVisitTest : public LevelArtTest {
 protected:
  void SetUp() override {
    LevelArtTest::SetUp();
    std::string error;
    ASSERT_TRUE(PlatformServices::Startup(&error)) << error;
    m_Save = std::make_unique<SaveDataManager>();
    Frames(30);
    ASSERT_TRUE(m_Save->IsInventoryLoaded());
  }
  void TearDown() override {
    m_Save.reset();
    PlatformServices::Shutdown();
    LevelArtTest::TearDown();
  }
  // Frames of the whole program's order: the services' answers, the profile, then the level.
  void Frames(u32 n) {
    for (u32 i = 0; i < n; ++i) {
      PlatformServices::RunCallbacks();
      m_Save->Update(1.0f / 60);
      if (m_Map && m_Map->IsLoaded()) m_Map->Update(1.0f / 60);
    }
  }
  // Frames until the profile's requests are all answered (at most n).
  void UntilAnswered(u32 n = 60) {
    for (u32 i = 0; i < n && (m_Save->IsItemRequestInFlight() || m_Save->CountQueuedItemRequests()); ++i) Frames(1);
  }
  // What the player's interaction does on a head pad: the pad's family, its price, the purchase.
  i32 BuyAtHeadPad(LivePlayerNode* player) {
    u32 spot = 0, price = 0;
    f32 x = 0, y = 0;
    player->GetPosition(&x, &y);
    if (!m_Map->FindLobbyPadA(x, y, &spot)) return -100;
    if (!StoreHeadOffer(m_Save.get(), 0, spot, &price)) return -200;
    return BuyStoreHead(m_Save.get(), m_Map, 0, spot, price, kColour);
  }

  static constexpr u32 kColour = 0x33CC66FFu;
  ScopedTempHome m_Home;
  std::unique_ptr<SaveDataManager> m_Save;
};

}  // namespace

TEST_F(StoreVisitTest, PurchasesAndCurrencyThroughAWholeVisit) {
  // The player arrives with the new profile's 10 gems and a level's earnings of 20 gems and 12 yarn.
  m_Save->AddCurrency(0, 20, 20, 12);
  UntilAnswered();
  ASSERT_EQ(m_Save->GetGems(0), 30u);
  ASSERT_EQ(m_Save->GetYarn(0), 12u);

  m_Setup.m_Players[0].m_Present = 1;
  MakeGame();
  LivePlayerNode* shopper = AddPlayer(0, 5.9f, 17.0f);  // on the sphere heads' pad
  m_Map->LoadLobbyLevel(-4, 0);
  ASSERT_TRUE(m_Map->IsLoaded());
  auto* store = dynamic_cast<BackdropStorePiece*>(m_Map->GetBackdrop());
  ASSERT_NE(store, nullptr);

  // A sphere head: 10 gems. The wheel's task carries the head and the colour.
  const u64 spheresBefore = m_Save->GetUnlockMaskFamily0();
  u32 price = 0;
  ASSERT_TRUE(StoreHeadOffer(m_Save.get(), 0, 0, &price));
  EXPECT_EQ(price, 10u);
  const i32 sphere = BuyAtHeadPad(shopper);
  ASSERT_GT(sphere, 0);
  EXPECT_EQ((spheresBefore >> sphere) & 1, 0u) << "only a head not owned is bought";
  TaskQueue* wheel = m_Map->GetStoreQueue(0);
  ASSERT_EQ(wheel->Tasks()[0].type, 1u);
  EXPECT_EQ(wheel->Tasks()[0].params[0], u64(sphere));
  EXPECT_EQ(wheel->Tasks()[0].params[2], u64(kColour));

  // Until the service has answered, nothing more can be bought and the gems are not yet spent.
  shopper->SetPositionIfLocal(35.9f, 17.0f);  // the cylinder heads' pad
  EXPECT_EQ(BuyAtHeadPad(shopper), -200);
  EXPECT_EQ(m_Save->GetGems(0), 30u);
  UntilAnswered();
  EXPECT_EQ(m_Save->GetGems(0), 20u);
  EXPECT_EQ(m_Save->GetUnlockMaskFamily0(), spheresBefore | (1ull << sphere));
  EXPECT_NE(m_Save->GetItemIdForHead(0, u32(sphere)), 0u);

  // The wheel turns and frees the prisoner.
  for (u32 f = 0; f < 600 && wheel->Tasks()[0].type != 0; ++f) Frames(1);
  EXPECT_EQ(wheel->Tasks()[0].type, 0u);

  // A cylinder head now.
  const i32 cylinder = BuyAtHeadPad(shopper);
  ASSERT_GT(cylinder, 0);
  EXPECT_EQ(m_Map->GetStoreQueue(3)->Tasks()[0].type, 1u);
  UntilAnswered();
  EXPECT_EQ(m_Save->GetGems(0), 10u);
  EXPECT_NE((m_Save->GetUnlockMaskFamily3() >> cylinder) & 1, 0u);

  // Weapons at the first weapon pad: 5 yarn each; the hand shows the weapon bought.
  shopper->SetPositionIfLocal(8.5f, 6.0f);
  u32 pad = 9;
  f32 x = 0, y = 0;
  shopper->GetPosition(&x, &y);
  ASSERT_TRUE(m_Map->FindLobbyPadB(x, y, &pad));
  EXPECT_EQ(pad, 0u);
  u8 notEnough = 1;
  ASSERT_TRUE(StoreWeaponOffer(m_Save.get(), 0, &price, &notEnough));
  EXPECT_EQ(price, 5u);
  EXPECT_EQ(notEnough, 0);
  const i32 weapon = BuyStoreWeapon(m_Save.get(), m_Map, 0, pad);
  ASSERT_GT(weapon, 0);
  EXPECT_EQ(store->GetAnim()->GetClipFrame(BackdropStorePiece::kWeaponChoiceClip), u32(weapon));
  UntilAnswered();
  EXPECT_EQ(m_Save->GetYarn(0), 7u);
  EXPECT_NE((m_Save->GetWeaponMask() >> weapon) & 1, 0u);
  ASSERT_GE(BuyStoreWeapon(m_Save.get(), m_Map, 0, pad), 0);
  UntilAnswered();
  EXPECT_EQ(m_Save->GetYarn(0), 2u);
  EXPECT_EQ(std::popcount(m_Save->GetWeaponMask()), 3);
  // Two yarn left: the weapon pad says so, and nothing is bought.
  EXPECT_FALSE(StoreWeaponOffer(m_Save.get(), 0, &price, &notEnough));
  EXPECT_EQ(notEnough, 1);
  EXPECT_EQ(BuyStoreWeapon(m_Save.get(), m_Map, 0, pad), -1);
  // Ten gems left: one more head at the base price, then none.
  shopper->SetPositionIfLocal(11.9f, 17.0f);  // the block heads' pad
  ASSERT_GT(BuyAtHeadPad(shopper), 0);
  UntilAnswered();
  EXPECT_EQ(m_Save->GetGems(0), 0u);
  EXPECT_EQ(BuyAtHeadPad(shopper), -200);

  // The visit ends at a save point; the next start has everything the visit bought.
  const SaveDataRecord bought = m_Save->GetRecord();
  (void)m_Save->SaveIfDirty(0);  // false when the purchases left nothing unsaved
  m_Save = std::make_unique<SaveDataManager>();
  Frames(30);
  ASSERT_TRUE(m_Save->IsInventoryLoaded());
  for (u32 f = 0; f < 5; ++f) EXPECT_EQ(m_Save->GetRecord().headMask[f], bought.headMask[f]) << f;
  EXPECT_EQ(m_Save->GetWeaponMask(), bought.weaponMask);
  EXPECT_EQ(m_Save->GetGems(0), 0u);
  EXPECT_EQ(m_Save->GetYarn(0), 2u);
  EXPECT_EQ(m_Save->GetRecord().stats[100], 3u);
}
