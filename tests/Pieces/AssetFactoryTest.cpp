// The asset factory and its loader thread over the generated data: index order, requests, shutdown,
// accessors and the override text.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "AssetsTestSupport.h"
#include "Core/Log.h"
#include "Core/Platform/PlatformFileIO.h"
#include "Online/PlatformContent.h"
#include "Pieces/FlashObject.h"
#include "Pieces/RegistryPieces.h"

namespace {
constexpr u32 kLast = AssetFactory::kRecordCount - 1;

bool IsReserved(u32 i) { return i == 9 || i == 127 || i == 268; }

std::vector<std::string> ErrorLines(const LogCapture& log) {
  std::vector<std::string> errors;
  for (const auto& line : log.Lines()) {
    if (line.rfind("ERROR: ", 0) == 0) errors.push_back(line);
  }
  return errors;
}

// Position of the first log line holding the text, or -1.
int LineOf(const std::vector<std::string>& lines, const std::string& text) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos) return int(i);
  return -1;
}
}  // namespace

TEST_F(AssetTest, LoadsEveryRecordInIndexOrderWithoutWarnings) {
  LogCapture log;
  AssetFactory factory(nullptr);
  ASSERT_TRUE(factory.IsRunning());
  for (u32 i = 0; i < AssetFactory::kRecordCount; ++i) EXPECT_FALSE(factory.IsAssetLoaded(0, i)) << i;
  ASSERT_TRUE(factory.RequestLoad());

  // While the pass runs, a loaded record means every lower record has loaded too.
  u32 samples = 0;
  while (!factory.IsAssetLoaded(0, kLast)) {
    i32 highest = -1;
    for (u32 i = 0; i < AssetFactory::kRecordCount; ++i)
      if (factory.IsAssetLoaded(0, i)) highest = i32(i);
    for (i32 i = 0; i < highest; ++i) {
      if (IsReserved(u32(i))) continue;
      ASSERT_TRUE(factory.IsAssetLoaded(0, u32(i))) << i << " below " << highest;
    }
    ++samples;
  }
  EXPECT_GT(samples, 0u);
  ASSERT_TRUE(assettest::WaitForLog(log, "All Assets loaded at "));
  for (u32 i = 0; i < AssetFactory::kRecordCount; ++i) EXPECT_EQ(factory.IsAssetLoaded(0, i), !IsReserved(i)) << i;
  EXPECT_FALSE(factory.IsAssetLoaded(0, AssetFactory::kRecordCount));
  EXPECT_FALSE(factory.IsAssetLoaded(0, 0xFFFFFFFFu));
  EXPECT_FALSE(factory.IsAssetLoaded(1, 0));
  EXPECT_FALSE(factory.IsAssetLoaded(2, 0));

  // The log: one line per record in index order, the menu line right after record 43.
  std::vector<std::string> lines = log.Lines();
  EXPECT_EQ(ErrorLines(log), std::vector<std::string>{});
  int start = LineOf(lines, "Starting load of Asset in AssetFactory");
  ASSERT_GE(start, 0);
  int previous = start;
  u32 count = 0;
  const AssetRecordInfo* records = GetAssetRecordInfos(&count);
  for (u32 r = 0; r < count; ++r) {
    int line = LineOf(lines, "Asset " + std::to_string(records[r].index) + " " + records[r].name + " loaded");
    ASSERT_GT(line, previous) << records[r].name;
    previous = line;
    if (records[r].index == AssetFactory::kLastFrontEndRecord) {
      EXPECT_NE(lines[line + 1].find("Menu Assets loaded at "), std::string::npos);
    }
  }
  EXPECT_NE(lines[previous + 1].find("All Assets loaded at "), std::string::npos);

  factory.Shutdown();
  for (u32 i = 0; i < AssetFactory::kRecordCount; ++i) EXPECT_FALSE(factory.IsAssetLoaded(0, i)) << i;
}

TEST_F(AssetTest, SecondRequestWhileOneIsPendingIsLost) {
  LogCapture log;
  AssetFactory factory(nullptr, /*startSuspended=*/true);
  ASSERT_TRUE(factory.IsRunning());
  EXPECT_TRUE(factory.RequestLoad());
  EXPECT_FALSE(factory.RequestLoad());  // the semaphore holds one count at most
  factory.Resume();
  ASSERT_TRUE(assettest::WaitForRecord(factory, kLast));
  factory.Shutdown();
  EXPECT_EQ(factory.LoadPassCount(), 1u);
  size_t starts = 0;
  for (const auto& line : log.Lines()) starts += line.find("Starting load of Asset") != std::string::npos;
  EXPECT_EQ(starts, 1u);
}

TEST_F(AssetTest, ShutdownWithoutRequestReturns) {
  AssetFactory factory(nullptr);
  factory.Shutdown();
  EXPECT_EQ(factory.LoadPassCount(), 0u);
  EXPECT_FALSE(factory.IsAssetLoaded(0, 0));
}

TEST_F(AssetTest, ShutdownDuringTheLoadPassWaitsForItAndTheUnload) {
  LogCapture log;
  AssetFactory factory(nullptr);
  factory.RequestLoad();
  ASSERT_TRUE(assettest::WaitForRecord(factory, 0));  // the pass has begun
  factory.Shutdown();
  std::vector<std::string> lines = log.Lines();
  EXPECT_GE(LineOf(lines, "All Assets loaded at "), 0);
  for (u32 i = 0; i < AssetFactory::kRecordCount; ++i) EXPECT_FALSE(factory.IsAssetLoaded(0, i)) << i;
  // Every template went back to the loader thread's heap; only the two animations that belong to
  // the secret-path class stay.
  HeapArena* loaderHeap = ThreadArena(1);
  ASSERT_NE(loaderHeap, nullptr);
  EXPECT_LE(loaderHeap->Stats(1).count, 2u);
}

TEST_F(AssetTest, AccessorsHandOutTemplatesAndOwnCopies) {
  AssetFactory factory(nullptr);
  EXPECT_EQ(factory.GetPlayerPiece(), nullptr);
  EXPECT_EQ(factory.CreatePlayerPiece(), nullptr);  // before the record loads
  factory.RequestLoad();
  ASSERT_TRUE(assettest::WaitForRecord(factory, kLast));

  PlayerPiece* player = factory.GetPlayerPiece();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player, factory.GetTemplate(3));
  ASSERT_NE(player->GetAnim(), nullptr);
  EXPECT_TRUE(player->GetAnim()->IsLoaded());
  EXPECT_GE(PlayerPiece::kMainClip, 0);
  EXPECT_EQ(PlayerPiece::GetSphereFaceCount(), 64u);

  PlayerPiece* copy = factory.CreatePlayerPiece();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, player);
  ASSERT_NE(copy->GetAnim(), nullptr);
  EXPECT_NE(copy->GetAnim(), player->GetAnim());
  EXPECT_TRUE(copy->GetAnim()->IsClone());
  // A copy plays on its own: its frame changes leave the template's alone.
  copy->GetAnim()->SetClipFrame(PlayerPiece::kMainClip, 40);
  EXPECT_EQ(copy->GetAnim()->GetClipFrame(PlayerPiece::kMainClip), 40u);
  EXPECT_EQ(player->GetAnim()->GetClipFrame(PlayerPiece::kMainClip), 0u);
  delete copy;

  // Initial frames of a class's load and the fields a copy takes by value.
  DoorPiece* door = factory.CreateDoorPiece();
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->GetAnim()->GetClipFrame(DoorPiece::kMainClip), 2u);
  EXPECT_TRUE(door->GetAnim()->IsClipAtLastFrame(DoorPiece::kDoorClose));
  delete door;

  // Plain pieces, backdrops, backgrounds, cinematics and the static piece.
  BasePiece* plain = factory.GetScorecardBGPiece();
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(plain->GetAnim()->IsLoaded());
  BackdropLobbyPiece* lobby = factory.CreateBackdropLobbyPiece();
  ASSERT_NE(lobby, nullptr);
  EXPECT_EQ(lobby->GetAnim()->GetClipFrame(lobby->GetAnim()->FindClip("kLockedExitClip")), 1u);
  delete lobby;
  ASSERT_NE(factory.GetBackgroundNonePiece(), nullptr);
  ASSERT_NE(factory.GetCinematicIntroCountPiece(), nullptr);
  EXPECT_GE(factory.GetCinematicIntroCountPiece()->m_MainClip, 0);
  SecretPathPiece* path = factory.CreateSecretPathPiece();
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->m_State, 0u);
  ASSERT_NE(SecretPathPiece::GetFront(), nullptr);
  ASSERT_NE(SecretPathPiece::GetCube(), nullptr);
  EXPECT_GE(SecretPathPiece::kFrontCubeTypeClip, 0);
  EXPECT_GE(SecretPathPiece::kCubeTypeClip, 0);
  delete path;
  // Releasing a secret-path object leaves the class's animations in place.
  ASSERT_NE(SecretPathPiece::GetFront(), nullptr);
  EXPECT_TRUE(SecretPathPiece::GetFront()->IsLoaded());

  // Map files are read whole: a version-0 level of 16 + width x height bytes.
  GameDataFile* lobbyMap = factory.GetArenaLobbyMap();
  ASSERT_NE(lobbyMap, nullptr);
  ASSERT_NE(lobbyMap->Data(), nullptr);
  ASSERT_GE(lobbyMap->Size(), 16u);
  EXPECT_EQ(lobbyMap->Data()[0], 0);
  EXPECT_EQ(lobbyMap->Size(), 16u + lobbyMap->Data()[1] * lobbyMap->Data()[2]);
  ASSERT_NE(factory.GetVaultBossHallMap(), nullptr);
  EXPECT_NE(factory.GetVaultBossHallMap()->Data(), nullptr);
  factory.Shutdown();
}

TEST_F(AssetTest, MissingFilesStillGiveLoadedRecords) {
  ScopedTempHome empty;
  assettest::ScopedDataFolder data(empty.Path());
  LogCapture log;
  AssetFactory factory(nullptr);
  factory.RequestLoad();
  ASSERT_TRUE(assettest::WaitForRecord(factory, kLast));
  EXPECT_TRUE(factory.IsAssetLoaded(0, 259));
  GameDataFile* map = factory.GetArenaLobbyMap();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->Data(), nullptr);
  EXPECT_EQ(map->Size(), 0u);
  ASSERT_NE(factory.GetPlayerPiece(), nullptr);
  EXPECT_FALSE(factory.GetPlayerPiece()->GetAnim()->IsLoaded());
  // A copy of a template whose load failed has no usable animation either.
  PlayerPiece* copy = factory.CreatePlayerPiece();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Update(0.1f), 1);
  delete copy;
  EXPECT_TRUE(log.Contains("file LittleGuyAnims could not be loaded"));
  factory.Shutdown();
}

// ---- Overrides ----

class OverrideTest : public AssetTest {
 protected:
  void SetUp() override {
    AssetTest::SetUp();
    m_Factory = std::make_unique<AssetFactory>(nullptr);
    m_Factory->RequestLoad();
    ASSERT_TRUE(assettest::WaitForRecord(*m_Factory, kLast));
  }
  void TearDown() override {
    m_Factory->UnloadOverrides();
    m_Factory->Shutdown();
  }
  void Apply(const std::string& text) {
    m_Factory->LoadOverrideText(reinterpret_cast<const u8*>(text.data()), u32(text.size()));
  }
  u32 MainHeapBlocks() const { return ThreadArena(0)->Stats(1).count; }

  std::unique_ptr<AssetFactory> m_Factory;
};

TEST_F(OverrideTest, PairsOfWordsLoadIntoTheOverrideSlot) {
  struct Case {
    std::string text;
    std::vector<u32> loaded;  // records whose override slot is filled afterwards
  };
  const Case cases[] = {
      {"  \t\r\nDoorPiece Door", {15}},                    // leading whitespace is skipped
      {"DoorPiece Door\nButtonPiece buttons", {15, 42}},   // the last pair ends at the end
      {"DoorPiece", {}},                                   // a single word is dropped
      {"NoSuchRecord Door", {}},                           // no record of that name
      {"DoorPiece ../../etc/passwd", {}},                  // not a plain name: refused
      {"DoorPiece AnimFiles\\Door", {}},                   // no separators either
      {"DoorPiece" + std::string(60, 'x') + " Door", {}},  // cut to 63: no such name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Apply(c.text);
    for (u32 i = 0; i < AssetFactory::kRecordCount; ++i) {
      bool expected = std::find(c.loaded.begin(), c.loaded.end(), i) != c.loaded.end();
      EXPECT_EQ(m_Factory->IsAssetLoaded(1, i), expected) << i;
    }
    EXPECT_EQ(m_Factory->GetVariant(), 1u);
    m_Factory->UnloadOverrides();
  }
}

TEST_F(OverrideTest, LogsFromTheLoadsResult) {
  LogCapture log;
  Apply("DoorPiece Door NoSuchRecord Door");
  EXPECT_TRUE(log.Contains("DEBUG: Successfully loaded overide of DoorPiece\n"));
  EXPECT_FALSE(log.Contains("NoSuchRecord"));  // a name without a record gives no line at all
  m_Factory->UnloadOverrides();

  LogCapture failed;
  Apply("DoorPiece NoSuchFile");
  EXPECT_TRUE(m_Factory->IsAssetLoaded(1, 15));  // the object is stored all the same
  EXPECT_TRUE(failed.Contains("ERROR: Failed to load overide of DoorPiece from file NoSuchFile\n"));
  EXPECT_FALSE(failed.Contains("Successfully"));
}

TEST_F(OverrideTest, TheOverrideIsWhatGetAndCreateHandOut) {
  DoorPiece* standard = m_Factory->GetDoorPiece();
  Apply("DoorPiece Door");
  DoorPiece* replacement = m_Factory->GetDoorPiece();
  ASSERT_NE(replacement, nullptr);
  EXPECT_NE(replacement, standard);
  EXPECT_EQ(replacement, m_Factory->GetTemplate(15));
  // Records without an override still hand out their defaults.
  EXPECT_EQ(m_Factory->GetButtonPiece(), m_Factory->GetTemplate(42));
  m_Factory->UnloadOverrides();
  EXPECT_EQ(m_Factory->GetDoorPiece(), standard);
  EXPECT_EQ(m_Factory->GetVariant(), 1u);  // unloading leaves the variant
  Apply("");
  EXPECT_EQ(m_Factory->GetVariant(), 0u);  // an empty text goes back to the defaults
  PlatformContent content;
  m_Factory->LoadOverrides(&content);
  EXPECT_EQ(m_Factory->GetVariant(), 0u);
  const char* text = "ButtonPiece buttons";
  ASSERT_TRUE(content.SetOverrideText(reinterpret_cast<const u8*>(text), u32(std::strlen(text))));
  m_Factory->LoadOverrides(&content);
  EXPECT_TRUE(m_Factory->IsAssetLoaded(1, 42));
}

TEST_F(OverrideTest, ARecordNamedTwiceKeepsTheSecondAndFreesTheFirst) {
  Apply("DoorPiece Door");
  m_Factory->UnloadOverrides();
  u32 baseline = MainHeapBlocks();
  Apply("DoorPiece Door");
  void* first = m_Factory->GetTemplate(15);
  u32 afterOne = MainHeapBlocks();
  m_Factory->UnloadOverrides();
  Apply("DoorPiece Door DoorPiece Door");
  EXPECT_NE(m_Factory->GetTemplate(15), nullptr);
  EXPECT_EQ(MainHeapBlocks(), afterOne);  // the replaced object went back to the heap
  (void)first;
  m_Factory->UnloadOverrides();
  EXPECT_EQ(MainHeapBlocks(), baseline);
  m_Factory->UnloadOverrides();  // nothing set: nothing changes
  EXPECT_EQ(MainHeapBlocks(), baseline);
}

TEST_F(OverrideTest, UnloadingRebindsTheClassWideClipIdsFromTheDefault) {
  i32 doorClose = DoorPiece::kDoorClose;
  i32 lockStates = DoorPiece::kLockStatesClip;
  ASSERT_GE(doorClose, 0);
  // The buttons asset has none of the door's clips: the override binds them to -1.
  Apply("DoorPiece buttons");
  EXPECT_EQ(DoorPiece::kDoorClose, -1);
  m_Factory->UnloadOverrides();
  EXPECT_EQ(DoorPiece::kDoorClose, doorClose);
  EXPECT_EQ(DoorPiece::kLockStatesClip, lockStates);

  u32 cubeTypes = CubePiece::CubeTypeCount;
  ASSERT_GT(cubeTypes, 0u);
  Apply("CubePiece buttons");  // counts read at load follow the ids
  EXPECT_EQ(CubePiece::CubeTypeCount, 0u);
  m_Factory->UnloadOverrides();
  EXPECT_EQ(CubePiece::CubeTypeCount, cubeTypes);

  i32 faces = i32(PlayerPiece::GetSphereFaceCount());
  Apply("PlayerPiece buttons");
  EXPECT_EQ(PlayerPiece::kMainClip, -1);
  m_Factory->UnloadOverrides();
  EXPECT_GE(PlayerPiece::kMainClip, 0);
  EXPECT_EQ(i32(PlayerPiece::GetSphereFaceCount()), faces);
}
