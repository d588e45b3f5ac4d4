/*
 * Lists the built-in playlists and the user's playlists in cloud storage, loads the selected one
 * into a single in-memory record, lets its levels be edited and writes it back. Listing is
 * stepwise: StartListing sets m_State and UpdateListing is called until it stops returning
 * kListBusy. One index covers both kinds, built-in playlists first and user files after them, and
 * BeginLoad and UpdateLoad bring the playlist at that index into m_Record. Editing calls change
 * only memory and leave a value in m_State that the save and delete calls check before touching
 * storage. A record loaded from a built-in playlist is refused by the writer.
 */
#include "Online/PlatformContent.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Core/LaunchConfig.h"
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Paths.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/ProtectedFile.h"
#include "Core/ScreenFontMgr.h"
#include "Online/PlatformSaveGame.h"

namespace {

char16_t FoldCase(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c; }
char FoldCase8(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Case-insensitive (a..z only) equality of two UTF-16 texts, each read to its terminator or limit.
bool SameName(const char16_t* a, const char16_t* b, u32 limit) {
  for (u32 i = 0; i < limit; ++i) {
    // The comparison comes before the end test, so a zero in `a` on the next line means that both
    // texts ended together. Running through all `limit` units without a difference also counts as
    // equal, which is how a full-length field without a terminator can match.
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    if (a[i] == 0) return true;
  }
  return true;
}
bool SameName8(const char* a, const char* b) {
  // There is no limit here, so both texts must be terminated. A shorter text stops the loop at its
  // terminator, because that differs from the other text's character.
  for (;; ++a, ++b) {
    if (FoldCase8(*a) != FoldCase8(*b)) return false;
    if (*a == 0) return true;
  }
}
bool EndsWithJpg(const std::string& name) {
  if (name.size() < 4) return false;
  // The size test above keeps this offset inside the string. Case is folded, so "a.JPG" matches as
  // well.
  return SameName8(name.c_str() + name.size() - 4, ".jpg");
}

// The program's own cloud files and images, which are never playlists. A playlist may not be
// stored under one of these names either (on a file system that ignores case it would replace it).
bool IsReservedFileName(const char* name) {
  return SameName8(name, kSaveFileName) || SameName8(name, kLaunchConfigFile) || EndsWithJpg(name);
}

// The built-in names as UTF-16, made once.
struct WideBuiltInNames {
  char16_t names[kBuiltInPlaylistCount][kPlaylistNameText] = {};
  // The inner loop stops at kPlaylistNameLength, one unit short of the row, so the zero from the
  // initialiser remains as terminator. Going through u8 stops sign extension: a char holding 0xE9
  // becomes 0x00E9, not 0xFFE9.
  WideBuiltInNames() {
    for (u32 i = 0; i < kBuiltInPlaylistCount; ++i)
      for (u32 c = 0; c < kPlaylistNameLength && kBuiltInPlaylistNames[i][c]; ++c)
        names[i][c] = char16_t(u8(kBuiltInPlaylistNames[i][c]));
  }
};
const WideBuiltInNames& BuiltInWide() {
  // Built on the first call and kept until the program ends, so pointers into it can be handed out
  // by GetPlaylistName.
  static const WideBuiltInNames names;
  return names;
}

// Copies a name of at most `units` units into a field of `size` units, zero-filling the rest.
void CopyName(char16_t* out, u32 size, const char16_t* in, u32 units) {
  // A null `in` leaves the whole field zero. A terminator exists only if the text ends before the
  // field does: 16 units copied into a 16-unit field leave none, while in a 17-unit field the last
  // unit is zero.
  u32 i = 0;
  if (in)
    for (; i < units && i < size && in[i]; ++i) out[i] = in[i];
  for (; i < size; ++i) out[i] = 0;
}
// A playlist name field (16 units, a terminator only when shorter) and its text form (17 units).
void CopyPlaylistName(char16_t* field, const char16_t* in) { CopyName(field, kPlaylistNameLength, in, kPlaylistNameLength); }
void CopyPlaylistNameText(char16_t* text, const char16_t* field) { CopyName(text, kPlaylistNameText, field, kPlaylistNameLength); }
// A level name: at most 15 units and its terminator.
void CopyLevelName(char16_t* field, const char16_t* in) { CopyName(field, kPlaylistNameLength, in, kPlaylistNameLength - 1); }

void CopyText(char* out, u32 size, const char* in) {
  // Text that is too long is cut, and the result is still terminated.
  std::snprintf(out, size, "%s", in ? in : "");
}

}  // namespace

// Different names can give the same file name: "My List" and "my_list" both become "my_list". At
// most size - 1 characters are kept, so a buffer of 16 drops the last unit of a 16-unit name.
void SanitizeFileName(char* out, u32 size, const char16_t* name) {
  if (!out || size == 0) return;
  u32 n = 0;
  if (name) {
    for (; n + 1 < size && name[n]; ++n) {
      // Only the low byte of a unit counts, so U+0141 is treated as 'A' and ends up as 'a'. A unit
      // whose low byte is zero becomes '_' and does not end the name.
      char c = char(u8(name[n]));
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
      const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
      // A leading '.' would make a hidden name, which cloud storage refuses.
      out[n] = (keep && !(n == 0 && c == '.')) ? c : '_';
    }
  }
  out[n] = 0;
}

// The allocation may fail without throwing, so m_Record can be null for the object's whole life
// and the other methods have to test it.
PlatformContent::PlatformContent(ObjectNode* owner)
    : m_Owner(owner), m_Record(new (std::nothrow) PlaylistRecord()) {
  if (!m_Record) LogError("PlatformContent: no memory for the playlist record\n");
}

PlatformContent::~PlatformContent() {
  FreeLists();
  if (m_OverrideText) MemFree(m_OverrideText);
}

// The copy is made before the old text is freed, so a failed allocation leaves the old text in
// place. Null bytes or a zero size clear the text and count as success.
bool PlatformContent::SetOverrideText(const u8* bytes, u32 size) {
  u8* copy = nullptr;
  if (bytes && size > 0) {
    copy = static_cast<u8*>(MemAlloc(size));
    if (!copy) return false;
    std::memcpy(copy, bytes, size);
  }
  if (m_OverrideText) MemFree(m_OverrideText);
  m_OverrideText = copy;
  m_OverrideSize = copy ? size : 0;
  return true;
}

void PlatformContent::FreeLists() {
  // The count must drop together with the array, since index checks elsewhere rely on m_UserCount
  // alone.
  m_UserFiles.reset();
  m_UserCount = 0;
}

void PlatformContent::ClearRecord() {
  if (m_Record) *m_Record = PlaylistRecord();
}

// ---- Listing and selection ----

void PlatformContent::StartListing(i32 caller, u32 flags) {
  m_Caller = caller;
  m_Selection = 0;
  m_BuiltInCount = 0;
  FreeLists();
  m_ListCursor = 0;
  // Flags of 1 list the built-in playlists only, 2 the user files only, and 3 the built-in ones
  // followed by the user files.
  m_IncludeUser = (flags & 2u) != 0;
  m_State = (flags & 1u) ? kListBuiltIn : kListUserFiles;
}

// Does one step per call: first the built-in count, then the file list, then one user file per
// call for its display name, which spreads the storage reads out. A result of kListNoUserFile
// leaves the built-in entries listed and selectable. The final state is kept, so calling again
// after kListDone returns kListDone again.
i32 PlatformContent::UpdateListing() {
  switch (m_State) {
    case kListBuiltIn:
      m_BuiltInCount = kBuiltInPlaylistCount;
      if (!m_IncludeUser) return kListDone;
      m_State = kListUserFiles;
      return kListBusy;
    case kListUserFiles: {
      FreeLists();
      std::vector<std::string> kept;
      // A name that would not fit with its terminator is skipped, because its cut form would refer
      // to a different file.
      for (const std::string& name : PlatformCloudStorage::ListFiles())
        if (!IsReservedFileName(name.c_str()) && name.size() < kFileNameLength) kept.push_back(name);
      if (kept.empty()) return kListNoUserFile;
      m_UserFiles.reset(new (std::nothrow) UserFile[kept.size()]);
      if (!m_UserFiles) return kListNoUserFile;
      for (const std::string& name : kept) {
        // m_UserCount is both the write position and the number of filled entries, and ends at
        // kept.size(), the length of the array.
        UserFile& entry = m_UserFiles[m_UserCount];
        CopyText(entry.m_FileName, kFileNameLength, name.c_str());
        const i64 size = PlatformCloudStorage::GetFileSize(name);
        // Clamping stops a huge size from wrapping to a plausible one: 0x100000010 would otherwise
        // become 16. A negative size becomes 0, which the name step and LoadUser both reject.
        entry.m_Size = size < 0 ? 0 : (size > i64(0xFFFFFFFFu) ? 0xFFFFFFFFu : u32(size));
        ++m_UserCount;
      }
      m_State = kListUserNames;
      m_ListCursor = 0;
      return kListBusy;
    }
    case kListUserNames: {
      if (m_ListCursor >= m_UserCount) return kListDone;
      // The cursor moves on before the file is examined, so a bad file is passed over and not
      // tried again on the next call.
      UserFile& entry = m_UserFiles[m_ListCursor++];
      bool named = false;
      if (entry.m_Size <= kPlaylistRecordSize) {
        // Beyond a short file's end the record reads as zeros.
        auto record = std::make_unique<PlaylistRecord>();
        // Reads into a temporary record, so listing does not disturb a playlist already held in
        // m_Record.
        const i64 got = PlatformCloudStorage::FileRead(entry.m_FileName, record.get(), entry.m_Size);
        // The sign test must come before the cast, as -1 would turn into a huge unsigned number.
        if (got >= 0 && u64(got) == entry.m_Size && entry.m_Size > 0 && record->m_Version == kPlaylistVersion) {
          CopyPlaylistNameText(entry.m_DisplayName, record->m_Name);
          named = true;
        }
      }
      // A file that fails the checks keeps its place in the list under a substitute name, so it
      // can still be selected and deleted.
      if (!named)
        WidenText(entry.m_DisplayName, kCorruptName, kPlaylistNameText);
      return kListBusy;
    }
    default:
      return kListBadState;
  }
}

// With three built-in playlists listed, index 4 is user entry 1. The pointer for a user entry
// refers to the list itself, so it ends with the next StartListing, and DeleteSelected may move
// another name into its place.
const char16_t* PlatformContent::GetPlaylistName(i32 index) const {
  if (index < 0) return nullptr;
  if (u32(index) < m_BuiltInCount) return BuiltInWide().names[index];
  const u32 user = u32(index) - m_BuiltInCount;
  if (user < m_UserCount) return m_UserFiles[user].m_DisplayName;
  return nullptr;
}

// The first match wins, so a built-in playlist hides a user playlist of the same name. The result
// can be passed to SetSelection.
i32 PlatformContent::FindPlaylist(const char16_t* name) const {
  if (!name) return -1;
  for (u32 i = 0; i < m_BuiltInCount; ++i)
    if (SameName(BuiltInWide().names[i], name, kPlaylistNameText)) return i32(i);
  for (u32 i = 0; i < m_UserCount; ++i)
    if (SameName(m_UserFiles[i].m_DisplayName, name, kPlaylistNameText)) return i32(m_BuiltInCount + i);
  return -1;
}

// Out-of-range values are clamped: with five playlists, 9 selects index 4 and -2 selects index 0.
// An empty list also gives 0, so a selection of 0 does not prove that an entry exists.
void PlatformContent::SetSelection(i32 index) {
  const i32 count = i32(GetPlaylistCount());
  if (count == 0 || index < 0) {
    m_Selection = 0;
    return;
  }
  m_Selection = index < count ? index : count - 1;
}

void PlatformContent::SelectNext(bool wrap) {
  const i32 count = i32(GetPlaylistCount());
  if (count == 0) return;
  if (m_Selection + 1 < count) ++m_Selection;
  else if (wrap) m_Selection = 0;
}

void PlatformContent::SelectPrevious(bool wrap) {
  const i32 count = i32(GetPlaylistCount());
  if (count == 0) return;
  if (m_Selection > 0) --m_Selection;
  else if (wrap) m_Selection = count - 1;
}

// The sum is made in 64 bits and capped before narrowing. From selection 2, a step of 0xFFFFFFFF
// is capped at 0x7FFFFFFF, and SetSelection then picks the last entry.
void PlatformContent::SelectForward(u32 steps) { SetSelection(i32(std::min<i64>(i64(m_Selection) + steps, 0x7FFFFFFF))); }
// Subtracting in 64 bits lets 2 - 5 give -3, which is raised to 0.
void PlatformContent::SelectBack(u32 steps) { SetSelection(i32(std::max<i64>(i64(m_Selection) - steps, 0))); }

// Compares the file name that `name` would be stored under, not the display names. "My List" is
// therefore found if "my_list" exists, which is the file that saving a new playlist of that name
// would replace.
bool PlatformContent::UserFileExists(const char16_t* name) const {
  char file[kPlaylistNameLength];
  SanitizeFileName(file, kPlaylistNameLength, name);
  for (u32 i = 0; i < m_UserCount; ++i)
    if (SameName8(m_UserFiles[i].m_FileName, file)) return true;
  return false;
}

bool PlatformContent::IsUserSelection() const {
  // The lower bound is tested before the subtraction, which would otherwise wrap for a built-in
  // index.
  return m_Selection >= 0 && u32(m_Selection) >= m_BuiltInCount && u32(m_Selection) - m_BuiltInCount < m_UserCount;
}

// ---- Loading ----

void PlatformContent::BeginLoad(i32 caller) {
  m_Caller = caller;
  // Clearing first matters to LoadUser: a file shorter than the record fills only the beginning,
  // and the remainder has to be zero.
  ClearRecord();
  m_State = (m_Selection >= 0 && u32(m_Selection) < m_BuiltInCount) ? kLoadBuiltIn : kLoadUser;
}

// The two loaders report only success or failure, and the final result is decided here from the
// level count. After a failure the record is cleared, so partly read or rejected data cannot be
// seen through the level getters.
i32 PlatformContent::UpdateLoad() {
  if (!m_Record) return kLoadFailed;
  i32 result = kLoadFailed;
  if (m_State == kLoadUser) result = LoadUser();
  else if (m_State == kLoadBuiltIn) result = LoadBuiltIn();
  else return kLoadFailed;
  if (result == kLoadFailed) {
    ClearRecord();
    return result;
  }
  m_Record->TerminateTexts();
  return m_Record->m_LevelCount > 0 ? kLoadWithLevels : kLoadNoLevels;
}

i32 PlatformContent::LoadUser() {
  if (!IsUserSelection()) return kLoadFailed;
  const UserFile& entry = m_UserFiles[u32(m_Selection) - m_BuiltInCount];
  const std::string path = (CloudFolder() / entry.m_FileName).string();
  // Must precede the read, which writes straight into m_Record and would run past its end with a
  // larger size.
  if (entry.m_Size == 0 || entry.m_Size > kPlaylistRecordSize) {
    LogError("Playlist file %s is damaged: it holds %llu bytes, a playlist at most %u\n", path.c_str(),
             static_cast<unsigned long long>(entry.m_Size), unsigned(kPlaylistRecordSize));
    return kLoadFailed;
  }
  const i64 got = PlatformCloudStorage::FileRead(entry.m_FileName, m_Record.get(), entry.m_Size);
  if (got < 0) {
    LogError("Playlist file %s is missing or unreadable\n", path.c_str());
    return kLoadFailed;
  }
  if (u64(got) != entry.m_Size) {
    LogError("Playlist file %s changed since the playlists were listed (%llu bytes then, %lld now)\n", path.c_str(),
             static_cast<unsigned long long>(entry.m_Size), static_cast<long long>(got));
    return kLoadFailed;
  }
  if (m_Record->m_Version != kPlaylistVersion) {
    LogError("Playlist file %s is damaged: its version is %u, not %u\n", path.c_str(), unsigned(m_Record->m_Version),
             unsigned(kPlaylistVersion));
    return kLoadFailed;
  }
  // A count beyond the record's room means the file is damaged.
  if (m_Record->m_LevelCount > kPlaylistMaxLevels) {
    LogError("Playlist file %s is damaged: it counts %u levels, a playlist at most %u\n", path.c_str(),
             unsigned(m_Record->m_LevelCount), unsigned(kPlaylistMaxLevels));
    return kLoadFailed;
  }
  // Set only once the checks have passed, since WriteRecord uses this name as its target.
  CopyText(m_CurrentFileName, kFileNameLength, entry.m_FileName);
  m_BuiltInLoaded = false;
  return kLoadWithLevels;
}

i32 PlatformContent::LoadBuiltIn() {
  if (m_Selection < 0 || u32(m_Selection) >= m_BuiltInCount) return kLoadFailed;
  const char* name = kBuiltInPlaylistNames[m_Selection];
  char path[64];
  std::snprintf(path, sizeof path, kBuiltInPlaylistFormat, kBuiltInPlaylistFolder, name);
  u8 key[kProtectedKeySize];
  BuildPlaylistKey(name, key);
  ProtectedFileData file;
  if (!ReadProtectedFile(path, key, kPlaylistChecksumMessage, &file)) {
    LogError("Playlist file %s is missing or unreadable\n", path);
    return kLoadFailed;
  }
  // A file whose digest does not match was damaged or altered: its levels are not trusted.
  const bool usable = file.digestMatches && file.BodyAvailable() >= kPlaylistRecordSize;
  // The body must be copied out before the file is released. Unlike a user file, a body shorter
  // than a full record is refused, and bytes beyond the record are ignored.
  if (usable) std::memcpy(m_Record.get(), file.Body(), kPlaylistRecordSize);
  ReleaseProtectedFile(&file);
  if (!usable) {
    LogError("Playlist file %s is damaged\n", path);
    return kLoadFailed;
  }
  if (m_Record->m_LevelCount > kPlaylistMaxLevels) {
    LogError("Playlist file %s is damaged: it counts %u levels, a playlist at most %u\n", path,
             unsigned(m_Record->m_LevelCount), unsigned(kPlaylistMaxLevels));
    return kLoadFailed;
  }
  CopyText(m_CurrentFileName, kFileNameLength, name);
  // Makes the playlist read-only: WriteRecord and RemoveLevel refuse while this is set.
  m_BuiltInLoaded = true;
  return kLoadWithLevels;
}

void PlatformContent::StartLoad(i32 caller, u32 levelIndex) {
  m_Caller = caller;
  m_LevelIndex = levelIndex;
  m_State = m_BuiltInLoaded ? kLevelBuiltIn : kLevelUser;
}

// Returns 1 when the level chosen in StartLoad has data and 2 when it does not. There is no busy
// value, because the levels arrived together with the playlist record.
i32 PlatformContent::GetLoadStatus() const {
  if (m_LevelIndex >= GetLevelCount()) return 2;
  const u32 size = m_Record->m_Levels[m_LevelIndex].m_Size;
  return size > 0 && size < kPlaylistLevelDataSize ? 1 : 2;
}

u32 PlatformContent::GetLevelCount() const {
  if (!m_Record) return 0;
  // CopyRecord takes a record without checking its count, so this limit is what keeps level
  // indexes inside the arrays.
  return m_Record->m_LevelCount < kPlaylistMaxLevels ? m_Record->m_LevelCount : kPlaylistMaxLevels;
}

const char16_t* PlatformContent::GetLevelName(u32 index) const {
  return index < GetLevelCount() ? m_Record->m_LevelNames[index] : nullptr;
}

const u8* PlatformContent::GetLevelData(u32 index) const {
  return GetLevelDataSize(index) > 0 ? m_Record->m_Levels[index].m_Data : nullptr;
}

u32 PlatformContent::GetLevelDataSize(u32 index) const {
  if (index >= GetLevelCount()) return 0;
  const u32 size = m_Record->m_Levels[index].m_Size;
  // A stored size that reaches kPlaylistLevelDataSize is treated as no data, so GetLevelData then
  // returns null.
  return size < kPlaylistLevelDataSize ? size : 0;
}

void PlatformContent::SetLevelDataSize(u32 index, u32 size) {
  // Checked against the record's capacity, not the current count, so a slot beyond the last level
  // can be set too. Bad values are ignored silently.
  if (m_Record && index < kPlaylistMaxLevels && size < kPlaylistLevelDataSize) m_Record->m_Levels[index].m_Size = size;
}

i32 PlatformContent::FindLevel(const char16_t* name) const {
  if (!name) return -1;
  for (u32 i = 0; i < GetLevelCount(); ++i)
    if (SameName(m_Record->m_LevelNames[i], name, kPlaylistNameLength)) return i32(i);
  return -1;
}

// `record` must point to at least kPlaylistRecordSize bytes. False can also mean that the copy
// took place but the playlist has no levels.
bool PlatformContent::CopyRecord(i32 caller, const u8* record) {
  m_Caller = caller;
  if (!m_Record || !record) return false;
  std::memcpy(m_Record.get(), record, kPlaylistRecordSize);
  m_Record->TerminateTexts();
  m_BuiltInLoaded = false;
  return GetLevelCount() > 0;
}

// ---- Creating and editing ----

void PlatformContent::CreatePlaylist(i32 caller, const char16_t* name, u64 authorId) {
  m_Caller = caller;
  ClearRecord();
  if (!m_Record) return;
  m_Record->m_Version = kPlaylistVersion;
  m_Record->m_AuthorId = authorId;
  CopyPlaylistName(m_Record->m_Name, name);
  // m_Name may lack a terminator when all 16 units are used, but with this size at most 15 units
  // are read. An empty name gives an empty file name, which WriteRecord refuses.
  SanitizeFileName(m_CurrentFileName, kPlaylistNameLength, m_Record->m_Name);
  m_BuiltInLoaded = false;
  m_State = kCreated;
}

void PlatformContent::SetLevel(u32 index, const char16_t* name, const u8* data, u32 size, bool keepCount) {
  // Rejected input leaves the record as it was. Resetting the state makes SaveWithLevel refuse,
  // while SaveUnchanged may still write the record.
  if (!m_Record || index >= kPlaylistMaxLevels || size >= kPlaylistLevelDataSize || (size > 0 && !data)) {
    m_State = kCreated;
    return;
  }
  CopyLevelName(m_Record->m_LevelNames[index], name);
  PlaylistLevelRecord& level = m_Record->m_Levels[index];
  // The whole record goes to storage, so remains of a longer earlier level must not stay behind
  // the new data. `data` must not point into this same slot, as it would be erased before the
  // copy.
  std::memset(level.m_Data, 0, sizeof level.m_Data);
  if (size > 0) std::memcpy(level.m_Data, data, size);
  level.m_Size = size;
  // Pass keepCount when replacing an existing level. Without it the count rises by one whatever
  // the index, so a playlist of 3 levels given a new one at index 3 then has 4.
  if (!keepCount && m_Record->m_LevelCount < kPlaylistMaxLevels) ++m_Record->m_LevelCount;
  m_State = kLevelSet;
}

void PlatformContent::SwapLevels(u32 a, u32 b) {
  const u32 count = GetLevelCount();
  if (a >= count || b >= count || a == b) return;
  // Data and names sit in separate arrays and must move together.
  std::swap(m_Record->m_Levels[a], m_Record->m_Levels[b]);
  std::swap(m_Record->m_LevelNames[a], m_Record->m_LevelNames[b]);
}

void PlatformContent::RemoveLevel(i32 caller, u32 index) {
  m_Caller = caller;
  const u32 count = GetLevelCount();
  if (m_BuiltInLoaded || index >= count) return;
  // Closes the gap by moving later levels down. Removing index 1 of 4 moves 2 to 1 and 3 to 2,
  // clears slot 3 and sets the count to 3. UpdateDelete then writes the shortened record.
  for (u32 i = index; i + 1 < count; ++i) {
    m_Record->m_Levels[i] = m_Record->m_Levels[i + 1];
    std::memcpy(m_Record->m_LevelNames[i], m_Record->m_LevelNames[i + 1], sizeof m_Record->m_LevelNames[i]);
  }
  m_Record->m_Levels[count - 1] = PlaylistLevelRecord();
  std::memset(m_Record->m_LevelNames[count - 1], 0, sizeof m_Record->m_LevelNames[count - 1]);
  m_Record->m_LevelCount = u8(count - 1);
  m_State = kLevelRemoved;
}

void PlatformContent::DeleteSelected(i32 caller) {
  m_Caller = caller;
  if (!IsUserSelection()) return;
  const u32 user = u32(m_Selection) - m_BuiltInCount;
  // Taken before the shift overwrites the entry, because UpdateDelete needs the name to delete the
  // file.
  CopyText(m_CurrentFileName, kFileNameLength, m_UserFiles[user].m_FileName);
  for (u32 i = user; i + 1 < m_UserCount; ++i) m_UserFiles[i] = m_UserFiles[i + 1];
  // m_Selection stays as it is and now means the following entry. If the last one was removed it
  // lies past the end, where IsUserSelection returns false.
  --m_UserCount;
  m_State = kDeletePending;
}

// ---- Writing ----

i32 PlatformContent::WriteRecord() {
  if (!m_Record || !PlatformCloudStorage::IsAvailable() || m_BuiltInLoaded) return 2;
  // A playlist called "My.JPG" gets the file name "my.jpg" and is stopped here.
  if (m_CurrentFileName[0] == 0 || IsReservedFileName(m_CurrentFileName)) {
    LogError("Playlist file name \"%s\" cannot be used\n", m_CurrentFileName);
    return 2;
  }
  return PlatformCloudStorage::FileWrite(m_CurrentFileName, m_Record.get(), kPlaylistRecordSize) ? 1 : 2;
}

// Each of these three saves accepts exactly one state, so it works only directly after the
// matching step. Writing leaves m_State alone, so a failed save can be repeated.
i32 PlatformContent::SaveUnchanged() { return m_State == kCreated ? WriteRecord() : 2; }
i32 PlatformContent::SaveWithLevel() { return m_State == kLevelSet ? WriteRecord() : 2; }
i32 PlatformContent::SaveMarked() { return m_State == kMarkedForSave ? WriteRecord() : 2; }

i32 PlatformContent::SavePublishedId(u64 id) {
  if (!m_Record || m_BuiltInLoaded) return 2;
  // Stays in the record even if the write fails, so a later save still carries it.
  m_Record->m_PublishedFileId = id;
  return WriteRecord();
}

// Finishes two different requests: after RemoveLevel it rewrites the playlist, and after
// DeleteSelected it deletes the preview and then the playlist file.
i32 PlatformContent::UpdateDelete() {
  if (!PlatformCloudStorage::IsAvailable()) return 2;
  if (m_State == kLevelRemoved) return WriteRecord();
  if (m_State != kDeletePending || m_CurrentFileName[0] == 0 || IsReservedFileName(m_CurrentFileName)) return 2;
  // The preview is written as "_Preview.jpg"; a file system that minds case needs both spellings
  // tried, or the image of a deleted playlist would stay behind.
  for (const char* format : {"%s_preview.jpg", "%s_Preview.jpg"}) {
    // The added 16 bytes leave room for the 12-character suffix after the longest file name.
    char preview[kFileNameLength + 16];
    std::snprintf(preview, sizeof preview, format, m_CurrentFileName);
    (void)PlatformCloudStorage::FileDelete(preview);  // the spelling that was never written is not there
  }
  // The playlist file alone decides the result, as a playlist may have no preview.
  return PlatformCloudStorage::FileDelete(m_CurrentFileName) ? 1 : 2;
}

// Any output may be null. For "My List" the name is "my_list", the title "My List" and the preview
// "my_list_Preview.jpg". Without a record the name and title are empty.
void PlatformContent::MakePreviewFileName(char* outName16, char* outTitle16, char* outPreview30) const {
  char name[kPlaylistNameLength] = {};
  if (m_Record) SanitizeFileName(name, kPlaylistNameLength, m_Record->m_Name);
  if (outName16) CopyText(outName16, kPlaylistNameLength, name);
  if (outTitle16) {
    u32 i = 0;
    for (; m_Record && i + 1 < kPlaylistNameLength && m_Record->m_Name[i]; ++i)
      outTitle16[i] = char(u8(m_Record->m_Name[i]));
    outTitle16[i] = 0;
  }
  // The longest result fits: 15 characters of name, 12 of suffix and the terminator make 28.
  if (outPreview30) std::snprintf(outPreview30, 30, "%s_Preview.jpg", name);
}

i32 PlatformContent::WritePreviewImage(const u8* data, u32 size) {
  if (!m_Record || !data || size == 0 || !PlatformCloudStorage::IsAvailable()) return 2;
  char name[kPlaylistNameLength];
  char preview[30];
  MakePreviewFileName(name, nullptr, preview);
  if (name[0] == 0) return 2;  // a playlist without a name has no file of its own
  // Written directly and not through WriteRecord, whose reserved-name test refuses names ending in
  // ".jpg".
  return PlatformCloudStorage::FileWrite(preview, data, size) ? 1 : 2;
}
