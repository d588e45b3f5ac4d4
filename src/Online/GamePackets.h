// Game packets: the batch of object records a machine sends each send frame (records padded to 4
// bytes in a 4,096-byte buffer, zlib-compressed when the batch is over 64 bytes and that is
// smaller), and the 20,000-byte ring where arriving batches wait until the game takes them.
//
// The records are runs of 4-byte fields (ids, positions, counters) whose high bytes change little:
// a batch is compressed with its bytes grouped by their place in the field (every field's first
// byte, then every second byte, ...), which zlib packs far tighter, and regrouped when inflated.
//
// A flushed batch is never larger than one packet may carry: a batch whose best form is over
// kMaxGamePayload bytes is sent as several packets, each a run of whole records.
#pragma once
#include "Core/Platform/PlatformCompression.h"
#include "Core/Platform/Services/PlatformPeerNetLog.h"
#include "Core/Types.h"
#include "Online/SessionMessages.h"

// Where a flushed batch goes (the session's SendGamePacket).
class GamePacketSink {
 public:
  virtual ~GamePacketSink() = default;
  virtual u32 SendGamePacket(const u8* data, u32 length, u32 uncompressedLength) = 0;
};

class GamePacketBatch {
 public:
  static constexpr u32 kSendBufferSize = 4096;
  static constexpr u32 kFlushTrigger = 2000;
  static constexpr u32 kCompressThreshold = 64;
  static constexpr u32 kCompressedBufferSize = 2048;
  static constexpr u32 kReadBufferSize = 2048;

  // Fill count 0.
  u32 Reset();
  // Appends the record padded to 4 bytes (0), or refuses it when it does not fit (1; the record is
  // unchanged). Past the flush trigger the batch is flushed to the sink and reset. The record's
  // sequence byte (byte 3) is advanced after the copy.
  u32 Queue(u8* record, u32 length, GamePacketSink* sink);
  // Sends the batch (4 when there is nothing to send or no sink, else 0); the batch stays until Reset.
  u32 Flush(GamePacketSink* sink);
  u32 GetFill() const { return m_Fill; }
  const u8* GetBuffer() const { return m_Buffer; }

  // Packets and payload bytes sent by all flushes so far (for the benchmark and the tests).
  u32 GetPacketsSent() const { return m_PacketsSent; }
  u64 GetBytesSent() const { return m_BytesSent; }
  u32 GetLargestPayload() const { return m_LargestPayload; }

  // The batch a received payload holds: inflated into out (capacity *length) when it was
  // compressed, else copied. 0 with *length the batch's size; 1 with *length 0 when it cannot be
  // inflated to exactly uncompressedLength bytes or does not fit.
  u32 Unpack(const u8* payload, u32 payloadLength, u32 uncompressedLength, u8* out, u32* length);

 private:
  // The run of bytes begin..end in its best form, when that fits one packet.
  bool SendRun(u32 begin, u32 end, GamePacketSink* sink);
  // Byte k of every 4-byte field to lane k (the bytes past the last whole field stay at the end),
  // and back.
  static void ToLanes(const u8* in, u32 length, u8* out);
  static void FromLanes(const u8* in, u32 length, u8* out);

  u8 m_Buffer[kSendBufferSize];
  u32 m_Fill = 0;
  // Where each queued record ends, so that a batch is split only between records.
  u16 m_RecordEnds[kSendBufferSize / 4];
  u32 m_RecordCount = 0;
  u8 m_Compressed[kCompressedBufferSize];
  u8 m_Lanes[kSendBufferSize];
  PlatformCompression m_Compressor;  // zlib's streams, kept between batches
  NetLogLimiter m_Log;  // a peer's undecodable batches are counted, not each logged
  u32 m_PacketsSent = 0;
  u64 m_BytesSent = 0;
  u32 m_LargestPayload = 0;
};

// Who sent a received batch: the peer index (console id) of the sending machine, 0xFF unknown, and
// whether that machine is the session's host.
struct GamePacketSender {
  u8 peer = 0xFF;
  bool fromHost = false;
};

// The ring of received batches: records {u16 payload length, u16 uncompressed length, u8 sender
// peer, u8 sent by the host, 2 zero bytes, payload}, each starting at a multiple of 4, wrapping at
// the end (header included). The write position never comes within 4 bytes of the read position
// from behind, so equal positions mean empty.
class GamePacketRing {
 public:
  static constexpr u32 kRingSize = 20000;
  static constexpr u32 kRecordHeadSize = 8;

  void Reset() { m_Write = m_Read = 0; }
  // Stores a GamePacketMessage of `length` bytes (checked before) with its sender. False when the
  // ring has no room or the message claims more bytes than it has.
  bool Write(const u8* message, u32 length, GamePacketSender sender = {});
  // 0 with the payload copied and its lengths (and the sender, when asked) set; 4 when empty; 1
  // when the payload is larger than *length (the record is skipped).
  u32 Read(u8* buffer, u32* length, u32* uncompressedLength, GamePacketSender* sender = nullptr);
  u32 GetWrite() const { return m_Write; }
  u32 GetRead() const { return m_Read; }
  // Places the positions (tests).
  void SetPositions(u32 write, u32 read) {
    m_Write = write % kRingSize;
    m_Read = read % kRingSize;
  }

 private:
  void CopyIn(u32 at, const u8* data, u32 count);
  void CopyOut(u32 at, u8* data, u32 count) const;

  u8 m_Ring[kRingSize] = {};
  u32 m_Write = 0;
  u32 m_Read = 0;
};
