/*
 * Turns received bytes into checked record structures and builds the outgoing quip, level clip and
 * trade records. A receiver walks a batch with NextGameRecord, then passes the pointer and length
 * it yields to the reader for that record's kind. The fixed-size, results, quip and clip readers
 * don't look at the kind, so the caller must pick the right one; the trade readers check it
 * themselves. The quip and clip writers fill a buffer the caller owns, while the trade writers
 * return a vector that is empty on refusal. No state is kept between calls.
 */
#include "Nodes/GameNodes/Game/GameRecords.h"

#include <cstring>

#include "Core/PacketReader.h"
#include "Nodes/GameNodes/GameObjTypes.h"

namespace {

template <typename Record>
bool ReadFixed(const u8* record, u32 length, Record* out) {
  if (!record || !out || length < sizeof(Record)) return false;
  // Copying rather than casting lets the record start at an address not aligned for its fields.
  // The bytes are taken as they lie, so the structure's layout is the wire layout.
  std::memcpy(out, record, sizeof(Record));
  return true;
}

// Copies a zero-terminated name of at most kMaxRecordName characters from bytes [from, length).
void CopyName(const u8* record, u32 from, u32 length, char* out) {
  u32 n = 0;
  // The end of the record is tested before the byte is read, so a name without a terminator stops
  // there: from 8 with length 12 gives at most 4 characters. Stopping at 199 leaves out[199] for
  // the terminator.
  while (from + n < length && n < kMaxRecordName && record[from + n] != 0) {
    out[n] = char(record[from + n]);
    ++n;
  }
  out[n] = 0;
}

u32 NameLength(const char* name) {
  u32 n = 0;
  while (name && n < kMaxRecordName && name[n]) ++n;
  return n;
}

void WriteHead(u8* out, u32 length, u32 kind) {
  NetMsgHeader head;
  head.Set(length, kind, kGameRecordType);
  std::memcpy(out, &head, sizeof head);
  std::memset(out + 4, 0, 4);
}

}  // namespace

bool NextGameRecord(const u8* batch, u32 size, u32* offset, const u8** record, u32* length) {
  // The offset is compared with the size before the subtraction, which is unsigned and would
  // otherwise wrap.
  if (!batch || *offset >= size || size - *offset < kMinRecordLength) return false;
  const u8* at = batch + *offset;
  const u32 claimed = u32(at[0] | (at[1] << 8)) & NetMsgHeader::kMaxLength;
  // The lower limit also guarantees that the walk moves forward. Rounding up may carry the offset
  // past the end: a last record of 13 bytes at offset 0 moves it to 16, and the next call's first
  // test then ends the walk.
  if (claimed < kMinRecordLength || claimed > size - *offset) return false;
  *record = at;
  *length = claimed;
  *offset += (claimed + 3u) & ~3u;
  return true;
}

bool ReadGameState(const u8* record, u32 length, GameStateRecord* out) { return ReadFixed(record, length, out); }
bool ReadTradeSlots(const u8* record, u32 length, TradeSlotRecord* out) { return ReadFixed(record, length, out); }
bool ReadLevelInfo(const u8* record, u32 length, LevelInfoRecord* out) { return ReadFixed(record, length, out); }
bool ReadGameSignal(const u8* record, u32 length, GameSignalRecord* out) { return ReadFixed(record, length, out); }

bool ReadResults(const u8* record, u32 length, ResultsRecord* out) {
  if (!record || !out || length < ResultsRecord::kHeadSize) return false;
  // Byte 19 is m_StoryResult, read here before anything is copied. A value of 0x32 means 3
  // entries, so 56 bytes must be present.
  const u32 count = record[19] >> 4;
  if (count > ResultsRecord::kMaxEntries || ResultsRecord::LengthFor(count) > length) return false;
  *out = ResultsRecord{};
  std::memcpy(out, record, ResultsRecord::LengthFor(count));
  return true;
}

bool ReadQuipName(const u8* record, u32 length, char* out) {
  if (!record || !out || length < kMinRecordLength + 1) return false;
  CopyName(record, kMinRecordLength, length, out);
  return true;
}

bool ReadLevelClip(const u8* record, u32 length, u8* layer, char* out) {
  if (!record || !out || !layer || length < kMinRecordLength + 2) return false;
  *layer = record[kMinRecordLength];
  CopyName(record, kMinRecordLength + 1, length, out);
  return true;
}

bool IsRecordSenderAllowed(u8 type, u32 kind, u32 objectId, u8 senderPeer, bool fromHost) {
  // This exception has to come before the host-only rule below, which would refuse a trade half
  // from any other machine.
  if (type == kGameRecordType && kind == kTradeHalfRecord) return NetObjectPeer(objectId) == senderPeer;
  if (type == kGameRecordType || type == kMapNodeType) return fromHost;
  if (NetObjectPeer(objectId) == senderPeer) return true;
  return type == kLivePlayerNodeType && fromHost;
}

u32 WriteQuipRecord(const char* name, u8* out) {
  const u32 n = NameLength(name);
  // Eight bytes of head and id, the name and its terminator: "abc" gives 12.
  const u32 length = 9 + n;
  WriteHead(out, length, kQuipRecord);
  if (n) std::memcpy(out + 8, name, n);
  out[8 + n] = 0;
  return length;
}

u32 WriteLevelClipRecord(u8 layer, const char* name, u8* out) {
  const u32 n = NameLength(name);
  const u32 length = 13 + n;
  WriteHead(out, length, kLevelClipRecord);
  out[8] = layer;
  // The fill must precede the name copy. For "abc" the length is 16 and bytes 12 to 15 stay zero,
  // which also terminates the name.
  std::memset(out + 9, 0, length - 9);
  if (n) std::memcpy(out + 9, name, n);
  return length;
}

// ---- trade records ----

namespace {

constexpr u32 kMaxHalfEntries = ItemTradeHalf::kMaxEntries;

bool IsItemDefinition(u32 defindex) { return defindex >= kItemDefFirst && defindex <= kItemDefLast; }

// Counts must fit the 16-bit field of a half's entry. Definitions are checked only for the given
// list, since those of the wanted list are not sent.
bool FitsEntries(const std::vector<ItemTradeEntry>& list, bool withDefinitions) {
  if (list.empty() || list.size() > kMaxHalfEntries) return false;
  for (const ItemTradeEntry& e : list)
    if (e.count == 0 || e.count > 0xFFFF || (withDefinitions && !IsItemDefinition(e.defindex))) return false;
  return true;
}

void StartTradeRecord(PacketWriter& w, u32 length, u32 kind, u32 id) {
  NetMsgHeader head;
  head.Set(length, kind, kGameRecordType);
  w.Bytes(0, &head, sizeof head);
  w.U32(4, id);
}

// The record's head: its kind and, within what arrived, the length it claims.
bool TradeRecordLength(const u8* record, u32 length, u32 kind, u32* claimed) {
  NetMsgHeader head;
  if (!record || !ReadNetMsgHeader(record, length, &head) || head.m_Type != kGameRecordType || head.Kind() != kind)
    return false;
  *claimed = head.Length();
  return *claimed <= length;
}

}  // namespace

std::vector<u8> WriteTradeHalfRecord(const ItemTradeHalf& half, u32 traderId) {
  if (!FitsEntries(half.give, true) || !FitsEntries(half.get, false)) return {};
  const u32 n = u32(half.give.size()), m = u32(half.get.size());
  // Two entries given and one wanted make 92 + 12 * 3 = 128 bytes.
  const u32 length = kTradeHalfHeadSize + kTradeHalfEntrySize * (n + m);
  std::vector<u8> out(length, 0);
  PacketWriter w(out.data(), length);
  StartTradeRecord(w, length, kTradeHalfRecord, traderId);
  w.U64(8, half.user);
  w.U64(16, half.other);
  w.U32(24, half.halfId);
  w.U32(28, half.waitMs);
  w.U8(32, u8(n));
  w.U8(33, u8(m));
  w.U32(36, half.gems);
  w.U32(40, half.yarn);
  for (u32 k = 0; k < ItemTradeHalf::kOwnedWords; ++k) w.U64(44 + 8 * k, half.owned[k]);
  u32 at = kTradeHalfHeadSize;
  // Given entries go first; the reader tells the two lists apart only by position, using the count
  // n.
  for (const auto* list : {&half.give, &half.get}) {
    for (const ItemTradeEntry& e : *list) {
      w.U64(at, e.id);
      w.U16(at + 8, u16(e.count));
      w.U16(at + 10, list == &half.give ? u16(e.defindex - kItemDefFirst) : 0);
      at += kTradeHalfEntrySize;
    }
  }
  return w.Ok() ? out : std::vector<u8>{};
}

bool ReadTradeHalfRecord(const u8* record, u32 length, ItemTradeHalf* out, u32* traderId) {
  u32 claimed = 0;
  if (!out || !traderId || !TradeRecordLength(record, length, kTradeHalfRecord, &claimed)) return false;
  PacketReader r(record, claimed);
  const u32 n = r.U8(32), m = r.U8(33);
  // The length must match exactly, so a record with spare bytes inside its claimed length is
  // refused too. Counts of 2 and 1 accept only 128.
  if (!r.Ok() || n == 0 || m == 0 || n > kMaxHalfEntries || m > kMaxHalfEntries ||
      claimed != kTradeHalfHeadSize + kTradeHalfEntrySize * (n + m))
    return false;
  // Filled locally and moved out after the last check, so that a bad entry halfway leaves the
  // caller's half as it was.
  ItemTradeHalf half;
  half.user = r.U64(8);
  half.other = r.U64(16);
  half.halfId = r.U32(24);
  half.waitMs = r.U32(28);
  half.gems = r.U32(36);
  half.yarn = r.U32(40);
  for (u32 k = 0; k < ItemTradeHalf::kOwnedWords; ++k) half.owned[k] = r.U64(44 + 8 * k);
  u32 at = kTradeHalfHeadSize;
  for (u32 i = 0; i < n + m; ++i, at += kTradeHalfEntrySize) {
    ItemTradeEntry e;
    e.id = r.U64(at);
    e.count = r.U16(at + 8);
    const u32 definition = r.U16(at + 10);
    if (e.count == 0) return false;
    if (i < n) {
      e.defindex = kItemDefFirst + definition;
      if (!IsItemDefinition(e.defindex)) return false;
      half.give.push_back(e);
    } else {
      if (definition != 0) return false;
      half.get.push_back(e);
    }
  }
  if (!r.Ok()) return false;
  *traderId = r.U32(4);
  *out = std::move(half);
  return true;
}

std::vector<u8> WriteTradeDecisionRecord(const ItemTradeDecision& decision, u32 gameId) {
  const std::vector<ItemTradeEntry>& list = decision.receive;
  // Unlike a half, a decision may have an empty list. A reason above 255 is refused because the
  // cast to one byte would change it.
  if (list.size() > kMaxHalfEntries || decision.reason > 0xFF) return {};
  for (const ItemTradeEntry& e : list)
    if (e.count == 0 || !IsItemDefinition(e.defindex)) return {};
  const u32 n = u32(list.size());
  const u32 length = kTradeDecisionHeadSize + kTradeDecisionEntrySize * n;
  std::vector<u8> out(length, 0);
  PacketWriter w(out.data(), length);
  StartTradeRecord(w, length, kTradeDecisionRecord, gameId);
  w.U64(8, decision.user);
  w.U32(16, decision.halfId);
  w.U8(20, decision.done ? 1 : 0);
  w.U8(21, u8(decision.reason));
  w.U8(22, u8(n));
  for (u32 i = 0; i < n; ++i) {
    const u32 at = kTradeDecisionHeadSize + kTradeDecisionEntrySize * i;
    // Bytes 2 and 3 of the entry are skipped and stay zero from the vector's construction; the
    // count takes a full 32 bits.
    w.U16(at, u16(list[i].defindex - kItemDefFirst));
    w.U32(at + 4, list[i].count);
  }
  return w.Ok() ? out : std::vector<u8>{};
}

bool ReadTradeDecisionRecord(const u8* record, u32 length, ItemTradeDecision* out) {
  u32 claimed = 0;
  if (!out || !TradeRecordLength(record, length, kTradeDecisionRecord, &claimed)) return false;
  PacketReader r(record, claimed);
  const u32 done = r.U8(20), n = r.U8(22);
  if (!r.Ok() || done > 1 || n > kMaxHalfEntries || claimed != kTradeDecisionHeadSize + kTradeDecisionEntrySize * n)
    return false;
  ItemTradeDecision decision;
  decision.user = r.U64(8);
  decision.halfId = r.U32(16);
  decision.done = done == 1;
  decision.reason = r.U8(21);
  for (u32 i = 0; i < n; ++i) {
    const u32 at = kTradeDecisionHeadSize + kTradeDecisionEntrySize * i;
    ItemTradeEntry e;
    e.defindex = kItemDefFirst + r.U16(at);
    e.count = r.U32(at + 4);
    // A 16-bit offset can reach beyond the last item definition, so the sum is checked again after
    // the base is added.
    if (e.count == 0 || !IsItemDefinition(e.defindex)) return false;
    decision.receive.push_back(e);
  }
  if (!r.Ok()) return false;
  *out = std::move(decision);
  return true;
}
