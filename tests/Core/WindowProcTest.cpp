// SDL events pushed into the queue come out as the window procedure's messages, one per turn.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/Platform/PlatformWindow.h"
#include "Core/WindowProc.h"
#include "TestEnv.h"

namespace {
// The tests share one window, made once for the suite, and one message queue. Events are pushed in
// the form SDL delivers them, and Drain returns the messages they turn into.
class WindowMessages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(InitPlatformWindowing());
    ASSERT_TRUE(CreateMainWindow("test", 320, 180));
  }
  static void TearDownTestSuite() { ShutdownPlatformWindowing(); }
  // Making the window, or an earlier test, may leave messages waiting. They are taken out first,
  // because the tests compare what Drain returns.
  void SetUp() override {
    WindowMessage m;
    while (PeekWindowMessage(&m)) {
    }
  }
  std::vector<WindowMessage> Drain() {
    std::vector<WindowMessage> out;
    WindowMessage m;
    while (PeekWindowMessage(&m)) out.push_back(m);
    return out;
  }
  // Fills in the scancode and the modifiers but no key symbol. The modifiers are passed by hand,
  // since a pushed event does not change SDL's own keyboard state.
  void PushKey(SDL_Scancode sc, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    e.key.windowID = SDL_GetWindowID(MainWindow);
    SDL_PushEvent(&e);
  }
};
}  // namespace

TEST_F(WindowMessages, KeysAltKeysAndTheAboutKey) {
  PushKey(SDL_SCANCODE_A, true);
  PushKey(SDL_SCANCODE_RETURN, true, KMOD_LALT);
  PushKey(SDL_SCANCODE_LALT, false);
  // F1 is a key like any other (the editor binds it); only Ctrl+F1 opens the About box, and that F1
  // reaches neither the keys nor a binding.
  PushKey(SDL_SCANCODE_F1, true);
  PushKey(SDL_SCANCODE_F1, false);
  PushKey(SDL_SCANCODE_LCTRL, true, KMOD_LCTRL);
  PushKey(SDL_SCANCODE_F1, true, KMOD_LCTRL);
  PushKey(SDL_SCANCODE_F1, false, KMOD_LCTRL);
  auto ms = Drain();
  // Pairs the message type with its command or its key code. Messages of other types are left out,
  // so they cannot upset the comparison.
  std::vector<std::pair<WindowMessageType, u32>> got;
  for (auto& m : ms) {
    if (m.type == WindowMessageType::Command) got.push_back({m.type, m.command});
    else if (m.type == WindowMessageType::KeyDown || m.type == WindowMessageType::KeyUp ||
             m.type == WindowMessageType::SysKeyDown || m.type == WindowMessageType::SysKeyUp)
      got.push_back({m.type, m.key});
  }
  // Eight events give eight messages in the same order. The press of F1 with Ctrl held becomes the
  // About command in place of a KeyDown, but its release still arrives as KeyUp 0x70. The release
  // of Alt is a system key message even with no modifier set.
  std::vector<std::pair<WindowMessageType, u32>> want = {
      {WindowMessageType::KeyDown, 'A'},
      {WindowMessageType::SysKeyDown, 13},  // Alt+Enter
      {WindowMessageType::SysKeyUp, 18},
      {WindowMessageType::KeyDown, 0x70},
      {WindowMessageType::KeyUp, 0x70},
      {WindowMessageType::KeyDown, 0x11},
      {WindowMessageType::Command, kCommandAbout},
      {WindowMessageType::KeyUp, 0x70},
  };
  EXPECT_EQ(got, want);
}

TEST_F(WindowMessages, TextMouseAndClose) {
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  // Three bytes of UTF-8 must give two Char messages: C3 A9 is one character, 0xE9.
  std::strcpy(t.text.text, "h\xC3\xA9");  // "hé"
  SDL_PushEvent(&t);
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_RIGHT;
  b.button.x = 10;
  b.button.y = 20;
  SDL_PushEvent(&b);
  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);

  auto ms = Drain();
  std::vector<u32> chars;
  bool right = false, close = false;
  for (auto& m : ms) {
    if (m.type == WindowMessageType::Char) chars.push_back(m.character);
    // The flag stays false if the message is missing or if its position is not the one pushed.
    if (m.type == WindowMessageType::RightButtonDown) right = m.x == 10 && m.y == 20;
    if (m.type == WindowMessageType::Close) close = true;
  }
  EXPECT_EQ(chars, (std::vector<u32>{'h', 0xE9}));
  EXPECT_TRUE(right);
  EXPECT_TRUE(close);
}

TEST_F(WindowMessages, CloseAndExitPostTheQuitMessage) {
  // The procedure is called directly here, with no SDL event. What it posts goes into the same
  // queue, where Drain finds one Quit for each call.
  MainWndProc({.type = WindowMessageType::Close});
  MainWndProc({.type = WindowMessageType::Command, .command = kCommandExit});
  auto ms = Drain();
  ASSERT_EQ(ms.size(), 2u);
  EXPECT_EQ(ms[0].type, WindowMessageType::Quit);
  EXPECT_EQ(ms[1].type, WindowMessageType::Quit);
}

TEST_F(WindowMessages, AboutBoxGoesThroughTheBoxHook) {
  std::vector<std::string> captions;
  SetMessageBoxHook([&](const std::string&, const std::string& caption) { captions.push_back(caption); });
  MainWndProc({.type = WindowMessageType::Command, .command = kCommandAbout});
  // The hook holds a reference to captions, a local of this test, so it has to be taken out before
  // the test ends.
  SetMessageBoxHook({});
  EXPECT_EQ(captions, std::vector<std::string>{"About Caperwick"});
}

TEST_F(WindowMessages, BoxesThatCannotBeShownSayWhyAndPrintTheirText) {
  // Headless, no box can be shown: each says why in the log and leaves its text on standard error.
  LogCapture log;
  ::testing::internal::CaptureStderr();
  ShowAboutBox();
  ShowMessageBox("Something could not start.\n", "Fatal Error");
  // Ends the capture of standard error and returns its text, so the checks below work on a
  // finished copy.
  const std::string terminal = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(log.Contains("The box \"About Caperwick\" could not be shown: the offscreen video driver has no display\n"));
  EXPECT_TRUE(log.Contains("The box \"Fatal Error\" could not be shown: the offscreen video driver has no display\n"));
  // The terminal gets the caption, a colon and then the box's text.
  EXPECT_NE(terminal.find("About Caperwick: Caperwick\n"), std::string::npos) << terminal;
  EXPECT_NE(terminal.find("Fatal Error: Something could not start.\n"), std::string::npos) << terminal;
}
