// The head every network record starts with, the network object id, and the sequence rule by which
// a receiver drops stale or repeated records.
#pragma once
#include <bit>

#include "Core/Types.h"

class NetLogLimiter;

static_assert(std::endian::native == std::endian::little, "records are kept in their wire order");

// 4 bytes on the wire, little-endian: a 16-bit word of length (bits 0-11, header included) and kind
// (bits 12-15), the object type, and a sequence number that the session bumps on every send.
struct NetMsgHeader {
  static constexpr u32 kMaxLength = 0xFFF;

  u16 m_LengthKind = 0;
  u8 m_Type = 0;
  u8 m_Sequence = 0;

  u32 Length() const { return m_LengthKind & 0xFFFu; }
  u32 Kind() const { return m_LengthKind >> 12; }
  // Length above 4095 or kind above 15 are cut to their fields.
  void Set(u32 length, u32 kind, u8 type) {
    m_LengthKind = u16((length & 0xFFFu) | ((kind & 0xFu) << 12));
    m_Type = type;
    m_Sequence = 0;
  }
  void SetLength(u32 length) { m_LengthKind = u16((m_LengthKind & 0xF000u) | (length & 0xFFFu)); }
};
static_assert(sizeof(NetMsgHeader) == 4);

// The start of every object's record: the head and the object's id; the payload follows.
struct NetObjectRecord {
  NetMsgHeader m_Header;
  u32 m_NetId = 0;
};
static_assert(sizeof(NetObjectRecord) == 8);

// A NetObjectId: the serial (0..4095 from the game's allocator) shifted left 8, and in the low byte
// the peer index of the machine that made the object, which owns it.
constexpr u32 kNetSerialCount = 4096;
constexpr u16 kNoNetSerial = 0xFFFF;
constexpr u32 MakeNetObjectId(u32 serial, u8 peer) { return (serial << 8) | peer; }
constexpr u32 NetObjectSerial(u32 id) { return id >> 8; }
constexpr u8 NetObjectPeer(u32 id) { return u8(id & 0xFFu); }

// Reads the head of a received record: false when fewer than 4 bytes are there or the record claims
// more bytes than there are or fewer than its own head.
[[nodiscard]] bool ReadNetMsgHeader(const u8* data, u32 size, NetMsgHeader* out);

// The newer-than rule: a record is taken when its number is greater than the last one taken, or
// when the last one was 246 or more and the new one is under 10 (the counter wrapped).
constexpr bool IsNewerSequence(u32 last, u8 cur) { return cur > last || (last >= 246 && cur <= 9); }

// Applies the rule to a record's sequence byte: a newer one is stored as the last and true is
// returned; an old one is logged ("Out of order network message!", through the counting log the
// caller names: another machine sends these) and changes nothing.
bool AcceptSequence(u32* last, u8 cur, NetLogLimiter& log);
