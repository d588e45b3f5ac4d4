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
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Core/Memory.h"
#include "Core/PacketReader.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformPeerNet.h"
#include "Nodes/GameNodes/GameObjTypes.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Game/LiveGameNode.h"
#include "Nodes/GameNodes/LiveSessionNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/PriorityList.h"
#include "Online/GamePackets.h"
#include "Online/PlatformContent.h"
#include "Online/PlaylistRecord.h"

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

// Every pad a standard pad, fed by hand each frame.
class MatchInput : public PlatformInputMgr {
 public:
  ControllerType GetControllerType(u32 slot) override { return slot < 4 ? kControllerXInput : kControllerNone; }
  // Pad 0 of every machine (this program has one input manager): runs right and left, jumps and
  // attacks on their own beats, so that every player's state keeps changing as in play.
  void Feed(u32 frame) {
    BeginFrame();
    const u32 phase = frame % 240;
    for (u32 raw = kFirstPadRawInput; raw <= kLastPadRawInput; ++raw) {
      bool held = false;
      if (raw == kRawDpadRight) held = phase < 110;
      if (raw == kRawDpadLeft) held = phase >= 120 && phase < 230;
      if (raw == kRawA) held = frame % 45 < 12;
      if (raw == kRawX) held = frame % 70 < 3;
      FeedRawInput(0, raw, held ? 1.0f : 0.0f);
    }
  }
};

struct MatchMachine {
  std::unique_ptr<PlatformPeerNet> net;
  LiveSessionNode* node = nullptr;
  LiveGameNode* Game() const { return node ? dynamic_cast<LiveGameNode*>(node->GetGameNode()) : nullptr; }
};

class ArenaMatch {
 public:
  ArenaMatch() {
    SetThreadSlot(0, CurrentThreadId());
    m_SavedUpdates = UpdateList;
    m_SavedRenders = RenderList;
    m_SavedInput = g_InputMgr;
    m_SavedNet = g_PlatformPeerNet;
    UpdateList = &m_Updates;
    RenderList = &m_Renders;
    g_InputMgr = &m_Input;
    m_Config.portBase = u16(30000 + (u32(::getpid()) % 1000) * 16);
    m_Config.portCount = 8;
    m_Config.advertisedAddress = 0x7F000001u;
    m_Config.broadcastTargets = {{0x7FFFFFFFu, 0}};
    m_Config.searchAddresses.clear();
    m_Machines.reserve(4);
  }
  ~ArenaMatch() {
    for (;;) {
      ObjectNode* node = m_Updates.Begin();
      if (!node) node = m_Renders.Begin();
      if (!node) break;
      m_Updates.Remove(node);
      m_Renders.Remove(node);
      delete node;
    }
    m_Machines.clear();
    UpdateList = m_SavedUpdates;
    RenderList = m_SavedRenders;
    g_InputMgr = m_SavedInput;
    g_PlatformPeerNet = m_SavedNet;
  }

  // Hosts the arena level, lets three machines join, starts the game and plays until every machine
  // has the level and all four players; an empty string, else what went wrong.
  std::string Build() {
    std::ifstream in(std::string(CAPERWICK_BENCH_DATA) + "/Levels/Tests/Arena", std::ios::binary);
    const std::vector<u8> level((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (level.empty() || level.size() >= kPlaylistLevelDataSize) return "the arena level could not be read";
    auto* content = new PlatformContent();
    PlaylistRecord* playlist = content->FindRecord();
    if (!playlist) return "no playlist";
    playlist->m_LevelCount = 1;
    playlist->m_Levels[0].m_Size = u32(level.size());
    std::memcpy(playlist->m_Levels[0].m_Data, level.data(), level.size());
    playlist->m_LevelNames[0][0] = u'A';

    MatchMachine& host = Add(0x1000, kOnlineModeHost, content);
    if (host.node->HostSession() != 0) return "the host could not host";
    if (!Until([&] { return host.node->GetLobbyId() != 0 && host.node->IsLocalSlotJoined(0); })) return "no lobby";
    for (u32 c = 0; c < 3; ++c) {
      MatchMachine& client = Add(0x2000 + c * 0x1000, kOnlineModeJoin, nullptr);
      if (client.node->JoinSession(m_Machines[0].node->GetLobbyId()) != 0) return "a client could not join";
      if (!Until([&] { return client.node->IsLocalSlotJoined(0); })) return "a client's join did not finish";
    }
    if (!Until([&] { return m_Machines[0].node->CountRemotePlayers() == 3; })) return "the host sees fewer members";
    if (!m_Machines[0].node->StartGame()) return "the game did not start";
    // A client's lobby menu starts its game once the host's start has reached it.
    if (!Until([&] {
          for (MatchMachine& m : m_Machines)
            if (!m.Game() && m.node->IsSessionRunning()) m.node->StartGame();
          for (MatchMachine& m : m_Machines)
            if (!m.Game()) return false;
          return true;
        }))
      return "a machine has no game";
    LiveGameNode* hostGame = m_Machines[0].Game();
    hostGame->SetLevelIndex(0);
    hostGame->SetLevelState(kLevelStart);
    if (!Until([&] {
          for (MatchMachine& m : m_Machines) {
            LiveGameNode* g = m.Game();
            if (!g || !g->GetMap()->IsLoaded() || g->GetMap()->GetLevelId() != 0 || g->GetLevelState() != kLevelPlaying)
              return false;
            if (CountPlayers(g) != 4) return false;
          }
          return hostGame->GetLevelClock() > 0;
        }))
      return "the machines do not all play the level with four players";
    return "";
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
    for (const MatchMachine& m : m_Machines) {
      LiveGameNode* g = m.Game();
      if (!g || m.node->CountRemotePlayers() != 3 || CountPlayers(g) != 4) return false;
    }
    return true;
  }

  std::vector<MatchMachine> m_Machines;
  u32 m_Frame = 0;

 private:
  static f64 Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<f64>(std::chrono::steady_clock::now() - start).count();
  }
  static u32 CountPlayers(GameNode* game) {
    u32 n = 0, cursor = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) ++n;
    return n;
  }
  MatchMachine& Add(u64 userId, u32 onlineMode, PlatformContent* playlist) {
    MatchMachine& m = m_Machines.emplace_back();
    m.net = std::make_unique<PlatformPeerNet>(userId, m_Config);
    GameSetup* setup = NewGameSetup(0);
    setup->m_OnlineMode = onlineMode;
    setup->m_GameType = kGameTypeColorWorld;
    setup->m_GameStyle = kGameStyleVersus;
    setup->m_MaxPlayers = 2;
    setup->m_NumTeams = 2;
    g_PlatformPeerNet = m.net.get();
    m.node = new LiveSessionNode(nullptr, playlist, setup);
    m_Updates.Insert(m.node, LiveSessionNode::kUpdatePriority);
    return m;
  }
  // Frames (about 2 ms each, so that the endpoints' timers see time pass) until done or 30 s.
  bool Until(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  NodeList m_Updates;
  NodeList m_Renders;
  MatchInput m_Input;
  PeerNetConfig m_Config;
  NodeList* m_SavedUpdates = nullptr;
  NodeList* m_SavedRenders = nullptr;
  PlatformInputMgr* m_SavedInput = nullptr;
  PlatformPeerNet* m_SavedNet = nullptr;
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
    const MatchMachine& m = match.m_Machines[k];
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
