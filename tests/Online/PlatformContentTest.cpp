// The playlist store: built-in files, the player's files, names made into file names, editing and
// writing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Core/Paths.h"
#include "LoaderTestSupport.h"
#include "Nodes/GameNodes/Map/MapNode.h"

using namespace loadertest;
namespace fs = std::filesystem;

namespace {

// A listing fills the table of playlists, a selection picks a row, BeginLoad and UpdateLoad bring
// in that row's record, and StartLoad with GetLoadStatus checks one level of it. Edits change the
// record in memory until a call writes it out, so the order of calls within a test matters.
class StoreTest : public ServicesTest {};

// Stops at the terminator or at the limit, whichever comes first. A null pointer gives an empty
// string, so a test that must tell null from empty has to compare the pointer itself. Narrowing
// each unit to a char suits only the plain ASCII names used here.
std::string Narrow(const char16_t* text, u32 limit = 1000) {
  std::string out;
  for (u32 i = 0; text && i < limit && text[i]; ++i) out.push_back(char(text[i]));
  return out;
}

TEST_F(StoreTest, EveryGeneratedBuiltInPlaylistLoadsWithReadableLevels) {
  ScopedDataFolder data(DataDir());
  PlatformContent content;
  // The second argument picks the sources: 1 lists the built-in files, 2 the player's, 3 both.
  ASSERT_EQ(ListAll(content, 1), PlatformContent::kListDone);
  ASSERT_EQ(content.GetPlaylistCount(), kBuiltInPlaylistCount);
  EXPECT_EQ(content.FindPlaylist(u"campaign1"), 2);  // case-insensitive
  EXPECT_EQ(content.FindPlaylist(u"ColorWorldVersus"), 22);  // a name that fills its field
  EXPECT_EQ(content.FindPlaylist(u"NoSuchList"), -1);
  for (u32 i = 0; i < kBuiltInPlaylistCount; ++i) {
    SCOPED_TRACE(kBuiltInPlaylistNames[i]);
    // The listing keeps the order of kBuiltInPlaylistNames, so the same index serves for the row
    // and for the expected name.
    content.SetSelection(i32(i));
    content.BeginLoad(0);
    ASSERT_EQ(content.UpdateLoad(), PlatformContent::kLoadWithLevels);
    // The limit is needed because a name that fills m_Name leaves no room for a terminator, and
    // reading on would run into the next field.
    EXPECT_EQ(Narrow(content.GetRecord().m_Name, kPlaylistNameLength), kBuiltInPlaylistNames[i]);
    EXPECT_EQ(Narrow(content.GetPlaylistName(i32(i))), kBuiltInPlaylistNames[i]);
    EXPECT_STREQ(content.GetCurrentFileName(), kBuiltInPlaylistNames[i]);
    for (u32 level = 0; level < content.GetLevelCount(); ++level) {
      content.StartLoad(0, level);
      EXPECT_EQ(content.GetLoadStatus(), 1);
      std::vector<u8> out(kPlaylistLevelDataSize);
      // A record can load and still hold level data that does not translate, so each level goes
      // through the translation as well.
      EXPECT_TRUE(MapNode::TranslateMapData(content.GetLevelData(level), content.GetLevelDataSize(level), out.data(),
                                            u32(out.size()), false));
      EXPECT_FALSE(Narrow(content.GetLevelName(level)).empty());
    }
    // Levels count from 0, so the count itself is the first index past the end. Status 1 means the
    // level is good, 2 that it is refused.
    content.StartLoad(0, content.GetLevelCount());
    EXPECT_EQ(content.GetLoadStatus(), 2);
  }
}

TEST_F(StoreTest, DamagedBuiltInFilesAreRefused) {
  const fs::path dataFolder = m_Home.Path() / "data";  // a data folder of the test's own
  ScopedDataFolder data(dataFolder);
  auto record = MakeRecord("BallCoop", 2);
  const std::vector<u8> good = MakeBuiltInFile("BallCoop", *record);
  std::vector<u8> wrongDigest = good;
  wrongDigest[100] ^= 0x40;  // one enciphered block of the body changes
  // The same record, but built for another playlist's name and stored below as BallCoop.cwp: the
  // contents are well formed and only the name does not match.
  std::vector<u8> wrongKey = MakeBuiltInFile("BallVersus", *record);
  // 1,024 bytes are enough to reach the checksum and fail it, while the ten bytes below are
  // refused without the checksum message.
  const std::vector<u8> shortFile(good.begin(), good.begin() + 24 + 1000);
  const std::vector<u8> tiny(good.begin(), good.begin() + 10);
  struct Case {
    const char* what;
    const std::vector<u8>* bytes;  // null: no file
    bool checksumLogged;
  } cases[] = {
      {"good", &good, false},          {"wrong digest", &wrongDigest, true}, {"other key", &wrongKey, true},
      {"short", &shortFile, true},     {"ten bytes", &tiny, false},          {"missing", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the case before left behind; without this the "missing" case would find the
    // ten-byte file.
    fs::remove(dataFolder / "Playlists" / "BallCoop.cwp");
    if (c.bytes) WriteDataFile(dataFolder, "Playlists/BallCoop.cwp", *c.bytes);
    LogCapture log;
    PlatformContent content;
    const i32 answer = LoadByName(content, 1, "BallCoop");
    EXPECT_EQ(log.Contains(kPlaylistChecksumMessage), c.checksumLogged);
    if (c.bytes == &good) {
      EXPECT_EQ(answer, PlatformContent::kLoadWithLevels);
      EXPECT_EQ(content.GetLevelCount(), 2u);
    } else {
      EXPECT_EQ(answer, PlatformContent::kLoadFailed);
      EXPECT_EQ(content.GetLevelCount(), 0u);  // nothing of the damaged file is kept
    }
  }
}

TEST_F(StoreTest, ListingThePlayersFiles) {
  WriteCloudFile("mine", Bytes(*MakeRecord("Mine", 3)));
  std::vector<u8> ten(10, 0);
  ten[0] = 1;
  WriteCloudFile("ten", ten);
  const std::string text = "hello there";
  WriteCloudFile("text", std::vector<u8>(text.begin(), text.end()));
  std::vector<u8> big = Bytes(*MakeRecord("Big", 1));
  big.push_back(0);  // 35,601 bytes: never read
  WriteCloudFile("big", big);
  // None of these four is listed: two are the program's own files and two are images, one with its
  // ending in capitals. Eight files are written in all and four are counted.
  WriteCloudFile("CaperwickSave", ten);
  WriteCloudFile("CaperwickConfig", std::vector<u8>(text.begin(), text.end()));
  WriteCloudFile("mine_Preview.jpg", ten);
  WriteCloudFile("OTHER.JPG", ten);

  PlatformContent content;
  ASSERT_EQ(ListAll(content, 2), PlatformContent::kListDone);
  EXPECT_EQ(content.GetBuiltInCount(), 0u);
  ASSERT_EQ(content.GetUserCount(), 4u);  // listed in name order: big, mine, ten, text
  EXPECT_EQ(Narrow(content.GetPlaylistName(0)), PlatformContent::kCorruptName);
  // The name comes from the record inside the file, not from the file name "mine".
  EXPECT_EQ(Narrow(content.GetPlaylistName(1)), "Mine");
  EXPECT_EQ(Narrow(content.GetPlaylistName(2)), "");
  EXPECT_EQ(Narrow(content.GetPlaylistName(3)), PlatformContent::kCorruptName);
  EXPECT_EQ(content.GetPlaylistName(4), nullptr);
  // The lookup ignores case, and it answers no for the program's own file although that file is in
  // the folder.
  EXPECT_TRUE(content.UserFileExists(u"MINE"));
  EXPECT_FALSE(content.UserFileExists(u"CaperwickSave"));

  // Built-in and the player's together: the player's follow the 33.
  ASSERT_EQ(ListAll(content, 3), PlatformContent::kListDone);
  // The built-in rows take 0 to 32, "big" takes 33 and "mine" 34.
  EXPECT_EQ(content.FindPlaylist(u"mine"), i32(kBuiltInPlaylistCount) + 1);
}

TEST_F(StoreTest, NoFilesOfThePlayersOwn) {
  WriteCloudFile("CaperwickSave", std::vector<u8>(16, 1));
  PlatformContent content;
  EXPECT_EQ(ListAll(content, 2), PlatformContent::kListNoUserFile);
  EXPECT_EQ(content.GetPlaylistCount(), 0u);
}

TEST_F(StoreTest, LoadingAPlayersPlaylistByName) {
  WriteCloudFile("mine", Bytes(*MakeRecord("Mine", 3)));
  WriteCloudFile("empty", Bytes(*MakeRecord("Empty", 0)));
  auto tooMany = MakeRecord("TooMany", 15);
  // The record really holds 15 levels; only the count is out of range, so the count alone must
  // cause the refusal.
  tooMany->m_LevelCount = 200;
  WriteCloudFile("toomany", Bytes(*tooMany));
  auto badLevel = MakeRecord("BadLevel", 2);
  badLevel->m_Levels[1].m_Size = 5000;
  WriteCloudFile("badlevel", Bytes(*badLevel));
  WriteCloudFile("text", std::vector<u8>(40, 'x'));

  PlatformContent content;
  EXPECT_EQ(LoadByName(content, 2, "mine"), PlatformContent::kLoadWithLevels);
  EXPECT_EQ(content.GetLevelCount(), 3u);
  EXPECT_EQ(content.FindLevel(u"level2"), 1);
  EXPECT_STREQ(content.GetCurrentFileName(), "mine");
  // A playlist without levels is a good load with an answer of its own, not a failure.
  EXPECT_EQ(LoadByName(content, 2, "Empty"), PlatformContent::kLoadNoLevels);
  {
    LogCapture log;
    EXPECT_EQ(LoadByName(content, 2, "TooMany"), PlatformContent::kLoadFailed);
    // The log names the file at fault, as the notice on the screen cannot.
    EXPECT_TRUE(log.Contains("Playlist file " + (CloudFolder() / "toomany").string() +
                             " is damaged: it counts 200 levels, a playlist at most"));
  }
  EXPECT_EQ(LoadByName(content, 2, PlatformContent::kCorruptName), PlatformContent::kLoadFailed);

  // A level whose size does not fit its record fails the level check, not the load.
  ASSERT_EQ(LoadByName(content, 2, "BadLevel"), PlatformContent::kLoadWithLevels);
  content.StartLoad(0, 0);
  EXPECT_EQ(content.GetLoadStatus(), 1);
  content.StartLoad(0, 1);
  EXPECT_EQ(content.GetLoadStatus(), 2);
  // Pointer and size are refused together, so no caller is handed 5000 as a length to read.
  EXPECT_EQ(content.GetLevelData(1), nullptr);
  EXPECT_EQ(content.GetLevelDataSize(1), 0u);

  // A file that changed size since the listing is refused.
  ListAll(content, 2);
  content.SetSelection(content.FindPlaylist(u"Mine"));
  // The file has to change between the listing and the load, which is why the steps are made one
  // by one here.
  WriteCloudFile("mine", std::vector<u8>(100, 1));
  content.BeginLoad(0);
  LogCapture log;
  EXPECT_EQ(content.UpdateLoad(), PlatformContent::kLoadFailed);
  EXPECT_TRUE(log.Contains("Playlist file " + (CloudFolder() / "mine").string() + " changed since the playlists were listed"));
}

TEST_F(StoreTest, NamesBecomeFlatFileNames) {
  // Each character gives one character: letters become lower case, while separators, reserved
  // signs and spaces become underscores. A leading dot is replaced too but later dots stay, so the
  // nine characters of ../../etc become _._.._etc.
  struct Case {
    const char16_t* name;
    const char* file;
  } cases[] = {
      {u"My:Level/1", "my_level_1"},
      {u"a\"*<>?\\|b", "a_______b"},
      {u"../../etc", "_._.._etc"},
      {u"..\\CaperwickSave", "_._caperwicksav"},
      {u"Space Name", "space_name"},
      {u"ABCDEFGHIJKLMNOPQRST", "abcdefghijklmno"},  // 15 characters
  };
  for (const Case& c : cases) {
    // Room for 15 characters and the terminator. The 16 characters of ..\CaperwickSave therefore
    // lose their last letter.
    char out[16];
    SanitizeFileName(out, sizeof out, c.name);
    EXPECT_STREQ(out, c.file);
  }
  char small[4];
  SanitizeFileName(small, sizeof small, u"abcdef");
  EXPECT_STREQ(small, "abc");
}

TEST_F(StoreTest, CreatingSavingAndDeletingStaysInTheCloudFolder) {
  PlatformContent content;
  content.CreatePlaylist(0, u"My:Level/1", 77);
  EXPECT_EQ(content.GetState(), u32(PlatformContent::kCreated));
  EXPECT_STREQ(content.GetCurrentFileName(), "my_level_1");
  EXPECT_EQ(content.SaveWithLevel(), 2);  // not in that state
  // The save and delete calls answer 1 for done and 2 for refused or failed.
  EXPECT_EQ(content.SaveUnchanged(), 1);
  EXPECT_EQ(content.WritePreviewImage(reinterpret_cast<const u8*>("jpg"), 3), 1);
  EXPECT_TRUE(fs::exists(CloudFolder() / "my_level_1"));
  EXPECT_TRUE(fs::exists(CloudFolder() / "my_level_1_Preview.jpg"));
  // The longest flat name has 15 characters and _Preview.jpg adds 12, so with the terminator 28 of
  // the 30 bytes are used.
  char name[16], title[16], preview[30];
  content.MakePreviewFileName(name, title, preview);
  EXPECT_STREQ(name, "my_level_1");
  EXPECT_STREQ(title, "My:Level/1");
  EXPECT_STREQ(preview, "my_level_1_Preview.jpg");

  // A name that would climb out of the folder is written inside it under a flat name.
  content.CreatePlaylist(0, u"../../escape", 0);
  EXPECT_EQ(content.SaveUnchanged(), 1);
  EXPECT_TRUE(fs::exists(CloudFolder() / "_._.._escape"));
  EXPECT_FALSE(fs::exists(CloudFolder() / ".." / ".." / "escape"));

  // The program's own files are never replaced by a playlist.
  WriteCloudFile("CaperwickSave", std::vector<u8>(8, 9));
  // The flat name would be caperwicksave, so the refusal has to hold whatever the case of the
  // letters. The size checked below shows that the eight bytes are still there.
  content.CreatePlaylist(0, u"CaperwickSave", 0);
  EXPECT_EQ(content.SaveUnchanged(), 2);
  EXPECT_EQ(fs::file_size(CloudFolder() / "CaperwickSave"), 8u);
  content.CreatePlaylist(0, u"", 0);
  EXPECT_EQ(content.SaveUnchanged(), 2);

  // Deleting takes the file and its preview.
  ASSERT_EQ(LoadByName(content, 2, "My:Level/1"), PlatformContent::kLoadNoLevels);
  const u32 count = content.GetUserCount();
  content.DeleteSelected(0);
  // The row leaves the count as soon as DeleteSelected returns, before UpdateDelete is asked for
  // the result.
  EXPECT_EQ(content.GetUserCount(), count - 1);
  EXPECT_EQ(content.UpdateDelete(), 1);
  EXPECT_FALSE(fs::exists(CloudFolder() / "my_level_1"));
  EXPECT_FALSE(fs::exists(CloudFolder() / "my_level_1_Preview.jpg"));
  EXPECT_EQ(content.UpdateDelete(), 2);  // already gone
}

TEST_F(StoreTest, EditingLevels) {
  PlatformContent content;
  content.CreatePlaylist(0, u"Edit", 1);
  std::vector<u8> data(kPlaylistLevelDataSize, 7);
  // A level must be smaller than kPlaylistLevelDataSize: the full size is refused and leaves the
  // count at 0, one byte less is the largest that fits.
  content.SetLevel(0, u"Too big", data.data(), kPlaylistLevelDataSize, false);
  EXPECT_EQ(content.GetState(), u32(PlatformContent::kCreated));
  EXPECT_EQ(content.GetLevelCount(), 0u);
  content.SetLevel(0, u"Fits", data.data(), kPlaylistLevelDataSize - 1, false);
  EXPECT_EQ(content.GetState(), u32(PlatformContent::kLevelSet));
  EXPECT_EQ(content.GetLevelCount(), 1u);
  for (u32 i = 1; i < 15; ++i) content.SetLevel(i, u"More", data.data(), 10, false);
  EXPECT_EQ(content.GetLevelCount(), 15u);
  content.SetLevel(3, u"Again", data.data(), 10, false);
  EXPECT_EQ(content.GetLevelCount(), 15u);  // stays at 15
  // Slots run from 0 to 14. A refused SetLevel does not keep the earlier kLevelSet but puts the
  // state back to kCreated, so a later save cannot take it for a good edit.
  content.SetLevel(15, u"Past", data.data(), 10, false);
  EXPECT_EQ(content.GetState(), u32(PlatformContent::kCreated));

  // "Again" with 10 bytes moves to slot 0 and "Fits" to slot 3. Removing slot 0 then shifts the
  // rest down by one, which is why the large level is looked for in slot 2.
  content.SwapLevels(0, 3);
  EXPECT_EQ(content.FindLevel(u"again"), 0);
  EXPECT_EQ(content.GetLevelDataSize(3), kPlaylistLevelDataSize - 1);
  content.RemoveLevel(0, 0);
  EXPECT_EQ(content.GetState(), u32(PlatformContent::kLevelRemoved));
  EXPECT_EQ(content.GetLevelCount(), 14u);
  EXPECT_EQ(content.GetLevelDataSize(2), kPlaylistLevelDataSize - 1);
  // UpdateDelete finishes the removal of a level as well as that of a playlist; which one it does
  // follows from the state.
  EXPECT_EQ(content.UpdateDelete(), 1);  // the record is written
  content.MarkForSave();
  EXPECT_EQ(content.SavePublishedId(1234), 1);
  // A second store has to get its values from the file, so nothing left in the first one's memory
  // can satisfy the checks.
  PlatformContent reader;
  ASSERT_EQ(LoadByName(reader, 2, "Edit"), PlatformContent::kLoadWithLevels);
  EXPECT_EQ(reader.GetPublishedFileId(), 1234u);
  EXPECT_EQ(reader.GetLevelCount(), 14u);
}

TEST_F(StoreTest, SelectionMoves) {
  ScopedDataFolder data(DataDir());
  PlatformContent content;
  content.SetSelection(5);
  EXPECT_EQ(content.GetSelection(), 0);  // empty
  ListAll(content, 1);
  const i32 last = i32(kBuiltInPlaylistCount) - 1;
  content.SetSelection(100);
  EXPECT_EQ(content.GetSelection(), last);
  // The flag says whether to wrap: without it a step past either end stays put, with it the
  // selection goes round to the other end.
  content.SelectNext(false);
  EXPECT_EQ(content.GetSelection(), last);
  content.SelectNext(true);
  EXPECT_EQ(content.GetSelection(), 0);
  content.SelectPrevious(false);
  EXPECT_EQ(content.GetSelection(), 0);
  content.SelectPrevious(true);
  EXPECT_EQ(content.GetSelection(), last);
  // The longer jumps stop at the end instead of wrapping: 100 back from row 32 gives row 0.
  content.SelectBack(100);
  EXPECT_EQ(content.GetSelection(), 0);
  content.SelectForward(4);
  EXPECT_EQ(content.GetSelection(), 4);
  EXPECT_EQ(Narrow(content.GetSelectedPlaylistName()), "Campaign3");
}

TEST_F(StoreTest, LoadAndListOutOfTurn) {
  PlatformContent content;
  // No BeginLoad came before, so there is nothing to load and the answer is a failure.
  EXPECT_EQ(content.UpdateLoad(), PlatformContent::kLoadFailed);
  content.CreatePlaylist(0, u"x", 0);
  EXPECT_EQ(content.UpdateListing(), PlatformContent::kListBadState);
  // A copied record that claims more levels than it can hold reads as 15.
  auto record = MakeRecord("Copy", 15);
  record->m_LevelCount = 99;
  // Unlike a file that counts too many levels, which is refused, a copied record is accepted and
  // its count of 99 cut to 15.
  EXPECT_TRUE(content.CopyRecord(0, reinterpret_cast<const u8*>(record.get())));
  EXPECT_EQ(content.GetLevelCount(), 15u);
  EXPECT_EQ(content.GetLevelName(15), nullptr);
}

}  // namespace
