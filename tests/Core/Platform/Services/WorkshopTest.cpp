// The Workshop: the content folder's catalogue (publishing, updates, the orders of the three
// enumerations, tags matched as bound values, two players on one shared folder) and the manager
// over it (the share and download chains as state tables, a publish-to-play round trip, hostile
// downloaded records, the published id kept through failing writes, UTF-8 texts and the names
// that may be shared).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Platform/Services/PlatformUGCMgr.h"
#include "Core/Platform/Services/WorkshopCatalogue.h"
#include "Core/StringUtil.h"
#include "LoaderTestSupport.h"

using namespace loadertest;
namespace fs = std::filesystem;

namespace {

// Stands in for a preview picture: the share takes these ten bytes, while
// OnlyPlaylistsAndTheirPreviewsAreShared has the six letters "notjpg" refused under a fitting
// preview name.
const std::vector<u8> kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4, 0xFF, 0xD9};

// The manager's text getters give null for an index past the count. Null becomes "<null>" here, so
// a missing entry shows up as a readable mismatch and not as a crash in the conversion.
std::string Utf8(const char16_t* text) { return text ? Utf16ToUtf8(text) : std::string("<null>"); }

// Names that begin with a dot are left out of the count. One published item accounts for two
// files, its playlist and its preview, which is where the expected 2 in the update test comes
// from.
size_t CountSharedFiles(const fs::path& folder) {
  size_t n = 0;
  for (const auto& entry : fs::directory_iterator(folder / "files"))
    if (entry.path().filename().string()[0] != '.') ++n;
  return n;
}

// A playlist store entry as the upload leaves it: the playlist file and its preview in cloud storage.
void StorePlaylist(const char* name, u32 levels, u64 publishedId = 0) {
  auto record = MakeRecord(name, levels);
  record->m_PublishedFileId = publishedId;
  char file[kPlaylistNameLength];
  // The stored name is the cleaned one: "My:Level/1" becomes "my_level_1" and "Upd" becomes "upd".
  // That is why the tests store under the display name but share under the lower-case name.
  SanitizeFileName(file, kPlaylistNameLength, Wide(name).c_str());
  WriteCloudFile(file, Bytes(*record));
  // The suffix must match the one that Share adds when it is given no preview name, or a default
  // share would not find its picture.
  WriteCloudFile(std::string(file) + "_Preview.jpg", kJpeg);
}

// The playlist being published, with a store whose writes fail a given number of times.
class FakeSource : public UGCShareSource {
 public:
  u64 GetPublishedFileId() const override { return m_Id; }
  // Returns 1 for a stored id and 2 for a failed write. Each call is counted before the failure
  // check, so m_Writes includes the failed attempts, and m_Id changes only on success. With
  // m_FailuresLeft at 2, two calls return 2, the third stores the id and m_Writes ends at 3.
  i32 SavePublishedId(u64 id) override {
    ++m_Writes;
    if (m_FailuresLeft > 0) {
      --m_FailuresLeft;
      return 2;
    }
    m_Id = id;
    return 1;
  }
  // Zero means not published yet, so a share creates a new item. After a successful save the next
  // share with the same source updates that item instead.
  u64 m_Id = 0;
  u32 m_FailuresLeft = 0;
  u32 m_Writes = 0;
};

// Fixture with a real catalogue in a folder under the test's home and a manager over it. Nothing
// advances by itself: an operation started on the manager moves on only through Frame, and Share,
// EnumerateTag and Settle run frames until the manager is no longer busy.
class WorkshopTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    ASSERT_TRUE(m_Local.Open(m_Home.Path() / "workshop"));
    m_Manager = std::make_unique<PlatformUGCMgr>(&m_Local, nullptr);
  }
  void TearDown() override {
    // The manager goes first, then the callbacks still posted are run while the catalogue is alive
    // and before the base class takes the services down. Otherwise an answer left over from this
    // test could still be waiting after it.
    m_Manager.reset();
    PlatformServices::RunCallbacks();
    ServicesTest::TearDown();
  }
  // One frame: the callbacks, then the manager's step.
  void Frame(u32 frames = 1) {
    // Callbacks run before the manager's step, so an answer that has arrived can be used by the
    // Update of the same frame.
    for (u32 i = 0; i < frames; ++i) {
      PlatformServices::RunCallbacks();
      m_Manager->Update(1.0f / 60);
    }
  }
  u32 Settle() {
    // The limit of 400 frames keeps a chain that never ends from hanging the test; kBusy is then
    // returned and the caller's comparison fails. The loop also stops at once when the state is
    // kFailed, even if an earlier chain is still running.
    for (int i = 0; i < 400 && m_Manager->GetState() == PlatformUGCMgr::kBusy; ++i) Frame();
    return m_Manager->GetState();
  }
  u32 Share(UGCShareSource* source, const char* file, const char* title = "Title", const char16_t* text = u"Text",
            std::vector<const char*> tags = {"Arena", "GrabGoldMaps"}, const char* preview = nullptr) {
    // A null preview selects the default name, so "upd" is shared with "upd_Preview.jpg". The
    // string is a local that lives until Settle returns, which keeps the pointer handed to
    // ShareFiles valid for the whole chain.
    const std::string previewName = preview ? preview : std::string(file) + "_Preview.jpg";
    m_Manager->ShareFiles(source, file, title, previewName.c_str(), text, tags.data(), u32(tags.size()));
    return Settle();
  }
  u32 EnumerateTag(const char* tag, u32 type = kWorkshopMostRecent) {
    const char* tags[] = {tag};
    // A null tag means no filter: the manager gets a null list with a count of zero, not a list
    // holding a null.
    m_Manager->EnumerateWorkshop(10, tag ? tags : nullptr, tag ? 1 : 0, type);
    return Settle();
  }

  LocalWorkshop m_Local;
  std::unique_ptr<PlatformUGCMgr> m_Manager;
};

TEST_F(WorkshopTest, PublishedPlaylistIsFoundDownloadedAndReadyToPlay) {
  StorePlaylist("My:Level/1", 4);
  PlatformContent store;
  ASSERT_EQ(LoadByName(store, 2, "My:Level/1"), PlatformContent::kLoadWithLevels);
  char file[16], title[16], preview[30];
  store.MakePreviewFileName(file, title, preview);
  ASSERT_STREQ(file, "my_level_1");
  const char* tags[] = {"Arena", "GrabGoldMaps"};
  m_Manager->ShareFiles(&store, file, "My:Level/1", preview, u"Four levels.", tags, 2);
  // ShareFiles only starts the chain, so the id cannot be read from the store until Settle has run
  // it to its end.
  EXPECT_EQ(m_Manager->GetState(), PlatformUGCMgr::kBusy);
  ASSERT_EQ(Settle(), PlatformUGCMgr::kIdle);
  const u64 id = store.GetPublishedFileId();
  ASSERT_GT(id, 1u);
  EXPECT_FALSE(m_Manager->WasPublishedIdLost());

  // The stored playlist keeps the id, so the next upload updates this item.
  PlatformContent reread;
  ASSERT_EQ(LoadByName(reread, 2, "My:Level/1"), PlatformContent::kLoadWithLevels);
  EXPECT_EQ(reread.GetPublishedFileId(), id);

  ASSERT_EQ(EnumerateTag("GrabGoldMaps"), PlatformUGCMgr::kIdle);
  ASSERT_EQ(m_Manager->GetEntryCount(), 1u);
  EXPECT_EQ(m_Manager->GetEntryPublishedFileId(0), id);
  EXPECT_EQ(m_Manager->GetEntryAuthorId(0), PlatformServices::GetUserId());
  EXPECT_EQ(Utf8(m_Manager->GetEntryTitle(0)), "My:Level/1");
  EXPECT_EQ(Utf8(m_Manager->GetEntryAuthorName(0)), PlatformServices::GetPersonaName());
  u32 count = 0;
  const u32* codes = m_Manager->GetEntryCategories(0, &count);
  // Two tags were published but four codes come back, so the count is not the number of tags
  // given. Only the first two codes are checked.
  ASSERT_EQ(count, 4u);
  EXPECT_EQ(codes[0], 1u);
  EXPECT_EQ(codes[1], 7u);
  EXPECT_EQ(m_Manager->GetEntryLevelCount(0), 4u);
  ASSERT_NE(m_Manager->GetEntryRecord(0), nullptr);

  // The local game's loader takes the record from the entry.
  PlatformContent play;
  ASSERT_TRUE(play.CopyRecord(0, m_Manager->GetEntryRecord(0)));
  EXPECT_EQ(play.GetLevelCount(), 4u);
  // Index 3 is the last of the four levels. Comparing its first 64 bytes with the stored playlist
  // shows that level data came through the share and the download unchanged, not just the count.
  EXPECT_EQ(std::memcmp(play.GetLevelData(3), reread.GetLevelData(3), 64), 0);
  play.StartLoad(0, 3);
  EXPECT_EQ(play.GetLoadStatus(), 1);

  // The owner follows their item; a played mark makes it recently played.
  m_Manager->EnumerateSubscribed(10);
  ASSERT_EQ(Settle(), PlatformUGCMgr::kIdle);
  EXPECT_EQ(m_Manager->GetEntryCount(), 1u);
  m_Manager->EnumerateByUserAction(10);
  ASSERT_EQ(Settle(), PlatformUGCMgr::kIdle);
  // Publishing makes the owner a subscriber but does not count as playing, so this list stays
  // empty until MarkPlayed.
  EXPECT_EQ(m_Manager->GetEntryCount(), 0u);
  m_Manager->MarkPlayed(id);
  Frame();
  m_Manager->EnumerateByUserAction(10);
  ASSERT_EQ(Settle(), PlatformUGCMgr::kIdle);
  EXPECT_EQ(m_Manager->GetEntryPublishedFileId(0), id);

  // A feed of another category does not list it.
  ASSERT_EQ(EnumerateTag("SoloStory"), PlatformUGCMgr::kIdle);
  EXPECT_EQ(m_Manager->GetEntryCount(), 0u);
}

TEST_F(WorkshopTest, UpdateReplacesFileTagsDescriptionAndPreviewButKeepsTitle) {
  StorePlaylist("Upd", 3);
  FakeSource source;
  ASSERT_EQ(Share(&source, "upd", "First", u"old text", {"Arena"}), PlatformUGCMgr::kIdle);
  const u64 id = source.m_Id;
  ASSERT_NE(id, 0u);
  EXPECT_EQ(CountSharedFiles(m_Local.Folder()), 2u);
  // Stores a five-level playlist under the same file name, now carrying the published id. The
  // level count of 5 read further down proves that the new file replaced the three-level one.
  StorePlaylist("Upd", 5, id);
  ASSERT_EQ(Share(&source, "upd", "Second", u"new text", {"Arena", "ClassicMaps"}), PlatformUGCMgr::kIdle);
  EXPECT_EQ(source.m_Id, id);
  WorkshopItemDetails details;
  ASSERT_TRUE(m_Local.QueryDetails(id, &details));
  // "Second" was passed as the title of the update, yet the first title stands; the description
  // and the tags do follow the second share.
  EXPECT_EQ(details.title, "First");
  EXPECT_EQ(details.description, "new text");
  EXPECT_EQ(details.tags, "Arena,ClassicMaps");
  EXPECT_EQ(CountSharedFiles(m_Local.Folder()), 2u);  // the replaced files are gone
  m_Manager->RequestDetails(id);
  ASSERT_EQ(Settle(), PlatformUGCMgr::kIdle);
  EXPECT_EQ(m_Manager->GetEntryLevelCount(0), 5u);
  // Only one item: the update did not publish another.
  std::vector<u64> ids;
  ASSERT_TRUE(m_Local.QueryWorkshop(kWorkshopMostRecent, {}, 0, 50, &ids));
  EXPECT_EQ(ids.size(), 1u);
}

// A catalogue whose answers the test sets: which ids a list gives, whose details fail, which
// owners have names, and what each file holds.
class ScriptedCatalogue : public WorkshopCatalogue {
 public:
  // Keeps the tags and the count for the test to look at, but applies neither: the answer is m_Ids
  // as it stands. Any limit seen in the results therefore comes from the manager.
  bool EnumerateWorkshop(u32, const std::vector<std::string>& tags, u32, u32 count, ListDone done) override {
    m_LastTags = tags;
    m_LastCount = count;
    return Post(std::move(done));
  }
  bool EnumeratePlayed(u64, u32, ListDone done) override { return Post(std::move(done)); }
  bool EnumerateSubscribed(u64, u32, ListDone done) override { return Post(std::move(done)); }
  bool GetDetails(u64 id, DetailsDone done) override {
    ++m_DetailRequests;
    WorkshopItemDetails d;
    // Failure depends on the id being present in the map, not on the bool stored with it. To make
    // an id succeed again its key has to be removed, as the clear() calls in the tests do.
    const bool ok = !m_FailDetails.count(id);
    d.publishedId = id;
    // Owners are numbered from the item, so item 7 belongs to user 507, and that is the key a test
    // must set in m_Names.
    d.ownerId = 500 + id;
    d.title = "Item" + std::to_string(id);
    d.tags = "Arena";
    // The file handle equals the item's id, so m_Files can be keyed by item id.
    d.fileHandle = id;
    // The answer is posted and runs after this method has returned, so the details are captured by
    // value; a reference to the local would dangle.
    PlatformServices::PostCallback([done, ok, d] { done(ok, d); });
    return true;
  }
  bool Download(u64 handle, u32 maxBytes, DownloadDone done) override {
    // An id without an entry in m_Files gets a well-formed two-level record. An entry with an
    // empty vector is different: it delivers a file of no bytes.
    std::vector<u8> data = m_Files.count(handle) ? m_Files[handle] : Bytes(*MakeRecord("P", 2));
    if (data.size() > maxBytes) data.resize(maxBytes);
    PlatformServices::PostCallback([done, data] { done(true, data); });
    return true;
  }
  bool LookupOwnerName(u64 user, std::string* name) override {
    if (!m_Names.count(user)) return false;
    *name = m_Names[user];
    return true;
  }
  bool Post(ListDone done) {
    // Two ways to fail: with m_Start false nothing is posted and the caller learns it from the
    // return value, while with m_ListOk false the call succeeds and the failure arrives in the
    // callback. The ids are copied at this point, so changing m_Ids later does not alter an answer
    // already posted.
    if (!m_Start) return false;
    PlatformServices::PostCallback([done, ok = m_ListOk, ids = m_Ids] { done(ok, ids); });
    return true;
  }

  std::vector<u64> m_Ids;
  bool m_ListOk = true;
  bool m_Start = true;
  std::map<u64, bool> m_FailDetails;
  std::map<u64, std::string> m_Names;
  std::map<u64, std::vector<u8>> m_Files;
  std::vector<std::string> m_LastTags;
  u32 m_LastCount = 0;
  u32 m_DetailRequests = 0;
};

// Browsing goes to the scripted catalogue, while shares still go to m_Local. That lets a test
// control list, detail and download answers and still count the files a share leaves in the real
// folder.
class ChainTest : public WorkshopTest {
 protected:
  void SetUp() override {
    WorkshopTest::SetUp();
    m_Manager->SetBrowseCatalogue(&m_Scripted);
  }
  // Destroyed before the base fixture's members, among them m_Manager. That is in order because
  // TearDown has already reset the manager by then.
  ScriptedCatalogue m_Scripted;
};

TEST_F(ChainTest, EnumerationsEndAsTheirTableSays) {
  struct Case {
    const char* name;
    std::vector<u64> ids;
    bool listOk, start;
    std::vector<u64> failing;
    u32 state;
    std::vector<u64> entries;
  };
  const std::vector<Case> cases = {
      {"no files", {}, true, true, {}, PlatformUGCMgr::kIdle, {}},
      {"five, the third's details fail", {11, 12, 13, 14, 15}, true, true, {13}, PlatformUGCMgr::kIdle, {11, 12, 14, 15}},
      {"every detail fails", {21, 22}, true, true, {21, 22}, PlatformUGCMgr::kIdle, {}},
      {"the list fails", {31}, false, true, {}, PlatformUGCMgr::kFailed, {}},
      {"the list cannot start", {41}, true, false, {}, PlatformUGCMgr::kFailed, {}},
  };
  // A failed detail request drops that item without leaving a gap: ids 11 to 15 with 13 failing
  // give entries 11, 12, 14 and 15. Even when all details fail the chain ends in kIdle; only a
  // failure of the list itself gives kFailed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_Scripted.m_Ids = c.ids;
    m_Scripted.m_ListOk = c.listOk;
    m_Scripted.m_Start = c.start;
    m_Scripted.m_FailDetails.clear();
    for (u64 id : c.failing) m_Scripted.m_FailDetails[id] = true;
    ASSERT_EQ(EnumerateTag("Arena"), c.state);
    ASSERT_EQ(m_Manager->GetEntryCount(), c.entries.size());
    for (u32 i = 0; i < c.entries.size(); ++i) EXPECT_EQ(m_Manager->GetEntryPublishedFileId(i), c.entries[i]);
  }
  // Sixty ids fill at most the table's fifty entries; the count asked for is capped too.
  m_Scripted.m_Ids.clear();
  for (u64 i = 0; i < 60; ++i) m_Scripted.m_Ids.push_back(100 + i);
  m_Scripted.m_FailDetails.clear();
  // The last case of the table left m_Start false, which would keep the next list from starting.
  m_Scripted.m_Start = true;
  const char* tags[] = {"Arena"};
  m_Manager->EnumerateWorkshop(80, tags, 1, kWorkshopRankedByVote);
  // Can be checked before any frame runs, because the manager calls the catalogue from within
  // EnumerateWorkshop. The 80 asked for has become 50.
  EXPECT_EQ(m_Scripted.m_LastCount, 50u);
  ASSERT_EQ(Settle(), PlatformUGCMgr::kIdle);
  EXPECT_EQ(m_Manager->GetEntryCount(), 50u);
  // The other two lists take at most what was asked.
  m_Manager->EnumerateSubscribed(10);
  ASSERT_EQ(Settle(), PlatformUGCMgr::kIdle);
  EXPECT_EQ(m_Manager->GetEntryCount(), 10u);
}

TEST_F(ChainTest, StartersWhileBusyFailAndStartNothing) {
  m_Scripted.m_Ids = {1, 2};
  m_Manager->EnumerateSubscribed(10);
  ASSERT_EQ(m_Manager->GetState(), PlatformUGCMgr::kBusy);
  m_Manager->EnumerateByUserAction(10);
  // The refused call overwrites the state although the first chain still runs. Settle would return
  // at once on kFailed, so a fixed number of frames is used from here to let the chain finish, and
  // its end sets kIdle.
  EXPECT_EQ(m_Manager->GetState(), PlatformUGCMgr::kFailed);
  // The running chain goes on to its end.
  Frame(20);
  EXPECT_EQ(m_Manager->GetState(), PlatformUGCMgr::kIdle);
  EXPECT_EQ(m_Manager->GetEntryCount(), 2u);
  // Two ids, two requests: the refused call asked for no details of its own.
  EXPECT_EQ(m_Scripted.m_DetailRequests, 2u);
  // A share asked for while a list runs shares nothing.
  StorePlaylist("Busy", 3);
  FakeSource source;
  m_Manager->EnumerateSubscribed(10);
  m_Manager->ShareFiles(&source, "busy", "t", "busy_Preview.jpg", u"", nullptr, 0);
  EXPECT_EQ(m_Manager->GetState(), PlatformUGCMgr::kFailed);
  Frame(20);
  EXPECT_EQ(source.m_Id, 0u);
  EXPECT_EQ(CountSharedFiles(m_Local.Folder()), 0u);
}

TEST_F(ChainTest, UnknownAuthorIsAskedForAgainAfterAHundredFrames) {
  m_Scripted.m_Ids = {7};
  ASSERT_EQ(EnumerateTag(nullptr), PlatformUGCMgr::kIdle);
  EXPECT_EQ(Utf8(m_Manager->GetEntryAuthorName(0)), "Author Unknown");
  // The name becomes known only after the entry was filled. After 98 more frames the old text
  // still stands, and two further frames, a hundred in all, bring the new one, so the lookup is
  // repeated at intervals and not on each frame.
  m_Scripted.m_Names[507] = "Zoë";
  Frame(98);
  EXPECT_EQ(Utf8(m_Manager->GetEntryAuthorName(0)), "Author Unknown");
  Frame(2);
  EXPECT_EQ(Utf8(m_Manager->GetEntryAuthorName(0)), "Zoë");
}

TEST_F(ChainTest, HostileDownloadedRecordsAreKeptOutOfPlay) {
  struct Case {
    const char* name;
    std::vector<u8> file;
    bool damaged;
  };
  // Builds a fresh three-level record for each case and applies one change. The parameter is a
  // plain function pointer, so the lambdas passed in cannot capture anything.
  auto with = [](void (*change)(PlaylistRecord&)) {
    auto record = MakeRecord("H", 3);
    change(*record);
    return Bytes(*record);
  };
  std::vector<u8> shortFile = Bytes(*MakeRecord("S", 2));
  shortFile.resize(10);
  // The cases sit on both sides of each limit: 15 levels pass and 16 do not, 1,999 bytes pass and
  // 2,000 do not. The list itself succeeds for a damaged file; the entry stays and is only marked.
  const std::vector<Case> cases = {
      {"well formed", with([](PlaylistRecord&) {}), false},
      {"fifteen levels", with([](PlaylistRecord& r) { r.m_LevelCount = 15; }), false},
      {"sixteen levels", with([](PlaylistRecord& r) { r.m_LevelCount = 16; }), true},
      {"count 255", with([](PlaylistRecord& r) { r.m_LevelCount = 255; }), true},
      {"a level of 1,999 bytes", with([](PlaylistRecord& r) { r.m_Levels[2].m_Size = 1999; }), false},
      {"a level of 2,000 bytes", with([](PlaylistRecord& r) { r.m_Levels[2].m_Size = 2000; }), true},
      {"a level of 4 GiB", with([](PlaylistRecord& r) { r.m_Levels[0].m_Size = 0xFFFFFFFFu; }), true},
      {"version 2", with([](PlaylistRecord& r) { r.m_Version = 2; }), true},
      {"a short file", shortFile, true},
      {"no bytes", {}, true},
  };
  for (u32 i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    m_Scripted.m_Ids = {1000 + i};
    m_Scripted.m_Files[1000 + i] = cases[i].file;
    ASSERT_EQ(EnumerateTag("Arena"), PlatformUGCMgr::kIdle);
    ASSERT_EQ(m_Manager->GetEntryCount(), 1u);
    EXPECT_EQ(m_Manager->IsEntryDamaged(0), cases[i].damaged);
    if (cases[i].damaged) {
      EXPECT_EQ(m_Manager->GetEntryRecord(0), nullptr);
      EXPECT_EQ(m_Manager->GetEntryRecordSize(0), 0u);
      EXPECT_EQ(m_Manager->GetEntryLevelCount(0), 0u);
      // Runs through 255, one past the last level that the "count 255" case claims, so no index
      // taken from a damaged record's own count can yield data.
      for (u32 level = 0; level < 256; ++level) EXPECT_EQ(m_Manager->GetEntryLevelData(0, level), nullptr);
    } else {
      EXPECT_NE(m_Manager->GetEntryRecord(0), nullptr);
      const u32 levels = m_Manager->GetEntryLevelCount(0);
      EXPECT_LE(levels, 15u);
      // The index equal to the count is the first one past the end and must give null, also for
      // the record that claims fifteen levels.
      EXPECT_EQ(m_Manager->GetEntryLevelData(0, levels), nullptr);
    }
  }
  // A level of the count without data reads as none (the browser skips its icon).
  m_Scripted.m_Ids = {2000};
  // An empty level does not make the record damaged: level 0 is still readable and level 1 gives
  // null, so callers must check the pointer even for an index below the count.
  m_Scripted.m_Files[2000] = with([](PlaylistRecord& r) { r.m_Levels[1].m_Size = 0; });
  ASSERT_EQ(EnumerateTag("Arena"), PlatformUGCMgr::kIdle);
  EXPECT_NE(m_Manager->GetEntryLevelData(0, 0), nullptr);
  EXPECT_EQ(m_Manager->GetEntryLevelData(0, 1), nullptr);
  // Indexes past the count.
  EXPECT_EQ(m_Manager->GetEntryTitle(1), nullptr);
  EXPECT_EQ(m_Manager->GetEntryAuthorName(9), nullptr);
  EXPECT_EQ(m_Manager->GetEntryLevelData(5, 0), nullptr);
  EXPECT_EQ(m_Manager->GetEntryPublishedFileId(50), 0u);
}

TEST_F(WorkshopTest, PublishedIdWriteIsRetriedAndALostIdIsReported) {
  struct Case {
    u32 failures;
    bool lost;
    u32 writes;
  };
  // Saving is tried at most three times. Two failures are made good by the third write; with five,
  // the manager stops after three writes and reports the id as lost. The share still ends in
  // kIdle, since the item itself was published.
  for (const Case& c : {Case{0, false, 1}, Case{2, false, 3}, Case{5, true, 3}}) {
    SCOPED_TRACE(c.failures);
    StorePlaylist("Retry", 3);
    FakeSource source;
    source.m_FailuresLeft = c.failures;
    ASSERT_EQ(Share(&source, "retry"), PlatformUGCMgr::kIdle);
    EXPECT_EQ(m_Manager->WasPublishedIdLost(), c.lost);
    EXPECT_EQ(source.m_Writes, c.writes);
    EXPECT_NE(m_Manager->GetLastPublishedId(), 0u);
    EXPECT_EQ(source.m_Id, c.lost ? 0u : m_Manager->GetLastPublishedId());
  }
}

TEST_F(WorkshopTest, TitleAndDescriptionKeepEveryCharacter) {
  StorePlaylist("Uni", 3);
  FakeSource source;
  const char* title = "Żółw 亀";
  // Mixes accents, Japanese, quotes, SQL text and an emoji. The emoji takes two UTF-16 units, at
  // positions 14 and 15, which the short buffers below rely on.
  const char16_t* text = u"Ünïcödé — 日本語 😀 \"quotes\" '; DROP TABLE items; --";
  ASSERT_EQ(Share(&source, "uni", title, text), PlatformUGCMgr::kIdle);
  WorkshopItemDetails details;
  ASSERT_TRUE(m_Local.QueryDetails(source.m_Id, &details));
  EXPECT_EQ(details.title, title);
  EXPECT_EQ(details.description, Utf16ToUtf8(text));
  m_Manager->RequestDetails(source.m_Id);
  ASSERT_EQ(Settle(), PlatformUGCMgr::kIdle);
  EXPECT_EQ(Utf8(m_Manager->GetEntryTitle(0)), title);
  // Filled with 'x' so that a missing terminator would show as extra characters in the comparison.
  std::vector<char16_t> fetched(8000, u'x');
  m_Manager->FetchDescription(source.m_Id, fetched.data(), 8000);
  ASSERT_EQ(Settle(), PlatformUGCMgr::kIdle);
  EXPECT_EQ(std::u16string(fetched.data()), std::u16string(text));
  // A description fetched into a small buffer is cut before a surrogate pair, never inside it.
  char16_t small[20];
  m_Manager->FetchDescription(source.m_Id, small, 20);
  ASSERT_EQ(Settle(), PlatformUGCMgr::kIdle);
  // Twenty units hold 19 characters' worth and the terminator, so the pair at 14 and 15 fits
  // whole.
  EXPECT_EQ(std::u16string(small), std::u16string(text).substr(0, 19));
  m_Manager->FetchDescription(source.m_Id, small, 16);  // room for the emoji's first unit only
  ASSERT_EQ(Settle(), PlatformUGCMgr::kIdle);
  // Sixteen units leave 15 for text, positions 0 to 14, which would end on the first half of the
  // emoji. That half is dropped too, so 14 units remain.
  EXPECT_EQ(std::u16string(small), std::u16string(text).substr(0, 14));
}

TEST_F(WorkshopTest, OnlyPlaylistsAndTheirPreviewsAreShared) {
  // Cloud files that are no playlist of the player's never leave the folder.
  WriteCloudFile("CaperwickSave", std::vector<u8>(kPlaylistRecordSize, 1));
  // A well-formed record under a name that must not be shared, so its content cannot be the reason
  // for the refusal.
  WriteCloudFile("CaperwickConfig", Bytes(*MakeRecord("Cfg", 3)));
  WriteCloudFile("notes", {'h', 'i'});
  WriteCloudFile("good_Preview.jpg", kJpeg);
  WriteCloudFile("text_Preview.jpg", {'n', 'o', 't', 'j', 'p', 'g'});
  StorePlaylist("Good", 3);
  struct Case {
    const char* file;
    const char* preview;
  };
  // Each pair has one bad side and one good side, so a refusal can be laid to the bad one. The
  // names cover other cloud files, an empty name, steps out of the folder, and a playlist and a
  // preview in each other's place.
  for (const Case& c : {Case{"CaperwickSave", "good_Preview.jpg"}, Case{"CaperwickConfig", "good_Preview.jpg"},
                        Case{"notes", "good_Preview.jpg"}, Case{"", "good_Preview.jpg"}, Case{"..", "good_Preview.jpg"},
                        Case{"../good", "good_Preview.jpg"}, Case{"good", "CaperwickSave"},
                        Case{"good", "text_Preview.jpg"}, Case{"good", "_Preview.jpg"}, Case{"good", "good"},
                        Case{"good_Preview.jpg", "good_Preview.jpg"}}) {
    SCOPED_TRACE(std::string(c.file) + " / " + c.preview);
    FakeSource source;
    EXPECT_EQ(Share(&source, c.file, "t", u"", {"Arena"}, c.preview), PlatformUGCMgr::kFailed);
    EXPECT_EQ(source.m_Id, 0u);
  }
  // At most the preview of a refused pair was copied; nothing was published.
  std::vector<u64> ids;
  ASSERT_TRUE(m_Local.QueryWorkshop(kWorkshopMostRecent, {}, 0, 50, &ids));
  EXPECT_TRUE(ids.empty());
  FakeSource source;
  // The matching pair goes through on the same manager, which shows that the refusals came from
  // the names and files and that a failed share does not block the next.
  EXPECT_EQ(Share(&source, "good"), PlatformUGCMgr::kIdle);
}

TEST_F(WorkshopTest, CatalogueOrdersAndFiltersAsAsked) {
  i64 clock = 1'000'000;
  m_Local.SetClockForTests([&clock] { return clock; });
  auto publish = [&](u64 owner, const char* title, std::vector<std::string> tags) {
    const u64 file = m_Local.ShareFile(owner, "x", 1), preview = m_Local.ShareFile(owner, "y", 1);
    // Ten seconds between items give each its own time: 1,000,010, 1,000,020 and 1,000,030.
    // Without the step the most recent order would rest on ties.
    clock += 10;
    return m_Local.Publish(owner, "Owner", file, preview, title, "", tags);
  };
  const u64 a = publish(1, "A", {"Arena", "ClassicMaps"});
  const u64 b = publish(2, "B", {"Arena"});
  const u64 c = publish(3, "C", {"SoloStory"});
  ASSERT_TRUE(a && b && c);
  ASSERT_TRUE(m_Local.Vote(a, 10, true));
  ASSERT_TRUE(m_Local.Vote(a, 11, true));
  ASSERT_TRUE(m_Local.Vote(b, 10, false));
  // Eight days, 691,200 seconds. By votes a leads with two up, then c with one up, then b with one
  // down; in the trending list the old votes no longer carry a, and c comes first.
  clock += 8 * 24 * 3600;  // a's votes are old now
  ASSERT_TRUE(m_Local.Vote(c, 12, true));
  std::vector<u64> ids;
  ASSERT_TRUE(m_Local.QueryWorkshop(kWorkshopMostRecent, {}, 0, 10, &ids));
  EXPECT_EQ(ids, (std::vector<u64>{c, b, a}));
  ASSERT_TRUE(m_Local.QueryWorkshop(kWorkshopRankedByVote, {}, 0, 10, &ids));
  EXPECT_EQ(ids, (std::vector<u64>{a, c, b}));
  ASSERT_TRUE(m_Local.QueryWorkshop(kWorkshopTrending, {}, 0, 10, &ids));
  EXPECT_EQ(ids.front(), c);
  ASSERT_TRUE(m_Local.QueryWorkshop(kWorkshopMostRecent, {"Arena"}, 0, 10, &ids));
  EXPECT_EQ(ids, (std::vector<u64>{b, a}));
  // An item must carry all the tags asked for: a and b both have "Arena", but only a has
  // "ClassicMaps" as well.
  ASSERT_TRUE(m_Local.QueryWorkshop(kWorkshopMostRecent, {"Arena", "ClassicMaps"}, 0, 10, &ids));
  EXPECT_EQ(ids, (std::vector<u64>{a}));
  // The two numbers are the offset and the count: skipping one of c, b, a and taking one gives b.
  ASSERT_TRUE(m_Local.QueryWorkshop(kWorkshopMostRecent, {}, 1, 1, &ids));
  EXPECT_EQ(ids, (std::vector<u64>{b}));
  // Friends' lists are empty here; a tag is a bound value, never part of the query's text.
  ASSERT_TRUE(m_Local.QueryWorkshop(kWorkshopContentByFriends, {}, 0, 10, &ids));
  EXPECT_TRUE(ids.empty());
  ASSERT_TRUE(m_Local.QueryWorkshop(kWorkshopMostRecent, {"x' OR '1'='1"}, 0, 10, &ids));
  EXPECT_TRUE(ids.empty());
  // Tags that could not travel in the comma-separated text are refused.
  const u64 f = m_Local.ShareFile(1, "x", 1), p = m_Local.ShareFile(1, "y", 1);
  // Tags are kept as one comma-separated text, where this single tag would read back as two.
  EXPECT_EQ(m_Local.Publish(1, "O", f, p, "T", "", {"Arena,Solo"}), 0u);
  EXPECT_EQ(m_Local.Publish(1, "O", f, p, "T", "", {""}), 0u);
  // A title that is no UTF-8 is refused.
  EXPECT_EQ(m_Local.Publish(1, "O", f, p, "\xC3(", "", {"Arena"}), 0u);
  // Another owner's shared files cannot be published or used in an update.
  EXPECT_EQ(m_Local.Publish(2, "O", f, p, "T", "", {"Arena"}), 0u);
  LocalWorkshop::Update update;
  update.setDescription = true;
  update.description = "mine now";
  // The same update is tried by owner 2 and then by owner 1, so the owner is the only difference
  // between the refusal and the success.
  EXPECT_FALSE(m_Local.CommitUpdate(2, a, update));
  EXPECT_TRUE(m_Local.CommitUpdate(1, a, update));
}

TEST_F(WorkshopTest, PlayersSharingOneFolderSeeEachOthersItems) {
  LocalWorkshop other;
  ASSERT_TRUE(other.Open(m_Local.Folder()));
  const u64 file = other.ShareFile(77, Bytes(*MakeRecord("Theirs", 3)).data(), kPlaylistRecordSize);
  const u64 preview = other.ShareFile(77, kJpeg.data(), u32(kJpeg.size()));
  const u64 id = other.Publish(77, "Neighbour", file, preview, "Theirs", "", {"Arena"});
  ASSERT_NE(id, 0u);
  ASSERT_EQ(EnumerateTag("Arena"), PlatformUGCMgr::kIdle);
  ASSERT_EQ(m_Manager->GetEntryCount(), 1u);
  EXPECT_EQ(Utf8(m_Manager->GetEntryAuthorName(0)), "Neighbour");
  EXPECT_EQ(m_Manager->GetEntryLevelCount(0), 3u);
  // This player cannot change the neighbour's item through a playlist that carries its id.
  StorePlaylist("Theirs", 4, id);
  FakeSource source;
  // With an id set, the share takes the update path instead of publishing a new item, and there it
  // fails because the item belongs to user 77. The unchanged file handle below shows that nothing
  // was replaced.
  source.m_Id = id;
  EXPECT_EQ(Share(&source, "theirs"), PlatformUGCMgr::kFailed);
  WorkshopItemDetails details;
  ASSERT_TRUE(other.QueryDetails(id, &details));
  EXPECT_EQ(details.fileHandle, file);
}

TEST_F(WorkshopTest, CallbacksOfAManagerThatIsGoneDoNothing) {
  StorePlaylist("Gone", 3);
  FakeSource source;
  const char* tags[] = {"Arena"};
  m_Manager->ShareFiles(&source, "gone", "t", "gone_Preview.jpg", u"", tags, 1);
  m_Manager->EnumerateWorkshop(10, tags, 1, kWorkshopMostRecent);  // refused: busy
  m_Manager.reset();
  // Several rounds, because a callback may post another one. The source outlives them all, so an
  // id written by a late callback would be seen in the check that follows.
  for (int i = 0; i < 5; ++i) PlatformServices::RunCallbacks();
  EXPECT_EQ(source.m_Id, 0u);
  m_Manager = std::make_unique<PlatformUGCMgr>(&m_Local, nullptr);
}

}  // namespace
