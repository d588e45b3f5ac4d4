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
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Core/Clock.h"
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/Game/GameMenus.h"
#include "Nodes/GameNodes/Game/LiveGameNode.h"
#include "Nodes/GameNodes/LiveSessionNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/PriorityList.h"
#include "Online/PlatformContent.h"
#include "Pieces/AssetFactory.h"
#include "FourMachineStage.h"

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

u64 ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  u64 size = 0, resident = 0;
  statm >> size >> resident;
  return resident * u64(::sysconf(_SC_PAGESIZE)) / 1024;
}

class Soak : public FourMachineStage {
 public:
  Soak() : FourMachineStage(31000, 12) {
    m_SavedMenus = g_GameMenus;
    g_GameMenus = &m_Menus;
    SetClock(&m_Clock);
    SetLogSink([this](const std::string& text) { m_LogBytes += text.size(); });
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
  ~Soak() override {
    ClearStage();
    g_CurtainMgrNode = m_SavedCurtains;
    m_Factory->Shutdown();
    m_Factory.reset();
    g_AssetFactory = m_SavedFactory;
    SetLogSink({});
    SetClock(nullptr);
    g_GameMenus = m_SavedMenus;
  }

  // Hosts the playlist, lets three machines join, starts the game and plays until every machine has
  // the first level and all four players; an empty string, else what went wrong.
  std::string StartMatch() {
    PlatformContent* playlist = MakeArenaPlaylist(kPlaylistMaxLevels);
    if (!playlist) return "the arena level could not be read";
    if (std::string error = StartFourPlayerMatch(playlist); !error.empty()) return error;
    ++m_Matches;
    m_NextLevel = 1;
    return "";
  }

  // The newest client leaves by its Exit Game; once its session has wound down a new machine joins
  // the game under way.
  std::string LeaveAndJoin() {
    StageMachine& leaver = m_Machines.back();
    leaver.node->EndSession(0);
    if (!Until([&] { return !leaver.Live(); })) return "the leaving client's session never wound down";
    Retire(m_Machines.size() - 1);
    if (!Until([&] { return m_Machines[0].node->CountRemotePlayers() == 2; })) return "the host still counts the leaver";
    StageMachine& joiner = Add(kOnlineModeJoin, nullptr);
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
          for (const StageMachine& m : m_Machines)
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
    for (StageMachine& m : m_Machines) {
      m.net->Service();
      m.net->RunCallbacks();
    }
    for (ObjectNode* item : m_Updates) item->Update(1.0f / 60.0f);
    // A client's lobby menu starts its game once the host's start has reached it.
    for (StageMachine& m : m_Machines)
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
    for (const StageMachine& m : m_Machines) n += m.net->GetDatagramsSent();
    return n;
  }
  u64 Frames() const { return m_Frame; }
  u64 LogBytes() const { return m_LogBytes.load(); }
  u32 Matches() const { return m_Matches; }
  u32 Rejoins() const { return m_Rejoins; }
  u32 LobbyVotes() const { return m_LobbyVotes; }
  std::string Where() const { return Describe(); }

 private:
  std::string Describe() const {
    std::string out;
    for (const StageMachine& m : m_Machines) {
      LiveGameNode* g = m.Game();
      out += g ? "[level " + std::to_string(g->GetMap()->GetLevelId()) + " state " + std::to_string(g->GetLevelState()) +
                     " clock " + std::to_string(g->GetLevelClock()) + " players " + std::to_string(CountLivePlayers(g)) + "] "
               : std::string("[no game] ");
    }
    return out;
  }
  void Retire(size_t k) {
    m_RetiredDatagrams += m_Machines[k].net->GetDatagramsSent();
    if (g_PlatformPeerNet == m_Machines[k].net.get()) g_PlatformPeerNet = nullptr;
    m_Machines.erase(m_Machines.begin() + std::ptrdiff_t(k));
  }
  // Frames until done, or 60 s of game time.
  bool Until(const std::function<bool()>& done) override {
    for (u32 i = 0; i < 60 * 60; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

  QuickMenus m_Menus;
  SteppedClock m_Clock;
  std::atomic<u64> m_LogBytes{0};
  u64 m_RetiredDatagrams = 0;
  u64 m_Frame = 0;
  u32 m_Matches = 0, m_Rejoins = 0, m_LobbyVotes = 0, m_LobbyFrames = 0, m_NextLevel = 1;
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
