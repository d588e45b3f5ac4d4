// A soak of online play: four machines in this program on 127.0.0.1, each with its own endpoint,
// online session and game, play an arena playlist for an hour of game time on a stepped clock (the
// frames run as fast as they can). Every five minutes of game time the newest client leaves by its
// Exit Game and a new machine joins the game under way; back in the lobby level after a level, a
// stand-in for the players' vote leads on to the next level; should the session end, a new match is
// made. At every interval it prints the process's resident memory, the
// live bytes and blocks of the main thread's arena, the bytes logged so far and the datagrams sent per
// second of game time, so that each can be seen to stay flat. CAPERWICK_SOAK_MINUTES shortens the run.
//
//   build/bench/bench_soak 2>/dev/null
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Core/Clock.h"
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformPeerNet.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/Game/GameMenus.h"
#include "Nodes/GameNodes/Game/LiveGameNode.h"
#include "Nodes/GameNodes/GameObjTypes.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/LiveSessionNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/PriorityList.h"
#include "Online/PlatformContent.h"
#include "Online/PlaylistRecord.h"
#include "Pieces/AssetFactory.h"

namespace {

constexpr u32 kFramesPerMinute = 60 * 60;

// The score screens finish at once; no other menu is made.
class QuickMenus : public GameMenus {
 public:
  struct Screen : ObjectNode {
    int Update(f32) override { return 0; }
    int Render(int, f32) override { return 0; }
    int OnEvent(int, u64) override { return 0; }
  };
  ObjectNode* NewLevelScore(PlatformRenderer*, GameNode*, i32) override { return new Screen; }  // the game deletes it
  ObjectNode* NewSequenceScore(PlatformRenderer*, GameNode*, i32) override { return new Screen; }
  ObjectNode* NewTitleCard(PlatformRenderer*, u32, i32) override { return nullptr; }
  ObjectNode* NewPlayerMenu(PlatformRenderer*, GameSetup*, GameNode*, u32) override { return nullptr; }
  ObjectNode* NewLocalPauseMenu(PlatformRenderer*, SessionNode*, GameNode*, i32, bool) override { return nullptr; }
  ObjectNode* NewLivePauseMenu(PlatformRenderer*, SessionNode*, GameNode*, PlatformContent*, i32) override {
    return nullptr;
  }
  bool IsFinished(ObjectNode*) override { return true; }
  bool PollTitleCard(ObjectNode*) override { return true; }
  bool IsTallyDone(ObjectNode*) override { return true; }
  void OpenPauseMenu(ObjectNode*, u32) override {}
  void ClosePauseMenu(ObjectNode*) override {}
  void HidePauseMenu(ObjectNode*) override {}
  void AskExitDoor(ObjectNode*, i32) override {}
  void ShowPrisonerNotice(ObjectNode*) override {}
  void OpenPrimaryMenu(PlatformRenderer*) override {}
};

// Every pad a standard pad; pad 0 (of every machine: this program has one input manager) runs right
// and left, jumps and attacks on their own beats.
class SoakInput : public PlatformInputMgr {
 public:
  ControllerType GetControllerType(u32 slot) override { return slot < 4 ? kControllerXInput : kControllerNone; }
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

struct SoakMachine {
  std::unique_ptr<PlatformPeerNet> net;
  LiveSessionNode* node = nullptr;  // deletes itself once its session has wound down
  LiveSessionNode* Live() const { return LiveSessionNode::FindLive(node); }
  LiveGameNode* Game() const {
    LiveSessionNode* live = Live();
    return live ? dynamic_cast<LiveGameNode*>(live->GetGameNode()) : nullptr;
  }
};

u64 ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  u64 size = 0, resident = 0;
  statm >> size >> resident;
  return resident * u64(::sysconf(_SC_PAGESIZE)) / 1024;
}

class Soak {
 public:
  Soak() {
    SetThreadSlot(0, CurrentThreadId());
    m_SavedUpdates = UpdateList;
    m_SavedRenders = RenderList;
    m_SavedInput = g_InputMgr;
    m_SavedNet = g_PlatformPeerNet;
    m_SavedMenus = g_GameMenus;
    UpdateList = &m_Updates;
    RenderList = &m_Renders;
    g_InputMgr = &m_Input;
    g_GameMenus = &m_Menus;
    SetClock(&m_Clock);
    SetLogSink([this](const std::string& text) { m_LogBytes += text.size(); });
    m_Config.portBase = u16(31000 + (u32(::getpid()) % 1000) * 16);
    m_Config.portCount = 12;
    m_Config.advertisedAddress = 0x7F000001u;
    m_Config.broadcastTargets = {{0x7FFFFFFFu, 0}};
    m_Config.searchAddresses.clear();
    m_Machines.reserve(16);
    // The generated pieces, for the curtains the level flow waits on between levels. The machines of
    // this program share one set of curtains, which every client's game moves as its host's records
    // say; each machine having its own is stood in for by closing them again for the host's game
    // whenever it waits for them to close (Frame).
    setenv("CAPERWICK_DATA", CAPERWICK_BENCH_DATA, 0);
    m_SavedFactory = g_AssetFactory;
    m_SavedCurtains = g_CurtainMgrNode;
    m_Factory = std::make_unique<AssetFactory>(nullptr);
    g_AssetFactory = m_Factory.get();
    if (m_Factory->RequestLoad())
      while (m_Factory->IsLoading()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    g_CurtainMgrNode = new CurtainMgrNode(nullptr);
    m_Updates.Insert(g_CurtainMgrNode, CurtainMgrNode::kUpdatePriority);
  }
  bool AssetsLoaded() const { return m_Factory->IsAssetLoaded(0, AssetFactory::kRecordCount - 1); }
  ~Soak() {
    for (;;) {
      ObjectNode* node = m_Updates.Begin();
      if (!node) node = m_Renders.Begin();
      if (!node) break;
      m_Updates.Remove(node);
      m_Renders.Remove(node);
      delete node;
    }
    m_Machines.clear();
    g_CurtainMgrNode = m_SavedCurtains;
    m_Factory->Shutdown();
    m_Factory.reset();
    g_AssetFactory = m_SavedFactory;
    SetLogSink({});
    SetClock(nullptr);
    UpdateList = m_SavedUpdates;
    RenderList = m_SavedRenders;
    g_InputMgr = m_SavedInput;
    g_PlatformPeerNet = m_SavedNet;
    g_GameMenus = m_SavedMenus;
  }

  // Hosts the playlist, lets three machines join, starts the game and plays until every machine has
  // the first level and all four players; an empty string, else what went wrong.
  std::string StartMatch() {
    MakePlaylist();
    if (!m_Playlist) return "the arena level could not be read";
    SoakMachine& host = Add(kOnlineModeHost, m_Playlist);
    m_Playlist = nullptr;  // the session owns it now
    if (host.node->HostSession() != 0) return "the host could not host";
    if (!Until([&] { return host.node->GetLobbyId() != 0 && host.node->IsLocalSlotJoined(0); })) return "no lobby";
    for (u32 c = 0; c < 3; ++c) {
      SoakMachine& client = Add(kOnlineModeJoin, nullptr);
      if (client.node->JoinSession(m_Machines[0].node->GetLobbyId()) != 0) return "a client could not join";
      if (!Until([&] { return client.node->IsLocalSlotJoined(0); })) return "a client's join did not finish";
    }
    if (!Until([&] { return m_Machines[0].node->CountRemotePlayers() == 3; })) return "the host sees fewer members";
    if (!m_Machines[0].node->StartGame()) return "the game did not start";
    if (!Until([&] {
          for (SoakMachine& m : m_Machines)
            if (!m.Game()) return false;
          return true;
        }))
      return "a machine has no game";
    LiveGameNode* hostGame = m_Machines[0].Game();
    hostGame->SetLevelIndex(0);
    hostGame->SetLevelState(kLevelStart);
    if (!Until([&] { return AllPlaying(4); })) return "the machines do not all play the level with four players";
    ++m_Matches;
    m_NextLevel = 1;
    return "";
  }

  // The newest client leaves by its Exit Game; once its session has wound down a new machine joins
  // the game under way.
  std::string LeaveAndJoin() {
    SoakMachine& leaver = m_Machines.back();
    leaver.node->EndSession(0);
    if (!Until([&] { return !leaver.Live(); })) return "the leaving client's session never wound down";
    Retire(m_Machines.size() - 1);
    if (!Until([&] { return m_Machines[0].node->CountRemotePlayers() == 2; })) return "the host still counts the leaver";
    SoakMachine& joiner = Add(kOnlineModeJoin, nullptr);
    if (joiner.node->JoinSession(m_Machines[0].node->GetLobbyId()) != 0) return "the new machine could not join";
    if (!Until([&] { return joiner.node->IsLocalSlotJoined(0); })) return "the new machine's join did not finish";
    if (!Until([&] { return AllPlaying(4); })) return "the new machine never played with the others: " + Describe();
    ++m_Rejoins;
    return "";
  }

  // Whether the host's session has ended (its playlist is over); then every machine winds down and
  // leaves the stage empty.
  bool MatchOver() const { return !m_Machines.empty() && !m_Machines[0].Live(); }
  std::string EndMatch() {
    if (!Until([&] {
          for (const SoakMachine& m : m_Machines)
            if (m.Live()) return false;
          return true;
        }))
      return "a machine's session never wound down after the match";
    while (!m_Machines.empty()) Retire(m_Machines.size() - 1);
    return "";
  }

  // One frame of the program over every machine, then a frame of the clock.
  void Frame() {
    if (LiveGameNode* host = m_Machines.empty() ? nullptr : m_Machines[0].Game()) {
      const u32 state = host->GetLevelState();
      if ((state == kLevelStart || state == kLevelStartClearMarks) && !CurtainMgrNode::IsClosing())
        CurtainMgrNode::FadeToBlack();
    }
    m_Input.Feed(m_Frame++);
    for (SoakMachine& m : m_Machines) {
      m.net->Service();
      m.net->RunCallbacks();
    }
    for (ObjectNode* item : m_Updates) item->Update(1.0f / 60.0f);
    // A client's lobby menu starts its game once the host's start has reached it.
    for (SoakMachine& m : m_Machines)
      if (LiveSessionNode* live = m.Live(); live && !m.Game() && live->IsSessionRunning()) live->StartGame();
    // Back in the game's lobby level after a level, the players' vote (ten seconds of it) takes them
    // to the playlist's next level.
    LiveGameNode* host = m_Machines.empty() ? nullptr : m_Machines[0].Game();
    if (host && host->GetMap()->GetLevelId() == GameNode::kLobbyLevel && host->GetLevelState() == kLevelPlaying) {
      if (++m_LobbyFrames >= 600) {
        m_LobbyFrames = 0;
        host->SetLevelIndex(i8(m_NextLevel++ % kPlaylistMaxLevels));
        host->SetLevelState(kLevelStart);
        ++m_LobbyVotes;
      }
    } else {
      m_LobbyFrames = 0;
    }
    m_Input.EndFrame();
    m_Clock.Advance(1.0 / 60.0);
    // The loopback hands over the datagrams sent meanwhile.
    std::this_thread::sleep_for(std::chrono::microseconds(30));
  }

  u64 DatagramsSent() const {
    u64 n = m_RetiredDatagrams;
    for (const SoakMachine& m : m_Machines) n += m.net->GetDatagramsSent();
    return n;
  }
  u64 Frames() const { return m_Frame; }
  u64 LogBytes() const { return m_LogBytes.load(); }
  u32 Matches() const { return m_Matches; }
  u32 Rejoins() const { return m_Rejoins; }
  u32 LobbyVotes() const { return m_LobbyVotes; }
  std::string Where() const { return Describe(); }

 private:
  void MakePlaylist() {
    std::ifstream in(std::string(CAPERWICK_BENCH_DATA) + "/Levels/Tests/Arena", std::ios::binary);
    const std::vector<u8> level((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (level.empty() || level.size() >= kPlaylistLevelDataSize) return;
    auto* content = new PlatformContent();
    PlaylistRecord* playlist = content->FindRecord();
    if (!playlist) {
      delete content;
      return;
    }
    playlist->m_LevelCount = u8(kPlaylistMaxLevels);
    for (u32 i = 0; i < kPlaylistMaxLevels; ++i) {
      playlist->m_Levels[i].m_Size = u32(level.size());
      std::memcpy(playlist->m_Levels[i].m_Data, level.data(), level.size());
      playlist->m_LevelNames[i][0] = char16_t(u'A' + i);
    }
    m_Playlist = content;
  }
  std::string Describe() const {
    std::string out;
    for (const SoakMachine& m : m_Machines) {
      LiveGameNode* g = m.Game();
      out += g ? "[level " + std::to_string(g->GetMap()->GetLevelId()) + " state " + std::to_string(g->GetLevelState()) +
                     " clock " + std::to_string(g->GetLevelClock()) + " players " + std::to_string(CountPlayers(g)) + "] "
               : std::string("[no game] ");
    }
    return out;
  }
  bool AllPlaying(u32 players) const {
    LiveGameNode* host = m_Machines[0].Game();
    if (!host) return false;
    for (const SoakMachine& m : m_Machines) {
      LiveGameNode* g = m.Game();
      if (!g || !g->GetMap()->IsLoaded() || g->GetMap()->GetLevelId() != host->GetMap()->GetLevelId() ||
          g->GetLevelState() != kLevelPlaying || CountPlayers(g) != players)
        return false;
    }
    return host->GetLevelClock() > 0;
  }
  static u32 CountPlayers(GameNode* game) {
    u32 n = 0, cursor = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) ++n;
    return n;
  }
  SoakMachine& Add(u32 onlineMode, PlatformContent* playlist) {
    SoakMachine& m = m_Machines.emplace_back();
    m.net = std::make_unique<PlatformPeerNet>(m_NextUser, m_Config);
    m_NextUser += 0x1000;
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
  void Retire(size_t k) {
    m_RetiredDatagrams += m_Machines[k].net->GetDatagramsSent();
    if (g_PlatformPeerNet == m_Machines[k].net.get()) g_PlatformPeerNet = nullptr;
    m_Machines.erase(m_Machines.begin() + std::ptrdiff_t(k));
  }
  // Frames until done, or 60 s of game time.
  bool Until(const std::function<bool()>& done) {
    for (u32 i = 0; i < 60 * 60; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

  NodeList m_Updates;
  NodeList m_Renders;
  SoakInput m_Input;
  QuickMenus m_Menus;
  SteppedClock m_Clock;
  PeerNetConfig m_Config;
  std::vector<SoakMachine> m_Machines;
  PlatformContent* m_Playlist = nullptr;
  std::atomic<u64> m_LogBytes{0};
  u64 m_NextUser = 0x1000;
  u64 m_RetiredDatagrams = 0;
  u64 m_Frame = 0;
  u32 m_Matches = 0, m_Rejoins = 0, m_LobbyVotes = 0, m_LobbyFrames = 0, m_NextLevel = 1;
  NodeList* m_SavedUpdates = nullptr;
  NodeList* m_SavedRenders = nullptr;
  PlatformInputMgr* m_SavedInput = nullptr;
  PlatformPeerNet* m_SavedNet = nullptr;
  GameMenus* m_SavedMenus = nullptr;
  std::unique_ptr<AssetFactory> m_Factory;
  AssetFactory* m_SavedFactory = nullptr;
  CurtainMgrNode* m_SavedCurtains = nullptr;
};

struct Sample {
  u64 residentKb, liveBytes, liveBlocks, logBytes;
  f64 datagramsPerSecond;
};

// One iteration is the whole soak. The counters are the first interval's figures and the last's.
void BM_FourMachineSoak(benchmark::State& state) {
  u32 minutes = 60;
  if (const char* env = std::getenv("CAPERWICK_SOAK_MINUTES")) minutes = u32(std::max(1, std::atoi(env)));
  constexpr u32 kIntervalMinutes = 5;
  for (auto _ : state) {
    Soak soak;
    if (!soak.AssetsLoaded()) {
      state.SkipWithError("the generated pieces did not load");
      return;
    }
    std::string error = soak.StartMatch();
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    const HeapArena* arena = ThreadArena(0);
    auto sample = [&](u64 datagrams, u64 frames) {
      const HeapArena::TagStats live = arena ? arena->Stats(u32(MemTag::Default)) : HeapArena::TagStats{};
      return Sample{ResidentKb(), live.bytes, live.count, soak.LogBytes(),
                    frames ? f64(datagrams) / (f64(frames) / 60.0) : 0.0};
    };
    std::printf("%8s %12s %14s %12s %12s %14s %8s %8s %8s\n", "minute", "resident_KB", "arena_live_B", "arena_blocks",
                "log_B", "datagrams/s", "matches", "rejoins", "votes");
    std::vector<Sample> samples;
    const u64 startFrame = soak.Frames();
    u64 lastFrame = startFrame, lastDatagrams = soak.DatagramsSent();
    u32 nextLeave = 1;
    for (u32 minute = 1; minute <= minutes; ++minute) {
      const u64 end = startFrame + u64(minute) * kFramesPerMinute;
      while (soak.Frames() < end) {
        soak.Frame();
        if (soak.MatchOver()) {
          error = soak.EndMatch();
          if (error.empty()) error = soak.StartMatch();
          if (!error.empty()) break;
        }
      }
      if (error.empty() && minute % kIntervalMinutes == 0 && minute >= nextLeave * kIntervalMinutes) {
        ++nextLeave;
        error = soak.LeaveAndJoin();
      }
      if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
      }
      if (minute % kIntervalMinutes != 0 && minute != 1) continue;
      const u64 datagrams = soak.DatagramsSent();
      const Sample s = sample(datagrams - lastDatagrams, soak.Frames() - lastFrame);
      lastDatagrams = datagrams;
      lastFrame = soak.Frames();
      samples.push_back(s);
      std::printf("%8u %12llu %14llu %12llu %12llu %14.1f %8u %8u %8u\n", minute, (unsigned long long)s.residentKb,
                  (unsigned long long)s.liveBytes, (unsigned long long)s.liveBlocks, (unsigned long long)s.logBytes,
                  s.datagramsPerSecond, soak.Matches(), soak.Rejoins(), soak.LobbyVotes());
      if (std::getenv("CAPERWICK_SOAK_WHERE")) std::printf("         %s\n", soak.Where().c_str());
      std::fflush(stdout);
    }
    const Sample& first = samples.front();
    const Sample& last = samples.back();
    state.counters["resident_KB_start"] = f64(first.residentKb);
    state.counters["resident_KB_end"] = f64(last.residentKb);
    state.counters["arena_live_B_start"] = f64(first.liveBytes);
    state.counters["arena_live_B_end"] = f64(last.liveBytes);
    state.counters["log_B_start"] = f64(first.logBytes);
    state.counters["log_B_end"] = f64(last.logBytes);
    state.counters["datagrams_per_s_start"] = first.datagramsPerSecond;
    state.counters["datagrams_per_s_end"] = last.datagramsPerSecond;
    state.counters["matches"] = f64(soak.Matches());
    state.counters["rejoins"] = f64(soak.Rejoins());
    state.counters["lobby_votes"] = f64(soak.LobbyVotes());
  }
}

}  // namespace

BENCHMARK(BM_FourMachineSoak)->Iterations(1)->Unit(benchmark::kSecond);
