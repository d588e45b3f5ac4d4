// The registry table and the generated data set it names: every record, every file, every clip name
// its class binds, language clips with a frame per language.
#include <set>
#include <string>

#include "AssetsTestSupport.h"
#include "Core/Platform/PlatformFileIO.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceClips.h"

// Walks the table once to check strictly rising indexes, unique names and files, and lookup by
// index, then probes the gaps and both ends.
TEST(AssetRegistry, HoldsTheNumberedRecords) {
  u32 count = 0;
  const AssetRecordInfo* records = GetAssetRecordInfos(&count);
  // Indexes run from 0 to 275, which is 276 places, and three are reserved: 276 - 3 = 273.
  EXPECT_EQ(count, 273u);
  std::set<std::string> names, files;
  u32 maps = 0, previous = 0;
  for (u32 r = 0; r < count; ++r) {
    const AssetRecordInfo& info = records[r];
    // The first record has index 0 and previous starts at 0, so comparing it would fail.
    if (r > 0) {
      EXPECT_GT(info.index, previous);
    }
    previous = info.index;
    EXPECT_LT(info.index, AssetFactory::kRecordCount);
    EXPECT_LE(std::string(info.name).size(), 28u) << info.name;
    // The insert reports false for a name already in the set, which is how duplicates show up.
    EXPECT_TRUE(names.insert(info.name).second) << info.name;
    EXPECT_TRUE(files.insert(info.file).second) << info.file;
    // Compares addresses: the lookup must return the table's own entry, not a copy.
    EXPECT_EQ(FindAssetRecordInfo(info.index), &info);
    if (info.kind == AssetKind::MapFile) {
      ++maps;
      // Map records carry no clip set, so code that reads clips has to check the kind first, as
      // the next test does.
      EXPECT_EQ(info.clips, nullptr);
    } else {
      EXPECT_NE(info.clips, nullptr) << info.name;
    }
  }
  EXPECT_EQ(maps, 15u);
  EXPECT_EQ(count - maps, 258u);
  // Reserved indexes are gaps in the table: a lookup gives null although higher indexes exist.
  for (u32 reserved : {9u, 127u, 268u}) {
    EXPECT_TRUE(IsReservedAssetIndex(reserved));
    EXPECT_EQ(FindAssetRecordInfo(reserved), nullptr);
  }
  EXPECT_FALSE(IsReservedAssetIndex(10));
  // One past the last index.
  EXPECT_EQ(FindAssetRecordInfo(276), nullptr);
  EXPECT_STREQ(FindAssetRecordInfo(0)->name, "WorkingTitlePiece");
  EXPECT_STREQ(FindAssetRecordInfo(275)->name, "BackgroundNonePiece");
  EXPECT_STREQ(FindAssetRecordInfo(259)->file, "Playlists\\Lobby\\ArenaLobby");
}

// Adds nothing to the fixture; it gives the data tests a suite name of their own.
class GeneratedAssetsTest : public AssetTest {};

// Takes each record down one of two paths: a map file is read whole and its header checked against
// its size, while an animation is loaded and asked for every clip name its class lists.
TEST_F(GeneratedAssetsTest, EveryAnimationHasEveryNameItsClassUsesAndASettingsText) {
  TextFilePack pack;
  ASSERT_EQ(pack.Open("txtfiles.pak"), 0u);
  u32 count = 0;
  const AssetRecordInfo* records = GetAssetRecordInfos(&count);
  for (u32 r = 0; r < count; ++r) {
    const AssetRecordInfo& info = records[r];
    if (info.kind == AssetKind::MapFile) {
      u32 size = 0;
      void* data = nullptr;
      // Zero means success here, as it does for the pack's Open and Find.
      ASSERT_EQ(PlatformFileIO::ReadWholeFileA(info.file, &data, &size, u32(MemTag::MapNode)), 0u) << info.file;
      const u8* bytes = static_cast<const u8*>(data);
      EXPECT_EQ(bytes[0], 0);  // version 0
      EXPECT_GE(bytes[1], 1);
      EXPECT_LE(bytes[1], 40);
      EXPECT_GE(bytes[2], 1);
      EXPECT_LE(bytes[2], 30);
      // A 16-byte header and one byte per cell: the largest map allowed, 40 x 30, takes 1,216
      // bytes. The byte operands widen to int before multiplying, so 1,200 does not wrap.
      EXPECT_EQ(size, 16u + bytes[1] * bytes[2]) << info.file;
      // The buffer belongs to this loop once read, so it is released before moving on to the next
      // record.
      PlatformFileIO::FreeFileData(data);
      continue;
    }
    SCOPED_TRACE(info.file);
    const char* text = nullptr;
    u32 textSize = 0;
    EXPECT_EQ(pack.Find((std::string(info.file) + ".txt").c_str(), &text, &textSize), 0u);
    EXPECT_GT(textSize, 0u);
    FlashObject anim(nullptr, FlashObject::kFlashSprite, 0);
    // Stops the test on failure, because the clip checks below mean nothing without a loaded
    // animation.
    ASSERT_TRUE(anim.Load(info.file));
    const PieceClipSet& set = *info.clips;
    // A missing name gives a negative id. Bound entries hold a name among other things, while the
    // named and language lists are plain strings.
    for (u32 i = 0; i < set.boundCount; ++i) EXPECT_GE(anim.FindClip(set.bound[i].name), 0) << set.bound[i].name;
    for (u32 i = 0; i < set.namedCount; ++i) EXPECT_GE(anim.FindClip(set.named[i]), 0) << set.named[i];
    for (u32 i = 0; i < set.langCount; ++i) {
      i32 id = anim.FindClip(set.lang[i]);
      ASSERT_GE(id, 0) << set.lang[i];
      // Ten frames, one per language; more are accepted.
      EXPECT_GE(anim.GetClipFrameCount(id), 10u) << set.lang[i];
    }
    EXPECT_GT(anim.GetClipCount(), 1u);  // something to show besides the root clip
  }
}

// The frames that the pieces' logic waits for lie inside their clips.
TEST_F(GeneratedAssetsTest, ClipsAreLongEnoughForTheFramesTheGameWaitsFor) {
  // The count is one more than the highest frame waited for: states 0 to 116 need 117 frames.
  struct Need {
    const char* file;
    const char* clip;
    u32 frames;  // at least
  };
  const Need needs[] = {
      {"LittleGuyAnims", "kMainClip", 130},
      {"LittleGuyAnims", "kUserFaceClip", 64},
      {"LittleGuyAnims", "kWingClip1", 9},
      {"LittleGuyAnims", "kWeaponChoiceClip", 13},
      {"LittleGuyAnims", "kConnectStatesClip", 3},
      {"AI_newspammer", "kMainClip", 117},  // states 0 to 116; a higher state holds the last frame
      {"AI_newspammer", "kWeaponChoiceClip", 13},
      {"Menu_Treat", "kUnlockNoticeClip", 163},
      {"Missile_Robot", "kStunnedClip", 113},
      {"Missile_Robot", "kRoboFireClip", 11},
      {"round2", "kRound2Clip", 56},
      {"decolorizer", "kDecolorizerClip", 56},
      {"GoldFloaterAnims", "kGoldSpitClip", 45},
      {"giftshopdoor_guard", "kGuardLoopClip", 47},
      {"score_arenanumbers", "kTensClip", 130},
      {"score_arenanumbers", "kOnesClip", 130},
      {"EditBox", "kRSAllDirKBClip", 118},
      {"Menu_BluePrint", "kRightHandActionsClip", 31},
      {"store_bg", "kWheelTurnTriClip", 13},
      {"AI_Duckling", "kOrientClip", 14},
      {"AI_Duckling", "kFartClip", 13},
      {"Catapult1", "kLaunchClip", 6},
      {"RiddleBlock", "kSolvedClip", 12},
      {"lobby_bg", "kMainClip", 13},
      {"Boss1A_bg", "kMainClip", 16},
      {"curtains", "kMainClip", 13},
      {"Auras", "kMainClip", 13},
      {"MenuButtons", "kMainClip", 30},
      {"RollingRock", "kCartMoveClip", 21},
      {"LaserBeam", "kLaserLoopClip", 21},
      {"Clock", "kNumbers1Clip", 10},
      {"FX_PlusOne", "kMainClip", 10},
      {"hub1_bg", "kC1P1Level1", 8},
      {"hub1_bg", "kC1PlayersClip", 4},
  };
  for (const Need& n : needs) {
    FlashObject anim(nullptr, FlashObject::kFlashSprite, 0);
    ASSERT_TRUE(anim.Load(n.file)) << n.file;
    i32 id = anim.FindClip(n.clip);
    // The id has to be valid before its frame count is asked for.
    ASSERT_GE(id, 0) << n.file << " " << n.clip;
    EXPECT_GE(anim.GetClipFrameCount(id), n.frames) << n.file << " " << n.clip;
  }
}

// Transitions that a piece only rewinds and then waits for run by themselves; states stay put.
TEST_F(GeneratedAssetsTest, SettingsTextsStartTransitionsAndKeepStatesStill) {
  // Gives the expected state of a clip straight after loading, before anything has started,
  // stopped or advanced it.
  struct Setting {
    const char* file;
    const char* clip;
    bool playing;
  };
  const Setting settings[] = {
      {"curtains", "kCloseAnimClip", true},      {"curtains", "kMainClip", false},
      {"DoorSign", "kScoreDown2Clip", true},     {"DoorSign", "kMainClip", false},
      {"Menu_Treat", "kUnlockNoticeClip", true}, {"LittleGuyAnims", "kMainClip", false},
      {"LittleGuyAnims", "kDieingClip", true},   {"store_bg", "kCatLoopClip", true},
      {"store_bg", "kHandActions1Clip", false},  {"Door", "kDoorOpeningClip", true},
  };
  // Opened before the first load, since the playing state under test is meant to come from the
  // settings texts.
  OpenTextFilePack();
  ASSERT_NE(g_TextFilePack, nullptr);
  for (const Setting& s : settings) {
    FlashObject anim(nullptr, FlashObject::kFlashSprite, 0);
    ASSERT_TRUE(anim.Load(s.file)) << s.file;
    // Nothing touches the animation between Load and this check, so the state is the one that
    // loading left.
    EXPECT_EQ(anim.IsClipPlaying(anim.FindClip(s.clip)), s.playing) << s.file << " " << s.clip;
  }
  // The pack is reached through a global, so it is closed here instead of staying open for later
  // tests.
  CloseTextFilePack();
}
