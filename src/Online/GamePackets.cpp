/*
 * Packs outgoing object records into batches and buffers incoming ones. Queue collects records
 * until the flush trigger is passed, then Flush sends them through SendRun, which regroups and
 * compresses the bytes when that pays. On the receiving side GamePacketRing keeps each payload
 * still packed, with both its lengths and its sender, and Unpack restores the batch from what Read
 * returns. The two lengths are the only sign of compression, so they must travel together.
 */
#include "Online/GamePackets.h"

#include <cstring>

#include "Core/Log.h"
#include "Core/PacketReader.h"
#include "Core/Platform/PlatformCompression.h"

namespace {
// 5 becomes 8, while 8 stays 8.
u32 RoundUp4(u32 v) { return (v + 3u) & ~3u; }
}  // namespace

u32 GamePacketBatch::Reset() {
  m_Fill = 0;
  m_RecordCount = 0;
  return 0;
}

u32 GamePacketBatch::Queue(u8* record, u32 length, GamePacketSink* sink) {
  const u32 padded = RoundUp4(length);
  if (!record || length == 0 || m_Fill + padded > kSendBufferSize) return 1;
  // The caller's record occupies whole 4-byte units.
  std::memcpy(m_Buffer + m_Fill, record, padded);
  m_Fill += padded;
  // A record takes at least 4 bytes, so a full buffer holds at most 1,024 ends, the size of the
  // array; the largest end, 4,096, fits a u16.
  m_RecordEnds[m_RecordCount++] = u16(m_Fill);
  if (m_Fill > kFlushTrigger) {
    Flush(sink);
    Reset();
  }
  // The queued copy carries the old sequence number.
  if (length > 3) ++record[3];
  return 0;
}

void GamePacketBatch::ToLanes(const u8* in, u32 length, u8* out) {
  // With length 10 there are 2 whole fields: byte 5, which is byte 1 of field 1, moves to 1 * 2 +
  // 1 = 3, and the last 2 bytes stay in place. FromLanes must mirror this exactly.
  const u32 fields = length / 4;
  for (u32 k = 0; k < 4; ++k)
    for (u32 i = 0; i < fields; ++i) out[k * fields + i] = in[4 * i + k];
  std::memcpy(out + 4 * fields, in + 4 * fields, length - 4 * fields);
}

void GamePacketBatch::FromLanes(const u8* in, u32 length, u8* out) {
  const u32 fields = length / 4;
  for (u32 k = 0; k < 4; ++k)
    for (u32 i = 0; i < fields; ++i) out[4 * i + k] = in[k * fields + i];
  std::memcpy(out + 4 * fields, in + 4 * fields, length - 4 * fields);
}

bool GamePacketBatch::SendRun(u32 begin, u32 end, GamePacketSink* sink) {
  const u32 length = end - begin;
  const u8* data = m_Buffer + begin;
  u32 sendLength = length;
  if (length > kCompressThreshold) {
    u32 packed = kCompressedBufferSize;
    ToLanes(data, length, m_Lanes);
    // The packed form is used only when strictly smaller, because Unpack takes an uncompressed
    // length above the payload length to mean compressed.
    if (m_Compressor.CompressBlock(m_Lanes, length, m_Compressed, &packed) == 0 && packed < length) {
      data = m_Compressed;
      sendLength = packed;
    }
  }
  // Refusing before anything is sent lets Flush retry the same bytes as smaller runs.
  if (sendLength > kMaxGamePayload) return false;
  sink->SendGamePacket(data, sendLength, length);
  ++m_PacketsSent;
  m_BytesSent += sendLength;
  if (sendLength > m_LargestPayload) m_LargestPayload = sendLength;
  return true;
}

u32 GamePacketBatch::Flush(GamePacketSink* sink) {
  if (m_Fill == 0 || !sink) return 4;
  if (SendRun(0, m_Fill, sink)) return 0;
  // Too large for one packet even compressed: runs of whole records, each within one packet.
  u32 begin = 0;
  u32 i = 0;
  // Runs are measured by raw size, and the first record is taken whatever its size, so the loop
  // always advances. If the limit were 1,000, ends of 600, 900 and 1,500 would give the runs 0 to
  // 900 and 900 to 1,500.
  while (i < m_RecordCount) {
    u32 end = m_RecordEnds[i];
    u32 j = i + 1;
    while (j < m_RecordCount && m_RecordEnds[j] - begin <= kMaxGamePayload) end = m_RecordEnds[j++];
    if (!SendRun(begin, end, sink)) {
      // Only a single record over the limit that does not compress below it gets here.
      LogError("A game record of %u bytes is too large for a packet and was dropped\n", end - begin);
    }
    begin = end;
    i = j;
  }
  return 0;
}

u32 GamePacketBatch::Unpack(const u8* payload, u32 payloadLength, u32 uncompressedLength, u8* out, u32* length) {
  const u32 capacity = *length;
  if (uncompressedLength > payloadLength) {
    u32 inflated = kSendBufferSize;
    // Both limits are checked before inflating, since the bytes go through m_Lanes and then into
    // the caller's buffer.
    if (uncompressedLength > capacity || uncompressedLength > kSendBufferSize ||
        m_Compressor.UncompressBlock(payload, payloadLength, m_Lanes, &inflated) != 0 || inflated != uncompressedLength) {
      *length = 0;
      m_Log.Error("Failed to decompress message data.\n");
      return 1;
    }
    FromLanes(m_Lanes, inflated, out);
  } else {
    if (payloadLength > capacity) {
      *length = 0;
      return 1;
    }
    std::memcpy(out, payload, payloadLength);
  }
  *length = uncompressedLength;
  return 0;
}

void GamePacketRing::CopyIn(u32 at, const u8* data, u32 count) {
  // Copying 8 bytes at 19,996 puts 4 at the end of the ring and 4 at its start.
  const u32 first = count < kRingSize - at ? count : kRingSize - at;
  std::memcpy(m_Ring + at, data, first);
  if (count > first) std::memcpy(m_Ring, data + first, count - first);
}

void GamePacketRing::CopyOut(u32 at, u8* data, u32 count) const {
  const u32 first = count < kRingSize - at ? count : kRingSize - at;
  std::memcpy(data, m_Ring + at, first);
  if (count > first) std::memcpy(data + first, m_Ring, count - first);
}

bool GamePacketRing::Write(const u8* message, u32 length, GamePacketSender sender) {
  PacketReader r(message, length);
  const u32 payload = r.U16(GamePacketMsg::kLength);
  // The copy is the two length fields and the payload: never more than the message holds.
  if (!r.Ok() || !r.Has(GamePacketMsg::kLength, payload + 4)) return false;
  const u32 size = payload + kRecordHeadSize;
  // Signed 64-bit arithmetic keeps the minus 4 from wrapping when the read position is 0. With
  // write at 19,992 and read at 8, room is 8 + 4 = 12: a 4-byte payload with its head just fits
  // and leaves write at 4.
  const i64 room = m_Write < m_Read ? i64(m_Read) - m_Write - 4 : i64(kRingSize) - m_Write + (i64(m_Read) - 4);
  if (i64(size) > room) return false;
  const u8 head[kRecordHeadSize] = {message[GamePacketMsg::kLength], message[GamePacketMsg::kLength + 1],
                                    message[GamePacketMsg::kUncompressed], message[GamePacketMsg::kUncompressed + 1],
                                    sender.peer, u8(sender.fromHost ? 1 : 0), 0, 0};
  CopyIn(m_Write, head, kRecordHeadSize);
  u32 at = m_Write + kRecordHeadSize;
  if (at >= kRingSize) at -= kRingSize;
  CopyIn(at, message + GamePacketMsg::kData, payload);
  u32 end = RoundUp4(m_Write + size);
  if (end >= kRingSize) end -= kRingSize;
  m_Write = end;
  return true;
}

u32 GamePacketRing::Read(u8* buffer, u32* length, u32* uncompressedLength, GamePacketSender* sender) {
  if (m_Read == m_Write) return 4;
  u8 head[kRecordHeadSize];
  CopyOut(m_Read, head, kRecordHeadSize);
  // The lengths are stored low byte first.
  const u32 payload = u32(head[0] | (head[1] << 8));
  const u32 uncompressed = u32(head[2] | (head[3] << 8));
  if (sender) {
    sender->peer = head[4];
    sender->fromHost = head[5] != 0;
  }
  u32 at = m_Read + kRecordHeadSize;
  if (at >= kRingSize) at -= kRingSize;
  // Skips the payload and its padding, so the next read starts on a record head even when this one
  // is refused.
  auto advance = [&](u32 from, u32 count) {
    u32 end = RoundUp4(from + count);
    while (end >= kRingSize) end -= kRingSize;
    m_Read = end;
  };
  if (payload > *length || payload > kRingSize) {
    advance(at, payload);
    return 1;
  }
  CopyOut(at, buffer, payload);
  advance(at, payload);
  *length = payload;
  *uncompressedLength = uncompressed;
  return 0;
}
