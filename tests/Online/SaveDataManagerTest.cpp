// The save-data manager: a new profile's defaults, loading and the reset request, the moments of
// saving, slots and guests, the look stepping rules, settings and key bindings.
#include <cstring>

#include "Core/Language.h"
#include "Core/Platform/VirtualKeys.h"
#include "Core/Random.h"
#include "SaveTestSupport.h"

using namespace savetest;

namespace {

// The source is a plain function without state, so the counts live in a global that a test may
// change. Family 5 has no heads here; a test that gives it some must put the 0 back.
u32 g_Counts[kHeadFamilies] = {20, 20, 20, 20, 10, 0};
u32 Counts(u32 family) { return g_Counts[family]; }

// The head counts come from the table above for each test's whole run, so the stepping tests know
// where a family ends and the walk wraps.
class ManagerTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    // The source is static and so shared by every manager. It is set before a test builds its
    // first one, because no instance is needed to install it.
    SaveDataManager::SetHeadCountSource(Counts);
  }
  void TearDown() override {
    // A static source would outlive this test, so it is taken out again before the base class
    // tears down.
    SaveDataManager::SetHeadCountSource(nullptr);
    SaveTest::TearDown();
  }
  // A manager whose first load has finished.
  std::unique_ptr<SaveDataManager> Loaded() {
    auto m = std::make_unique<SaveDataManager>();
    // A new manager reports that it is loading until its first Update. One frame is enough to
    // finish the load, whether or not a save file exists.
    m->Update(0.016f);
    EXPECT_FALSE(m->IsLoading());
    return m;
  }
};

}  // namespace

TEST_F(ManagerTest, DefaultsOfANewProfile) {
  SharedRandom.Seed(1234);
  // A second generator with the same seed replays the draws that SetDefaults takes from
  // SharedRandom. The expected values therefore hold only while the number, ranges and order of
  // the draws stay the same.
  MersenneTwister draws(1234);
  SaveDataRecord r;
  // The record is filled with a nonzero pattern first, so a byte that SetDefaults fails to write
  // shows up in the zero checks at the end.
  std::memset(&r, 0xEE, sizeof(r));
  SaveDataManager::SetDefaults(&r);

  // Four masks, then the family, in that order.
  for (u32 f = 0; f < 4; ++f) {
    // The draw starts at 1 and so can't fall on bit 0, which each mask has anyway. That is why
    // exactly two bits are set.
    const u32 bit = static_cast<u32>(draws.RandomInt(1, 63));
    EXPECT_EQ(r.headMask[f], 1ull | (1ull << bit)) << f;
    EXPECT_EQ(std::popcount(r.headMask[f]), 2) << f;
  }
  EXPECT_EQ(r.headFamily, static_cast<u32>(draws.RandomInt(0, 3)));
  EXPECT_EQ(r.headMask[4], 1u);
  EXPECT_EQ(r.weaponMask, 1u);
  EXPECT_EQ(r.version, 1u);
  EXPECT_EQ(r.pendingGems, 10u);
  EXPECT_EQ(r.preferredTeamColor, -1);
  EXPECT_FLOAT_EQ(r.musicVolume, 0.65f);
  EXPECT_FLOAT_EQ(r.sfxVolume, 1.0f);
  EXPECT_FLOAT_EQ(r.quipsVolume, 1.0f);
  EXPECT_FLOAT_EQ(r.chatVolume, 1.0f);
  EXPECT_EQ(r.quipChance, 60u);
  EXPECT_EQ(r.idleQuipChance, 60u);
  EXPECT_EQ(r.flags, 0u);  // English: subtitles off
  // Level 0 of every block is open, solo and co-op, both difficulties; nothing else is.
  const u8* bytes = reinterpret_cast<const u8*>(&r);
  // The progress blocks are 60 bytes each from byte 168, so block 1 starts at 228. The first four
  // bytes of a block belong to level 0, one for each pairing of mode and difficulty.
  for (u32 b = 0; b < kProgressBlocks; ++b)
    for (u32 i = 0; i < 60; ++i) EXPECT_EQ(bytes[168 + 60 * b + i], i < 4 ? 1 : 0) << b << " " << i;
  for (u32 k = 0; k < kSavedKeySlots; ++k) {
    EXPECT_EQ(r.keys1[k], g_InputMgr->GetKeyBinding(kKeyBindingsPlay, k));
    EXPECT_EQ(r.keys2[k], g_InputMgr->GetKeyBinding(kKeyBindingsEditor, k));
  }
  // Without this check the loop above would also pass if every binding were 0 on both sides.
  EXPECT_NE(r.keys1[1], 0u);
  // Every other byte is zero.
  for (u32 i = 1624; i < kSaveRecordSize; ++i) EXPECT_EQ(bytes[i], 0) << i;
  for (u32 i = 1196; i < 1624; ++i) EXPECT_EQ(bytes[i], 0) << i;

  const u32 language = LanguageIndex;
  // SetDefaults reads this global to choose the subtitles default. The old value is put back below
  // so that later tests run in the language they expect.
  LanguageIndex = 3;
  SaveDataManager::SetDefaults(&r);
  // The whole flags byte is compared, so the new defaults must set the subtitles bit and no other,
  // the dirty bit included.
  EXPECT_EQ(r.flags, kSaveFlagSubtitles);
  LanguageIndex = language;
}

TEST_F(ManagerTest, ChangesAreWrittenAtSavePointsAndReadBack) {
  {
    auto m = Loaded();
    m->SaveAllIfDirty();
    EXPECT_FALSE(std::filesystem::exists(SavePath()));  // nothing changed, nothing written
    m->SetMusicVolume(0, 0.3f);
    m->SetPreferredTeamColor(0, 2);
    m->AddStat(16, 0, 5);
    // The setters change the record in memory and mark it dirty. The file is written only at the
    // save point that follows, which also clears the mark.
    EXPECT_TRUE(m->GetRecord().flags & kSaveFlagDirty);
    m->SaveAllIfDirty();
    EXPECT_FALSE(m->GetRecord().flags & kSaveFlagDirty);
    ASSERT_TRUE(std::filesystem::exists(SavePath()));
    EXPECT_FALSE(m->SaveIfDirty(0));  // clean now
  }
  // The second manager can know these values only from the file, so they show that the write and
  // the read agree.
  auto m = Loaded();
  EXPECT_FLOAT_EQ(m->GetMusicVolume(0), 0.3f);
  EXPECT_EQ(m->GetPreferredTeamColor(0), 2);
  EXPECT_EQ(m->GetRecord().stats[16], 5u);
  EXPECT_TRUE(m->GetStore()->IsLoadedOk());
}

TEST_F(ManagerTest, SaveWaitsForTheLoadAndAResetRequestRestoresDefaults) {
  {
    auto m = Loaded();
    m->SetMusicVolume(0, 0.1f);
    m->GetRecordForTest().flags |= kSaveFlagResetRequest;
    // A write clears the request, so it has to be stored behind the manager's back.
    SaveDataRecord r = m->GetRecord();
    PlatformSaveGame store;
    store.Overwrite(&r, kSaveRecordSize);
  }
  // The manager is built directly, not through Loaded(), because the state before the first Update
  // is what is looked at here.
  SaveDataManager m;
  EXPECT_TRUE(m.IsLoading());
  EXPECT_FALSE(m.Save());  // not while loading
  // The stored volume can be read before the load has finished. The reset is carried out by the
  // Update that ends the load, which turns 0.1 into the default 0.65.
  EXPECT_FLOAT_EQ(m.GetMusicVolume(0), 0.1f);
  m.Update(0.016f);
  EXPECT_FALSE(m.IsLoading());
  EXPECT_FLOAT_EQ(m.GetMusicVolume(0), 0.65f);
  EXPECT_FALSE(m.GetRecord().flags & kSaveFlagResetRequest);
  EXPECT_TRUE(m.Save());
}

TEST_F(ManagerTest, LoadedKeysGoToTheInputManagerAndChangedKeysAreSaved) {
  {
    auto m = Loaded();
    m->GetRecordForTest().keys1[5] = 'Q';
    m->GetRecordForTest().keys2[7] = 'Z';
    // Editing the record directly does not mark it dirty, so a save point that goes by the mark
    // would skip it. Overwrite writes regardless.
    m->Overwrite();
  }
  auto m = Loaded();
  EXPECT_EQ(g_InputMgr->GetKeyBinding(kKeyBindingsPlay, 5), static_cast<u32>('Q'));
  EXPECT_EQ(g_InputMgr->GetKeyBinding(kKeyBindingsEditor, 7), static_cast<u32>('Z'));

  const auto written = std::filesystem::last_write_time(SavePath());
  m->StoreKeyBindings(0);  // nothing differs: no write
  EXPECT_EQ(std::filesystem::last_write_time(SavePath()), written);
  g_InputMgr->SetKeyBinding(kKeyBindingsPlay, 5, 'W');
  m->StoreKeyBindings(1);  // a guest: nothing
  EXPECT_EQ(m->GetRecord().keys1[5], static_cast<u32>('Q'));
  m->StoreKeyBindings(0);
  EXPECT_EQ(m->GetRecord().keys1[5], static_cast<u32>('W'));
  EXPECT_FALSE(m->GetRecord().flags & kSaveFlagDirty);  // written at once
  g_InputMgr->SetKeyBinding(kKeyBindingsEditor, 7, 'X');
  // Editor keys have their own store call. The fresh manager below must find both this key and the
  // play key, so neither write may drop the other.
  m->StoreEditorKeyBindings(0);
  auto again = Loaded();
  EXPECT_EQ(again->GetRecord().keys1[5], static_cast<u32>('W'));
  EXPECT_EQ(again->GetRecord().keys2[7], static_cast<u32>('X'));
}

TEST_F(ManagerTest, AFailedLoadKeepsDefaultsAndBlocksSavingUntilOverwrite) {
  // The file has the length of a record plus its overhead, so the load fails on the content and
  // not on a short read.
  WriteSaveFile(std::vector<u8>(kSaveRecordSize + kSaveFileOverhead, 0x42));
  const std::vector<u8> damaged = ReadSaveFile();
  auto m = Loaded();
  EXPECT_EQ(OverlayState(), ErrorMenuNode::kStateLoadFailed);
  EXPECT_FLOAT_EQ(m->GetMusicVolume(0), 0.65f);
  // Settings can still be changed in memory after a failed load, but neither Save nor the dirty
  // save point may replace the damaged file.
  m->SetMusicVolume(0, 0.5f);
  EXPECT_FALSE(m->Save());
  m->SaveAllIfDirty();
  EXPECT_EQ(ReadSaveFile(), damaged);
  EXPECT_EQ(m->GetSaveStatus(0, false), 1u);
  // The record holds 0.5 at this point, not the default 0.65. A second failed read must therefore
  // neither copy file data in nor apply the defaults again.
  m->Reload();  // still damaged
  m->Update(0.016f);
  EXPECT_FALSE(m->IsLoading());
  EXPECT_FLOAT_EQ(m->GetMusicVolume(0), 0.5f);  // nothing of a failed read reaches the record
  // Overwrite is the explicit way out: it replaces the damaged file, and the save status goes from
  // 1 back to 0, so a later load succeeds.
  m->Overwrite();
  EXPECT_EQ(m->GetSaveStatus(0, false), 0u);
  auto again = Loaded();
  EXPECT_FLOAT_EQ(again->GetMusicVolume(0), 0.5f);
}

TEST_F(ManagerTest, PrimaryPlayerMapsSlotsToProfiles) {
  auto m = Loaded();
  // Rows are the primary player and columns the slot. The primary slot gets profile 0, slots
  // before it get their number plus one, and slots after it keep their number. With primary 2,
  // slots 0 to 3 give 1, 2, 0, 3.
  const u8 expected[4][4] = {{0, 1, 2, 3}, {1, 0, 2, 3}, {1, 2, 0, 3}, {1, 2, 3, 0}};
  for (u32 primary = 0; primary < 4; ++primary) {
    m->SetPrimaryPlayer(primary);
    for (u32 s = 0; s < 4; ++s) EXPECT_EQ(m->GetProfileOfSlot(s), expected[primary][s]) << primary << s;
  }
  // The loop ended with primary 3, so slot 3 must still give profile 0. A slot past the last one
  // gives 255, not a profile.
  m->SetPrimaryPlayer(7);  // ignored
  EXPECT_EQ(m->GetProfileOfSlot(3), 0u);
  EXPECT_EQ(m->GetProfileOfSlot(4), 255u);

  // Slot 2 reads the save record, the others their guest records.
  m->SetPrimaryPlayer(2);
  // With primary 2, slot 2 is profile 0, while slots 0 and 3 are the guest profiles 1 and 3.
  m->SetHead(2, 1, 0);
  m->SetHead(0, 3, 4);
  m->SetHead(3, 2, 6);
  EXPECT_EQ(m->GetRecord().headFamily, 1u);
  EXPECT_EQ(m->GetHeadFamily(0), 3u);
  EXPECT_EQ(m->GetHeadIndex(0), 4u);
  EXPECT_EQ(m->GetHeadFamily(3), 2u);
  EXPECT_EQ(m->GetHeadFamily(2), 1u);
  // The dashboard passes the primary player on.
  m_Dashboard->SetPrimaryPlayer(1);
  EXPECT_EQ(m->GetProfileOfSlot(1), 0u);
  // Slot 1 is now profile 0, so it shows family 1, which was set through slot 2. The look stays
  // with the profile and not with the slot.
  EXPECT_EQ(m->GetHeadFamily(1), 1u);
}

TEST_F(ManagerTest, GuestsAndBadSlotsChangeNothingOnPrimaryOnlyOperations) {
  auto m = Loaded();
  // Extras are unlocked for the primary player, so the zeros and refusals below come from the slot
  // check and not from an empty mask.
  m->GetRecordForTest().lookExtraMask = 6;
  // The dirty bit is cleared before the copy is taken, so a call that merely marks the record
  // dirty also fails the byte comparison at the end.
  m->GetRecordForTest().flags &= static_cast<u8>(~kSaveFlagDirty);
  const SaveDataRecord before = m->GetRecord();
  // Slot 0 is the primary player here, so 1 and 3 are guests, while 4 and 99 are outside the four
  // slots.
  for (u32 slot : {1u, 3u, 4u, 99u}) {
    EXPECT_EQ(m->GetLookExtra(slot), 0u);
    EXPECT_FALSE(m->NextLookExtra(slot));
    EXPECT_FALSE(m->HasLookExtras(slot));
    m->SetFamilyHead(slot, 1, 3);
    EXPECT_EQ(m->NextEditorVisit(slot), 0u);
    EXPECT_TRUE(m->IsHeadLockedFamily0(slot, 0));
    EXPECT_TRUE(m->IsWeaponLocked(slot, 0));
    EXPECT_FALSE(m->IsHeadOwned(slot, 0, 0));
    m->AddStat(16, slot, 1);
    m->IncrementStat(0, slot);
    EXPECT_EQ(m->GetStat(318, slot), 0u);
    m->UnlockAchievement(slot, 3);
    EXPECT_FALSE(m->HasAchievement(slot, 3));
    EXPECT_EQ(m->GetAchievementMask(slot), 0u);
    m->AddTradePartner(slot, 55);
    m->AddBoardTotal(slot, 0, 9);
    EXPECT_EQ(m->GetBoardTotal(slot, 0), 0u);
    m->AddLifetimeScore(slot, 9);
    EXPECT_EQ(m->GetLifetimeScore(slot), 0u);
    EXPECT_FALSE(m->SaveIfDirty(slot));
    EXPECT_FALSE(m->RecordLevelGrade(slot, 0, 0, 3, 1, 0));
    EXPECT_FALSE(m->UnlockLevel(slot, 0, 1, 1, 0));
    EXPECT_EQ(m->SetLevelGems(slot, 0, 0, 5, 1, 0), 0u);
    EXPECT_EQ(m->TakeLevelPickup(slot, 0, 0, 1, 0), 0u);
    m->SetLevelFlags(slot, 1, 1, 0);
    EXPECT_EQ(m->GetLevelFlags(slot, 1, 0), 0u);
    // A refused slot still reads level 0 as open, two bytes of 1 as in a new profile, while the
    // next level reads 0.
    EXPECT_EQ(m->GetLevelProgress(slot, 0, 0, 0), 0x0101u);
    EXPECT_EQ(m->GetLevelProgress(slot, 0, 1, 0), 0u);
    EXPECT_EQ(m->RecordPlaylistLevelGrade(slot, 0, 3, 1, 0, 77), false);
    EXPECT_EQ(m->CountLevelsDone(slot, 1, 0, 0), 0u);
  }
  // Comparing the raw bytes covers every field at once, so no operation above can have touched one
  // that isn't named here.
  EXPECT_EQ(std::memcmp(&m->GetRecord(), &before, sizeof(before)), 0);
  EXPECT_EQ(m_Dashboard->GetStoreCount(), 0u);
  m_Dashboard->Update(0.016f);
  for (u32 i = 0; i < PlatformDashboard::kAchievementCount; ++i) EXPECT_FALSE(m_Dashboard->GetAchievement(i));
}

TEST_F(ManagerTest, HeadAndWeaponStepping) {
  auto m = Loaded();
  SaveDataRecord& r = m->GetRecordForTest();

  // Family 5 (user faces) has every head: the walk visits each and wraps.
  g_Counts[5] = 4;
  m->SetHead(0, 5, 0);
  std::vector<u32> walk;
  for (int i = 0; i < 5; ++i) walk.push_back(m->NextHead(0, true));
  EXPECT_EQ(walk, (std::vector<u32>{1, 2, 3, 0, 1}));
  walk.clear();
  // The walk forward ended on head 1. Going back with false passes over 0 and wraps to the last
  // head, hence 3, 2, 1 and then 3 again.
  for (int i = 0; i < 4; ++i) walk.push_back(m->PrevHead(0, false));
  EXPECT_EQ(walk, (std::vector<u32>{3, 2, 1, 3}));
  g_Counts[5] = 0;

  // Only head 0 owned and zero not allowed: 0.
  r.headMask[2] = 1;
  m->SetHead(0, 2, 0);
  // When no other head is owned, the search has to end and give 0 even though 0 was not allowed.
  EXPECT_EQ(m->NextHead(0, false), 0u);
  EXPECT_EQ(m->PrevHead(0, false), 0u);
  EXPECT_EQ(m->NextHead(0, true), 0u);
  // Heads 0, 4, 9 owned (of 20).
  r.headMask[2] = 1 | (1 << 4) | (1 << 9) | (1ull << 40);  // bit 40 is past the family's heads
  // From 4 the next owned head is 9. The step after it runs off the family's 20 heads and wraps to
  // 0, never reaching bit 40.
  m->SetHead(0, 2, 4);
  EXPECT_EQ(m->NextHead(0, true), 9u);
  EXPECT_EQ(m->NextHead(0, true), 0u);
  EXPECT_EQ(m->NextHead(0, false), 4u);
  EXPECT_EQ(m->PrevHead(0, false), 9u);
  m->SetHead(0, 2, 255);
  EXPECT_EQ(m->NextHead(0, false), 4u);  // 255 starts at 1
  // After the step, the head remembered for the family and the second head both agree with the
  // head reached.
  EXPECT_EQ(m->GetFamilyHead(0, 2), 4u);
  EXPECT_EQ(m->GetSecondHeadFamily(0), 2u);
  EXPECT_EQ(m->GetSecondHeadIndex(0), 4u);

  // Weapons {0, 3, 7}.
  r.weaponMask = 1 | (1 << 3) | (1 << 7);
  m->SetWeapon1(0, 0);
  // With false the walk alternates between 7 and 3. With true, 0 joins the round, so the order
  // back from 7 is 3, 0, 7.
  EXPECT_EQ(m->PrevWeapon1(0, false), 7u);
  EXPECT_EQ(m->PrevWeapon1(0, false), 3u);
  EXPECT_EQ(m->PrevWeapon1(0, false), 7u);
  EXPECT_EQ(m->PrevWeapon1(0, true), 3u);
  EXPECT_EQ(m->PrevWeapon1(0, true), 0u);
  EXPECT_EQ(m->PrevWeapon1(0, true), 7u);
  // The second weapon has its own position over the same owned set; the first stays on 7
  // meanwhile, as the check further down shows.
  m->SetWeapon2(0, 7);
  EXPECT_EQ(m->NextWeapon2(0, true), 0u);
  EXPECT_EQ(m->NextWeapon2(0, false), 3u);
  EXPECT_EQ(m->NextWeapon2(0, false), 7u);
  EXPECT_EQ(m->NextWeapon2(0, false), 3u);
  // A guest steps over the primary player's weapons in its own record.
  EXPECT_EQ(m->NextWeapon1(1, false), 3u);
  EXPECT_EQ(m->GetWeapon1(1), 3u);
  EXPECT_EQ(m->GetWeapon1(0), 7u);
  r.weaponMask = 1;
  EXPECT_EQ(m->NextWeapon1(0, false), 0u);
}

TEST_F(ManagerTest, LookExtraAndValidation) {
  auto m = Loaded();
  SaveDataRecord& r = m->GetRecordForTest();
  EXPECT_FALSE(m->NextLookExtra(0));  // nothing unlocked
  // Bit n unlocks extra n, and 0 is in the round without needing a bit. With only bit 2 set the
  // steps go 0, 2, 0; with mask 6 they go 0, 1, 2.
  r.lookExtraMask = 1u << 2;
  EXPECT_TRUE(m->NextLookExtra(0));
  EXPECT_EQ(m->GetLookExtra(0), 2u);
  EXPECT_TRUE(m->NextLookExtra(0));
  EXPECT_EQ(m->GetLookExtra(0), 0u);
  r.lookExtraMask = 6;
  EXPECT_TRUE(m->NextLookExtra(0));
  EXPECT_EQ(m->GetLookExtra(0), 1u);
  EXPECT_TRUE(m->NextLookExtra(0));
  EXPECT_EQ(m->GetLookExtra(0), 2u);

  // A head or weapon no longer owned falls back.
  r.headMask[4] = 1 | (1 << 5);
  m->SetHead(0, 4, 5);
  r.weaponMask = 1 | (1 << 6);
  m->SetWeapon1(0, 6);
  m->SetWeapon2(0, 6);
  m->SetHead(1, 4, 5);
  m->SetWeapon1(1, 6);
  // Everything worn is still owned at this point, so this first validation must leave the look as
  // it is.
  m->ValidateLook();
  EXPECT_EQ(m->GetHeadFamily(0), 4u);
  EXPECT_EQ(m->GetWeapon1(0), 6u);
  r.headMask[4] = 1;
  r.weaponMask = 1;
  // The fallback is head 0 of family 0, not head 0 of family 4, although that one is still owned.
  // The guest in slot 1 is checked against the primary player's masks and falls back too.
  m->ValidateLook();
  for (u32 slot : {0u, 1u}) {
    EXPECT_EQ(m->GetHeadFamily(slot), 0u) << slot;
    EXPECT_EQ(m->GetHeadIndex(slot), 0u) << slot;
    EXPECT_EQ(m->GetWeapon1(slot), 0u) << slot;
  }
  EXPECT_EQ(m->GetWeapon2(0), 0u);
}

TEST_F(ManagerTest, SettingsAndFlags) {
  auto m = Loaded();
  // This clears the mark without writing anything, so the next setter alone can be held
  // responsible for a dirty record.
  auto clean = [&] { m->GetRecordForTest().flags &= static_cast<u8>(~kSaveFlagDirty); };
  auto dirty = [&] { return (m->GetRecord().flags & kSaveFlagDirty) != 0; };
  clean();
  m->SetSfxVolume(0, 0.5f);
  EXPECT_TRUE(dirty());
  clean();
  m->SetQuipsVolume(1, 0.4f);  // the settings are the program's: any slot
  EXPECT_TRUE(dirty());
  m->SetQuipChance(0, 20);
  m->SetIdleQuipChance(0, 30);
  m->SetChatVolume(0, 0.2f);
  m->SetPushToTalk(0, 1);
  m->SetFaceOption(0, true);
  m->SetSubtitles(0, true);
  const SaveDataRecord& r = m->GetRecord();
  EXPECT_FLOAT_EQ(r.sfxVolume, 0.5f);
  EXPECT_FLOAT_EQ(m->GetQuipsVolume(0), 0.4f);
  EXPECT_EQ(m->GetQuipChance(0), 20u);
  EXPECT_EQ(m->GetIdleQuipChance(0), 30u);
  EXPECT_FLOAT_EQ(m->GetChatVolume(0), 0.2f);
  EXPECT_EQ(m->GetPushToTalk(0), 1u);
  // The value given to SetFaceOption is read back through GetFlagBit2.
  EXPECT_TRUE(m->GetFlagBit2(0));
  EXPECT_TRUE(m->GetSubtitles(0));
  // The options share one flags byte with the dirty mark, so turning subtitles off must clear that
  // single bit and leave bit 2 set.
  m->SetSubtitles(0, false);
  EXPECT_FALSE(m->GetSubtitles(0));
  EXPECT_TRUE(m->GetFlagBit2(0));
  EXPECT_EQ(m->GetPreferredTeamColor(0), -1);

  clean();
  EXPECT_FALSE(m->GetFlagBit4(0));
  m->SetFlagBit4(0);
  EXPECT_TRUE(m->GetFlagBit4(0));
  EXPECT_TRUE(dirty());
  clean();
  m->SetFlagBit4(0);  // already set: no change
  EXPECT_FALSE(dirty());

  // Each call returns the count from before the visit, so 255 calls give 0 to 254. From then on it
  // stays at 255 and does not wrap to 0.
  for (u32 i = 0; i < 255; ++i) EXPECT_EQ(m->NextEditorVisit(0), i);
  EXPECT_EQ(m->NextEditorVisit(0), 255u);
  EXPECT_EQ(m->NextEditorVisit(0), 255u);
}
