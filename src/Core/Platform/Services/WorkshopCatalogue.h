// The Workshop's catalogue of shared playlists. WorkshopCatalogue is what a browser asks of one:
// the enumerations, an item's details, a shared file's bytes and an owner's name; LocalWorkshop is
// the catalogue kept in a content folder (an SQLite index of items, tags, owners, votes,
// subscriptions and play marks beside the items' files), which also takes the publishing side.
// WorkshopPublisher is the publishing side as the Workshop manager asks it; PgWorkshop (the
// catalogue kept in the shared services' database) implements both interfaces too.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Core/Types.h"

struct sqlite3;

// The enumeration kinds the menus pass (the numbering is the menus' own).
enum WorkshopEnumeration : u32 {
  kWorkshopRankedByVote = 0,
  kWorkshopMostRecent = 1,
  kWorkshopTrending = 2,
  kWorkshopFavoritesOfFriends = 3,
  kWorkshopVotedByFriends = 4,
  kWorkshopContentByFriends = 5,
  kWorkshopRecentFromFollowed = 6,
};

// One published item as the catalogue describes it. Texts are UTF-8.
struct WorkshopItemDetails {
  u64 publishedId = 0;
  u64 ownerId = 0;
  std::string title;
  std::string description;
  std::string tags;  // comma-separated tag words
  u64 fileHandle = 0;
  u64 previewHandle = 0;
  i64 created = 0;  // seconds since 1970
  i64 updated = 0;
};

// Queries and downloads. Each call answers false when the request cannot be made; otherwise its
// result arrives through the callback on a later frame, inside PlatformServices::RunCallbacks, never
// inside the call itself.
class WorkshopCatalogue {
 public:
  using ListDone = std::function<void(bool ok, const std::vector<u64>& ids)>;
  using DetailsDone = std::function<void(bool ok, const WorkshopItemDetails& details)>;
  using DownloadDone = std::function<void(bool ok, const std::vector<u8>& data)>;

  // Most results a list carries.
  static constexpr u32 kMaxListResults = 50;
  // Most tags a query matches on (an item must carry every one).
  static constexpr u32 kMaxQueryTags = 4;

  virtual ~WorkshopCatalogue() = default;
  virtual bool EnumerateWorkshop(u32 enumeration, const std::vector<std::string>& tags, u32 start, u32 count,
                                 ListDone done) = 0;
  // The items the user marked as played, most recent first.
  virtual bool EnumeratePlayed(u64 user, u32 start, ListDone done) = 0;
  virtual bool EnumerateSubscribed(u64 user, u32 start, ListDone done) = 0;
  virtual bool GetDetails(u64 publishedId, DetailsDone done) = 0;
  // At most maxBytes of the shared file.
  virtual bool Download(u64 handle, u32 maxBytes, DownloadDone done) = 0;
  // The owner's name when the catalogue knows it (at once, no callback).
  virtual bool LookupOwnerName(u64 user, std::string* name) = 0;
};

// What an update changes of an item; a field left 0 / unset stays.
struct WorkshopUpdate {
  u64 fileHandle = 0;
  u64 previewHandle = 0;
  bool setDescription = false;
  std::string description;
  bool setTags = false;
  std::vector<std::string> tags;
};

// The publishing side: share a file, publish or update an item, subscribe, mark as played. Each
// request's answer arrives through its callback on a later frame, inside
// PlatformServices::RunCallbacks, never inside the call.
class WorkshopPublisher {
 public:
  using IdDone = std::function<void(u64 id)>;  // 0 when the request failed
  using Done = std::function<void(bool ok)>;

  virtual ~WorkshopPublisher() = default;
  // False when no request can be made (the folder did not open).
  virtual bool CanPublish() const = 0;
  // Keeps a copy of the bytes (1 .. LocalWorkshop::kMaxSharedFileSize) as a shared file of the owner.
  virtual void RequestShareFile(u64 owner, std::vector<u8> bytes, IdDone done) = 0;
  virtual void RequestPublish(u64 owner, std::string ownerName, u64 fileHandle, u64 previewHandle, std::string title,
                              std::string description, std::vector<std::string> tags, IdDone done) = 0;
  // Only the item's owner may change it.
  virtual void RequestUpdate(u64 owner, u64 publishedId, WorkshopUpdate update, Done done) = 0;
  virtual void RequestSubscribe(u64 publishedId, u64 user, Done done) = 0;
  virtual void RequestSetPlayed(u64 publishedId, u64 user, Done done) = 0;
};

class LocalWorkshop : public WorkshopCatalogue, public WorkshopPublisher {
 public:
  // The largest shared file (a playlist is 35,600 bytes; a preview picture far less).
  static constexpr u32 kMaxSharedFileSize = 4u << 20;
  static constexpr u32 kMaxTitleBytes = 128;
  static constexpr u32 kMaxDescriptionBytes = 32000;
  static constexpr u32 kMaxTagBytes = 99;

  LocalWorkshop() = default;
  ~LocalWorkshop() override;
  LocalWorkshop(const LocalWorkshop&) = delete;
  LocalWorkshop& operator=(const LocalWorkshop&) = delete;

  // The "workshop_folder" setting, else "workshop" in the player's folder. Several players may share
  // one folder: each write is a transaction of the index, and files are replaced atomically.
  static std::filesystem::path DefaultFolder();
  // Opens the folder (made when missing) and its index; false (and a log line) when it cannot.
  bool Open(const std::filesystem::path& folder);
  bool IsOpen() const { return m_Db != nullptr; }
  const std::filesystem::path& Folder() const { return m_Folder; }

  // ---- the publishing side, answered at once ----
  // Keeps a copy of the bytes as a shared file of the owner; its handle, or 0.
  u64 ShareFile(u64 owner, const void* data, u32 size);
  // A new public item; its published id, or 0. Both handles must be shared files of the owner.
  u64 Publish(u64 owner, const std::string& ownerName, u64 fileHandle, u64 previewHandle, const std::string& title,
              const std::string& description, const std::vector<std::string>& tags);
  using Update = WorkshopUpdate;
  // Only the item's owner may change it. Files an update replaces are removed.
  bool CommitUpdate(u64 owner, u64 publishedId, const Update& update);
  bool SetPlayed(u64 publishedId, u64 user);
  bool Subscribe(u64 publishedId, u64 user);
  bool Vote(u64 publishedId, u64 user, bool up);
  // Keeps the user's name for LookupOwnerName.
  bool SetOwnerName(u64 user, const std::string& name);

  // ---- the queries, answered at once (the callback forms below and a catalogue server use them) ----
  bool QueryWorkshop(u32 enumeration, const std::vector<std::string>& tags, u32 start, u32 count,
                     std::vector<u64>* ids);
  bool QueryPlayed(u64 user, u32 start, u32 count, std::vector<u64>* ids);
  bool QuerySubscribed(u64 user, u32 start, u32 count, std::vector<u64>* ids);
  bool QueryDetails(u64 publishedId, WorkshopItemDetails* details);
  bool ReadSharedFile(u64 handle, u32 maxBytes, std::vector<u8>* data);

  // WorkshopCatalogue: the queries above with their results posted to the next callback run.
  bool EnumerateWorkshop(u32 enumeration, const std::vector<std::string>& tags, u32 start, u32 count,
                         ListDone done) override;
  bool EnumeratePlayed(u64 user, u32 start, ListDone done) override;
  bool EnumerateSubscribed(u64 user, u32 start, ListDone done) override;
  bool GetDetails(u64 publishedId, DetailsDone done) override;
  bool Download(u64 handle, u32 maxBytes, DownloadDone done) override;
  bool LookupOwnerName(u64 user, std::string* name) override;

  // WorkshopPublisher: the publishing calls above with their answers posted to the next callback run.
  bool CanPublish() const override { return IsOpen(); }
  void RequestShareFile(u64 owner, std::vector<u8> bytes, IdDone done) override;
  void RequestPublish(u64 owner, std::string ownerName, u64 fileHandle, u64 previewHandle, std::string title,
                      std::string description, std::vector<std::string> tags, IdDone done) override;
  void RequestUpdate(u64 owner, u64 publishedId, WorkshopUpdate update, Done done) override;
  void RequestSubscribe(u64 publishedId, u64 user, Done done) override;
  void RequestSetPlayed(u64 publishedId, u64 user, Done done) override;

  // Tests: the clock of the index (seconds), so that ordering by time is exact.
  void SetClockForTests(std::function<i64()> clock) { m_Clock = std::move(clock); }

 private:
  i64 Now() const;
  u64 NewId(const char* table, const char* column);
  std::filesystem::path SharedFilePath(u64 handle) const;
  bool IsSharedFileOf(u64 handle, u64 owner);
  bool ReplaceTags(u64 publishedId, const std::vector<std::string>& tags);
  void RemoveSharedFile(u64 handle);

  sqlite3* m_Db = nullptr;
  std::filesystem::path m_Folder;
  std::function<i64()> m_Clock;
};

// The tags a publisher may give: 1..99 bytes of letters, digits and '_' (they travel as one
// comma-separated text, so no comma, space or control character).
bool IsValidWorkshopTag(const std::string& tag);
// A text the catalogue keeps: valid UTF-8 of at most `limit` bytes, without NUL.
bool IsStorableWorkshopText(const std::string& text, size_t limit);
