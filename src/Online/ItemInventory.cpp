/*
 * Reads the item service's answers into gem and yarn lists and per-bit item tables, mirrors
 * ownership into a save record, and builds the request texts. An answer passes two stages: a
 * static scan fills an ItemAnswer without touching the inventory, then Apply changes lists, tables
 * and masks and recomputes the totals at the end. Because of that split, an error answer or one
 * cut short is refused before anything has changed. The format functions use no inventory state;
 * those with an out string hand over their text only when it is shorter than the request capacity.
 */
#include "Online/ItemInventory.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "Core/Log.h"

namespace {

// The quotes and the colon belong to the key, so a name with a space before its colon does not
// match. Parsing goes on at sizeof minus 1, just behind the colon.
constexpr char kKeyRequestId[] = "\"requestid\":";
constexpr char kKeyItems[] = "\"items\":";
constexpr char kKeyRemoved[] = "\"removed\":";
constexpr char kKeyErrorText[] = "\"errorText\":";
constexpr char kKeyItemId[] = "\"itemid\":";
constexpr char kKeyDefindex[] = "\"defindex\":";
constexpr char kKeyQuantity[] = "\"quantity\":";

// The key (without its zero) starts at p.
template <size_t N>
bool At(const char* p, const char* end, const char (&key)[N]) {
  return size_t(end - p) >= N - 1 && std::memcmp(p, key, N - 1) == 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits from p into an unsigned 64-bit value, held at the top on overflow; returns the
// first position after them.
const char* ReadDigits(const char* p, const char* end, u64* out) {
  u64 v = 0;
  for (; p < end && IsDigit(*p); ++p) {
    const u64 d = u64(*p - '0');
    // The limit is tested before multiplying, so the product cannot wrap. With v at
    // 1844674407370955161 a 5 still fits and gives 18446744073709551615, while a 6 holds v at the
    // top. From there the test succeeds for any further digit.
    v = v > (std::numeric_limits<u64>::max() - d) / 10 ? std::numeric_limits<u64>::max() : v * 10 + d;
  }
  *out = v;
  return p;
}

// The number that follows a key: non-digits are skipped up to the first digit, but not past the
// end of the value (a ',' or a bracket), so a value that is no number leaves *out as it was.
const char* ParseNumber(const char* p, const char* end, u64* out) {
  while (p < end && !IsDigit(*p)) {
    // Skipping to the first digit lets quoted numbers through: "12" in quotes gives 12. The stop
    // signs keep a null value from taking the digits of the next key, so a null quantity keeps its
    // default of 1.
    if (*p == ',' || *p == '}' || *p == ']' || *p == '{' || *p == '[') return p;
    ++p;
  }
  if (p < end) p = ReadDigits(p, end, out);
  return p;
}

// After a list key: past the '[' that opens the list. A ']' first means an empty list (*open
// false); the end of the text first leaves the answer broken.
const char* OpenList(const char* p, const char* end, bool* open, ItemAnswer* out) {
  *open = false;
  for (; p < end; ++p) {
    if (*p == '[') {
      *open = true;
      return p + 1;
    }
    if (*p == ']') return p + 1;
  }
  out->whole = false;
  return end;
}

// One object after its '{': its item id, definition and quantity (1 unless given) at depth 0.
const char* ParseItemObject(const char* p, const char* end, ItemAnswer* out) {
  ItemAnswer::Object object;
  // Counts the lists and objects opened inside this one, so that their keys are not taken for its
  // own. In {"itemid":"7","tags":[{"itemid":"9"}]} the depth goes to 2 and back to 0, and the id
  // stays 7.
  i32 depth = 0;
  while (p < end) {
    if (depth == 0 && At(p, end, kKeyItemId)) {
      p = ParseNumber(p + sizeof kKeyItemId - 1, end, &object.itemId);
    } else if (depth == 0 && At(p, end, kKeyDefindex)) {
      p = ParseNumber(p + sizeof kKeyDefindex - 1, end, &object.defindex);
    } else if (depth == 0 && At(p, end, kKeyQuantity)) {
      p = ParseNumber(p + sizeof kKeyQuantity - 1, end, &object.quantity);
    } else if (*p == '[' || *p == '{') {
      ++depth;
      ++p;
    } else if (*p == '}' && depth == 0) {
      // An object beyond the cap is still read to its brace, so the scan stays in step; it is just
      // not kept.
      if (out->items.size() < ItemInventory::kMaxAnswerEntries) out->items.push_back(object);
      return p + 1;
    } else if (*p == ']' || *p == '}') {
      --depth;
      ++p;
    } else {
      ++p;
    }
  }
  out->whole = false;
  return end;
}

const char* ParseItemList(const char* p, const char* end, ItemAnswer* out) {
  bool open = false;
  p = OpenList(p, end, &open, out);
  if (!open) return p;
  while (p < end) {
    if (*p == '{') {
      p = ParseItemObject(p + 1, end, out);
    } else if (*p == ']') {
      return p + 1;
    } else {
      ++p;
    }
  }
  out->whole = false;
  return end;
}

const char* ParseRemovedList(const char* p, const char* end, ItemAnswer* out) {
  bool open = false;
  p = OpenList(p, end, &open, out);
  if (!open) return p;
  while (p < end) {
    if (*p == ']') return p + 1;
    if (IsDigit(*p)) {
      u64 id = 0;
      p = ReadDigits(p, end, &id);
      if (out->removed.size() < ItemInventory::kMaxAnswerEntries) out->removed.push_back(id);
    } else {
      ++p;
    }
  }
  out->whole = false;
  return end;
}

u64* MaskOf(SaveDataRecord* record, u32 table) {
  return table == ItemInventory::kWeaponTable ? &record->weaponMask : &record->headMask[table];
}

// Adds the item to a currency list; a record with the same id only takes the new quantity.
void PutRecord(std::vector<ItemRecord>& list, u64 id, u32 quantity) {
  for (ItemRecord& r : list)
    if (r.itemId == id) {
      // The quantity is replaced, not added: a record of 3 that is reported with 5 holds 5. This
      // also works when the list is full, where a new id would be dropped.
      r.quantity = quantity;
      return;
    }
  if (list.size() < ItemInventory::kMaxListRecords) list.push_back({id, quantity});
}

bool RemoveRecord(std::vector<ItemRecord>& list, u64 id) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].itemId == id) {
      // One erase is enough because PutRecord keeps ids unique. The rest keeps its order, which
      // ListIds follows.
      list.erase(list.begin() + std::ptrdiff_t(i));
      return true;
    }
  return false;
}

u32 SumOf(const std::vector<ItemRecord>& list) {
  // At most 1024 records of less than 2^32 each stay below 2^42, so the sum cannot wrap before it
  // is held at the u32 top.
  u64 sum = 0;
  for (const ItemRecord& r : list) sum += r.quantity;
  return sum > std::numeric_limits<u32>::max() ? std::numeric_limits<u32>::max() : u32(sum);
}

void ListIds(const std::vector<ItemRecord>& list, u32 count, u64* out) {
  if (!out) return;
  // Slots left over read as 0: records {7, 2} and {9, 1} with a count of 5 give 7, 7, 9, 0, 0.
  for (u32 i = 0; i < count; ++i) out[i] = 0;
  u32 n = 0;
  for (const ItemRecord& r : list)
    for (u32 q = 0; q < r.quantity && n < count; ++q) out[n++] = r.itemId;
}

// The list "%d" then ",%d" (ids unsigned: an id at or above 2^63 stays a positive number).
void AppendList(std::string* text, const u64* values, u32 count) {
  char number[24];
  for (u32 i = 0; i < count; ++i) {
    std::snprintf(number, sizeof number, i ? ",%llu" : "%llu", static_cast<unsigned long long>(values[i]));
    *text += number;
  }
}

void AppendList(std::string* text, const u32* values, u32 count) {
  char number[16];
  for (u32 i = 0; i < count; ++i) {
    std::snprintf(number, sizeof number, i ? ",%u" : "%u", values[i]);
    *text += number;
  }
}

std::string Head(u32 requestId) {
  char text[64];
  std::snprintf(text, sizeof text, "{\n\t\"requestid\":%d,\n", static_cast<int>(requestId));
  return text;
}

constexpr char kFields[] = "\t\"fields\":[\"itemid\",\"defindex\",\"quantity\"]";
constexpr char kGenerateOpen[] = ",\n\t\"generate\":[";
constexpr char kClose[] = "]\n}";

u32 DigitsOf(u32 v) {
  u32 n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

}  // namespace

u32 ItemInventory::TableBase(u32 table) {
  static constexpr u32 kBases[kTables] = {kDefFamily0, kDefFamily1, kDefFamily2, kDefFamily3, kDefFamily4, kDefWeapon};
  return table < kTables ? kBases[table] : 0;
}

bool ItemInventory::DefindexSlot(u64 defindex, u32* table, u32* bit) {
  for (u32 t = 0; t < kTables; ++t) {
    const u64 base = TableBase(t);
    // The blocks of 64 do not overlap, so the first match is the only one. 50135 gives table 0 and
    // bit 5, 50065 gives table 1 and bit 63.
    if (defindex >= base && defindex < base + kTableEntries) {
      *table = t;
      *bit = u32(defindex - base);
      return true;
    }
  }
  return false;
}

void ItemInventory::ScanItemMessage(const char* text, const char* end, ItemAnswer* out) {
  *out = ItemAnswer{};
  if (!text || end < text) {
    out->whole = false;
    return;
  }
  const char* p = text;
  while (p < end) {
    if (At(p, end, kKeyRequestId)) {
      u64 id = 0;
      const char* after = ParseNumber(p + sizeof kKeyRequestId - 1, end, &id);
      // ParseNumber stops right behind the last digit it read, so a digit at after[-1] tells a
      // real 0 from a value that is no number. The first request id found is kept.
      if (!out->hasRequestId && after > p + sizeof kKeyRequestId - 1 && IsDigit(after[-1])) {
        out->hasRequestId = true;
        out->requestId = id;
      }
      p = after;
    } else if (At(p, end, kKeyItems)) {
      p = ParseItemList(p + sizeof kKeyItems - 1, end, out);
    } else if (At(p, end, kKeyRemoved)) {
      p = ParseRemovedList(p + sizeof kKeyRemoved - 1, end, out);
    } else if (At(p, end, kKeyErrorText)) {
      // The scan ends here; lists read so far stay in the answer, but Apply refuses it before
      // looking at them.
      out->error = true;
      return;
    } else {
      ++p;
    }
  }
}

i32 ItemInventory::Apply(const ItemAnswer& answer, SaveDataRecord* record) {
  if (answer.error) return -1;
  if (!answer.whole) return -2;
  i32 count = 0;
  for (const ItemAnswer::Object& object : answer.items) {
    // Counted before the checks, so the result includes objects that are skipped or have an
    // unknown definition.
    ++count;
    // An object without an id, or with numbers no item has, names nothing.
    if (object.itemId == 0 || object.defindex > std::numeric_limits<u32>::max()) continue;
    const u32 quantity = object.quantity > std::numeric_limits<u32>::max() ? std::numeric_limits<u32>::max()
                                                                           : u32(object.quantity);
    u32 table = 0, bit = 0;
    if (object.defindex == kDefGem) {
      PutRecord(m_Gems, object.itemId, quantity);
    } else if (object.defindex == kDefYarn) {
      PutRecord(m_Yarn, object.itemId, quantity);
    } else if (DefindexSlot(object.defindex, &table, &bit)) {
      *MaskOf(record, table) |= 1ull << bit;
      m_Tables[table][bit] = object.itemId;
    }
  }
  static constexpr u32 kSearchOrder[kTables] = {1, 0, 2, 3, 4, kWeaponTable};
  for (u64 id : answer.removed) {
    // Empty table slots hold 0, so searching for id 0 would match them and clear their mask bits.
    if (id == 0 || RemoveRecord(m_Gems, id) || RemoveRecord(m_Yarn, id)) continue;
    bool matched = false;
    for (u32 table : kSearchOrder)
      for (u32 bit = 1; bit < kTableEntries; ++bit)
        if (m_Tables[table][bit] == id) {
          *MaskOf(record, table) &= ~(1ull << bit);
          m_Tables[table][bit] = 0;
          matched = true;
        }
    if (!matched) LogError("Failed to match removed item with an existing item in my inventory!\n");
  }
  // The totals are summed afresh after additions and removals, so both are covered.
  RecomputeTotals(record);
  return count;
}

i32 ItemInventory::ParseItemMessage(const char* text, const char* end, SaveDataRecord* record) {
  ItemAnswer answer;
  ScanItemMessage(text, end, &answer);
  return Apply(answer, record);
}

void ItemInventory::Clear() {
  // The save record is not touched: its masks and totals keep their values until something writes
  // them again.
  std::memset(m_Tables, 0, sizeof m_Tables);
  m_Gems.clear();
  m_Yarn.clear();
}

void ItemInventory::RecomputeTotals(SaveDataRecord* record) const {
  record->gemsHeld = SumOf(m_Gems);
  record->yarnHeld = SumOf(m_Yarn);
}

u64 ItemInventory::GetItemIdForHead(u32 family, u32 index) const {
  return family < kWeaponTable && index < kTableEntries ? m_Tables[family][index] : 0;
}

u64 ItemInventory::GetItemIdForWeapon(u32 weapon) const {
  return weapon < kTableEntries ? m_Tables[kWeaponTable][weapon] : 0;
}

void ItemInventory::ListGemItemIds(u32 count, u64* out) const { ListIds(m_Gems, count, out); }
void ItemInventory::ListYarnItemIds(u32 count, u64* out) const { ListIds(m_Yarn, count, out); }

// With the longest request number (11 characters) the text has 72 characters, within
// kGetAllCapacity.
std::string ItemInventory::FormatGetAllItems(u32 requestId) { return Head(requestId) + kFields + "\n}"; }

u32 ItemInventory::GenerateItemsThatFit(u32 requestId, const u32* defindexes, u32 count) {
  u64 length = Head(requestId).size() + (sizeof kFields - 1) + (sizeof kGenerateOpen - 1) + (sizeof kClose - 1);
  u32 fit = 0;
  for (; fit < count; ++fit) {
    // These sizes must match what FormatGenerateItems joins. With a one-digit request id the frame
    // takes 78 characters, the first five-digit definition 5 and the later ones 6 with their
    // comma: 320 of them make 1997 and fit, one more would make 2003.
    const u64 next = length + (fit ? 1 : 0) + DigitsOf(defindexes[fit]);
    if (next >= kRequestCapacity) break;
    length = next;
  }
  return fit ? fit : (count ? 1 : 0);
}

bool ItemInventory::FormatGenerateItems(u32 requestId, const u32* defindexes, u32 count, std::string* out) {
  std::string text = Head(requestId) + kFields + kGenerateOpen;
  AppendList(&text, defindexes, count);
  text += kClose;
  // On failure the caller's string is left as it was.
  if (text.size() >= kRequestCapacity) return false;
  *out = std::move(text);
  return true;
}

bool ItemInventory::FormatExchangeItems(u32 requestId, const u64* consume, u32 consumeCount, const u32* defindexes,
                                        u32 generateCount, std::string* out) {
  std::string text = Head(requestId) + kFields + ",\n\t\"consume\":[";
  AppendList(&text, consume, consumeCount);
  text += "],\n\t\"generate\":[";
  AppendList(&text, defindexes, generateCount);
  text += kClose;
  if (text.size() >= kRequestCapacity) return false;
  *out = std::move(text);
  return true;
}

bool ItemInventory::FormatTwoPartyTrade(u32 requestId, u64 otherUser, const u64* give, u32 giveCount, const u64* get,
                                        u32 getCount, std::string* out) {
  char partner[80];
  // At most 48 characters even with a 20-digit user id, so the buffer holds it whole.
  std::snprintf(partner, sizeof partner, "\t\"otherSteamId\": %llu,\n\t\"give\":[",
                static_cast<unsigned long long>(otherUser));
  std::string text = Head(requestId) + partner;
  AppendList(&text, give, giveCount);
  text += "],\n\t\"get\":[";
  AppendList(&text, get, getCount);
  text += kClose;
  if (text.size() >= kRequestCapacity) return false;
  *out = std::move(text);
  return true;
}
