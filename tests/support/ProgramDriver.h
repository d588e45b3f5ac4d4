// The real program for the whole-program tests. A run starts the program in a child process on the
// generated data and a fresh player's folder, in its stepped-frame mode (-testframes SEED): frames
// run back to back on a clock that moves one frame period a frame, so a run's frames depend only on
// its input and its seed, and a busy machine stretches only its wall time. The driver keeps the
// run's input for the coming frames: single presses queued one after another (each down for one
// frame, then a pause), keys held until let go, typed text and the buttons of virtual pads; a plan
// decides each frame what to do next. Keys reach the program as the window's own key events.
// Limits count frames. With CAPERWICK_TEST_FRAMES set to a folder, the pictures a plan asks for and
// the run's log are kept there.
#pragma once
#include <SDL.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "Core/GameMain.h"
#include "Core/Types.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"
#include "Nodes/ObjectNode.h"
#include "Nodes/PriorityList.h"

// What a run is started with.
struct ProgramOptions {
  u32 frameLimit = 30000;            // the run ends after this many frames
  u32 seed = 1;                      // the stepped-frame mode's seed
  u32 pads = 0;                      // virtual pads plugged in first: they take controller slots 0..
  std::vector<std::string> args{};   // further command-line options
  // Writes what the run needs into the player's folder (settings, saves) before the program starts.
  std::function<void(const std::filesystem::path& home)> prepare{};
  // Called every frame, busy or not, before the plan (for a run's own log lines).
  std::function<void(u32 frame)> watch{};
};

class ProgramDriver {
 public:
  using Plan = std::function<bool(ProgramDriver&)>;  // false ends the run

  // Runs the plan on the program in a child process and answers the log it wrote (standard error).
  // A program that did not exit cleanly fails the test, with the log's end.
  static std::string Run(Plan plan, const ProgramOptions& options = {});

  // ---- input for the coming frames ----
  // Single presses, one after another, each followed by `gap` frames without presses.
  void Keys(std::initializer_list<SDL_Scancode> keys, u32 gap = 20);
  // Frames before the next press or the next turn of the plan.
  void Wait(u32 frames) { m_Keys.wait = frames; }
  void Hold(SDL_Scancode key, bool on);
  bool IsHeld(SDL_Scancode key) const;
  void LetGoAll();
  // Text typed into the window (SDL's text events), as a keyboard's characters arrive.
  static void Type(const char* utf8);
  // Single presses of a pad's buttons, like Keys; and a pad's button held or let go at once.
  void PadButtons(u32 pad, std::initializer_list<i32> buttons, u32 gap = 20);
  void PadButton(u32 pad, i32 button, bool down);
  // True while presses are queued or under way (keys or pads); the plan runs only when it is not.
  bool Busy() const;

  // ---- what the run sees ----
  u32 Frames() const { return m_Frames; }
  // Seconds of program time: the stepped clock, one frame period a frame.
  static f64 GameTime();
  // A picture of the next frame, kept as NN-name.png when the run keeps pictures.
  void Shot(const std::string& name);
  bool KeepsPictures() const { return !m_PicturesFolder.empty(); }
  bool ShotPending() const { return !m_ShotName.empty(); }
  // A line of the run's log the test looks for ("reached: ...").
  static void Note(const std::string& what);

 private:
  static bool Step(void* context);
  static int Child(const std::filesystem::path& home, Plan plan, const ProgramOptions& options);
  void TakeShot();

  // The keyboard's presses and the pads' go one after another on two channels of their own, which
  // run side by side (a key and a pad's button may be pressed in one frame).
  struct Press {
    u32 pad;   // the pad, on the pads' channel
    i32 code;  // a scancode, or a pad's button
    u32 gap;
  };
  struct Channel {
    std::deque<Press> queue;
    bool pressing = false;
    Press pressed{};
    u32 wait = 0;
    bool Busy() const { return pressing || wait > 0 || !queue.empty(); }
  };
  // Ends the channel's press under way after its one frame, and after its gap starts the next one;
  // true when it pressed or waited this frame.
  bool Advance(Channel& channel, bool pads);
  void Press1(const Press& press, bool pads, bool down);

  Plan m_Plan;
  std::function<void(u32 frame)> m_Watch;
  u32 m_Frames = 0, m_LastFrames = 0, m_Limit = 0;
  Channel m_Keys, m_PadPresses;
  std::vector<SDL_Scancode> m_Held;
  std::vector<SDL_Joystick*> m_Pads;
  std::filesystem::path m_PicturesFolder;
  std::string m_ShotName;
  u32 m_Shots = 0;
};

// The child's start for tests that observe the program themselves (their own observer, no plan):
// the test environment, then the program in stepped frames with the options' seed and arguments.
int StartSteppedProgram(const std::filesystem::path& home, FrameObserver observer, void* context,
                        const ProgramOptions& options);
// Runs `child` in a forked child process whose standard error goes to `log`; answers the log's text,
// and the child's wait status in *status.
std::string RunInChildProcess(const std::function<int()>& child, const std::filesystem::path& log, int* status);
// The last `chars` characters of a log, for a failure's message.
std::string LogTail(const std::string& text, size_t chars = 5000);

// The node of the class in the frame lists, or null.
template <class T>
T* FindNode() {
  for (NodeList* list : {RenderList, UpdateList}) {
    if (!list) continue;
    for (ObjectNode* item : *list)
      if (auto* node = dynamic_cast<T*>(item)) return node;
  }
  return nullptr;
}

// A menu of the class that is drawn and takes input behind an open curtain, or null.
template <class T>
T* ReadyMenu() {
  T* menu = FindNode<T>();
  return menu && CurtainMgrNode::IsOpen() && menu->GetInputDelay() == 0 ? menu : nullptr;
}
