// The send batch (padding, sequence bytes, refusal, the flush trigger, compression above 64 bytes,
// and batches split so that no packet's payload passes 1,260 bytes) and the ring of received batches
// (wrapping, overflow, skipping records too large for the reader, messages that claim more bytes
// than they hold).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Core/PacketReader.h"
#include "Online/GamePackets.h"

namespace {

struct Sent {
  std::vector<u8> data;
  u32 uncompressed;
};
struct CaptureSink : GamePacketSink {
  std::vector<Sent> sent;
  u32 SendGamePacket(const u8* data, u32 length, u32 uncompressed) override {
    sent.push_back({std::vector<u8>(data, data + length), uncompressed});
    return 0;
  }
};

// A GamePacketMessage holding the payload as it arrives.
std::vector<u8> Message(const std::vector<u8>& payload, u32 uncompressed) {
  std::vector<u8> m(GamePacketMsg::kData + payload.size());
  PacketWriter w(m.data(), u32(m.size()));
  w.U16(0, u16(m.size() - 2));
  w.U8(kMsgIdField, kMsgGamePacket);
  w.U16(GamePacketMsg::kLength, u16(payload.size()));
  w.U16(GamePacketMsg::kUncompressed, u16(uncompressed));
  w.Bytes(GamePacketMsg::kData, payload.data(), u32(payload.size()));
  return m;
}

TEST(GamePacketBatch, RecordsArePaddedAndTheirSequenceByteAdvancesAfterTheCopy) {
  GamePacketBatch batch;
  CaptureSink sink;
  u8 six[8] = {6, 0, 2, 7, 1, 2};
  u8 ten[12] = {10, 0, 2, 200, 1, 2, 3, 4, 5, 6};
  EXPECT_EQ(batch.Queue(six, 6, &sink), 0u);
  EXPECT_EQ(batch.Queue(ten, 10, &sink), 0u);
  EXPECT_EQ(batch.GetFill(), 20u);  // 8 + 12
  EXPECT_EQ(batch.GetBuffer()[3], 7);
  EXPECT_EQ(six[3], 8);
  EXPECT_EQ(ten[3], 201);

  // A record that would take the batch past 4,096 is refused and left as it was.
  GamePacketBatch full;
  std::vector<u8> big(2104, 0x55);
  EXPECT_EQ(full.Queue(big.data(), 1000, nullptr), 0u);
  EXPECT_EQ(full.Queue(big.data(), 1000, nullptr), 0u);
  EXPECT_EQ(full.Queue(big.data(), 2100, nullptr), 1u);
  EXPECT_EQ(big[3], 0x57);  // only the calls that queued advanced it
  EXPECT_EQ(full.GetFill(), 2000u);
}

TEST(GamePacketBatch, SmallBatchesGoRawAndLargerOnesCompressedWhenThatIsSmaller) {
  struct Case {
    const char* what;
    u32 length;
    bool repetitive;
    bool compressed;
  };
  const Case cases[] = {
      {"64 bytes stay raw", 64, true, false},
      {"65 repetitive bytes are compressed", 65, true, true},
      {"400 random bytes stay raw", 400, false, false},
  };
  std::mt19937 rng(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GamePacketBatch batch;
    CaptureSink sink;
    std::vector<u8> record(c.length + 4);
    for (u8& b : record) b = c.repetitive ? 0x11 : u8(rng());
    ASSERT_EQ(batch.Queue(record.data(), c.length, &sink), 0u);
    const u32 fill = batch.GetFill();
    ASSERT_EQ(batch.Flush(&sink), 0u);
    ASSERT_EQ(sink.sent.size(), 1u);
    EXPECT_EQ(sink.sent[0].uncompressed, fill);
    EXPECT_EQ(sink.sent[0].data.size() < fill, c.compressed);
    // Whatever went, the receiver gets the batch back.
    u8 out[4096];
    u32 length = sizeof out;
    ASSERT_EQ(batch.Unpack(sink.sent[0].data.data(), u32(sink.sent[0].data.size()), fill, out, &length), 0u);
    EXPECT_EQ(std::vector<u8>(out, out + length), std::vector<u8>(batch.GetBuffer(), batch.GetBuffer() + fill));
  }
  GamePacketBatch empty;
  CaptureSink sink;
  EXPECT_EQ(empty.Flush(&sink), 4u);
}

TEST(GamePacketBatch, NoPacketCarriesMoreThanOnePacketMayAndEveryRecordArrives) {
  // Random records (nothing to compress) past the flush trigger: the trigger flushes, and each
  // flush is split at record boundaries into packets of at most 1,260 bytes.
  GamePacketBatch batch;
  CaptureSink sink;
  std::mt19937 rng(9);
  std::vector<u8> queued;
  for (int i = 0; i < 40; ++i) {
    std::vector<u8> record(100);
    for (u8& b : record) b = u8(rng());
    record[0] = 100;
    record[1] = 0;
    queued.insert(queued.end(), record.begin(), record.end());
    ASSERT_EQ(batch.Queue(record.data(), 100, &sink), 0u);
  }
  batch.Flush(&sink);
  std::vector<u8> arrived;
  for (const Sent& s : sink.sent) {
    EXPECT_LE(s.data.size(), kMaxGamePayload);
    EXPECT_EQ(s.uncompressed % 100, 0u);  // whole records only
    u8 out[4096];
    u32 length = sizeof out;
    ASSERT_EQ(batch.Unpack(s.data.data(), u32(s.data.size()), s.uncompressed, out, &length), 0u);
    arrived.insert(arrived.end(), out, out + length);
  }
  // Every record once, in order (the sequence byte of each was copied before it advanced).
  ASSERT_EQ(arrived.size(), queued.size());
  for (size_t i = 0; i < queued.size(); ++i) {
    if (i % 100 == 3) continue;
    ASSERT_EQ(arrived[i], queued[i]) << i;
  }
  EXPECT_LE(batch.GetLargestPayload(), kMaxGamePayload);
}

TEST(GamePacketBatch, APayloadThatDoesNotInflateToItsLengthIsRefused) {
  u8 out[4096];
  u32 length = sizeof out;
  const u8 junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  GamePacketBatch receiver;
  EXPECT_EQ(receiver.Unpack(junk, 8, 100, out, &length), 1u);
  EXPECT_EQ(length, 0u);
  // A good stream that claims a different size.
  GamePacketBatch batch;
  CaptureSink sink;
  std::vector<u8> record(200, 7);
  batch.Queue(record.data(), 200, &sink);
  batch.Flush(&sink);
  length = sizeof out;
  EXPECT_EQ(receiver.Unpack(sink.sent[0].data.data(), u32(sink.sent[0].data.size()), 201, out, &length), 1u);
}

TEST(GamePacketRing, RecordsWrapAroundTheEndAndAFullRingRefuses) {
  GamePacketRing ring;
  ring.SetPositions(19990, 100);
  std::vector<u8> payload(36);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = u8(i + 1);
  std::vector<u8> m = Message(payload, 36);
  // 8 bytes of head (lengths and sender) and the payload, from 19990 over the end to 34, padded.
  ASSERT_TRUE(ring.Write(m.data(), u32(m.size()), GamePacketSender{2, true}));
  EXPECT_EQ(ring.GetWrite(), 36u);
  // 200 bytes do not fit in what is left before the read position.
  std::vector<u8> big = Message(std::vector<u8>(196, 1), 196);
  EXPECT_FALSE(ring.Write(big.data(), u32(big.size())));

  // Reading from the wrapped record gives it back whole.
  ring.SetPositions(36, 19990);
  u8 out[2048];
  u32 length = sizeof out, uncompressed = 0;
  GamePacketSender sender;
  ASSERT_EQ(ring.Read(out, &length, &uncompressed, &sender), 0u);
  EXPECT_EQ(std::vector<u8>(out, out + length), payload);
  EXPECT_EQ(uncompressed, 36u);
  EXPECT_EQ(sender.peer, 2);
  EXPECT_TRUE(sender.fromHost);
  EXPECT_EQ(ring.GetRead(), 36u);
  EXPECT_EQ(ring.Read(out, &length, &uncompressed), 4u);  // read = write: empty
}

TEST(GamePacketRing, ARecordTooLargeForTheReaderIsSkippedAndAShortMessageNeverCopied) {
  GamePacketRing ring;
  std::vector<u8> first = Message(std::vector<u8>(300, 9), 300);
  std::vector<u8> second = Message(std::vector<u8>(10, 4), 10);
  ASSERT_TRUE(ring.Write(first.data(), u32(first.size())));
  ASSERT_TRUE(ring.Write(second.data(), u32(second.size())));
  u8 out[2048];
  u32 length = 100, uncompressed = 0;
  EXPECT_EQ(ring.Read(out, &length, &uncompressed), 1u);
  length = sizeof out;
  ASSERT_EQ(ring.Read(out, &length, &uncompressed), 0u);
  EXPECT_EQ(length, 10u);
  EXPECT_EQ(out[0], 4);
  // A message whose length field claims more bytes than it brings copies nothing.
  std::vector<u8> liar = Message(std::vector<u8>(10, 1), 10);
  PacketWriter(liar.data(), u32(liar.size())).U16(GamePacketMsg::kLength, 500);
  const u32 write = ring.GetWrite();
  EXPECT_FALSE(ring.Write(liar.data(), u32(liar.size())));
  EXPECT_EQ(ring.GetWrite(), write);
}

}  // namespace
