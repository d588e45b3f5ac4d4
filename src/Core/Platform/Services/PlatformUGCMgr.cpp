/*
 * Uploads a player's playlist with its preview picture to a workshop, and fills a table of entries
 * from workshop lists. m_State is kBusy while a request runs and turns kIdle or kFailed at its
 * end. A share goes through the preview, the playlist file, then a publish or an update. A list
 * goes through its ids, then item by item the details, a wait for the next Update and the
 * download. Callbacks are tied to their request by m_Serial, which must be raised before Guard
 * makes them. Update must keep being called, since it starts downloads and repeats id writes and
 * name lookups.
 */
#include "Core/Platform/Services/PlatformUGCMgr.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "Core/LaunchConfig.h"
#include "Core/Log.h"
#include "Core/Platform/Services/PgConnection.h"
#include "Core/Platform/Services/PgWorkshop.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/Platform/Services/WorkshopCatalogue.h"
#include "Core/StringTable.h"
#include "Core/StringUtil.h"
#include "Nodes/MenuNodes/PlaylistTags.h"
#include "Online/PlatformSaveGame.h"

PlatformUGCMgr* g_PlatformUGCMgr = nullptr;

namespace {

// The string table entry shown as the author's name until the owner's name can be looked up.
constexpr u32 kAuthorUnknownText = 1120;
constexpr const char* kPreviewSuffix = "_Preview.jpg";

// Decodes UTF-8 into at most capacity - 1 UTF-16 units and terminates; a malformed byte becomes
// U+FFFD, and a character that would not fit whole (a surrogate pair at the end) is left out.
void Utf8ToUnits(char16_t* out, u32 capacity, const std::string& text) {
  if (!out || capacity == 0) return;
  u32 n = 0;
  size_t i = 0;
  while (i < text.size()) {
    const u8 c = static_cast<u8>(text[i]);
    u32 cp = 0xFFFD;
    // The count of continuation bytes the lead byte promises; 9 marks a byte that cannot start a
    // character, such as a stray continuation byte.
    size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
    if (extra == 0) cp = c;
    // A sequence cut off by the end of the text fails this test, so no byte past the end is read.
    if (extra >= 1 && extra <= 3 && i + extra < text.size()) {
      // Keeps the payload bits of the lead byte. For E2 82 AC, extra is 2 and the mask 0x0F, so v
      // goes 0x2, 0x82, 0x20AC, the euro sign.
      u32 v = c & (0x3F >> extra);
      bool good = true;
      for (size_t k = 1; k <= extra; ++k) {
        const u8 d = static_cast<u8>(text[i + k]);
        if ((d & 0xC0) != 0x80) good = false;
        v = (v << 6) | (d & 0x3F);
      }
      // The smallest code point each length may carry. C0 80 decodes to 0, below 0x80, and is
      // refused as an overlong form; surrogate values and those above 0x10FFFF are refused too.
      static const u32 kMin[4] = {0, 0x80, 0x800, 0x10000};
      if (good && v >= kMin[extra] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) cp = v;
      else extra = 0;
    } else if (extra != 0) {
      extra = 0;
    }
    // After a malformed sequence extra is 0, so only the lead byte is skipped and the bytes behind
    // it are decoded afresh.
    i += extra + 1;
    if (cp >= 0x10000) {
      // Two units and the terminator must fit: with capacity 8 a pair may start at n = 5 at the
      // latest.
      if (n + 2 >= capacity) break;
      cp -= 0x10000;
      // U+1F600 leaves 0xF600 after the subtraction, which gives the pair D83D DE00.
      out[n++] = char16_t(0xD800 + (cp >> 10));
      out[n++] = char16_t(0xDC00 + (cp & 0x3FF));
    } else {
      if (n + 1 >= capacity) break;
      out[n++] = char16_t(cp);
    }
  }
  // Clears the whole tail, which also writes the terminator; the checks above keep n below
  // capacity.
  for (u32 k = n; k < capacity; ++k) out[k] = 0;
}

// At most `units` UTF-16 units of the text as UTF-8, never cutting a surrogate pair.
std::string UnitsToUtf8(const char16_t* text, u32 units) {
  std::u16string cut;
  for (u32 i = 0; text && i < units && text[i]; ++i) cut.push_back(text[i]);
  // A high surrogate in last place has lost its partner to the limit, so it is dropped rather than
  // converted alone.
  if (!cut.empty() && cut.back() >= 0xD800 && cut.back() <= 0xDBFF) cut.pop_back();
  return Utf16ToUtf8(cut.c_str());
}

// Copies at most capacity - 1 units and zeroes the rest. A null source gives an empty text; unlike
// UnitsToUtf8, a pair at the limit can be split.
void CopyUnits(char16_t* out, u32 capacity, const char16_t* in) {
  u32 i = 0;
  for (; in && i + 1 < capacity && in[i]; ++i) out[i] = in[i];
  for (; i < capacity; ++i) out[i] = 0;
}

bool EndsWith(const std::string& text, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}
// Folds only the letters A to Z, so the result does not depend on the locale.
bool SameIgnoringCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// Checked both before a playlist is shared and after one is downloaded. The level count is tested
// first because it bounds the loop over m_Levels; a level's size must stay strictly below
// kPlaylistLevelDataSize.
bool IsUsablePlaylistRecord(const PlaylistRecord& record) {
  if (record.m_Version != kPlaylistVersion || record.m_LevelCount > kPlaylistMaxLevels) return false;
  for (u32 i = 0; i < record.m_LevelCount; ++i)
    if (record.m_Levels[i].m_Size >= kPlaylistLevelDataSize) return false;
  return true;
}

// Wraps a callback so that it runs only while the manager lives and no newer request has raised
// m_Serial. If a lookup made under serial 4 answers after serial 5 began, the answer is dropped.
// The return type is deduced, so this definition must stand before its first use.
template <typename F>
auto PlatformUGCMgr::Guard(F f) {
  return [alive = std::weak_ptr<PlatformUGCMgr*>(m_Alive), serial = m_Serial, f = std::move(f)](auto&&... args) {
    auto self = alive.lock();
    if (self && (*self)->m_Serial == serial) f(**self, std::forward<decltype(args)>(args)...);
  };
}

// Prefers the shared database connection and falls back to the local workshop folder. The cast
// picks the LocalWorkshop overload, as a bare nullptr would be ambiguous. If the chosen workshop
// cannot be made or opened, the pointers stay null and later requests end in kFailed.
PlatformUGCMgr::PlatformUGCMgr() : PlatformUGCMgr(static_cast<LocalWorkshop*>(nullptr), nullptr) {
  if (std::shared_ptr<PgConnection> shared = PgConnection::Shared()) {
    m_OwnedShared.reset(new (std::nothrow) PgWorkshop(std::move(shared)));
    m_Publish = m_OwnedShared.get();
    m_DefaultBrowse = m_Browse = m_OwnedShared.get();
    return;
  }
  m_OwnedLocal.reset(new (std::nothrow) LocalWorkshop());
  if (m_OwnedLocal && !m_OwnedLocal->Open(LocalWorkshop::DefaultFolder())) m_OwnedLocal.reset();
  m_Local = m_OwnedLocal.get();
  m_Publish = m_Local;
  m_DefaultBrowse = m_Browse = m_Local;
}

// One local workshop serves for publishing and, unless another catalogue is given, for browsing.
// The default is set to the local one afterwards, so SetBrowseCatalogue(nullptr) returns there and
// not to the catalogue passed in here.
PlatformUGCMgr::PlatformUGCMgr(LocalWorkshop* local, WorkshopCatalogue* browse)
    : PlatformUGCMgr(static_cast<WorkshopPublisher*>(local), browse ? browse : local) {
  m_Local = local;
  m_DefaultBrowse = local;
}

// The workshops passed in are held by plain pointer and must outlive their use here. The
// allocation of the table may fail; StartRequest tests m_Entries for that.
PlatformUGCMgr::PlatformUGCMgr(WorkshopPublisher* publish, WorkshopCatalogue* browse)
    : m_Publish(publish),
      m_DefaultBrowse(browse),
      m_Browse(browse),
      m_Alive(std::make_shared<PlatformUGCMgr*>(this)),
      // The table is 2.5 MB of zeros until items come: the allocator's zeroed pages stay untouched (and
      // out of the resident size) until an entry is written.
      m_Entries(static_cast<UGCEntry*>(std::calloc(kMaxEntries, sizeof(UGCEntry)))) {
  static_assert(std::is_trivially_copyable_v<UGCEntry>);  // all zeros, as the table always began
}

// Dropping m_Alive first makes every callback still queued do nothing.
PlatformUGCMgr::~PlatformUGCMgr() { m_Alive.reset(); }

// Null goes back to the default catalogue. Calls made later in a running list already go to the
// new one, as m_Browse is read anew at each step.
void PlatformUGCMgr::SetBrowseCatalogue(WorkshopCatalogue* browse) { m_Browse = browse ? browse : m_DefaultBrowse; }

// The frame tick: first a pending id write, then a pending download, then the name retries. Name
// retries stand still during a frame that counts down to a download.
i32 PlatformUGCMgr::Update(f32) {
  // The share is still kBusy here, so its owner sees it end only once the id is kept or the tries
  // run out.
  if (m_IdWritesLeft > 0 && m_State == kBusy) {
    --m_IdWritesLeft;
    if (TryWritePublishedId()) {
      m_State = kIdle;
    } else if (m_IdWritesLeft == 0) {
      LogError("Workshop: item %llu was published, but its id could not be kept in the playlist\n",
               static_cast<unsigned long long>(m_LastPublishedId));
      // The item does exist in the workshop, so the state becomes kIdle and not kFailed; this flag
      // carries the loss.
      m_PublishedIdLost = true;
      m_State = kIdle;
    }
  }
  if (m_DownloadDelay > 0) {
    if (--m_DownloadDelay == 0) StartDownload();
    return 0;
  }
  for (u32 i = 0; i < m_EntryCount; ++i) {
    UGCEntry& entry = m_Entries[i];
    // AskOwnerName sets the counter again when the name is still unknown, so the lookup repeats
    // every kNameRetryFrames ticks until it succeeds.
    if (entry.m_NameRetryFrames > 0 && --entry.m_NameRetryFrames == 0) AskOwnerName(entry);
  }
  return 0;
}

// ---- publishing ----

void PlatformUGCMgr::ShareFiles(UGCShareSource* content, const char* fileName, const char* titleUtf8,
                                const char* previewFileName, const char16_t* description, const char* const* tags,
                                u32 tagCount) {
  if (m_State == kBusy) {
    m_State = kFailed;
    return;
  }
  // Kept by pointer and used again in later callbacks and in Update, so the content must stay
  // alive until the share has ended. The texts and tags are copied.
  m_Content = content;
  m_FileName = fileName ? fileName : "";
  m_PreviewFileName = previewFileName ? previewFileName : "";
  m_Title = titleUtf8 ? titleUtf8 : "";
  m_Description = UnitsToUtf8(description, UGCEntry::kDescriptionLength - 1);
  m_Tags.clear();
  for (u32 i = 0; tags && i < tagCount && i < kPlaylistTagSlots; ++i)
    if (tags[i]) m_Tags.emplace_back(tags[i]);
  m_FileHandle = m_PreviewHandle = 0;
  m_LastPublishedId = 0;
  m_IdWritesLeft = 0;
  m_PublishedIdLost = false;
  m_State = kBusy;
  // Raised before SharePreview, because Guard captures the serial at the moment it wraps the
  // callback.
  ++m_Serial;
  SharePreview();
}

// Reads the named cloud file and asks for it to be shared; false when the share cannot start.
// Only a playlist or a preview picture may be shared: the names must be such files' names and the
// bytes must be such a file, so that no other file of the player's (the save file, the launch
// configuration) ever leaves the player's folder. A missing or unsuitable file is a failed share
// (handle 0 on the next callback run), not a share that could not start.
bool PlatformUGCMgr::ShareCloudFile(const std::string& name, bool preview, std::function<void(u64)> done) {
  if (!m_Publish || !m_Publish->CanPublish() || !PlatformCloudStorage::IsAvailable() ||
      !PlatformCloudStorage::IsValidName(name))
    return false;
  // The suffix needs something before it: "Forest_Preview.jpg" counts as a preview name,
  // "_Preview.jpg" alone does not.
  const bool previewName = EndsWith(name, kPreviewSuffix) && name.size() > std::strlen(kPreviewSuffix);
  // Works both ways: a playlist name is refused as a preview, and a preview name is refused as a
  // playlist.
  if (preview != previewName) return false;
  if (SameIgnoringCase(name, kSaveFileName) || SameIgnoringCase(name, kLaunchConfigFile)) return false;
  if (!preview && EndsWith(name, ".jpg")) return false;
  auto fail = [&done] {
    // Posted rather than called at once, so that a failure also arrives from RunCallbacks, after
    // ShareCloudFile has returned to its caller.
    PlatformServices::PostCallback([done = std::move(done)] { done(0); });
    return true;
  };
  const i64 size = PlatformCloudStorage::GetFileSize(name);
  // Catches the -1 of a missing file as well as an empty one, before the size is cast to unsigned
  // types and used for the allocation.
  if (size <= 0 || size > LocalWorkshop::kMaxSharedFileSize) return fail();
  std::vector<u8> bytes(static_cast<size_t>(size));
  if (PlatformCloudStorage::FileRead(name, bytes.data(), static_cast<u32>(size)) != size) return fail();
  if (preview) {
    // A JPEG file starts with FF D8 FF; the length is tested first so that three bytes exist to
    // look at.
    if (size < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) return fail();
  } else {
    // The size must match exactly, which also bounds the copy into the record below.
    if (size != static_cast<i64>(kPlaylistRecordSize)) return fail();
    PlaylistRecord record;
    std::memcpy(static_cast<void*>(&record), bytes.data(), kPlaylistRecordSize);
    if (!IsUsablePlaylistRecord(record)) return fail();
  }
  m_Publish->RequestShareFile(PlatformServices::GetUserId(), std::move(bytes), std::move(done));
  return true;
}

// First step of a share. The playlist file is not sent until the preview has its handle.
void PlatformUGCMgr::SharePreview() {
  if (!ShareCloudFile(m_PreviewFileName, true,
                      Guard([](PlatformUGCMgr& self, u64 handle) { self.OnPreviewShared(handle != 0, handle); }))) {
    LogError("Failed to kick off Workshop FileShare()\n");
    m_State = kFailed;
  }
}

// Second step: keeps the preview's handle for the publish or update and goes on to the playlist
// file.
void PlatformUGCMgr::OnPreviewShared(bool ok, u64 handle) {
  if (!ok) {
    LogError("FileShare on Preview File failed\n");
    m_State = kFailed;
    return;
  }
  m_PreviewHandle = handle;
  if (!ShareCloudFile(m_FileName, false,
                      Guard([](PlatformUGCMgr& self, u64 file) { self.OnFileShared(file != 0, file); }))) {
    LogError("Failed to kick off Workshop FileShare()\n");
    m_State = kFailed;
  }
}

// Third step, with both handles known: the id held by the content decides between a new item and
// an update of the existing one.
void PlatformUGCMgr::OnFileShared(bool ok, u64 handle) {
  if (!ok || !m_Content) {
    LogError("FileShare on the playlist file failed\n");
    m_State = kFailed;
    return;
  }
  m_FileHandle = handle;
  const u64 id = m_Content->GetPublishedFileId();
  const u64 user = PlatformServices::GetUserId();
  // An id of 0 means the playlist has not been published yet. OnPublished later stores the new id,
  // so the next share takes the update path.
  if (id == 0) {
    m_Publish->RequestPublish(user, PlatformServices::GetPersonaName(), m_FileHandle, m_PreviewHandle, m_Title,
                              m_Description, m_Tags,
                              Guard([](PlatformUGCMgr& self, u64 published) { self.OnPublished(published != 0, published); }));
    return;
  }
  // An update: the file, the tags, the description and the preview; the title stays.
  WorkshopUpdate update;
  update.fileHandle = m_FileHandle;
  update.previewHandle = m_PreviewHandle;
  update.setDescription = true;
  update.description = m_Description;
  update.setTags = true;
  update.tags = m_Tags;
  m_Publish->RequestUpdate(user, id, std::move(update), Guard([](PlatformUGCMgr& self, bool committed) {
    if (!committed) LogError("Workshop: the update of the item was not committed\n");
    self.m_State = committed ? kIdle : kFailed;
  }));
}

void PlatformUGCMgr::OnPublished(bool ok, u64 id) {
  if (!ok) {
    LogError("Workshop: the item was not published\n");
    m_State = kFailed;
    return;
  }
  // Must be set before TryWritePublishedId, which stores this value; Update's later tries and its
  // log message read it too.
  m_LastPublishedId = id;
  // The owner follows their own item, so it shows among their subscriptions.
  m_Publish->RequestSubscribe(id, PlatformServices::GetUserId(), nullptr);
  if (TryWritePublishedId()) {
    m_State = kIdle;
    return;
  }
  // Without the id in the stored playlist the next upload would publish a second item: the write
  // is tried again on the next frames before the share ends as a partial success.
  m_IdWritesLeft = kIdWriteAttempts - 1;
  if (m_IdWritesLeft == 0) {
    m_PublishedIdLost = true;
    m_State = kIdle;
  }
}

// Only a result of 1 counts as kept; any other result, or no content, is a failed try.
bool PlatformUGCMgr::TryWritePublishedId() { return m_Content && m_Content->SavePublishedId(m_LastPublishedId) == 1; }

// ---- enumerations and the download chain ----

bool PlatformUGCMgr::StartRequest() {
  if (m_State == kBusy || !m_Entries || !m_Browse) {
    m_State = kFailed;
    return false;
  }
  m_State = kBusy;
  ++m_Serial;
  m_EntryCount = 0;
  m_PendingCount = 0;
  m_DownloadDelay = 0;
  m_IdWritesLeft = 0;
  return true;
}

void PlatformUGCMgr::EnumerateWorkshop(u32 max, const char* const* tags, u32 tagCount, u32 enumerationType) {
  if (!StartRequest()) return;
  // The table, m_Pending and m_Handles are filled by the same index, so a larger request is cut to
  // kMaxEntries.
  m_MaxResults = max < kMaxEntries ? max : kMaxEntries;
  std::vector<std::string> list;
  for (u32 i = 0; tags && i < tagCount && i < WorkshopCatalogue::kMaxQueryTags; ++i)
    if (tags[i]) list.emplace_back(tags[i]);
  const bool started = m_Browse->EnumerateWorkshop(
      enumerationType, list, 0, m_MaxResults,
      Guard([](PlatformUGCMgr& self, bool ok, const std::vector<u64>& ids) { self.OnList(ok, ids, kMaxEntries); }));
  if (!started) {
    LogError("EnumeratePublishedWorkshopFiles failed\n");
    m_State = kFailed;
  }
}

void PlatformUGCMgr::EnumerateByUserAction(u32 max) {
  if (!StartRequest()) return;
  m_MaxResults = max < kMaxEntries ? max : kMaxEntries;
  const bool started = m_Browse->EnumeratePlayed(
      PlatformServices::GetUserId(), 0,
      Guard([](PlatformUGCMgr& self, bool ok, const std::vector<u64>& ids) { self.OnList(ok, ids, self.m_MaxResults); }));
  if (!started) {
    LogError("EnumeratePublishedFilesByUserAction failed\n");
    m_State = kFailed;
  }
}

void PlatformUGCMgr::EnumerateSubscribed(u32 max) {
  if (!StartRequest()) return;
  m_MaxResults = max < kMaxEntries ? max : kMaxEntries;
  const bool started = m_Browse->EnumerateSubscribed(
      PlatformServices::GetUserId(), 0,
      Guard([](PlatformUGCMgr& self, bool ok, const std::vector<u64>& ids) { self.OnList(ok, ids, self.m_MaxResults); }));
  if (!started) {
    LogError("EnumerateUserSubscribedFiles failed\n");
    m_State = kFailed;
  }
}

// Takes the ids in the order given and starts on the first. An empty list is a success with no
// entries, while a failed one ends in kFailed.
void PlatformUGCMgr::OnList(bool ok, const std::vector<u64>& ids, u32 limit) {
  if (!ok) {
    m_PendingCount = 0;
    m_State = kFailed;
    return;
  }
  if (ids.empty()) {
    m_State = kIdle;
    return;
  }
  m_PendingCount = 0;
  for (u64 id : ids) {
    if (m_PendingCount >= limit || m_PendingCount >= kMaxEntries) break;
    m_Pending[m_PendingCount++] = id;
  }
  m_EntryCount = 0;
  RequestNextDetails();
}

// A list of one: it runs the same chain and leaves its result in entry 0.
void PlatformUGCMgr::RequestDetails(u64 publishedId) {
  if (!StartRequest()) return;
  m_Pending[0] = publishedId;
  m_PendingCount = 1;
  RequestNextDetails();
}

// m_EntryCount is both the number of finished entries and the index of the item being fetched, so
// the list is done when it reaches m_PendingCount.
void PlatformUGCMgr::RequestNextDetails() {
  if (m_EntryCount >= m_PendingCount) {
    m_State = kIdle;
    return;
  }
  const u64 id = m_Pending[m_EntryCount];
  const bool started = m_Browse->GetDetails(
      id, Guard([id](PlatformUGCMgr& self, bool ok, const WorkshopItemDetails& details) { self.OnDetails(ok, id, details); }));
  if (!started) {
    LogError("Failed to kick off GetPublishedFileDetails()\n");
    m_State = kFailed;
  }
}

void PlatformUGCMgr::OnDetails(bool ok, u64 id, const WorkshopItemDetails& details) {
  const u32 k = m_EntryCount;
  if (k >= m_PendingCount) return;
  if (!ok || details.publishedId != id) {
    // An item without usable details is taken out and the list goes on. With ids 5, 7, 9 and 7
    // failing at k = 1, the list becomes 5, 9 and item 9 is asked for at the same index.
    for (u32 i = k; i + 1 < m_PendingCount; ++i) m_Pending[i] = m_Pending[i + 1];
    --m_PendingCount;
    RequestNextDetails();
    return;
  }
  UGCEntry& entry = m_Entries[k];
  // The slot may hold an entry of an earlier list; clearing it also resets its damage mark and
  // name retry counter.
  std::memset(static_cast<void*>(&entry), 0, sizeof entry);
  entry.m_AuthorId = details.ownerId;
  entry.m_PublishedFileId = details.publishedId;
  Utf8ToUnits(entry.m_Title, UGCEntry::kTitleLength, details.title);
  Utf8ToUnits(entry.m_Description, UGCEntry::kDescriptionLength, details.description);
  PlaylistCategoryCodes(details.tags.c_str(), entry.m_Categories, UGCEntry::kCategoryCount);
  entry.m_Downloaded = 0;
  // Kept beside the entry because the download starts later, from Update, when the details are
  // gone.
  m_Handles[k] = details.fileHandle;
  // Update counts this down to 0 on its next call and starts the download there; the state stays
  // kBusy until then.
  m_DownloadDelay = 1;
}

void PlatformUGCMgr::StartDownload() {
  const u32 k = m_EntryCount;
  if (k >= m_PendingCount) return;
  const bool started = m_Browse->Download(
      m_Handles[k], kPlaylistRecordSize,
      Guard([](PlatformUGCMgr& self, bool ok, const std::vector<u8>& data) { self.OnDownload(ok, data); }));
  if (!started) {
    LogError("Failed to kick off UGCDownload\n");
    m_State = kFailed;
  }
}

// Completes the entry at m_EntryCount and moves to the next item. Unlike missing details, a failed
// download ends the whole request, but entries finished before it stay readable.
void PlatformUGCMgr::OnDownload(bool ok, const std::vector<u8>& data) {
  const u32 k = m_EntryCount;
  if (k >= m_PendingCount) return;
  if (!ok) {
    m_State = kFailed;
    return;
  }
  UGCEntry& entry = m_Entries[k];
  // Limits the copy to the record's size whatever the answer's length; a shorter answer leaves
  // zeros behind it and is marked as damaged.
  const size_t size = data.size() < kPlaylistRecordSize ? data.size() : kPlaylistRecordSize;
  std::memset(static_cast<void*>(&entry.m_Record), 0, sizeof entry.m_Record);
  if (size > 0) std::memcpy(static_cast<void*>(&entry.m_Record), data.data(), size);
  // The texts come from a downloaded file and may lack their terminators, so this comes before the
  // record is made available to readers.
  entry.m_Record.TerminateTexts();
  entry.m_Downloaded = 1;
  // The file is another player's: one that is short or breaks the record's limits is kept out of play.
  entry.m_Damaged = (size != kPlaylistRecordSize || !IsUsablePlaylistRecord(entry.m_Record)) ? 1 : 0;
  if (entry.m_Damaged) LogError("Workshop: the file of item %llu is damaged\n", static_cast<unsigned long long>(entry.m_PublishedFileId));
  AskOwnerName(entry);
  // Only now do the readers see the entry. A damaged one is counted too, so it keeps its title and
  // author but gives no levels.
  ++m_EntryCount;
  if (m_EntryCount < m_PendingCount) RequestNextDetails();
  else m_State = kIdle;
}

// Writes the owner's name, or a placeholder together with a countdown after which Update asks
// again. A counter of 0 means no retry is pending.
void PlatformUGCMgr::AskOwnerName(UGCEntry& entry) {
  std::string name;
  if (m_Browse && m_Browse->LookupOwnerName(entry.m_AuthorId, &name)) {
    Utf8ToUnits(entry.m_AuthorName, UGCEntry::kAuthorNameLength, name);
    entry.m_NameRetryFrames = 0;
    return;
  }
  CopyUnits(entry.m_AuthorName, UGCEntry::kAuthorNameLength,
            g_StringTableA ? g_StringTableA->GetString(kAuthorUnknownText) : u"Author Unknown");
  entry.m_NameRetryFrames = kNameRetryFrames;
}

// Fetches one item's description into the caller's buffer without touching the entries, so a list
// on show stays. The buffer is written when the answer comes, so it must live until then or be
// withdrawn with ForgetDescriptionBuffer.
void PlatformUGCMgr::FetchDescription(u64 publishedId, char16_t* out, u32 capacity) {
  if (m_State == kBusy || !m_Browse) {
    m_State = kFailed;
    return;
  }
  ++m_Serial;
  m_DownloadDelay = 0;
  m_IdWritesLeft = 0;
  m_DescriptionOut = out;
  m_DescriptionCapacity = capacity;
  const bool started = m_Browse->GetDetails(
      publishedId, Guard([publishedId](PlatformUGCMgr& self, bool ok, const WorkshopItemDetails& details) {
        if (!ok || details.publishedId != publishedId) {
          self.m_State = kFailed;
          return;
        }
        // With the buffer withdrawn the text is dropped, yet the request still ends as a success.
        if (self.m_DescriptionOut) Utf8ToUnits(self.m_DescriptionOut, self.m_DescriptionCapacity, details.description);
        self.m_DescriptionOut = nullptr;
        self.m_State = kIdle;
      }));
  if (!started) {
    LogError("Failed to kick off Workshop GetPublishedFileDetails()\n");
    m_State = kFailed;
    return;
  }
  m_State = kBusy;
}

// Must be called before a buffer handed to FetchDescription goes away. The comparison leaves a
// different buffer, given by a later fetch, in place.
void PlatformUGCMgr::ForgetDescriptionBuffer(const char16_t* out) {
  if (out && m_DescriptionOut == out) m_DescriptionOut = nullptr;
}

// Runs beside other requests: it neither looks at m_State nor changes it, and a failure is only
// logged.
void PlatformUGCMgr::MarkPlayed(u64 publishedId) {
  if (!m_Publish || !m_Publish->CanPublish()) {
    LogError("Failed to kick off SetUserPublishedFileAction\n");
    return;
  }
  // The answer only logs, so it needs no guard.
  m_Publish->RequestSetPlayed(publishedId, PlatformServices::GetUserId(), [](bool marked) {
    if (!marked) LogError("Failed to set UGC as played!\n");
  });
}

// ---- readers ----

i32 PlatformUGCMgr::FindEntry(u64 publishedId) const {
  // Searches finished entries only, so an item whose download is still running gives -1.
  for (u32 i = 0; i < m_EntryCount; ++i)
    if (m_Entries[i].m_PublishedFileId == publishedId) return i32(i);
  return -1;
}

// The pointer leads into the table: a new list or RemoveEntry can change the text behind it, so it
// should not be kept across them.
const char16_t* PlatformUGCMgr::GetEntryTitle(u32 index) const {
  return index < m_EntryCount ? m_Entries[index].m_Title : nullptr;
}
const char16_t* PlatformUGCMgr::GetEntryAuthorName(u32 index) const {
  return index < m_EntryCount ? m_Entries[index].m_AuthorName : nullptr;
}
u64 PlatformUGCMgr::GetEntryPublishedFileId(u32 index) const {
  return index < m_EntryCount ? m_Entries[index].m_PublishedFileId : 0;
}
u64 PlatformUGCMgr::GetEntryAuthorId(u32 index) const { return index < m_EntryCount ? m_Entries[index].m_AuthorId : 0; }

const u32* PlatformUGCMgr::GetEntryCategories(u32 index, u32* count) const {
  // Set even when the index is out of range and null is returned, so the pointer has to be tested,
  // not the count.
  if (count) *count = UGCEntry::kCategoryCount;
  return index < m_EntryCount ? m_Entries[index].m_Categories : nullptr;
}

// False for an index past the end, which is why the callers below test the range themselves.
bool PlatformUGCMgr::IsEntryDamaged(u32 index) const {
  return index < m_EntryCount && (m_Entries[index].m_Damaged || !m_Entries[index].m_Downloaded);
}

u32 PlatformUGCMgr::GetEntryLevelCount(u32 index) const {
  if (index >= m_EntryCount || IsEntryDamaged(index)) return 0;
  return m_Entries[index].m_Record.m_LevelCount;
}

// The level count is 0 for a bad index or a damaged entry, so this one test covers those cases and
// keeps `level` inside m_Levels. A level of size 0 also gives null.
const u8* PlatformUGCMgr::GetEntryLevelData(u32 index, u32 level) const {
  if (level >= GetEntryLevelCount(index)) return nullptr;
  const PlaylistLevelRecord& record = m_Entries[index].m_Record.m_Levels[level];
  return record.m_Size > 0 ? record.m_Data : nullptr;
}

u32 PlatformUGCMgr::GetEntryLevelDataSize(u32 index, u32 level) const {
  return GetEntryLevelData(index, level) ? m_Entries[index].m_Record.m_Levels[level].m_Size : 0;
}

// Gives the whole record as raw bytes, and null for a damaged entry, so that such a file is not
// passed on.
const u8* PlatformUGCMgr::GetEntryRecord(u32 index) const {
  if (index >= m_EntryCount || IsEntryDamaged(index)) return nullptr;
  return reinterpret_cast<const u8*>(&m_Entries[index].m_Record);
}

u32 PlatformUGCMgr::GetEntryRecordSize(u32 index) const { return GetEntryRecord(index) ? kPlaylistRecordSize : 0; }

// Closes the gap by moving later entries down one place: removing index 0 of A, B, C leaves B at 0
// and C at 1. Ids and handles move along because all three arrays share one index, and indexes
// held by callers must be looked up again.
void PlatformUGCMgr::RemoveEntry(u32 index) {
  if (index >= m_EntryCount) return;
  for (u32 i = index; i + 1 < m_EntryCount; ++i) {
    std::memcpy(static_cast<void*>(&m_Entries[i]), &m_Entries[i + 1], sizeof(UGCEntry));
    m_Pending[i] = m_Pending[i + 1];
    m_Handles[i] = m_Handles[i + 1];
  }
  --m_EntryCount;
  if (m_PendingCount > 0) --m_PendingCount;
}
