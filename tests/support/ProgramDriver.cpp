/*
 * Starts the real program in a forked child and plays it from a frame observer. Run forks, Child
 * sets up the driver and its pads, and the program then calls Step, which saves a picture asked
 * for earlier, moves the two press channels on and turns to the plan only when both are idle. Keys
 * and text go in as SDL events, pad buttons straight into SDL's virtual joysticks. The driver
 * lives in the child, so the parent learns the outcome from the log and the exit status.
 */
#include "ProgramDriver.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "Core/Clock.h"
#include "Core/FrameTick.h"
#include "Core/Platform/ImageCodec.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/PlatformRenderer.h"
#include "TestEnv.h"

namespace fs = std::filesystem;

namespace {
// Keys as the window gets them: SDL key events, pumped by the program's own loop before the next frame.
void PushKey(SDL_Scancode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = key;
  e.key.keysym.sym = SDL_GetKeyFromScancode(key);
  SDL_PushEvent(&e);
}

fs::path PicturesFolder() {
  const char* folder = std::getenv("CAPERWICK_TEST_FRAMES");
  if (!folder || !*folder) return {};
  std::error_code ec;
  fs::create_directories(folder, ec);
  return folder;
}

// The running test's name as a file name.
std::string TestFileName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "run";
  // Parameterised tests carry slashes in their names; Suite/Case.Name/0 becomes Suite-Case.Name-0
  // and so stays one file name inside the pictures folder.
  for (char& ch : name)
    if (ch == '/') ch = '-';
  return name;
}
}  // namespace

void ProgramDriver::Keys(std::initializer_list<SDL_Scancode> keys, u32 gap) {
  for (SDL_Scancode key : keys) m_Keys.queue.push_back({0, i32(key), gap});
}

void ProgramDriver::PadButtons(u32 pad, std::initializer_list<i32> buttons, u32 gap) {
  for (i32 button : buttons) m_PadPresses.queue.push_back({pad, button, gap});
}

void ProgramDriver::PadButton(u32 pad, i32 button, bool down) {
  if (pad < m_Pads.size() && m_Pads[pad])
    SDL_JoystickSetVirtualButton(m_Pads[pad], button, down ? SDL_PRESSED : SDL_RELEASED);
}

bool ProgramDriver::IsHeld(SDL_Scancode key) const { return std::find(m_Held.begin(), m_Held.end(), key) != m_Held.end(); }

void ProgramDriver::Hold(SDL_Scancode key, bool on) {
  // Only a change sends an event, so a key is in m_Held at most once and the find below cannot
  // miss.
  if (on == IsHeld(key)) return;
  PushKey(key, on);
  if (on) m_Held.push_back(key);
  else m_Held.erase(std::find(m_Held.begin(), m_Held.end(), key));
}

void ProgramDriver::LetGoAll() {
  while (!m_Held.empty()) Hold(m_Held.back(), false);
}

void ProgramDriver::Type(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
  SDL_PushEvent(&e);
}

bool ProgramDriver::Busy() const { return m_Keys.Busy() || m_PadPresses.Busy(); }

f64 ProgramDriver::GameTime() { return GetClock().Now(); }

void ProgramDriver::Note(const std::string& what) {
  std::fprintf(stderr, "reached: %s\n", what.c_str());
  std::fflush(stderr);
}

// Does nothing without a pictures folder, so a plan may ask for pictures in any run. The name
// doubles as the pending flag: Step calls TakeShot before the plan, so a picture asked for by the
// plan is fetched on the next counted frame, once that frame was drawn with capture on.
void ProgramDriver::Shot(const std::string& name) {
  if (m_PicturesFolder.empty() || !MainRenderer) return;
  MainRenderer->SetFrameCapture(true);
  m_ShotName = name;
}

void ProgramDriver::TakeShot() {
  if (m_ShotName.empty() || !MainRenderer) return;
  if (const Image* frame = MainRenderer->GetCapturedFrame()) {
    char number[8];
    std::snprintf(number, sizeof number, "%02u-", ++m_Shots);
    if (!WritePng(m_PicturesFolder / (number + m_ShotName + ".png"), *frame))
      std::fprintf(stderr, "no picture of %s\n", m_ShotName.c_str());
  }
  MainRenderer->SetFrameCapture(false);
  m_ShotName.clear();
}

void ProgramDriver::Press1(const Press& press, bool pads, bool down) {
  if (pads) PadButton(press.pad, press.code, down);
  else PushKey(SDL_Scancode(press.code), down);
}

// With a gap of 20, a press made on frame 100 is let go on frame 101, the wait runs out on frame
// 120 and the next press goes down on frame 121. With a gap of 0 the release and the next press
// fall on the same frame.
bool ProgramDriver::Advance(Channel& channel, bool pads) {
  if (channel.pressing) {
    Press1(channel.pressed, pads, false);
    channel.pressing = false;
  }
  if (channel.wait > 0) {
    --channel.wait;
    return true;
  }
  if (channel.queue.empty()) return false;
  channel.pressed = channel.queue.front();
  channel.queue.pop_front();
  channel.pressing = true;
  channel.wait = channel.pressed.gap;
  Press1(channel.pressed, pads, true);
  return true;
}

bool ProgramDriver::Step(void* context) {
  ProgramDriver& r = *static_cast<ProgramDriver*>(context);
  // The frame counter tells whether a new frame has run; a call without one changes nothing, so
  // waits and the limit count frames and not calls.
  if (FramesRun() == r.m_LastFrames) return true;
  r.m_LastFrames = u32(FramesRun());
  ++r.m_Frames;
  r.TakeShot();
  if (!g_InputMgr) return true;
  if (r.m_Frames == 1) g_InputMgr->Activate();
  if (r.m_Watch) r.m_Watch(r.m_Frames);
  // Both channels move before the test below, since a short-circuit there would stall the keys
  // while a pad is busy.
  const bool pads = r.Advance(r.m_PadPresses, true);
  const bool keys = r.Advance(r.m_Keys, false);
  if (!pads && !keys && !r.m_Plan(r)) return false;
  return r.m_Frames < r.m_Limit;
}

int StartSteppedProgram(const fs::path& home, FrameObserver observer, void* context, const ProgramOptions& options) {
  setenv("CAPERWICK_HOME", home.c_str(), 1);
  setenv("CAPERWICK_DATA", DataDir().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("ALSOFT_DRIVERS", "null", 1);
  std::error_code ec;
  fs::create_directories(home, ec);
  if (options.prepare) options.prepare(home);
  std::vector<std::string> words = {"caperwick", "-testframes", std::to_string(options.seed)};
  words.insert(words.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of words, so words must be complete before this loop. The
  // closing null is not counted in the argument count.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return GameMain(int(words.size()), argv.data(), observer, context);
}

int ProgramDriver::Child(const fs::path& home, Plan plan, const ProgramOptions& options) {
  ProgramDriver r;
  r.m_Plan = std::move(plan);
  r.m_Limit = options.frameLimit;
  r.m_Watch = options.watch;
  r.m_PicturesFolder = PicturesFolder();
  // The pads are plugged in before the program starts, so that its input manager finds them and
  // gives them the first controller slots; the keyboard takes the slot after them. The run holds the
  // controller subsystem and opens each pad too (setting a virtual pad's buttons needs it open).
  if (options.pads > 0 && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "no game controllers: %s\n", SDL_GetError());
    return 1;
  }
  for (u32 i = 0; i < options.pads; ++i) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    SDL_Joystick* pad = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (!pad) {
      std::fprintf(stderr, "no virtual pad: %s\n", SDL_GetError());
      return 1;
    }
    r.m_Pads.push_back(pad);
  }
  StartSteppedProgram(home, Step, &r, options);
  std::fprintf(stderr, "frames: %u\n", r.m_Frames);
  return 0;
}

std::string RunInChildProcess(const std::function<int()>& child, const fs::path& log, int* status) {
  // Text still buffered at the fork would exist in both processes and could be written twice.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid == 0) {
    // _exit skips the exit handlers and static destructors inherited from the test program. Status
    // 126 marks a log that could not be opened.
    if (!std::freopen(log.c_str(), "w", stderr)) _exit(126);
    _exit(child());
  }
  *status = -1;
  // When no child was started, *status stays -1, which Run does not take for a clean exit.
  if (pid < 0 || waitpid(pid, status, 0) != pid) return "no child process";
  std::ifstream in(log);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string LogTail(const std::string& text, size_t chars) {
  // A log of 6000 characters with the default of 5000 is cut to start at 1000; a shorter one comes
  // back whole.
  return text.substr(text.size() > chars ? text.size() - chars : 0);
}

std::string ProgramDriver::Run(Plan plan, const ProgramOptions& options) {
  ScopedTempHome home;
  int status = 0;
  const std::string text = RunInChildProcess(
      [&] { return Child(home.Path() / "profile", plan, options); }, home.Path() / "stderr.txt", &status);
  // A run that keeps its pictures keeps its log beside them.
  if (const fs::path folder = PicturesFolder(); !folder.empty())
    std::ofstream(folder / (TestFileName() + ".log")) << text;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the program died\n" << LogTail(text);
  return text;
}
