// A send frame of a four-player online game: four players' state records, the objects' records and
// the game's own, batched (and compressed where that pays) into game packets, and the receiving
// side's ring read and inflate. The counters say how many packets and payload bytes one peer gets per
// send frame (the aim: one packet of at most 1,260 bytes).
//
// Then a real four-player arena match: four machines in this program on 127.0.0.1, each with its own
// endpoint, online session and game, playing the generated arena level with running, jumping and
// attacking players. It reports what each machine sends to each other machine per second of game
// time (target: under 32 KB/s per peer) and times the host's share of a frame (its endpoint, its
// session and its game with three remote machines' players).
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Core/PacketReader.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Online/GamePackets.h"
#include "FourMachineStage.h"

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

// ---- a four-machine arena match ----

class ArenaMatch : public FourMachineStage {
 public:
  ArenaMatch() : FourMachineStage(30000, 8) {}

  // Hosts the arena level, lets three machines join, starts the game and plays until every machine
  // has the level and all four players; an empty string, else what went wrong.
  std::string Build() {
    PlatformContent* content = MakeArenaPlaylist(1);
    if (!content) return "the arena level could not be read";
    return StartFourPlayerMatch(content);
  }

  // One frame of the program over the four machines; returns the seconds the host's share took.
  f64 Frame() {
    m_Input.Feed(m_Frame++);
    f64 hostSeconds = 0;
    for (size_t k = 0; k < m_Machines.size(); ++k) {
      const auto start = std::chrono::steady_clock::now();
      m_Machines[k].net->Service();
      m_Machines[k].net->RunCallbacks();
      if (k == 0) hostSeconds += Seconds(start);
    }
    ObjectNode* hostNodes[2] = {m_Machines[0].node, m_Machines[0].Game()};
    for (ObjectNode* item : m_Updates) {
      const bool host = item == hostNodes[0] || item == hostNodes[1];
      const auto start = std::chrono::steady_clock::now();
      item->Update(1.0f / 60.0f);
      if (host) hostSeconds += Seconds(start);
    }
    return hostSeconds;
  }

  // Every machine still plays the level with four players.
  bool StillPlaying() const {
    for (const StageMachine& m : m_Machines) {
      LiveGameNode* g = m.Game();
      if (!g || m.node->CountRemotePlayers() != 3 || CountLivePlayers(g) != 4) return false;
    }
    return true;
  }

  u32 m_Frame = 0;

 private:
  static f64 Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<f64>(std::chrono::steady_clock::now() - start).count();
  }
  // Frames (about 2 ms each, so that the endpoints' timers see time pass) until done or 30 s.
  bool Until(const std::function<bool()>& done) override {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
};

// One iteration is one frame of all four machines (a sixtieth of a second of game time); the time
// counted is the host's share. The counters are per second of game time: what the host and one
// client send to each of their three peers, as game packets (the session's batches) and as UDP
// datagrams on the wire (every session message and the network layer's own traffic included).
void BM_FourMachineArenaMatch(benchmark::State& state) {
  ArenaMatch match;
  const std::string error = match.Build();
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (u32 i = 0; i < 120; ++i) match.Frame();  // the players spawn in and start moving
  struct Counts {
    u64 packets, bytes, datagrams, wire;
  };
  auto counts = [&](size_t k) {
    const StageMachine& m = match.m_Machines[k];
    return Counts{m.node->GetBatch().GetPacketsSent(), m.node->GetBatch().GetBytesSent(), m.net->GetDatagramsSent(),
                  m.net->GetWireBytesSent()};
  };
  const Counts host0 = counts(0), client0 = counts(1);
  u64 frames = 0, movingFrames = 0;
  // How often a client's copy of the host's player is seen to move: the players really play.
  LivePlayerNode* hostPlayer = match.m_Machines[0].Game()->GetPlayerNode(0);
  const u32 hostPlayerId = hostPlayer ? hostPlayer->NetId() : 0;
  f32 lastX = 0, lastY = 0;
  for (auto _ : state) {
    state.SetIterationTime(match.Frame());
    ++frames;
    auto* copy = dynamic_cast<LivePlayerNode*>(match.m_Machines[1].Game()->FindObjectById(hostPlayerId));
    f32 x = 0, y = 0;
    if (copy) copy->GetPosition(&x, &y);
    if (x != lastX || y != lastY) ++movingFrames;
    lastX = x;
    lastY = y;
  }
  if (!match.StillPlaying()) state.SkipWithError("a machine left the match");
  const Counts host1 = counts(0), client1 = counts(1);
  const f64 seconds = f64(frames) / 60.0;
  // A game packet goes to each peer; the wire counts are every peer's together.
  state.counters["host_packets_per_peer_s"] = f64(host1.packets - host0.packets) / seconds;
  state.counters["host_payload_B_per_peer_s"] = f64(host1.bytes - host0.bytes) / seconds;
  state.counters["host_datagrams_per_peer_s"] = f64(host1.datagrams - host0.datagrams) / 3.0 / seconds;
  state.counters["host_wire_B_per_peer_s"] = f64(host1.wire - host0.wire) / 3.0 / seconds;
  state.counters["client_packets_per_peer_s"] = f64(client1.packets - client0.packets) / seconds;
  state.counters["client_payload_B_per_peer_s"] = f64(client1.bytes - client0.bytes) / seconds;
  state.counters["client_datagrams_per_peer_s"] = f64(client1.datagrams - client0.datagrams) / 3.0 / seconds;
  state.counters["client_wire_B_per_peer_s"] = f64(client1.wire - client0.wire) / 3.0 / seconds;
  state.counters["copy_moving_share"] = f64(movingFrames) / f64(frames);
}

}  // namespace

BENCHMARK(BM_EncodeSendFrame)->Arg(24)->Arg(96);
BENCHMARK(BM_DecodeSendFrame)->Arg(24)->Arg(96);
BENCHMARK(BM_FourMachineArenaMatch)->UseManualTime()->Iterations(3600)->Unit(benchmark::kMicrosecond);
