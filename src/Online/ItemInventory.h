// The profile's items as the item service last reported them: the gem and yarn item records and, for
// every head and weapon bit, the id of the item that owns it; the scanner that reads the service's
// answers byte by byte and mirrors them into the save record's masks and totals; and the texts of the
// four requests, each always whole within its buffer.
#pragma once
#include <string>
#include <vector>

#include "Core/Types.h"
#include "Online/SaveDataRecord.h"

// Item definition indexes: the currencies, then one block of 64 per head family and the weapons.
inline constexpr u32 kDefGem = 50000;
inline constexpr u32 kDefYarn = 50001;
inline constexpr u32 kDefFamily1 = 50002;
inline constexpr u32 kDefFamily2 = 50066;
inline constexpr u32 kDefFamily0 = 50130;
inline constexpr u32 kDefFamily3 = 50194;
inline constexpr u32 kDefFamily4 = 50258;
inline constexpr u32 kDefWeapon = 50322;

// Kinds of the item requests.
inline constexpr u32 kItemKindGetAll = 0;
inline constexpr u32 kItemKindGenerate = 1;
inline constexpr u32 kItemKindExchange = 2;
inline constexpr u32 kItemKindTrade = 3;

struct ItemRecord {
  u64 itemId = 0;
  u32 quantity = 0;
};

// What one answer says, as the scanner read it; nothing of it is applied yet.
struct ItemAnswer {
  struct Object {
    u64 itemId = 0;
    u64 defindex = 0;
    u64 quantity = 1;
  };
  bool error = false;  // the answer carries "errorText"
  bool whole = true;   // every list and object it opened was closed before the end of the text
  bool hasRequestId = false;
  u64 requestId = 0;
  std::vector<Object> items;
  std::vector<u64> removed;
};

class ItemInventory {
 public:
  static constexpr u32 kTables = 6;  // head families 0..4, then the weapons
  static constexpr u32 kWeaponTable = 5;
  static constexpr u32 kTableEntries = 64;
  // An answer's objects and removed ids beyond these are not read, and the gem and yarn lists never
  // grow beyond them: a hostile answer cannot make the profile grow without end.
  static constexpr u32 kMaxAnswerEntries = 4096;
  static constexpr u32 kMaxListRecords = 1024;
  // The request buffers: a text must be shorter than its buffer (one byte stays for the zero).
  static constexpr u32 kGetAllCapacity = 100;
  static constexpr u32 kRequestCapacity = 2000;

  // The definition of bit 0 of a table (head 0 of family t, or weapon 0).
  static u32 TableBase(u32 table);
  // The table and bit of a head or weapon definition; false for the currencies and unknown ones.
  static bool DefindexSlot(u64 defindex, u32* table, u32* bit);

  // ---- reading answers ----
  // The forward scan over text up to end: the keys "requestid", "items", "removed" and "errorText"
  // outside any list, then the lists and objects that follow them.
  static void ScanItemMessage(const char* text, const char* end, ItemAnswer* out);
  // Applies a scanned answer to the lists, the tables and the record's masks, then recomputes the
  // record's gem and yarn totals. The number of items read; -1 for an error answer and -2 for an
  // answer cut short, neither of which changes anything.
  i32 Apply(const ItemAnswer& answer, SaveDataRecord* record);
  // Scan and Apply.
  i32 ParseItemMessage(const char* text, const char* end, SaveDataRecord* record);
  // Empties the lists and the tables.
  void Clear();
  // The record's totals (760, 764) as the sums of the gem and yarn quantities (held at the u32 top).
  void RecomputeTotals(SaveDataRecord* record) const;

  // ---- item ids ----
  // The item owning a head (family 0..4, index 0..63) or a weapon (0..63); 0 for none.
  u64 GetItemIdForHead(u32 family, u32 index) const;
  u64 GetItemIdForWeapon(u32 weapon) const;
  // count slots zeroed, then each item id repeated as many times as its quantity, in list order,
  // until count are written or the list ends.
  void ListGemItemIds(u32 count, u64* out) const;
  void ListYarnItemIds(u32 count, u64* out) const;
  const std::vector<ItemRecord>& GemItems() const { return m_Gems; }
  const std::vector<ItemRecord>& YarnItems() const { return m_Yarn; }

  // ---- request texts ----
  static std::string FormatGetAllItems(u32 requestId);
  // How many of the first count definitions fit one generate request; at least one always does.
  static u32 GenerateItemsThatFit(u32 requestId, const u32* defindexes, u32 count);
  // The text of a generate request; false when it would not fit its buffer.
  static bool FormatGenerateItems(u32 requestId, const u32* defindexes, u32 count, std::string* out);
  static bool FormatExchangeItems(u32 requestId, const u64* consume, u32 consumeCount, const u32* defindexes,
                                  u32 generateCount, std::string* out);
  static bool FormatTwoPartyTrade(u32 requestId, u64 otherUser, const u64* give, u32 giveCount, const u64* get,
                                  u32 getCount, std::string* out);

 private:
  u64 m_Tables[kTables][kTableEntries] = {};
  std::vector<ItemRecord> m_Gems;
  std::vector<ItemRecord> m_Yarn;
};
