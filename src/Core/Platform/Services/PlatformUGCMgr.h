// The Workshop manager: publishes the player's playlists to the Workshop catalogue (share the
// preview and the playlist file, then publish a new item or update the player's item) and brings
// other players' playlists in (the three enumerations, then each item's details and file into a
// table of 50 entries). One object, stepped by UGCMgrNode once per frame; every request finishes on a
// later frame through the catalogue's callbacks, and the menus poll GetState.
#pragma once
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Types.h"
#include "Online/PlaylistRecord.h"

class LocalWorkshop;
class PgWorkshop;
class WorkshopCatalogue;
class WorkshopPublisher;

// What the manager needs of the playlist being published (the playlist store): its published id,
// and a way to keep a new one in the stored playlist (1 written, 2 failed).
class UGCShareSource {
 public:
  virtual u64 GetPublishedFileId() const = 0;
  virtual i32 SavePublishedId(u64 id) = 0;

 protected:
  ~UGCShareSource() = default;
};

// One downloaded item, 51,744 bytes.
struct UGCEntry {
  static constexpr u32 kTitleLength = 16;
  static constexpr u32 kAuthorNameLength = 33;
  static constexpr u32 kDescriptionLength = 8000;
  static constexpr u32 kCategoryCount = 4;

  char16_t m_Title[kTitleLength];
  char16_t m_AuthorName[kAuthorNameLength];  // "Author Unknown" until the owner's name is known
  u64 m_AuthorId;
  u64 m_PublishedFileId;
  i32 m_NameRetryFrames;  // frames until the owner's name is asked for again; 0 when known
  u8 m_Downloaded;        // 1 once the file was read
  u8 m_Damaged;           // 1 when the file read is no usable playlist
  char16_t m_Description[kDescriptionLength];
  u32 m_Categories[kCategoryCount];
  PlaylistRecord m_Record;
};
static_assert(sizeof(UGCEntry) == 51744);

// True when a downloaded playlist record is one the game can use: version 1, at most 15 levels,
// and every level of the count below 2,000 bytes.
bool IsUsablePlaylistRecord(const PlaylistRecord& record);

class PlatformUGCMgr {
 public:
  enum : u32 { kIdle = 0, kFailed = 1, kBusy = 2 };
  static constexpr u32 kMaxEntries = 50;
  static constexpr i32 kNameRetryFrames = 100;
  // Writes of a new published id into the stored playlist before the share gives up on it.
  static constexpr u32 kIdWriteAttempts = 3;

  // Over the shared services' database when the services_database setting names one; otherwise
  // opens the content folder of LocalWorkshop::DefaultFolder(), and when that fails every request
  // fails.
  PlatformUGCMgr();
  // Over catalogues of the caller's (tests; a remote catalogue for browsing): publishing goes to
  // `local`, queries and downloads to `browse` (`local` when null). Neither is owned.
  PlatformUGCMgr(LocalWorkshop* local, WorkshopCatalogue* browse);
  // The same over any publishing side; `browse` answers the queries and downloads (required).
  PlatformUGCMgr(WorkshopPublisher* publish, WorkshopCatalogue* browse);
  ~PlatformUGCMgr();
  PlatformUGCMgr(const PlatformUGCMgr&) = delete;
  PlatformUGCMgr& operator=(const PlatformUGCMgr&) = delete;

  // Download delay, author-name retries and the published id's write retries; always 0.
  i32 Update(f32 dt);
  // 0 idle or done, 1 the last request failed, 2 a request is running.
  u32 GetState() const { return m_State; }

  // Publishing. The file names are cloud file names of the player's playlist and its preview; the
  // title is UTF-8, the description UTF-16 (kept as UTF-8). The tags are copied.
  void ShareFiles(UGCShareSource* content, const char* fileName, const char* titleUtf8, const char* previewFileName,
                  const char16_t* description, const char* const* tags, u32 tagCount);
  // After a share that ended in state 0: true when a new item was published but its id could not
  // be written into the stored playlist (the upload is only a partial success).
  bool WasPublishedIdLost() const { return m_PublishedIdLost; }
  u64 GetLastPublishedId() const { return m_LastPublishedId; }

  // Enumerations: each fills the entry table from the start (at most `max`, at most 50).
  void EnumerateWorkshop(u32 max, const char* const* tags, u32 tagCount, u32 enumerationType);
  void EnumerateByUserAction(u32 max);
  void EnumerateSubscribed(u32 max);
  // The download chain for one item.
  void RequestDetails(u64 publishedId);
  // The item's description, widened into out (at most capacity units with the terminator) when the
  // request ends in state 0. The buffer must live until then, or be forgotten first.
  void FetchDescription(u64 publishedId, char16_t* out, u32 capacity);
  void ForgetDescriptionBuffer(const char16_t* out);
  // Marks the item as played by this user; does not change the state.
  void MarkPlayed(u64 publishedId);

  // Readers; an index past the count gives 0 or null.
  u32 GetEntryCount() const { return m_EntryCount; }
  i32 FindEntry(u64 publishedId) const;
  const char16_t* GetEntryTitle(u32 index) const;
  const char16_t* GetEntryAuthorName(u32 index) const;
  u64 GetEntryPublishedFileId(u32 index) const;
  u64 GetEntryAuthorId(u32 index) const;
  // The entry's four category codes (count 4); null past the count.
  const u32* GetEntryCategories(u32 index, u32* count) const;
  // 0 for an entry whose file is damaged.
  u32 GetEntryLevelCount(u32 index) const;
  // Null past the level count, for a damaged entry and for a level without data.
  const u8* GetEntryLevelData(u32 index, u32 level) const;
  u32 GetEntryLevelDataSize(u32 index, u32 level) const;
  // The downloaded record; null until downloaded and for a damaged entry.
  const u8* GetEntryRecord(u32 index) const;
  u32 GetEntryRecordSize(u32 index) const;
  bool IsEntryDamaged(u32 index) const;
  void RemoveEntry(u32 index);

  // The content folder's catalogue; null when the Workshop is the shared services' database.
  LocalWorkshop* GetLocalWorkshop() const { return m_Local; }
  // Queries and downloads go to this catalogue from the next request on (null: the local one).
  void SetBrowseCatalogue(WorkshopCatalogue* browse);

 private:
  bool StartRequest();
  void StartListRequest(bool started);
  void OnList(bool ok, const std::vector<u64>& ids, u32 limit);
  void RequestNextDetails();
  void OnDetails(bool ok, u64 id, const struct WorkshopItemDetails& details);
  void StartDownload();
  void OnDownload(bool ok, const std::vector<u8>& data);
  void AskOwnerName(UGCEntry& entry);

  void SharePreview();
  // Reads the named cloud file and asks for it to be shared; false when the share cannot start.
  bool ShareCloudFile(const std::string& name, bool preview, std::function<void(u64)> done);
  void OnPreviewShared(bool ok, u64 handle);
  void OnFileShared(bool ok, u64 handle);
  void OnPublished(bool ok, u64 id);
  bool TryWritePublishedId();

  // Wraps a callback of the current request so that it does nothing once the manager is gone or a
  // later request has started.
  template <typename F>
  auto Guard(F f);

  std::unique_ptr<LocalWorkshop> m_OwnedLocal;
  std::unique_ptr<PgWorkshop> m_OwnedShared;
  LocalWorkshop* m_Local = nullptr;
  WorkshopPublisher* m_Publish = nullptr;
  WorkshopCatalogue* m_DefaultBrowse = nullptr;
  WorkshopCatalogue* m_Browse = nullptr;
  std::shared_ptr<PlatformUGCMgr*> m_Alive;

  u32 m_State = kIdle;
  u32 m_Serial = 0;  // counts the requests started

  // The share in progress.
  UGCShareSource* m_Content = nullptr;
  std::string m_FileName;
  std::string m_PreviewFileName;
  std::string m_Title;
  std::string m_Description;
  std::vector<std::string> m_Tags;
  u64 m_FileHandle = 0;
  u64 m_PreviewHandle = 0;
  u64 m_LastPublishedId = 0;
  u32 m_IdWritesLeft = 0;  // further writes of the new id to try, one per frame
  bool m_PublishedIdLost = false;

  u32 m_MaxResults = kMaxEntries;
  struct FreeEntries {
    void operator()(UGCEntry* entries) const { std::free(entries); }
  };
  std::unique_ptr<UGCEntry[], FreeEntries> m_Entries;
  u32 m_EntryCount = 0;
  u64 m_Pending[kMaxEntries] = {};
  u32 m_PendingCount = 0;
  u64 m_Handles[kMaxEntries] = {};
  u32 m_DownloadDelay = 0;

  char16_t* m_DescriptionOut = nullptr;
  u32 m_DescriptionCapacity = 0;
};

// Set by UGCMgrNode for the life of the node.
extern PlatformUGCMgr* g_PlatformUGCMgr;
