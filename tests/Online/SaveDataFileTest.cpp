// The save file: its layout (salt, Blowfish ciphertext, SHA-1), the key made from the user and the
// salt, and every way a read fails: the record is left as it was, saving is refused until the
// player chooses to overwrite, and the overlay shows the failure.
#include <cstring>

#include "Core/Blowfish.h"
#include "Core/Random.h"
#include "Core/Sha1.h"
#include "SaveTestSupport.h"

using namespace savetest;

namespace {

constexpr u32 kFileSize = kSaveRecordSize + kSaveFileOverhead;

SaveDataRecord SampleRecord() {
  SaveDataRecord r;
  SaveDataManager::SetDefaults(&r);
  r.lifetimeScore = 0x1122334455667788ull;
  r.stats[106] = 42;
  r.musicVolume = 0.25f;
  r.reserved1[31] = 0;
  return r;
}

// A save file built here from the layout: salt, the record enciphered under the key of (user, salt),
// and the digest of both.
std::vector<u8> BuildFile(const SaveDataRecord& record, u64 userId, u64 salt) {
  std::vector<u8> file(kFileSize);
  std::memcpy(file.data(), &salt, 8);
  u8 key[16];
  PlatformSaveGame::DeriveKey(userId, salt, key);
  Blowfish cipher;
  cipher.Encrypt(key, 16, reinterpret_cast<const u8*>(&record), file.data() + 8, kSaveRecordSize);
  Sha1Digest(file.data(), 8 + kSaveRecordSize, file.data() + 8 + kSaveRecordSize);
  return file;
}

}  // namespace

TEST(SaveKey, BitsOfSaltAndUserAlternateAndSwapAtEachWrap) {
  struct Case {
    u64 user, salt;
    u8 byte0, byte1, byte2;
  } cases[] = {
      {0, ~0ull, 0xAA, 0x55, 0xAA},  // salt bits in the even steps of the first pass
      {~0ull, 0, 0x55, 0xAA, 0x55},
      {0, 1, 0x80, 0x00, 0x00},  // the salt's lowest bit comes first, into byte 0
      {1, 0, 0x00, 0x80, 0x00},  // the user's lowest bit next, into byte 1
  };
  for (const Case& c : cases) {
    u8 key[16];
    PlatformSaveGame::DeriveKey(c.user, c.salt, key);
    EXPECT_EQ(key[0], c.byte0);
    EXPECT_EQ(key[1], c.byte1);
    EXPECT_EQ(key[2], c.byte2);
  }
  // Salt bit 8 is the ninth salt bit: the first bit of the second pass, at step 17 (byte 1), six
  // more bits follow it into that byte.
  u8 key[16];
  PlatformSaveGame::DeriveKey(0, 1ull << 8, key);
  EXPECT_EQ(key[1], 0x40);
}

TEST_F(SaveTest, WrittenFileHasTheLayoutAndReadsBack) {
  const SaveDataRecord record = SampleRecord();
  PlatformSaveGame store;
  SaveDataRecord loaded{};
  store.Read(&loaded, kSaveRecordSize, 1);  // no file: saving allowed
  ASSERT_EQ(store.GetStatus(), 0u);
  EXPECT_FALSE(store.IsLoadedOk());
  store.Write(&record, kSaveRecordSize);
  ASSERT_EQ(store.GetStatus(), 0u);

  const std::vector<u8> file = ReadSaveFile();
  ASSERT_EQ(file.size(), 1684u);
  u64 salt;
  std::memcpy(&salt, file.data(), 8);
  EXPECT_EQ(file, BuildFile(record, PlatformServices::GetUserId(), salt));

  PlatformSaveGame reader;
  reader.Read(&loaded, kSaveRecordSize, 1);
  EXPECT_EQ(reader.GetStatus(), 0u);
  EXPECT_TRUE(reader.IsLoadedOk());
  EXPECT_TRUE(reader.IsSaveAllowed());
  EXPECT_EQ(std::memcmp(&loaded, &record, kSaveRecordSize), 0);
  EXPECT_EQ(OverlayState(), 0u);
}

TEST_F(SaveTest, EveryWriteHasAFreshSaltAndBothRead) {
  const SaveDataRecord record = SampleRecord();
  PlatformSaveGame store;
  SaveDataRecord loaded{};
  store.Read(&loaded, kSaveRecordSize, 1);
  store.Write(&record, kSaveRecordSize);
  const std::vector<u8> first = ReadSaveFile();
  store.Write(&record, kSaveRecordSize);
  const std::vector<u8> second = ReadSaveFile();
  EXPECT_NE(first, second);
  EXPECT_NE(std::memcmp(first.data(), second.data(), 8), 0);
  for (const auto& file : {first, second}) {
    WriteSaveFile(file);
    SaveDataRecord out{};
    PlatformSaveGame reader;
    reader.Read(&out, kSaveRecordSize, 1);
    EXPECT_TRUE(reader.IsLoadedOk());
    EXPECT_EQ(std::memcmp(&out, &record, kSaveRecordSize), 0);
  }
}

// Each damaged file fails with its text, keeps the record, refuses saving and shows the failure.
TEST_F(SaveTest, DamagedFilesFailTheReadAndShowTheOverlay) {
  const SaveDataRecord good = SampleRecord();
  const u64 user = PlatformServices::GetUserId();
  SaveDataRecord version2 = good;
  version2.version = 2;
  struct Case {
    const char* name;
    std::vector<u8> file;
    const char* text;
  };
  std::vector<Case> cases;
  {
    std::vector<u8> f = BuildFile(good, user, 77);
    f[kFileSize - 1] ^= 1;  // the digest
    cases.push_back({"digest", f, "Checksum match failed\n"});
  }
  {
    std::vector<u8> f = BuildFile(good, user, 77);
    f[8 + 100] ^= 0x10;  // the ciphertext, past the version word's block
    cases.push_back({"ciphertext", f, "Checksum match failed\n"});
  }
  {
    std::vector<u8> f = BuildFile(good, user, 77);
    f[0] ^= 1;  // the salt: another key, so the version word is garbage
    cases.push_back({"salt", f, "Profile version not correct\n"});
  }
  cases.push_back({"version", BuildFile(version2, user, 77), "Profile version not correct\n"});
  // Another user's file deciphers to garbage (its digest would still match).
  cases.push_back({"other user", BuildFile(good, user ^ 0x100000001ull, 77), "Profile version not correct\n"});
  // A file of another size is a damaged save, not a missing one: one byte is enough.
  {
    std::vector<u8> f = BuildFile(good, user, 77);
    f.push_back(0);
    cases.push_back({"one byte more", f, "Reading Save Game Failed: Wanted 1684 got 1685\n"});
    f.resize(kFileSize - 1);
    cases.push_back({"one byte less", f, "Reading Save Game Failed: Wanted 1684 got 1683\n"});
    cases.push_back({"empty", {}, "Reading Save Game Failed: Wanted 1684 got 0\n"});
  }

  for (const Case& c : cases) {
    WriteSaveFile(c.file);
    NewOverlay();
    LogCapture log;
    SaveDataRecord record;
    SaveDataManager::SetDefaults(&record);
    const SaveDataRecord before = record;
    PlatformSaveGame store;
    store.Read(&record, kSaveRecordSize, 1);
    EXPECT_EQ(store.GetStatus(), 1u) << c.name;
    EXPECT_FALSE(store.IsSaveAllowed()) << c.name;
    EXPECT_FALSE(store.IsLoadedOk()) << c.name;
    EXPECT_TRUE(log.Contains(c.text)) << c.name;
    EXPECT_EQ(std::memcmp(&record, &before, kSaveRecordSize), 0) << c.name;
    EXPECT_EQ(OverlayState(), ErrorMenuNode::kStateLoadFailed) << c.name;

    // No ordinary save replaces the damaged file; overwriting does.
    store.Write(&record, kSaveRecordSize);
    EXPECT_EQ(store.GetStatus(), 1u) << c.name;
    EXPECT_TRUE(log.Contains("Tried to save but not allowed to save!\n")) << c.name;
    EXPECT_EQ(ReadSaveFile(), c.file) << c.name;
    store.Overwrite(&record, kSaveRecordSize);
    EXPECT_EQ(store.GetStatus(), 0u) << c.name;
    PlatformSaveGame reader;
    SaveDataRecord out{};
    reader.Read(&out, kSaveRecordSize, 1);
    EXPECT_TRUE(reader.IsLoadedOk()) << c.name;
    EXPECT_EQ(std::memcmp(&out, &record, kSaveRecordSize), 0) << c.name;
  }
}

TEST_F(SaveTest, WithoutTheServicesReadAndWriteFail) {
  PlatformServices::Shutdown();
  LogCapture log;
  SaveDataRecord record = SampleRecord();
  PlatformSaveGame store;
  store.Read(&record, kSaveRecordSize, 1);
  EXPECT_EQ(store.GetStatus(), 1u);
  EXPECT_TRUE(log.Contains("Tried reading save game but the platform services are not started\n"));
  EXPECT_EQ(OverlayState(), ErrorMenuNode::kStateLoadFailed);

  NewOverlay();
  store.Overwrite(&record, kSaveRecordSize);
  EXPECT_EQ(store.GetStatus(), 1u);
  EXPECT_TRUE(log.Contains("Error the platform services are not started.\n"));
  EXPECT_EQ(OverlayState(), ErrorMenuNode::kStateSaveFailed);
  EXPECT_FALSE(std::filesystem::exists(SavePath()));
}

TEST_F(SaveTest, AFailedFileWriteShowsTheSaveError) {
  // A folder where the file should be: the write cannot replace it.
  std::filesystem::create_directories(SavePath());
  LogCapture log;
  SaveDataRecord record = SampleRecord();
  PlatformSaveGame store;
  store.Read(&record, kSaveRecordSize, 1);
  ASSERT_EQ(store.GetStatus(), 0u);
  store.Write(&record, kSaveRecordSize);
  EXPECT_EQ(store.GetStatus(), 1u);
  EXPECT_TRUE(log.Contains("Error writing CaperwickSave to the player's cloud folder.\n"));
  EXPECT_EQ(OverlayState(), ErrorMenuNode::kStateSaveFailed);
}

// The first read runs before the overlay exists: its failure shows once the overlay is there.
TEST_F(SaveTest, AFailureBeforeTheOverlayExistsShowsLater) {
  WriteSaveFile(std::vector<u8>(kFileSize, 0x33));
  m_Services.Set(g_ErrorMenuNode, nullptr);
  SaveDataManager manager;
  EXPECT_EQ(manager.GetStore()->GetStatus(), 1u);
  EXPECT_EQ(OverlayState(), 0u);
  m_Services.Set(g_ErrorMenuNode, m_Overlay);
  manager.Update(0.016f);
  EXPECT_EQ(OverlayState(), ErrorMenuNode::kStateLoadFailed);
  EXPECT_FALSE(manager.IsLoading());
}
