// Input end to end without a display: SDL key and window events go through the window's event
// translation and window procedure, virtual pads and joysticks through SDL's joystick layer, and the
// input node steps the manager from the frame tick.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "Core/Clock.h"
#include "Core/FrameTick.h"
#include "Core/InputActions.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/PlatformWindow.h"
#include "Core/Platform/VirtualKeys.h"
#include "Core/WindowProc.h"
#include "Nodes/InputMgrNode.h"
#include "ServiceScope.h"
#include "TestEnv.h"

namespace {
constexpr f32 kDt = 1.0f / 32;

class SdlInput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(InitPlatformWindowing());
    ASSERT_TRUE(CreateMainWindow("input test", 320, 180));
  }
  static void TearDownTestSuite() { ShutdownPlatformWindowing(); }

  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    // Held by the test, so virtual devices outlive the managers made and destroyed here.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0);
    Pump();
  }
  void TearDown() override {
    delete node;
    node = nullptr;
    EXPECT_EQ(g_InputMgr, nullptr);
    std::vector<SDL_JoystickID> left = attached;
    for (SDL_JoystickID id : left) Detach(id);
    handles.clear();
    Pump();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  // A virtual pad with the standard layout; SDL treats it as a game controller.
  SDL_JoystickID AttachPad() {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    return Remember(index);
  }
  // A plain joystick with a name, which no controller mapping knows.
  SDL_JoystickID AttachJoystick(const char* name, int axes, int buttons, int hats) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = Uint16(axes);
    desc.nbuttons = Uint16(buttons);
    desc.nhats = Uint16(hats);
    desc.name = name;
    int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    EXPECT_FALSE(SDL_IsGameController(index));
    return Remember(index);
  }
  SDL_JoystickID Remember(int index) {
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    attached.push_back(id);
    // The test opens the device too: setting a virtual device's inputs needs it open.
    handles.push_back(SDL_JoystickOpen(index));
    return id;
  }
  SDL_Joystick* Handle(SDL_JoystickID id) { return SDL_JoystickFromInstanceID(id); }
  void Detach(SDL_JoystickID id) {
    for (size_t i = 0; i < handles.size(); ++i) {
      if (handles[i] && SDL_JoystickInstanceID(handles[i]) == id) {
        SDL_JoystickClose(handles[i]);
        handles[i] = nullptr;
      }
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    std::erase(attached, id);
  }

  PlatformInputMgr& Start() {
    node = new InputMgrNode();
    EXPECT_NE(g_InputMgr, nullptr);
    for (u32 set = 0; set < kKeyBindingSets; ++set) SetDefaultKeyBindings(set);
    return *g_InputMgr;
  }
  // Hands every waiting event to the window procedure, as the main loop does.
  void Pump() {
    WindowMessage m;
    while (PeekWindowMessage(&m)) MainWndProc(m);
  }
  void Frame() {
    Pump();
    node->Update(kDt);
    g_InputMgr->EndFrame();
  }
  void PushKey(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.windowID = SDL_GetWindowID(MainWindow);
    SDL_PushEvent(&e);
  }
  void PushFocus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    e.window.windowID = SDL_GetWindowID(MainWindow);
    SDL_PushEvent(&e);
  }
  int Down(u32 action, i32 c) {
    bool out = false;
    int code = g_InputMgr->IsActionDown(action, c, &out);
    return code == kQueryAnswered ? int(out) : -code;
  }
  int Pressed(u32 action, i32 c) {
    bool out = false;
    int code = g_InputMgr->WasActionPressed(action, c, &out);
    return code == kQueryAnswered ? int(out) : -code;
  }
  // The player character's bindings of one slot.
  void BindPlayer(i32 slot) {
    EXPECT_EQ(g_InputMgr->AddManipulator(slot, kRawLeftStickLeft, ACT_LEFT, -1.0f), 0);
    EXPECT_EQ(g_InputMgr->AddManipulator(slot, kRawDpadLeft, ACT_LEFT, 1.0f), 0);
    g_InputMgr->SetActionThreshold(slot, ACT_LEFT, 0.3f, kThresholdAtLeast);
    EXPECT_EQ(g_InputMgr->AddManipulator(slot, kRawA, ACT_JUMP, 1.0f), 0);
    EXPECT_EQ(g_InputMgr->AddManipulator(slot, kRawRightTrigger, ACT_PLAYER_RT, 1.0f), 0);
    g_InputMgr->SetActionThreshold(slot, ACT_PLAYER_RT, 0.2f, kThresholdAtLeast);
    EXPECT_EQ(g_InputMgr->AddManipulator(slot, kRawLeftStickUp, ACT_UP, 1.0f), 0);
    g_InputMgr->SetActionThreshold(slot, ACT_UP, 0.5f, kThresholdAtLeast);
  }

  InputMgrNode* node = nullptr;
  std::vector<SDL_JoystickID> attached;
  std::vector<SDL_Joystick*> handles;
};
}  // namespace

TEST_F(SdlInput, KeyboardAndPadDriveActions) {
  SDL_JoystickID pad = AttachPad();
  PlatformInputMgr& m = Start();
  m.SetInputMode(kInputModePlay);
  BindPlayer(0);
  BindPlayer(1);
  Frame();
  EXPECT_EQ(m.GetControllerType(0), kControllerXInput);
  EXPECT_EQ(m.GetControllerType(1), kControllerKeyboard);
  EXPECT_EQ(m.GetPad(0).leftTrigger, 0);  // triggers at rest
  EXPECT_EQ(m.GetPad(0).rightTrigger, 0);
  EXPECT_EQ(Down(ACT_JUMP, 0), 0);
  EXPECT_EQ(Down(ACT_JUMP, 1), 0);

  // The keyboard player: Space jumps, the left arrow walks left (play set).
  PushKey(SDL_SCANCODE_SPACE, true);
  PushKey(SDL_SCANCODE_LEFT, true);
  Frame();
  EXPECT_TRUE(m.IsKeyDown(kVkSpace));
  EXPECT_EQ(Pressed(ACT_JUMP, 1), 1);
  EXPECT_EQ(Down(ACT_LEFT, 1), 1);
  EXPECT_EQ(Down(ACT_JUMP, 0), 0);
  Frame();
  EXPECT_EQ(Pressed(ACT_JUMP, 1), 0);
  EXPECT_EQ(Down(ACT_JUMP, 1), 1);
  PushKey(SDL_SCANCODE_SPACE, false);
  Frame();
  EXPECT_EQ(Down(ACT_JUMP, 1), 0);
  EXPECT_EQ(Down(ACT_LEFT, 1), 1);

  // The pad player.
  SDL_Joystick* j = Handle(pad);
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, -20000);  // 0.61 of full left
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // SDL's up is negative
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  Frame();
  const PadState& p = m.GetPad(0);
  EXPECT_EQ(p.buttons, kPadA);
  EXPECT_EQ(p.leftStickX, -20000);
  EXPECT_EQ(p.leftStickY, 32767);
  EXPECT_EQ(p.rightTrigger, 255);
  EXPECT_EQ(Pressed(ACT_JUMP, 0), 1);
  EXPECT_EQ(Down(ACT_LEFT, 0), 1);
  EXPECT_EQ(Down(ACT_UP, 0), 1);
  EXPECT_EQ(Down(ACT_PLAYER_RT, 0), 1);
  EXPECT_EQ(Down(ACT_JUMP, -1), 1);
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, -9000);  // 0.27: below the walk threshold
  // A virtual trigger spans the whole axis, -32768 at rest: 6000 of SDL's 0..32767, 0.18 of full.
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, Sint16(6000 * 2 - 32768));
  Frame();
  EXPECT_EQ(Down(ACT_LEFT, 0), 0);
  EXPECT_EQ(Down(ACT_PLAYER_RT, 0), 0);
  EXPECT_EQ(Down(ACT_JUMP, 0), 1);
}

TEST_F(SdlInput, PadsAreReadOnlyWhileTheWindowHasTheFocus) {
  SDL_JoystickID pad = AttachPad();
  PlatformInputMgr& m = Start();
  m.SetInputMode(kInputModePlay);
  BindPlayer(0);
  BindPlayer(1);
  SDL_JoystickSetVirtualButton(Handle(pad), SDL_CONTROLLER_BUTTON_A, 1);
  PushKey(SDL_SCANCODE_SPACE, true);
  Frame();
  EXPECT_EQ(Down(ACT_JUMP, 0), 1);
  EXPECT_EQ(Down(ACT_JUMP, 1), 1);

  PushFocus(false);
  Frame();
  EXPECT_FALSE(m.IsActive());
  EXPECT_FALSE(m.IsControllerConnected(0));
  EXPECT_EQ(Down(ACT_JUMP, 0), -kQueryNotFed);
  EXPECT_FALSE(m.IsKeyDown(kVkSpace));  // no key stays stuck
  EXPECT_EQ(Down(ACT_JUMP, 1), 0);
  EXPECT_EQ(m.GetKeyboardSlot(), 1u);  // the pad's slot stays its own

  PushFocus(true);
  Frame();
  EXPECT_TRUE(m.IsControllerConnected(0));
  EXPECT_EQ(Pressed(ACT_JUMP, 0), 1);
}

TEST_F(SdlInput, UnpluggedPadComesBackInItsSlot) {
  SDL_JoystickID first = AttachPad();
  PlatformInputMgr& m = Start();
  Frame();
  ASSERT_EQ(m.GetControllerType(0), kControllerXInput);
  // A pad plugged in after start-up finds no slot of its kind: it is not read.
  SDL_JoystickID late = AttachPad();
  SDL_JoystickSetVirtualButton(Handle(late), SDL_CONTROLLER_BUTTON_B, 1);
  Frame();
  EXPECT_EQ(m.GetControllerType(1), kControllerKeyboard);
  EXPECT_EQ(m.GetPad(0).buttons, 0);

  Detach(first);
  Frame();  // the slot's pad is gone: the late pad takes its place, from this frame on
  EXPECT_EQ(m.GetControllerType(0), kControllerXInput);
  EXPECT_EQ(m.GetPad(0).buttons, kPadB);
  Detach(late);
  Frame();
  EXPECT_FALSE(m.IsControllerConnected(0));
  EXPECT_EQ(m.GetKeyboardSlot(), 1u);
  SDL_JoystickID again = AttachPad();
  SDL_JoystickSetVirtualButton(Handle(again), SDL_CONTROLLER_BUTTON_Y, 1);
  Frame();
  EXPECT_EQ(m.GetControllerType(0), kControllerXInput);
  EXPECT_EQ(m.GetPad(0).buttons, kPadY);
}

TEST_F(SdlInput, NamedJoysticksAndOtherMakes) {
  SDL_JoystickID pad = AttachPad();
  SDL_JoystickID other = AttachJoystick("Generic USB Joystick", 2, 4, 0);
  SDL_JoystickID logitech = AttachJoystick("Logitech Dual Action", 4, 14, 1);
  PlatformInputMgr& m = Start();
  Frame();
  // The pad first; then the joysticks in order: the unknown make keeps slot 1 free for the keyboard.
  EXPECT_EQ(m.GetControllerType(0), kControllerXInput);
  EXPECT_EQ(m.GetControllerType(1), kControllerKeyboard);
  EXPECT_EQ(m.GetControllerType(2), kControllerLogitech);
  (void)pad;
  (void)other;

  SDL_Joystick* j = Handle(logitech);
  SDL_JoystickSetVirtualButton(j, 1, 1);   // A
  SDL_JoystickSetVirtualButton(j, 7, 1);   // right trigger
  SDL_JoystickSetVirtualButton(j, 9, 1);   // Start
  SDL_JoystickSetVirtualAxis(j, 0, 32767);
  SDL_JoystickSetVirtualAxis(j, 1, 32767);  // pulled toward the player: down
  SDL_JoystickSetVirtualAxis(j, 2, -32768);
  SDL_JoystickSetVirtualAxis(j, 3, -16384);
  SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_RIGHTUP);
  LogCapture log;
  SDL_JoystickSetVirtualButton(j, 13, 1);  // beyond the mapped buttons: only logged
  Frame();
  const PadState& p = m.GetPad(2);
  EXPECT_EQ(p.buttons, kPadA | kPadStart | kPadDpadUp | kPadDpadRight);
  EXPECT_EQ(p.rightTrigger, 255);
  EXPECT_EQ(p.leftStickX, 32000);
  EXPECT_EQ(p.leftStickY, -32000);
  EXPECT_EQ(p.rightStickX, -32000);
  EXPECT_EQ(p.rightStickY, 16000);
  EXPECT_TRUE(log.Contains("DEBUG: button 13 = 0x80\n"));

  // Unplugged: not connected, and the frame goes on. Plugged in again: found once, read the frame after.
  EXPECT_EQ(m.AddManipulator(2, kRawA, ACT_JUMP, 1.0f), 0);
  Detach(logitech);
  Frame();
  EXPECT_FALSE(m.IsControllerConnected(2));
  EXPECT_EQ(m.GetControllerType(2), kControllerNone);
  SDL_JoystickID back = AttachJoystick("Logitech Dual Action", 4, 14, 1);
  SDL_JoystickSetVirtualButton(Handle(back), 1, 1);
  Frame();
  EXPECT_FALSE(m.IsControllerConnected(2));
  Frame();
  EXPECT_EQ(m.GetControllerType(2), kControllerLogitech);
  EXPECT_EQ(Down(ACT_JUMP, 2), 1);
}

TEST_F(SdlInput, HeldClickRepeatsThroughTheFrameTick) {
  PlatformInputMgr& m = Start();
  // A node after the input node, asking like a menu does.
  class MenuProbe : public ObjectNode {
   public:
    int Update(f32) override {
      ++frame;
      if (g_InputMgr->WasLeftClickedInRect(-0.5f, 0.5f, 0.5f, -0.5f, true)) hits.push_back(frame);
      return 0;
    }
    int Render(int, f32) override { return 0; }
    int OnEvent(int, u64) override { return 0; }
    int frame = 0;
    std::vector<int> hits;
  } probe;

  SteppedClock clock;
  ServiceScope services;
  services.UseClock(&clock);
  ResetFrameTick();
  services.UseOwnLists();
  UpdateList->Insert(&probe, 12);
  UpdateList->Insert(node, 2);
  services.Set(FramePeriod, 1.0f / 32);  // frames of exactly 1/32 s
  services.Set(GameRunning, 1);
  FrameTick();  // starts the frame stopwatch

  m.LeftButtonDown(0.1f, 0.1f);
  for (int i = 0; i < 40; ++i) {
    clock.Advance(1.0 / 32);
    FrameTick();
  }
  // The click, then 0.5 s later, then every 0.2 s (7 frames of 1/32 s).
  EXPECT_EQ(probe.hits, (std::vector<int>{1, 16, 23, 30, 37}));
  EXPECT_FLOAT_EQ(LastFrameStep(), 1.0f / 32);

  // Outside the rectangle nothing repeats; a release ends it.
  probe.hits.clear();
  m.MouseMove(0.9f, 0.9f);
  for (int i = 0; i < 10; ++i) {
    clock.Advance(1.0 / 32);
    FrameTick();
  }
  EXPECT_TRUE(probe.hits.empty());
  ResetFrameTick();
}

TEST_F(SdlInput, TapsBetweenTwoFramesCountAsOnePress) {
  // Pressed and released before the next frame reads the devices: that frame sees one press, the
  // one after sees nothing held. Keys, mouse buttons (bound in the editor's set), pads and joysticks.
  SDL_JoystickID pad = AttachPad();
  SDL_JoystickID logitech = AttachJoystick("Logitech Dual Action", 4, 14, 1);
  PlatformInputMgr& m = Start();
  for (i32 slot : {0, 1, 2}) BindPlayer(slot);
  Frame();
  ASSERT_EQ(m.GetControllerType(1), kControllerLogitech);
  ASSERT_EQ(m.GetControllerType(2), kControllerKeyboard);

  struct Case {
    const char* what;
    u32 mode;
    i32 slot;
    u32 action;
    std::function<void()> tap;
  };
  auto button = [&](SDL_JoystickID id, int index) {
    SDL_JoystickSetVirtualButton(Handle(id), index, 1);
    Pump();  // the device is read between the frames, where the window's events are taken
    SDL_JoystickSetVirtualButton(Handle(id), index, 0);
    Pump();
  };
  const Case cases[] = {
      {"key", kInputModePlay, 2, ACT_JUMP, [&] { PushKey(SDL_SCANCODE_SPACE, true), PushKey(SDL_SCANCODE_SPACE, false); }},
      // (Without a renderer the window procedure drops clicks: the manager is told directly.)
      {"mouse button", kInputModeEditor, 2, ACT_JUMP, [&] { m.LeftButtonDown(0, 0), m.LeftButtonUp(); }},
      {"pad button", kInputModePlay, 0, ACT_JUMP, [&] { button(pad, SDL_CONTROLLER_BUTTON_A); }},
      {"joystick button", kInputModePlay, 1, ACT_JUMP, [&] { button(logitech, 1); }},
      {"joystick hat", kInputModePlay, 1, ACT_LEFT,
       [&] {
         SDL_JoystickSetVirtualHat(Handle(logitech), 0, SDL_HAT_LEFT);
         Pump();
         SDL_JoystickSetVirtualHat(Handle(logitech), 0, SDL_HAT_CENTERED);
         Pump();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m.SetInputMode(c.mode);
    Frame();
    c.tap();
    Frame();
    EXPECT_EQ(Pressed(c.action, c.slot), 1);
    Frame();
    EXPECT_EQ(Pressed(c.action, c.slot), 0);
    EXPECT_EQ(Down(c.action, c.slot), 0);
  }
}

TEST_F(SdlInput, TheAboutChordReachesNoBinding) {
  // Ctrl+F1 opens the About box; its F1 is never a key the manager sees, so it can neither drive a
  // binding (F1 is one of the editor's keys) nor be bound: binding a key then takes Ctrl alone.
  PlatformInputMgr& m = Start();
  m.SetInputMode(kInputModeEditor);
  PushKey(SDL_SCANCODE_LCTRL, true);
  SDL_Event f1{};
  f1.type = SDL_KEYDOWN;
  f1.key.keysym.scancode = SDL_SCANCODE_F1;
  f1.key.keysym.mod = KMOD_LCTRL;
  f1.key.windowID = SDL_GetWindowID(MainWindow);
  SDL_PushEvent(&f1);
  std::vector<WindowMessage> messages;
  WindowMessage msg;
  while (PeekWindowMessage(&msg)) {
    messages.push_back(msg);
    if (msg.type != WindowMessageType::Command) MainWndProc(msg);  // the box itself is not opened here
  }
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const WindowMessage& w) {
    return w.type == WindowMessageType::Command && w.command == kCommandAbout;
  }));
  node->Update(kDt);
  EXPECT_FALSE(m.IsKeyDown(kVkF1));
  EXPECT_TRUE(m.IsKeyDown(kVkControl));
  ASSERT_TRUE(m.BindPressedKey(kKeyBindingsEditor, 30));
  EXPECT_EQ(m.GetKeyBinding(kKeyBindingsEditor, 30), u32(kVkControl));
  m.EndFrame();
}
