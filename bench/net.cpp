// A send frame of a four-player online game: four players' state records, the objects' records and
// the game's own, batched (and compressed where that pays) into game packets, and the receiving
// side's ring read and inflate. The counters say how many packets and payload bytes one peer gets per
// send frame (the aim: one packet of at most 1,260 bytes).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Core/PacketReader.h"
#include "Online/GamePackets.h"

namespace {

// A record as the game writes it: the 4-byte head (length and kind, object type, sequence) and its
// fields, padded to whole 4-byte units.
struct Record {
  std::vector<u8> bytes;
  u32 length;
};

// Positions and speeds that move a little each frame, as a running game's records do.
Record MakeRecord(u32 length, u8 type, u32 id, u32 frame) {
  Record r;
  r.length = length;
  r.bytes.assign((length + 3) & ~3u, 0);
  PacketWriter w(r.bytes.data(), u32(r.bytes.size()));
  w.U16(0, u16(length & 0x0FFF));
  w.U8(2, type);
  w.U8(3, u8(frame));
  w.U32(4, id);
  for (u32 at = 8; at + 4 <= length; at += 4) w.U32(at, (id * 2654435761u) ^ (frame * 31u + at) ^ (at << 20));
  return r;
}

// The four players (40 bytes each), 24 objects (16 bytes) and two game records (12 bytes).
std::vector<Record> FourPlayerFrame(u32 frame, u32 objects = 24) {
  std::vector<Record> out;
  for (u32 p = 0; p < 4; ++p) out.push_back(MakeRecord(40, 2, (p << 8) | p, frame));
  for (u32 o = 0; o < objects; ++o) out.push_back(MakeRecord(16, u8(3 + o % 30), ((o + 10) << 8), frame));
  for (u32 g = 0; g < 2; ++g) out.push_back(MakeRecord(12, 1, g, frame));
  return out;
}

// What one peer receives: the packets and their payload bytes.
struct PeerSink : GamePacketSink {
  u32 packets = 0;
  u32 bytes = 0;
  u32 largest = 0;
  std::vector<std::vector<u8>> messages;
  bool keep = false;
  u32 SendGamePacket(const u8* data, u32 length, u32 uncompressed) override {
    ++packets;
    bytes += length;
    if (length > largest) largest = length;
    if (keep) {
      std::vector<u8> m(GamePacketMsg::kData + length);
      PacketWriter w(m.data(), u32(m.size()));
      w.U16(0, u16(m.size() - 2));
      w.U8(2, 15);
      w.U16(GamePacketMsg::kLength, u16(length));
      w.U16(GamePacketMsg::kUncompressed, u16(uncompressed));
      w.Bytes(GamePacketMsg::kData, data, length);
      messages.push_back(std::move(m));
    }
    return 0;
  }
};

void BM_EncodeSendFrame(benchmark::State& state) {
  const u32 objects = u32(state.range(0));
  GamePacketBatch batch;
  PeerSink sink;
  u32 frame = 0, frames = 0;
  std::vector<std::vector<Record>> frameRecords;
  for (u32 f = 0; f < 64; ++f) frameRecords.push_back(FourPlayerFrame(f, objects));
  for (auto _ : state) {
    std::vector<Record>& records = frameRecords[frame++ % frameRecords.size()];
    batch.Reset();
    for (Record& r : records) batch.Queue(r.bytes.data(), r.length, &sink);
    batch.Flush(&sink);
    ++frames;
  }
  state.counters["packets_per_peer_per_frame"] = f64(sink.packets) / f64(frames);
  state.counters["payload_bytes_per_peer_per_frame"] = f64(sink.bytes) / f64(frames);
  state.counters["largest_payload"] = f64(sink.largest);
  state.counters["raw_bytes_per_frame"] = f64(batch.GetFill());
}

void BM_DecodeSendFrame(benchmark::State& state) {
  const u32 objects = u32(state.range(0));
  GamePacketBatch batch;
  PeerSink sink;
  sink.keep = true;
  std::vector<Record> records = FourPlayerFrame(7, objects);
  for (Record& r : records) batch.Queue(r.bytes.data(), r.length, &sink);
  batch.Flush(&sink);
  GamePacketRing ring;
  u8 payload[GamePacketBatch::kReadBufferSize];
  u8 out[GamePacketBatch::kSendBufferSize];
  u64 recordsRead = 0;
  for (auto _ : state) {
    for (const std::vector<u8>& m : sink.messages) ring.Write(m.data(), u32(m.size()));
    u32 length = sizeof payload, uncompressed = 0;
    while (ring.Read(payload, &length, &uncompressed) == 0) {
      u32 size = sizeof out;
      batch.Unpack(payload, length, uncompressed, out, &size);
      // The game's receive loop: record by record through their heads.
      PacketReader r(out, size);
      for (u32 at = 0; at + 4 <= size;) {
        const u32 len = r.U16(at) & 0x0FFF;
        if (len == 0) break;
        at += (len + 3) & ~3u;
        ++recordsRead;
      }
      length = sizeof payload;
    }
    benchmark::DoNotOptimize(recordsRead);
  }
  state.counters["records_per_frame"] = f64(recordsRead) / f64(state.iterations());
}

}  // namespace

BENCHMARK(BM_EncodeSendFrame)->Arg(24)->Arg(96);
BENCHMARK(BM_DecodeSendFrame)->Arg(24)->Arg(96);
