// The player profile: the one object through which the program reads and changes the primary
// player's save record (look, options, unlocks, key bindings, progress, statistics, achievements)
// and the guests' look records, and which decides when the record is written.
//
// Per-player operations take the controller slot; the slot mapped to profile 0 is the primary
// player. A slot of 4 or more, or a guest on a primary-only operation, gives 0, false or no effect.
// The option settings are the program's and live in the primary record: their slot is not used.
#pragma once
#include <deque>
#include <memory>
#include <string>

#include "Core/Types.h"
#include "Nodes/ObjectNode.h"
#include "Online/ItemInventory.h"
#include "Online/SaveDataRecord.h"

class PlatformGameCoordinator;
class PlatformSaveGame;

inline constexpr u32 kAchievementCount = 30;
inline constexpr u32 kProfileSlots = 4;

// Progress kinds.
inline constexpr u32 kProgressSolo = 1;
inline constexpr u32 kProgressCoop = 2;

class SaveDataManager {
 public:
  // Fills the record with defaults, then reads the save file (the result is taken in by Update).
  SaveDataManager();
  ~SaveDataManager();

  // Fills a record with the defaults of a new profile (draws from SharedRandom, reads the
  // language and the input manager's current keys).
  static void SetDefaults(SaveDataRecord* record);

  // The per-frame step: finishes a load once the store has answered. Always 0.
  int Update(f32 dt);

  // ---- Player slots -----------------------------------------------------------------------
  // The given slot reads the save record, the others guest records 1, 2, 3 in slot order.
  void SetPrimaryPlayer(u32 slot);
  u32 GetPrimaryPlayer() const;
  // The profile index of a slot (0 the save record, 1..3 a guest look record); 255 for slot >= 4.
  u32 GetProfileOfSlot(u32 slot) const;
  bool IsPrimarySlot(u32 slot) const { return slot < kProfileSlots && m_ProfileOfSlot[slot] == 0; }

  // ---- Look -------------------------------------------------------------------------------
  u32 GetHeadFamily(u32 slot) const;
  u32 GetHeadIndex(u32 slot) const;
  u32 GetWeapon1(u32 slot) const;
  u32 GetWeapon2(u32 slot) const;
  u32 GetLookExtra(u32 slot) const;
  u32 GetSecondHeadFamily(u32 slot) const;
  u32 GetSecondHeadIndex(u32 slot) const;
  u32 GetFamilyHead(u32 slot, u32 family) const;
  void SetHead(u32 slot, u32 family, u32 index);
  void SetWeapon1(u32 slot, u32 weapon);
  void SetWeapon2(u32 slot, u32 weapon);
  void SetFamilyHead(u32 slot, u32 family, u32 index);
  // Step to the next / previous owned head of the current family (wrapping), store and return it.
  u32 NextHead(u32 slot, bool allowZero);
  u32 PrevHead(u32 slot, bool allowZero);
  // Step to the next / previous owned weapon (wrapping over 0..12), store and return it.
  u32 NextWeapon1(u32 slot, bool allowZero);
  u32 NextWeapon2(u32 slot, bool allowZero);
  u32 PrevWeapon1(u32 slot, bool allowZero);
  u32 PrevWeapon2(u32 slot, bool allowZero);
  // The next allowed look extra; true when a value was stored.
  bool NextLookExtra(u32 slot);
  bool HasLookExtras(u32 slot) const;
  bool HasAnyHeadUnlocked(u32 slot) const;
  // After the owned heads or weapons changed: a selection no longer owned falls back.
  void ValidateLook();
  // The number of heads of a family: the face counts of the player piece, unless a source was set.
  static u32 GetFamilyHeadCount(u32 family);
  using HeadCountSource = u32 (*)(u32 family);
  // Replaces the face counts (null goes back to the player piece's); for tests and tools that run
  // without the puppet loaded.
  static void SetHeadCountSource(HeadCountSource source);

  // ---- Settings (primary record; every setter marks the record dirty) ----------------------
  f32 GetMusicVolume(u32 slot) const;
  void SetMusicVolume(u32 slot, f32 volume);
  f32 GetSfxVolume(u32 slot) const;
  void SetSfxVolume(u32 slot, f32 volume);
  f32 GetQuipsVolume(u32 slot) const;
  void SetQuipsVolume(u32 slot, f32 volume);
  u32 GetQuipChance(u32 slot) const;
  void SetQuipChance(u32 slot, u32 percent);
  u32 GetIdleQuipChance(u32 slot) const;
  void SetIdleQuipChance(u32 slot, u32 percent);
  f32 GetChatVolume(u32 slot) const;
  void SetChatVolume(u32 slot, f32 volume);
  u32 GetPushToTalk(u32 slot) const;
  void SetPushToTalk(u32 slot, u32 value);
  // The preferred team colour index, -1 for none.
  i32 GetPreferredTeamColor(u32 slot) const;
  void SetPreferredTeamColor(u32 slot, i8 color);
  // Flag bit 2: the face option of the help menu.
  bool GetFlagBit2(u32 slot) const;
  void SetFaceOption(u32 slot, bool on);
  // Flag bit 3: subtitles.
  bool GetSubtitles(u32 slot) const;
  void SetSubtitles(u32 slot, bool on);
  // Flag bit 4: a one-time marker of the game node. SetFlagBit4 sets it (and dirty) when clear.
  bool GetFlagBit4(u32 slot) const;
  void SetFlagBit4(u32 slot);

  // ---- Key bindings and the editor counter (primary only) -----------------------------------
  // Copy the input manager's 40 keys of set 1 (play) / set 2 (editor) into the record, mark dirty
  // when any differs, then SaveIfDirty.
  void StoreKeyBindings(u32 slot);
  void StoreEditorKeyBindings(u32 slot);
  // The editor entry counter before this visit; counts up to 255.
  u32 NextEditorVisit(u32 slot);

  // ---- Unlock masks --------------------------------------------------------------------------
  u64 GetUnlockMaskFamily0(u32 slot = 0) const { return HeadMask(slot, 0); }
  u64 GetUnlockMaskFamily1(u32 slot = 0) const { return HeadMask(slot, 1); }
  u64 GetUnlockMaskFamily2(u32 slot = 0) const { return HeadMask(slot, 2); }
  u64 GetUnlockMaskFamily3(u32 slot = 0) const { return HeadMask(slot, 3); }
  u64 GetUnlockMaskFamily4(u32 slot = 0) const { return HeadMask(slot, 4); }
  u64 GetWeaponMask(u32 slot = 0) const;
  u32 CountHeadsFamily0(u32 slot = 0) const;
  u32 CountHeadsFamily1(u32 slot = 0) const;
  u32 CountHeadsFamily2(u32 slot = 0) const;
  u32 CountHeadsFamily3(u32 slot = 0) const;
  u32 CountHeadsFamily4(u32 slot = 0) const;
  u32 CountWeapons(u32 slot = 0) const;
  bool IsHeadLockedFamily0(u32 slot, u32 index) const { return !IsHeadOwned(slot, 0, index); }
  bool IsHeadLockedFamily1(u32 slot, u32 index) const { return !IsHeadOwned(slot, 1, index); }
  bool IsHeadLockedFamily2(u32 slot, u32 index) const { return !IsHeadOwned(slot, 2, index); }
  bool IsHeadLockedFamily3(u32 slot, u32 index) const { return !IsHeadOwned(slot, 3, index); }
  bool IsHeadLockedFamily4(u32 slot, u32 index) const { return !IsHeadOwned(slot, 4, index); }
  bool IsWeaponLocked(u32 slot, u32 index) const;
  // The head's bit in the family's mask (families 0..4; false above, and for guests).
  bool IsHeadOwned(u32 slot, u32 family, u32 index) const;

  // ---- Saving --------------------------------------------------------------------------------
  // Write when the record is dirty (primary slot). True when a write succeeded.
  [[nodiscard]] bool SaveIfDirty(u32 slot);
  // Write unconditionally unless a load is under way. True when the write succeeded.
  [[nodiscard]] bool Save();
  void SaveAllIfDirty();
  // Write even over a file that failed to load.
  void Overwrite();
  // Read the save file again.
  void Reload();
  // The store's status (0 ok, 1 failed, 2 busy); with retry, a failure of the primary slot writes again.
  u32 GetSaveStatus(u32 slot, bool retry);
  // Defaults for the record, fresh guest looks, a cleared achievement cache.
  void Reset();
  bool IsLoading() const { return m_Loading; }

  // ---- Story and playlist progress (primary only) -------------------------------------------
  // Chapter 0..7, level 0..14, kind 1 solo / 2 co-op, difficulty 0 normal / 1 insane. The story
  // operations take the game set-up's hub last; only hub 0 has stored progress.
  // The two-byte entry: solo result in the low byte, co-op in the high byte.
  u16 GetLevelProgress(u32 slot, u32 chapter, u32 level, u32 difficulty, u32 hub = 0) const;
  u16 GetLevelScore(u32 slot, u32 level, u32 kind, u32 difficulty, u64 playlistId);
  // Stores a better gem count (at most 7); returns gems - old count when it was better, else 0.
  u32 SetLevelGems(u32 slot, u32 chapter, u32 level, u32 gems, u32 kind, u32 difficulty, u32 hub = 0);
  u32 SetPlaylistLevelGems(u32 slot, u32 level, u32 gems, u32 kind, u32 difficulty, u64 playlistId);
  // 1 when the level's one-time pick-up was not yet taken (it is now), else 0.
  u32 TakeLevelPickup(u32 slot, u32 chapter, u32 level, u32 kind, u32 difficulty, u32 hub = 0);
  u32 TakePlaylistLevelPickup(u32 slot, u32 level, u32 kind, u32 difficulty, u64 playlistId);
  // Stores a better grade (0..7), unlocks the next level and checks the progress achievements.
  // True when the grade was better.
  bool RecordLevelGrade(u32 slot, u32 chapter, u32 level, u32 grade, u32 kind, u32 difficulty, u32 hub = 0);
  bool RecordPlaylistLevelGrade(u32 slot, u32 level, u32 grade, u32 kind, u32 difficulty, u64 playlistId);
  // Unlocks a level by the gate and finale rules; true when it did something.
  bool UnlockLevel(u32 slot, u32 chapter, u32 level, u32 kind, u32 difficulty, u32 hub = 0);
  bool UnlockPlaylistLevel(u32 slot, u32 level, u32 kind, u32 difficulty, u64 playlistId);
  u16 GetLevelFlags(u32 slot, u32 kind, u32 difficulty, u32 hub = 0) const;
  void SetLevelFlags(u32 slot, u32 flag, u32 kind, u32 difficulty, u32 hub = 0);
  // Graded levels over chapters 0..7; filter 0 all fifteen, 1 levels 0..10, 2 levels 11..13.
  u32 CountLevelsDone(u32 slot, u32 kind, u32 difficulty, u32 filter, u32 hub = 0) const;
  // Result bytes of chapters 0..7 with the top grade.
  u32 CountCompletedLevels(u32 slot) const;
  // Grades of levels 0..14 of a chapter, level l at bit 3 * l.
  u64 GetGradeMask(u32 slot, u32 chapter, u32 kind, u32 difficulty, u32 hub = 0) const;

  // ---- Statistics and achievements (primary only) -------------------------------------------
  void AddStat(u32 stat, u32 slot, u32 amount);
  void IncrementStat(u32 stat, u32 slot) { AddStat(stat, slot, 1); }
  // The counter shown for a statistics-screen string id (318..426).
  u32 GetStat(u32 stringId, u32 slot) const;
  void UnlockAchievement(u32 slot, u32 index);
  bool HasAchievement(u32 slot, u32 index) const;
  // Bit i = achievement i already unlocked.
  u32 GetAchievementMask(u32 slot) const;
  void UnlockSecretFinder(u32 slot) { UnlockAchievement(slot, 12); }
  void UnlockChickenToucher(u32 slot) { UnlockAchievement(slot, 23); }
  void AddTradePartner(u32 slot, u64 userId);

  // The arena leaderboard totals: total 3m + k of arena mode m.
  u32 GetBoardTotal(u32 slot, u32 index) const;
  void AddBoardTotal(u32 slot, u32 index, u32 amount);
#define CW_BOARD_TOTAL(n)                                                 \
  u32 GetBoardTotal##n(u32 slot) const { return GetBoardTotal(slot, n); } \
  void AddBoardTotal##n(u32 slot, u32 amount) { AddBoardTotal(slot, n, amount); }
  CW_BOARD_TOTAL(0)
  CW_BOARD_TOTAL(1) CW_BOARD_TOTAL(2) CW_BOARD_TOTAL(3) CW_BOARD_TOTAL(4) CW_BOARD_TOTAL(5) CW_BOARD_TOTAL(6)
      CW_BOARD_TOTAL(7) CW_BOARD_TOTAL(8) CW_BOARD_TOTAL(9) CW_BOARD_TOTAL(10) CW_BOARD_TOTAL(11) CW_BOARD_TOTAL(12)
          CW_BOARD_TOTAL(13) CW_BOARD_TOTAL(14) CW_BOARD_TOTAL(15) CW_BOARD_TOTAL(16) CW_BOARD_TOTAL(17)
              CW_BOARD_TOTAL(18) CW_BOARD_TOTAL(19) CW_BOARD_TOTAL(20) CW_BOARD_TOTAL(21) CW_BOARD_TOTAL(22)
                  CW_BOARD_TOTAL(23)
#undef CW_BOARD_TOTAL

                      u64 GetLifetimeScore(u32 slot = 0) const;
  void AddLifetimeScore(u32 slot, u64 amount);
  u64 GetLifetimeGems(u32 slot = 0) const;

  // ---- Item inventory (the item service's items mirrored into the record) -------------------
  // The currencies, heads and weapons are items of the item service; every answer rebuilds the
  // masks and totals from them, and purchases, earnings and trades are requests to it. One request
  // is in flight at a time; requests asked for meanwhile wait in a short queue and go in order.
  static constexpr f32 kItemRequestTimeout = 5.0f;
  static constexpr u32 kMaxQueuedItemRequests = 16;
  static constexpr u32 kWeaponPrice = 5;

  // Gems held (the record's total), and yarn held plus pending yarn (held at 0).
  u32 GetGems(u32 slot) const;
  u32 GetYarn(u32 slot) const;
  // Adds lifetime gems, and asks the service for the earned gems and yarn (what cannot be asked for
  // now stays pending, to go with the next inventory answer). Negative yarn stays pending.
  void AddCurrency(u32 slot, u32 gems, u64 lifetimeGems, i32 yarn);
  // Generate requests of gems x gem and yarn x yarn; amounts that could not be sent or queued go to
  // the pending counters. False when anything went there.
  bool RequestGenerateCurrency(u32 gems, u32 yarn);
  // Sets the special head's bit and asks the service for it; false while loading or when the head is
  // owned already.
  bool UnlockFeaturedHead(u32 headBit);
  bool CanBuyHead(u32 slot, u32 family) const;
  // The gem price of a head of the family.
  u32 GetHeadPrice(u32 slot, u32 family) const;
  // The yarn price of a weapon (5); true when one can be bought.
  bool CanBuyWeapon(u32 slot, u32* price) const;
  // A random weapon not owned, asked for from the service: its index, or -1 (too little yarn, all
  // owned, or a request waiting). The mask bit is set by the answer.
  i32 BuyRandomWeapon(u32 slot);
  // A random head of the family not owned, asked for at the price: its index; 0 while the inventory
  // is not loaded or a request waits; -1 for a guest, too few gems or a full family.
  i32 BuyRandomHead(u32 slot, u32 family, u32 price);
  // True once the service has answered the inventory request (and until a request times out).
  bool IsInventoryLoaded() const { return m_InventoryLoaded; }
  // No request in flight or waiting, and half a second since the last one ended.
  bool IsItemServerIdle() const;
  u64 GetItemIdForHead(u32 family, u32 index) const { return m_Items.GetItemIdForHead(family, index); }
  u64 GetItemIdForWeapon(u32 weapon) const { return m_Items.GetItemIdForWeapon(weapon); }
  void ListGemItemIds(u32 count, u64* out) const { m_Items.ListGemItemIds(count, out); }
  void ListYarnItemIds(u32 count, u64* out) const { m_Items.ListYarnItemIds(count, out); }
  // The last trade: 0 done (or none), 1 failed, 2 pending.
  u32 GetTradeState() const { return m_TradeState; }

  // The four requests. A generate list too long for one request goes as several, each whole; an
  // exchange or a trade that would not fit its buffer is not sent (a failed send).
  void Request_GetAllItems();
  void RequestGenerateItems(u32 count, const u32* defindexes);
  // Consumes the first consumeCount gem (50000) or yarn (50001) item ids for generateCount of defindex.
  void RequestExchangeItems(u32 currency, u32 consumeCount, u32 defindex, u32 generateCount);
  void Request_TwoPartyTrade(u64 otherUser, u32 giveCount, const u64* giveIds, u32 getCount, const u64* getIds);

  // The connection to the item service: by default the in-process service's, made at construction
  // (none when the services are not running, which leaves every request unsent). Tests, and a game
  // whose host serves the items, put another in its place.
  void SetCoordinator(std::unique_ptr<PlatformGameCoordinator> coordinator);
  PlatformGameCoordinator* GetCoordinator() const { return m_Coordinator.get(); }
  const ItemInventory& GetItems() const { return m_Items; }
  bool IsItemRequestInFlight() const { return m_RequestInFlight; }
  u32 GetItemRequestKind() const { return m_RequestKind; }
  u32 CountQueuedItemRequests() const { return u32(m_QueuedRequests.size()); }
  u32 GetItemRetryCount() const { return m_RetryCount; }

  // The primary record as it stands (for readers that show or test it).
  const SaveDataRecord& GetRecord() const { return m_Record; }
  SaveDataRecord& GetRecordForTest() { return m_Record; }
  PlatformSaveGame* GetStore() const { return m_Store.get(); }

 private:
  u64 HeadMask(u32 slot, u32 family) const;
  void MarkDirty() { m_Record.flags |= kSaveFlagDirty; }
  [[nodiscard]] bool WriteRecord();
  void FinishLoad();
  // Notes the pending currency of a record just set to the defaults as the new profile's starting
  // currency, which only a new item account is given.
  void KeepStartingCurrency();
  u8* ResultByte(u32 block, u32 level, u32 kind, u32 difficulty);
  void CheckPlaylist(u32 kind, u64 playlistId);
  bool SetGrade(u32 block, u32 level, u32 grade, u32 kind, u32 difficulty, bool story);
  bool UnlockBlockLevel(u32 slot, u32 block, u32 level, u32 kind, u32 difficulty, bool story);
  void CheckStatAchievements(u32 stat, u32 slot);
  u32 StepHead(u32 slot, bool allowZero, bool forward);
  u32 StepWeapon(u32 slot, u32 which, bool allowZero, bool forward);

  // The item requests and answers (SaveDataInventory.cpp).
  struct ItemRequest {
    u32 kind = 0;
    u32 requestId = 0;
    std::string text;
    u32 gems = 0;  // the currency a generate request carries
    u32 yarn = 0;
    u64 partner = 0;  // a trade's other user
  };
  u32 NextRequestId();
  void UpdateItems(f32 dt);
  // Sends now when nothing is in flight, else queues; false when neither was possible.
  bool SubmitItemRequest(ItemRequest&& request);
  bool SendItemRequest(ItemRequest& request);
  // What a request that could not go out leaves behind (pending currency, a notice, a failed trade).
  void ItemRequestFailed(const ItemRequest& request);
  bool SendGenerateList(const u32* defindexes, u32 count);
  void OnItemMessage(u32 type, const char* text, u32 size);
  void OnGetAllItems(const ItemAnswer& answer, const char* text, u32 size);
  void ReturnInFlightCurrency();
  void FinishItemRequest();

  std::unique_ptr<PlatformGameCoordinator> m_Coordinator;
  ItemInventory m_Items;
  u32 m_NextRequestId = 1;
  bool m_RequestInFlight = false;
  u32 m_RequestKind = 0;
  u32 m_InFlightRequestId = 0;
  f32 m_RequestTimer = 0;
  bool m_InventoryLoaded = false;
  f32 m_RetryTimer = 0;
  u32 m_RetryCount = 0;
  f32 m_IdleTime = 0;
  u32 m_InFlightGems = 0;
  u32 m_InFlightYarn = 0;
  u32 m_TradeState = 0;
  std::deque<ItemRequest> m_QueuedRequests;
  // The part of the pending currency that is a new profile's starting currency (the defaults' own,
  // while the record did not come from a save that read): paid to a new item account, and dropped
  // when the service already holds an account for the user, so that a missing or damaged save never
  // pays it out again.
  u32 m_StartingGems = 0;
  u32 m_StartingYarn = 0;

  SaveDataRecord m_Record{};
  GuestLookRecord m_Guests[kProfileSlots]{};
  u8 m_AchievementCache[kAchievementCount]{};
  bool m_Loading = false;
  u8 m_ProfileOfSlot[kProfileSlots] = {0, 1, 2, 3};
  u32 m_PrimarySlot = 0;
  std::unique_ptr<PlatformSaveGame> m_Store;
};

// Created once by the start-up; never destroyed while the program runs.
extern SaveDataManager* g_SaveDataManager;

// The node that gives the global SaveDataManager its step each frame; it does not own the manager.
class SaveGameNode : public ObjectNode {
 public:
  SaveGameNode() = default;
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override { return 0; }
  int OnEvent(int id, u64 param) override { return 0; }
};

// The primary player's saved volumes, quip and applause chances and subtitle flag, into the audio
// node (g_AudioNode) and the audio globals; nothing without save data.
void ApplyAudioSettings();

// The primary player's "Remote User Faces" option (flag bit 2) as 0 or 1, as the player pieces
// follow it (PlayerPiece::SetRemoteFacesOptionReader); false, and nothing written, without save data.
[[nodiscard]] bool ReadSavedFacesOption(u8* option);
