#include "Nodes/GameNodes/Game/GameRecords.h"

#include <cstring>

#include "Nodes/GameNodes/GameObjTypes.h"

namespace {

template <typename Record>
bool ReadFixed(const u8* record, u32 length, Record* out) {
  if (!record || !out || length < sizeof(Record)) return false;
  std::memcpy(out, record, sizeof(Record));
  return true;
}

// Copies a zero-terminated name of at most kMaxRecordName characters from bytes [from, length).
void CopyName(const u8* record, u32 from, u32 length, char* out) {
  u32 n = 0;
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
  if (!batch || *offset >= size || size - *offset < kMinRecordLength) return false;
  const u8* at = batch + *offset;
  const u32 claimed = u32(at[0] | (at[1] << 8)) & NetMsgHeader::kMaxLength;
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

bool IsRecordSenderAllowed(u8 type, u32 objectId, u8 senderPeer, bool fromHost) {
  if (type == kGameRecordType || type == kMapNodeType) return fromHost;
  if (NetObjectPeer(objectId) == senderPeer) return true;
  return type == kLivePlayerNodeType && fromHost;
}

u32 WriteQuipRecord(const char* name, u8* out) {
  const u32 n = NameLength(name);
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
  std::memset(out + 9, 0, length - 9);
  if (n) std::memcpy(out + 9, name, n);
  return length;
}
