// The platform input manager without pads: the keyboard as a virtual pad, the binding sets, the mouse
// state, slot assignment and the hat and Steam conversions. (Assumes no real joystick is plugged in.)
#include <gtest/gtest.h>

#include <vector>

#include "Core/InputActions.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/VirtualKeys.h"
#include "TestEnv.h"
#include "Core/Memory.h"

namespace {
// The managers' records come from the main thread's heap: the test thread registers before any test.
const bool kMainThreadRegistered = (SetThreadSlot(0, CurrentThreadId()), true);

// Feeds key, mouse and Steam controller events to a PlatformInputMgr and checks the pads, actions
// and cursor that result. Events only change stored state; Update turns held keys into the
// keyboard's pad through the binding set of the current input mode, and assigns the slots.
// EndFrame then drops what lasts for one frame, such as clicks and the moved flag. Queries about a
// single frame therefore belong between the event or Update and EndFrame.
constexpr f32 kDt = 1.0f / 32;

class KeyboardInput : public ::testing::Test {
 protected:
  // The tests rely on known bindings, for instance Space in slot 17 of set 1, and some of them
  // rebind slots.
  void SetUp() override {
    for (u32 set = 0; set < kKeyBindingSets; ++set) SetDefaultKeyBindings(set);
  }
  void Frame() {
    m.Update(kDt, nullptr);
    m.EndFrame();
  }
  // True only if the query was answered and the action is down, so an unanswered query counts as
  // not down.
  bool Down(u32 action, i32 c) {
    bool out = false;
    return m.IsActionDown(action, c, &out) == kQueryAnswered && out;
  }
  PlatformInputMgr m;
};

// A manager whose Steam controllers connect when a test says so.
class SteamInputMgr : public PlatformInputMgr {
 public:
  bool connected[4] = {};
  u64 buttons = 0;

 protected:
  // Returning false means that no controller has this index, and the state is then left untouched.
  // Each connected index reports the same buttons and pad positions.
  bool QuerySteamController(u32 index, SteamControllerState* state) override {
    if (!connected[index]) return false;
    *state = {.buttons = buttons, .leftPadX = 100, .leftPadY = -200, .rightPadX = 300, .rightPadY = -400};
    return true;
  }
};
}  // namespace

TEST_F(KeyboardInput, KeyboardAloneTakesSlotZero) {
  // Constructing the manager already publishes it in g_InputMgr, before any Update.
  EXPECT_EQ(g_InputMgr, &m);
  // Slots are assigned during Update, so the checks below need one frame first.
  Frame();
  EXPECT_EQ(m.GetKeyboardSlot(), 0u);
  EXPECT_TRUE(m.IsControllerConnected(0));
  EXPECT_EQ(m.GetControllerType(0), kControllerKeyboard);
  for (u32 s = 1; s < 4; ++s) EXPECT_EQ(m.GetControllerType(s), kControllerNone) << s;
  m.SetControllerConnected(5);  // a computer-controlled player's slot
  // Marking a slot as connected does not give it a device type.
  EXPECT_EQ(m.GetControllerType(5), kControllerNone);
  // A slot number far out of range is answered with "none".
  EXPECT_EQ(m.GetControllerType(20), kControllerNone);
  InputFrame f{};
  m.GetFrameState(&f);
  EXPECT_EQ(f.connected[0], 1);
  EXPECT_EQ(f.connected[1], 0);
}

// One key may sit in several slots: in the menus Enter is bound to both A and Start, so a single
// press sets two buttons. Keys bound to a trigger give the full 255, and those bound to a stick
// direction give the end of its range, 32767 or -32768.
TEST_F(KeyboardInput, BindingSetOfTheInputModeDrivesThePad) {
  struct Case {
    u32 mode;
    std::vector<u32> keys;
    u16 buttons;
    u8 rightTrigger, leftTrigger;
    i16 rightX, rightY;
  };
  const Case cases[] = {
      {kInputModeMenus, {'W', kVkReturn}, kPadDpadUp | kPadA | kPadStart, 0, 0, 0, 0},
      {kInputModeMenus, {kVkEscape, kVkRightButton}, kPadB | kPadBack, 0, 0, 0, 0},
      {kInputModeMenus, {'E', 'Q'}, 0, 255, 255, 0, 0},
      {kInputModePlay, {'W', kVkSpace, kVkControl}, kPadA | kPadY, 255, 0, 0, 0},
      {kInputModePlay, {kVkUp, kVkReturn}, kPadDpadUp | kPadStart, 0, 0, 0, 0},
      // Both directions of one stick axis: the later slot of the table wins.
      {kInputModePlay, {'L', 'J', 'I', 'K'}, 0, 0, 0, -32768, -32768},
      {kInputModePlay, {'L', 'I'}, 0, 0, 0, 32767, 32767},
      {kInputModeEditor, {kVkLeftButton, kVkTab, kVkShift, 0x72}, kPadA, 255, 255, 32767, 0},
      {kInputModeEditor, {kVkSpace, kVkOemPlus, kVkOemMinus}, kPadBack | kPadX | kPadY, 0, 0, 0, 0},
      {7, {'W', kVkReturn, kVkSpace}, 0, 0, 0, 0, 0},  // a mode without a set drives nothing
  };
  for (const Case& c : cases) {
    m.SetInputMode(c.mode);
    for (u32 k : c.keys) m.KeyDown(k);
    Frame();
    const PadState& pad = m.GetPad(m.GetKeyboardSlot());
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " first key " << c.keys[0]);
    EXPECT_EQ(pad.buttons, c.buttons);
    EXPECT_EQ(pad.rightTrigger, c.rightTrigger);
    EXPECT_EQ(pad.leftTrigger, c.leftTrigger);
    EXPECT_EQ(pad.rightStickX, c.rightX);
    EXPECT_EQ(pad.rightStickY, c.rightY);
    // Releases the keys of this case, which would otherwise still be held in the next one.
    m.ResetKeys();
  }
}

TEST_F(KeyboardInput, KeysDriveActions) {
  // The path under test runs from key to pad button to action: Space is A in the play set and A
  // feeds ACT_JUMP, while the left arrow is the D-pad's left and feeds ACT_LEFT.
  EXPECT_EQ(m.AddManipulator(0, kRawA, ACT_JUMP, 1.0f), 0);
  EXPECT_EQ(m.AddManipulator(0, kRawLeftStickLeft, ACT_LEFT, -1.0f), 0);
  // ACT_LEFT now has two sources, and the D-pad alone is enough to pass the threshold of 0.3.
  EXPECT_EQ(m.AddManipulator(0, kRawDpadLeft, ACT_LEFT, 1.0f), 0);
  m.SetActionThreshold(0, ACT_LEFT, 0.3f, kThresholdAtLeast);
  m.SetInputMode(kInputModePlay);
  m.KeyDown(kVkSpace);
  m.KeyDown(kVkLeft);
  Frame();
  EXPECT_TRUE(Down(ACT_JUMP, 0));
  EXPECT_TRUE(Down(ACT_LEFT, 0));
  m.KeyUp(kVkSpace);
  // Codes outside the key table must be dropped on release and on press alike.
  m.KeyUp(999);  // ignored
  m.KeyDown(999);
  Frame();
  EXPECT_FALSE(Down(ACT_JUMP, 0));
  EXPECT_TRUE(Down(ACT_LEFT, 0));
  m.Deactivate();  // the window lost the focus: every key is released
  Frame();
  EXPECT_FALSE(Down(ACT_LEFT, 0));
}

TEST_F(KeyboardInput, DefaultSetsAsTheSaveDataExpectsThem) {
  // Slots of sets 1 and 2 as the save data and the options menu list them (every other slot 0).
  const std::vector<std::pair<u32, u32>> play = {
      {1, kVkUp}, {3, kVkDown}, {5, kVkRight}, {7, kVkLeft}, {9, kVkOem6}, {11, kVkOem4}, {13, 'W'}, {15, 'Q'},
      {17, kVkSpace}, {19, 'A'}, {21, 'D'}, {23, kVkControl}, {25, kVkBack}, {28, kVkEscape}, {29, kVkReturn},
      {30, 'L'}, {32, 'J'}, {34, 'I'}, {36, 'K'}};
  const std::vector<std::pair<u32, u32>> editor = {
      {1, 'W'}, {2, kVkUp}, {3, 'S'}, {4, kVkDown}, {5, 'D'}, {6, kVkRight}, {7, 'A'}, {8, kVkLeft},
      {13, kVkTab}, {14, 0x74}, {15, kVkShift}, {16, 0x75}, {17, kVkReturn}, {18, kVkLeftButton}, {19, kVkBack},
      {20, kVkRightButton}, {21, kVkOemPlus}, {22, kVkOem6}, {23, kVkOemMinus}, {24, kVkOem4}, {25, kVkSpace},
      {28, kVkEscape}, {30, 'L'}, {31, 0x72}, {32, 'J'}, {33, 0x73}, {34, 'I'}, {35, 0x70}, {36, 'K'}, {37, 0x71}};
  const std::vector<std::pair<u32, u32>> menus = {
      {1, 'W'}, {2, kVkUp}, {3, 'S'}, {4, kVkDown}, {5, 'D'}, {6, kVkRight}, {7, 'A'}, {8, kVkLeft}, {9, kVkOem6},
      {11, kVkOem4}, {13, 'E'}, {15, 'Q'}, {17, kVkReturn}, {18, kVkSpace}, {19, kVkEscape}, {20, kVkBack},
      {21, 'T'}, {23, 'U'}, {25, kVkEscape}, {26, kVkBack}, {27, kVkRightButton}, {28, kVkReturn}, {29, kVkSpace},
      {30, 'L'}, {32, 'J'}};
  // The order matters: the index is the set number, 0 for menus, 1 for play and 2 for the editor.
  const std::vector<std::pair<u32, u32>>* sets[] = {&menus, &play, &editor};
  for (u32 set = 0; set < 3; ++set) {
    // Starts as zeros, so a binding in a slot that is not listed also fails the test.
    u32 want[kKeyBindingSlots] = {};
    for (auto [slot, key] : *sets[set]) want[slot] = key;
    for (u32 slot = 0; slot < kKeyBindingSlots; ++slot)
      EXPECT_EQ(m.GetKeyBinding(set, slot), want[slot]) << "set " << set << " slot " << slot;
  }
}

// Restoring the defaults clears slot 10, which has no default key in set 1, but leaves slots 0, 38
// and 39 as they are.
TEST_F(KeyboardInput, DefaultsLeaveTheUnusedSlots) {
  for (u32 slot : {0u, 38u, 39u}) m.SetKeyBinding(1, slot, 'Z');
  m.SetKeyBinding(1, 10, 'Z');
  SetDefaultKeyBindings(1);
  EXPECT_EQ(m.GetKeyBinding(1, 0), u32('Z'));
  EXPECT_EQ(m.GetKeyBinding(1, 38), u32('Z'));
  EXPECT_EQ(m.GetKeyBinding(1, 39), u32('Z'));
  EXPECT_EQ(m.GetKeyBinding(1, 10), 0u);
  SetDefaultKeyBindings(3);  // no such set
  // Set 3 and slot 40 are each one past the end. Writing there is ignored, and reading gives 0.
  m.SetKeyBinding(3, 1, 'Z');
  m.SetKeyBinding(0, 40, 'Z');
  EXPECT_EQ(m.GetKeyBinding(3, 1), 0u);
  EXPECT_EQ(m.GetKeyBinding(0, 40), 0u);
}

TEST_F(KeyboardInput, BindPressedKeyTakesTheLowestCode) {
  // With no key held the call returns false and the binding stays as it was.
  EXPECT_FALSE(m.BindPressedKey(1, 17));
  EXPECT_EQ(m.GetKeyBinding(1, 17), u32(kVkSpace));
  m.KeyDown(kVkSpace);
  m.KeyDown(kVkReturn);
  EXPECT_TRUE(m.BindPressedKey(1, 17));
  // Enter has code 13 and Space 32, so Enter wins although Space was pressed first.
  EXPECT_EQ(m.GetKeyBinding(1, 17), u32(kVkReturn));
  // A key serves one slot within a set, so binding it to a new slot clears the one that had it.
  EXPECT_EQ(m.GetKeyBinding(1, 29), 0u);  // Enter was Start's key
  EXPECT_EQ(m.GetKeyBinding(0, 17), u32(kVkReturn));  // other sets keep theirs
  EXPECT_EQ(m.GetKeyBinding(2, 17), u32(kVkReturn));
  m.ResetKeys();
  m.LeftButtonDown(0, 0);  // mouse buttons are keys too
  EXPECT_TRUE(m.BindPressedKey(2, 13));
  EXPECT_EQ(m.GetKeyBinding(2, 13), u32(kVkLeftButton));
  // The left button was the default key of slot 18 in the editor set and has moved to slot 13.
  EXPECT_EQ(m.GetKeyBinding(2, 18), 0u);
  // The button is still held, so this is refused for the slot number alone.
  EXPECT_FALSE(m.BindPressedKey(2, 40));
}

TEST_F(KeyboardInput, StoredKeysBeyondTheKeyTableAreNeverHeld) {
  // Bindings come back from the save data; a damaged code must not reach past the key table.
  for (u32 slot = 1; slot <= 37; ++slot) m.SetKeyBinding(1, slot, 0xFFFFFF00u + slot);
  m.SetInputMode(kInputModePlay);
  // Holds all 256 codes. The low byte of each stored code equals its slot number, so a lookup that
  // cut the code down to eight bits would find a held key and fail the test.
  for (u32 k = 0; k < 256; ++k) m.KeyDown(k);
  Frame();
  const PadState& pad = m.GetPad(0);
  EXPECT_EQ(pad.buttons, 0);
  EXPECT_EQ(pad.rightTrigger, 0);
}

TEST_F(KeyboardInput, MouseRectanglesNeedAMoveThisFrame) {
  struct Case {
    f32 x, y;
    bool over;
  };
  // The rectangle is given as left, right, top, bottom with y upwards, and its edges belong to it:
  // 0.5 is inside, 0.51 is not.
  const Case cases[] = {{0, 0, true}, {-0.5f, 0, true}, {0.5f, 0.25f, true}, {0.5f, -0.25f, true},
                        {0.51f, 0, false}, {0, 0.26f, false}, {-0.6f, -0.3f, false}};
  for (const Case& c : cases) {
    m.MouseMove(c.x, c.y);
    EXPECT_EQ(m.IsMouseOverRect(-0.5f, 0.5f, 0.25f, -0.25f), c.over) << c.x << "," << c.y;
    m.EndFrame();
    // The pointer has not left the rectangle; the answer changes because the move belonged to the
    // frame that ended.
    EXPECT_FALSE(m.IsMouseOverRect(-0.5f, 0.5f, 0.25f, -0.25f));
  }
  f32 x, y;
  // Returns false for a frame without a move, yet still fills in the last position.
  EXPECT_FALSE(m.GetMouseMove(&x, &y));
  EXPECT_FLOAT_EQ(x, -0.6f);
  // A button press also carries a position, so it moves the pointer as well as counting as a click
  // and a held key.
  m.RightButtonDown(0.1f, 0.2f);
  EXPECT_TRUE(m.WasRightClicked());
  m.GetMousePosition(&x, &y);
  EXPECT_FLOAT_EQ(y, 0.2f);
  EXPECT_TRUE(m.IsKeyDown(kVkRightButton));
  m.EndFrame();
  EXPECT_FALSE(m.WasRightClicked());
  m.RightButtonUp();
  EXPECT_FALSE(m.IsKeyDown(kVkRightButton));
}

// Frames last 1/32 s, a power of two, so the held time adds up exactly and reaches 0.5 s in frame
// 16.
TEST_F(KeyboardInput, HeldLeftButtonRepeatsAfterHalfASecond) {
  m.LeftButtonDown(0, 0);
  std::vector<int> clicked, inRect;
  for (int frame = 1; frame <= 40; ++frame) {
    m.Update(kDt, nullptr);
    if (m.WasLeftClicked(true)) clicked.push_back(frame);
    m.EndFrame();
  }
  // From 0.5 s on, every frame while held.
  ASSERT_FALSE(clicked.empty());
  EXPECT_EQ(clicked.front(), 1);
  EXPECT_EQ(clicked[1], 16);
  // The first click plus frames 16 to 40, which are 25 repeats.
  EXPECT_EQ(clicked.size(), 1u + 25u);
  m.LeftButtonUp();
  m.Update(kDt, nullptr);
  EXPECT_FALSE(m.WasLeftClicked(true));
  EXPECT_FALSE(m.IsKeyDown(kVkLeftButton));
}

TEST_F(KeyboardInput, CursorFollowsTheInputMode) {
  EXPECT_FALSE(m.IsCursorShown());
  m.SetInputMode(kInputModePlay);
  m.MouseMove(0.1f, 0.1f);
  EXPECT_FALSE(m.IsCursorShown());  // never shown by movement during play
  m.SetInputMode(kInputModeMenus);
  // The switch to the menus is enough to show the cursor; no further movement is needed.
  EXPECT_TRUE(m.IsCursorShown());
  // Hidden after 5 s without movement outside play.
  for (int i = 0; i < 160; ++i) m.Update(kDt, nullptr);
  // 160 updates of 1/32 s are exactly 5 s and the cursor is still shown. It takes one more to pass
  // the limit.
  EXPECT_TRUE(m.IsCursorShown());
  m.Update(kDt, nullptr);
  EXPECT_FALSE(m.IsCursorShown());
  m.MouseMove(0.2f, 0.1f);
  EXPECT_TRUE(m.IsCursorShown());
  m.SetInputMode(kInputModePlay);
  EXPECT_FALSE(m.IsCursorShown());
  m.SetInputMode(kInputModeEditor);
  EXPECT_TRUE(m.IsCursorShown());
}

TEST(InputDevices, HatAnglesToDpad) {
  struct Case {
    u32 pov;
    u16 dpad;
  };
  // Angles are in hundredths of a degree, clockwise from up. A diagonal reaches 500 past its
  // centre, so 5000 is still up and right while 5001 is right alone. 36000 is a full turn and
  // counts as up; larger values count as centred.
  const Case cases[] = {
      {0xFFFF, 0}, {0xFFFFFFFF, 0}, {0, kPadDpadUp}, {4500, kPadDpadUp | kPadDpadRight}, {9000, kPadDpadRight},
      {13500, kPadDpadRight | kPadDpadDown}, {18000, kPadDpadDown}, {22500, kPadDpadDown | kPadDpadLeft},
      {27000, kPadDpadLeft}, {31500, kPadDpadLeft | kPadDpadUp}, {5000, kPadDpadUp | kPadDpadRight},
      {5001, kPadDpadRight}, {36000, kPadDpadUp}, {36001, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PovToDpad(c.pov), c.dpad) << c.pov;
  EXPECT_EQ(HatToPov(0), 0xFFFFu);
}

TEST(InputDevices, SteamControllersTakeFreeSlotsAsTheyCome) {
  SteamInputMgr m;
  m.Update(kDt, nullptr);
  EXPECT_EQ(m.GetKeyboardSlot(), 0u);

  m.connected[2] = true;
  // These three bits come out as A, Start and a full right trigger.
  m.buttons = (1u << 7) | (1u << 0) | (1u << 14);
  m.Update(kDt, nullptr);
  // The keyboard holds slot 0 from the frame before, so the controller takes the next free one.
  EXPECT_EQ(m.GetControllerType(1), ControllerType(kControllerSteam0 + 2));
  EXPECT_EQ(m.GetControllerType(0), kControllerKeyboard);
  const PadState& pad = m.GetPad(1);
  EXPECT_EQ(pad.buttons, kPadA | kPadStart);
  EXPECT_EQ(pad.rightTrigger, 255);
  // The left pad drives the left stick and the right pad the right stick, with values passed on
  // unscaled.
  EXPECT_EQ(pad.leftStickY, -200);
  EXPECT_EQ(pad.rightStickX, 300);

  // The slot is given up in the next Update after the controller stops answering.
  m.connected[2] = false;
  m.Update(kDt, nullptr);
  EXPECT_EQ(m.GetControllerType(1), kControllerNone);
  EXPECT_FALSE(m.IsControllerConnected(1));
}

TEST(InputDevices, FourSteamControllersLeaveNoSlotForTheKeyboard) {
  LogCapture log;
  SteamInputMgr m;
  // Connected before the first Update, so the keyboard has no slot from an earlier frame to hold
  // on to.
  for (bool& c : m.connected) c = true;
  m.Update(kDt, nullptr);
  EXPECT_TRUE(m.IsKeyboardMerged());
  EXPECT_TRUE(log.Contains("ERROR: Merged keyboard not implemented!\n"));
  EXPECT_NE(m.GetControllerType(0), kControllerKeyboard);
  for (u32 s = 0; s < 4; ++s) EXPECT_GE(u32(m.GetControllerType(s)), u32(kControllerSteam0)) << s;
}

TEST(InputDevices, SteamControllerStateToPad) {
  // The upper 32 bits are set as noise and must have no effect. Of the seven low bits, six become
  // buttons and one the left trigger; bit 0 is clear, so the right trigger stays at 0.
  SteamControllerState s{.buttons = 0xFFFFFFFF00000000ull | (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) |
                                    (1u << 5) | (1u << 6) | (1u << 12),
                         .leftPadX = -1, .leftPadY = 2, .rightPadX = -3, .rightPadY = 4};
  PadState p{};
  SteamStateToPad(s, &p);
  EXPECT_EQ(p.buttons, kPadRightShoulder | kPadLeftShoulder | kPadY | kPadB | kPadX | kPadBack);
  EXPECT_EQ(p.leftTrigger, 255);
  EXPECT_EQ(p.rightTrigger, 0);
  EXPECT_EQ(p.leftStickX, -1);
  EXPECT_EQ(p.rightStickY, 4);
}
