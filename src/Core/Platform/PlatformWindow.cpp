#include "Core/Platform/PlatformWindow.h"

#include <SDL.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <new>
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "Core/Log.h"
#include "Core/Platform/PlatformFallbackBox.h"
#include "Core/Platform/VirtualKeys.h"

SDL_Window* MainWindow = nullptr;

namespace {
std::deque<WindowMessage> g_Posted;
std::atomic<bool> g_CloseSignalled{false};
bool g_CloseSignalDelivered = false;
std::function<void(const std::string&, const std::string&)> g_BoxHook;

// The process that draws a box. SDL draws a box in a process of its own, forked from the thread that
// asks for it; that process inherits this program's signal handlers (which only note a close) and
// would outlive a killed program. While a box is up, a fork of the box's thread makes a process that
// dies with its parent, takes SIGINT and SIGTERM as they come, and records its id in a page shared
// with this program, so that a close signalled to the program ends the box too.
struct BoxProcess {
  std::atomic<pid_t> pid;
  // Set by a close signal while a box is up: a box process that registers after it ends at once.
  std::atomic<bool> closed;
};
BoxProcess* g_BoxProcess = nullptr;  // shared between the program and the processes it forks
std::atomic<bool> g_BoxShowing{false};
pthread_t g_BoxThread;
pid_t g_BoxParent = 0;
pid_t g_BoxProgram = 0;  // the program that shows the box

// Runs in a fork's child, where only async-signal-safe calls may be made. SDL may fork more than once
// for one box (its own X11 box, then a zenity process when that fails): each child the program forks
// is the box from then on, since SDL waits for one before it tries the next; a process such a child
// makes in turn is not.
void PrepareBoxProcess() {
  if (!g_BoxShowing.load() || !pthread_equal(pthread_self(), g_BoxThread)) return;
  const bool forkedByProgram = g_BoxParent == g_BoxProgram;
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGINT, &standard, nullptr);
  sigaction(SIGTERM, &standard, nullptr);
  sigset_t ends;
  sigemptyset(&ends);
  sigaddset(&ends, SIGINT);
  sigaddset(&ends, SIGTERM);
  sigprocmask(SIG_UNBLOCK, &ends, nullptr);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have gone before the line above: then nobody would send the signal.
  if (getppid() != g_BoxParent) _exit(1);
  if (g_BoxProcess) {
    if (forkedByProgram) g_BoxProcess->pid.store(getpid());
    // A close signalled to the program before the id was there found no box to end.
    if (g_BoxProcess->closed.load()) _exit(1);
  }
  // A process the box's process makes in turn ends with it.
  g_BoxParent = getpid();
}

void SetUpBoxProcesses() {
  static bool done = false;
  if (done) return;
  done = true;
  void* page = mmap(nullptr, sizeof(BoxProcess), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (page != MAP_FAILED) g_BoxProcess = new (page) BoxProcess{};
  if (pthread_atfork(nullptr, nullptr, &PrepareBoxProcess) != 0) LogError("The box's process could not be prepared\n");
}

// Marks the calling thread as showing a box while it lives.
class BoxShowing {
 public:
  BoxShowing() {
    SetUpBoxProcesses();
    g_BoxThread = pthread_self();
    g_BoxParent = getpid();
    g_BoxProgram = g_BoxParent;
    if (g_BoxProcess) {
      g_BoxProcess->pid.store(0);
      g_BoxProcess->closed.store(false);
    }
    g_BoxShowing.store(true);
  }
  ~BoxShowing() {
    g_BoxShowing.store(false);
    if (g_BoxProcess) g_BoxProcess->pid.store(0);
  }
  BoxShowing(const BoxShowing&) = delete;
  BoxShowing& operator=(const BoxShowing&) = delete;
};

void OnTerminateSignal(int) {
  g_CloseSignalled.store(true);
  // A box up when the close comes goes with it; its answer is not waited for.
  if (g_BoxShowing.load() && g_BoxProcess) {
    g_BoxProcess->closed.store(true);
    if (const pid_t box = g_BoxProcess->pid.load(); box > 0) kill(box, SIGTERM);
  }
}

void PushUtf8Characters(const char* text) {
  // Each decoded character becomes one character message.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    u32 c = *p++;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra) c &= (0x3F >> extra);
    for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i) c = (c << 6) | (*p++ & 0x3F);
    g_Posted.push_back({.type = WindowMessageType::Char, .character = c});
  }
}

// The text as the box shows it: lines longer than kBoxLineBytes are broken after a '/' or a blank
// (else where the line is full, never inside a UTF-8 character). SDL's X11 box is as wide as its
// longest line, and the X server refuses a window past 32767 pixels: a player's folder with a long
// path would otherwise make no box at all.
constexpr size_t kBoxLineBytes = 80;
// The font SDL's X11 box asks the server for (any 12-point face of medium weight and normal width).
constexpr const char* kSdlBoxFont = "-*-*-medium-r-normal--*-120-*-*-*-*-*-*";
std::string WrapBoxText(const char* text) {
  std::string out;
  const std::string all = text;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    while (line.size() > kBoxLineBytes) {
      size_t cut = line.find_last_of("/ ", kBoxLineBytes - 1);
      if (cut == std::string::npos || cut < kBoxLineBytes / 2) {
        cut = kBoxLineBytes;
        while (cut > 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
      } else {
        ++cut;  // the '/' or blank stays at the end of its line
      }
      out += line.substr(0, cut) + "\n";
      line.erase(0, cut);
    }
    out += line;
    if (end < all.size()) out += '\n';
    start = end + 1;
  }
  return out;
}

// Shows a modal box; where none can be shown, logs why and writes the box's text to standard error,
// so that a failure told in a box is never lost. A box that a close signal ends (SIGINT, SIGTERM)
// is logged the same way.
void ShowBoxOrSayWhy(Uint32 kind, const char* caption, const char* text, SDL_Window* owner) {
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string reason;
  if (!driver) {
    reason = "could not be shown: SDL's video is not running";
  } else if (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) {
    reason = std::string("could not be shown: the ") + driver + " video driver has no display";
  } else if (g_CloseSignalled.load()) {
    // The program was told to close before the box (as while it started): it goes without waiting.
    reason = "was closed: the program was told to close";
  } else if (SDL_strcmp(driver, "x11") == 0 && !XServerHasFont(kSdlBoxFont)) {
    // SDL's own X11 box needs a 12-point font that some X servers do not have: a plain box drawn
    // with the server's "fixed" font is shown instead.
    LogError("The X server has no font for SDL's box \"%s\": a plain one is shown\n", caption);
    std::string error;
    switch (ShowFallbackBox(caption, WrapBoxText(text), g_CloseSignalled, &error)) {
      case FallbackBoxEnd::Answered:
        return;
      case FallbackBoxEnd::Closed:
        reason = "was closed: the program was told to close";
        break;
      case FallbackBoxEnd::Failed:
        reason = "could not be shown as a plain box: " + error;
        break;
    }
  } else {
    int shown;
    {
      BoxShowing showing;
      shown = SDL_ShowSimpleMessageBox(kind, caption, WrapBoxText(text).c_str(), owner);
    }
    if (g_CloseSignalled.load())
      reason = "was closed: the program was told to close";
    else if (shown != 0)
      // SDL tries its own X11 box, then a zenity process; its error is the last one's.
      reason = std::string("could not be shown") +
               (SDL_strcmp(driver, "x11") == 0 ? " (by SDL's X11 box, nor by zenity)" : "") + ": " + SDL_GetError();
    else
      return;
  }
  LogError("The box \"%s\" %s\n", caption, reason.c_str());
  const size_t length = std::strlen(text);
  std::fprintf(stderr, "%s: %s%s", caption, text, length && text[length - 1] == '\n' ? "" : "\n");
}

bool Translate(const SDL_Event& e, WindowMessage* m) {
  switch (e.type) {
    case SDL_QUIT:
      m->type = WindowMessageType::Close;
      return true;
    case SDL_MOUSEMOTION:
      *m = {.type = WindowMessageType::MouseMove, .x = e.motion.x, .y = e.motion.y};
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.button == SDL_BUTTON_LEFT)
        m->type = down ? WindowMessageType::LeftButtonDown : WindowMessageType::LeftButtonUp;
      else if (e.button.button == SDL_BUTTON_RIGHT)
        m->type = down ? WindowMessageType::RightButtonDown : WindowMessageType::RightButtonUp;
      else
        return false;
      m->x = e.button.x;
      m->y = e.button.y;
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      u32 vk = ScancodeToVirtualKey(e.key.keysym.scancode);
      if (vk == 0) return false;
      // Keys pressed with Alt held, Alt itself and F10 arrive as system keys, as on a desktop with menus.
      bool system = (e.key.keysym.mod & KMOD_ALT) || vk == 18 || vk == 121;
      // A Linux window has no menu bar: Ctrl+F1 opens the About box. That press of F1 reaches no one
      // else, and a binding is one key, never a chord, so no bound key opens the box (which stops
      // the frames while it is open).
      if (down && !system && vk == kVkF1 && (e.key.keysym.mod & KMOD_CTRL)) {
        if (e.key.repeat) return false;
        *m = {.type = WindowMessageType::Command, .command = kCommandAbout};
        return true;
      }
      if (system) m->type = down ? WindowMessageType::SysKeyDown : WindowMessageType::SysKeyUp;
      else m->type = down ? WindowMessageType::KeyDown : WindowMessageType::KeyUp;
      m->key = vk;
      return true;
    }
    case SDL_TEXTINPUT:
      PushUtf8Characters(e.text.text);
      return false;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          *m = {.type = WindowMessageType::Activate, .activeState = 1};
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          *m = {.type = WindowMessageType::Activate, .activeState = 0};
          return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          *m = {.type = WindowMessageType::Size, .x = e.window.data1, .y = e.window.data2};
          return true;
        case SDL_WINDOWEVENT_CLOSE:
          m->type = WindowMessageType::Close;
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}
}  // namespace

void SetTextInputActive(bool active) {
  // Only once the video is running: SDL starts text input with its video by default.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (active) SDL_StartTextInput();
  else SDL_StopTextInput();
}

void InstallCloseSignalHandlers() {
  struct sigaction close {};
  close.sa_handler = OnTerminateSignal;
  sigemptyset(&close.sa_mask);
  close.sa_flags = SA_RESTART;
  sigaction(SIGINT, &close, nullptr);
  sigaction(SIGTERM, &close, nullptr);
  // A program started with the signals blocked (its parent's mask) would never see a close; one
  // that came before this is taken now.
  sigset_t ends;
  sigemptyset(&ends);
  sigaddset(&ends, SIGINT);
  sigaddset(&ends, SIGTERM);
  pthread_sigmask(SIG_UNBLOCK, &ends, nullptr);
}

bool InitPlatformWindowing() {
  // Our own handlers turn SIGINT and SIGTERM into a window close, so the configuration is saved.
  InstallCloseSignalHandlers();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    LogError("SDL could not start its video: %s\n", SDL_GetError());
    return false;
  }
  SetUpBoxProcesses();
  return true;
}

#if defined(__SANITIZE_ADDRESS__)
namespace {
// The GL driver's libraries stay loaded until the process ends. SDL unloads them when video stops,
// and what they keep until then would reach the leak checker at exit as memory of no library, which
// no suppression can name; loaded, it is reported under the library's name and suppressed there.
int PinGraphicsLibrary(struct dl_phdr_info* info, size_t, void*) {
  const char* name = info->dlpi_name;
  if (!name || !*name) return 0;
  static const char* const kParts[] = {"/dri/", "libEGL", "libGL", "libglapi", "libgallium", "libLLVM"};
  for (const char* part : kParts)
    if (std::strstr(name, part)) {
      (void)dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
      break;
    }
  return 0;
}
}  // namespace
#endif

void KeepGraphicsLibrariesLoaded() {
#if defined(__SANITIZE_ADDRESS__)
  dl_iterate_phdr(PinGraphicsLibrary, nullptr);
#endif
}

void ShutdownPlatformWindowing() {
  KeepGraphicsLibrariesLoaded();
  if (MainWindow) SDL_DestroyWindow(MainWindow);
  MainWindow = nullptr;
  SDL_Quit();
}

bool CreateMainWindow(const char* title, u32 width, u32 height, u32* madeWidth, u32* madeHeight) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
  // Sizes past an int are no window's; SDL is not asked for them.
  const int asked[2] = {int(std::min<u32>(width, INT32_MAX)), int(std::min<u32>(height, INT32_MAX))};
  MainWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, asked[0], asked[1], flags);
  if (!MainWindow) {
    LogError("The window could not be created at %u x %u: %s\n", width, height, SDL_GetError());
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0 || desktop.w <= 0 || desktop.h <= 0) {
      LogError("The desktop's size is not known: %s\n", SDL_GetError());
      return false;
    }
    LogError("Making the window at the desktop's size, %d x %d\n", desktop.w, desktop.h);
    width = u32(desktop.w);
    height = u32(desktop.h);
    MainWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, desktop.w, desktop.h, flags);
    if (!MainWindow) {
      LogError("The window could not be created: %s\n", SDL_GetError());
      return false;
    }
  }
  if (madeWidth) *madeWidth = width;
  if (madeHeight) *madeHeight = height;
  SDL_ShowWindow(MainWindow);
  SDL_RaiseWindow(MainWindow);
  SDL_ShowCursor(SDL_DISABLE);
  return true;
}

void ShowMainWindow() {
  if (MainWindow) SDL_ShowWindow(MainWindow);
}

void PostWindowMessage(const WindowMessage& message) { g_Posted.push_back(message); }

bool PeekWindowMessage(WindowMessage* message) {
  if (g_CloseSignalled.load() && !g_CloseSignalDelivered) {
    g_CloseSignalDelivered = true;
    *message = {.type = WindowMessageType::Close};
    return true;
  }
  if (!g_Posted.empty()) {
    *message = g_Posted.front();
    g_Posted.pop_front();
    return true;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    WindowMessage m;
    if (Translate(e, &m)) {
      *message = m;
      return true;
    }
    // An event that made only posted messages (text input) hands over the first of them.
    if (!g_Posted.empty()) {
      *message = g_Posted.front();
      g_Posted.pop_front();
      return true;
    }
  }
  return false;
}

void SetMessageBoxHook(std::function<void(const std::string&, const std::string&)> hook) { g_BoxHook = std::move(hook); }

void ShowMessageBox(const char* text, const char* caption) {
  LogDebug("%s: %s", caption, text);
  if (g_BoxHook) {
    g_BoxHook(text, caption);
    return;
  }
  ShowBoxOrSayWhy(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
}

void ShowAboutBox() {
  const char* text = "Caperwick\n\nA platform game for one to four players.\n";
  if (g_BoxHook) {
    g_BoxHook(text, "About Caperwick");
    return;
  }
  ShowBoxOrSayWhy(SDL_MESSAGEBOX_INFORMATION, "About Caperwick", text, MainWindow);
}
