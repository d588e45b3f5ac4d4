// The stepped-frame mode's promise: a run's frames depend on its input and its seed, never on how
// busy the machine is. Local Game, the arena and its first mode with a computer player beside the
// keyboard's: the lobby's first door, then where every player stands every half second of the first
// level's first ten seconds; played twice with one seed, the second time with two busy loops on
// every core. (This program runs alone: the loops would slow every test beside it.)
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameObjNode.h"
#include "ProgramDriver.h"
#include "e2e/LocalPlayWalk.h"

using namespace localplay;

namespace {
// Child processes that spin until the guard goes.
class BusyLoops {
 public:
  explicit BusyLoops(u32 count) {
    for (u32 i = 0; i < count; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        // A loop the compiler cannot drop: the empty asm claims to read and change n.
        for (u64 n = 0;; ++n) asm volatile("" : "+r"(n));
      }
      if (pid > 0) m_Pids.push_back(pid);
    }
  }
  ~BusyLoops() {
    for (pid_t pid : m_Pids) kill(pid, SIGKILL);
    for (pid_t pid : m_Pids) waitpid(pid, nullptr, 0);
  }
  BusyLoops(const BusyLoops&) = delete;
  BusyLoops& operator=(const BusyLoops&) = delete;

 private:
  std::vector<pid_t> m_Pids;
};
}  // namespace

TEST(BusyMachine, TwoRunsWithOneSeedPlayTheSameGameTheSecondWithEveryCoreBusy) {
  const auto play = [](u32 seed) {
    auto started = std::make_shared<u32>(0);
    const std::string log = ProgramDriver::Run(
        [started](ProgramDriver& r) {
          if (ThroughMenusToArena(r, SDL_SCANCODE_UNKNOWN)) return true;
          LocalGameNode* game = Game();
          if (!game || game->GetLevelState() != kLevelPlaying || !CurtainMgrNode::IsOpen()) return true;
          MapNode* map = game->GetMap();
          const i32 level = map && map->IsLoaded() ? map->GetLevelId() : -99;
          if (level == GameNode::kLobbyLevel) {
            if (SteerTo(r, 8.5f)) r.Keys({kControl}, 60);
            return true;
          }
          if (level < 0) return true;
          r.Hold(kLeft, false);
          r.Hold(kRight, false);
          if (*started == 0) *started = r.Frames();
          const u32 played = r.Frames() - *started;
          if (played % 30 == 0) {
            std::string line = "at " + std::to_string(played) + ":";
            u32 cursor = 0;
            GameObjNode* object = nullptr;
            while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
              f32 x = 0, y = 0;
              static_cast<LivePlayerNode*>(object)->GetPosition(&x, &y);
              char where[48];
              std::snprintf(where, sizeof where, " %.4f,%.4f", double(x), double(y));
              line += where;
            }
            std::fprintf(stderr, "digest %s\n", line.c_str());
          }
          return played < 600;
        },
        {.frameLimit = 20000, .seed = seed});
    std::string digest;
    for (size_t at = log.find("digest "); at != std::string::npos; at = log.find("digest ", at + 1))
      digest += log.substr(at, log.find('\n', at) - at + 1);
    return digest;
  };
  const std::string first = play(7);
  std::string second;
  {
    BusyLoops busy(2 * std::max(1u, std::thread::hardware_concurrency()));
    second = play(7);
  }
  EXPECT_NE(first.find("at 570:"), std::string::npos) << first;
  EXPECT_EQ(first, second);
}
