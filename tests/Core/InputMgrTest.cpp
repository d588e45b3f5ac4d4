// The input manager's bindings, combining rules, threshold modes and query codes, driven by hand-made
// pad states (no device involved).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Core/InputActions.h"
#include "Core/InputMgr.h"
#include "TestEnv.h"
#include "Core/Memory.h"

namespace {
// The managers' records come from the main thread's heap: the test thread registers before any test.
const bool kMainThreadRegistered = (SetThreadSlot(0, CurrentThreadId()), true);

// The manager with no devices: the tests feed every frame themselves.
class BareInputMgr : public InputMgr {
 public:
  int Update(f32, const InputFrame*) override { return 0; }
  int GetFrameState(InputFrame*) override { return 0; }
  ControllerType GetControllerType(u32) override { return kControllerNone; }
};

// Value initialisation leaves the sticks and triggers at zero, so a test sees nothing but the
// buttons it names.
PadState Pad(u16 buttons = 0) {
  PadState p{};
  p.buttons = buttons;
  return p;
}

// Multiplying by 32767 rather than 32768 keeps a full +1.0 inside i16. An input of -0.9 becomes
// -29490, which reads back as about -0.89996 once divided by 32768, so tests should keep clear of
// exact thresholds here.
PadState LeftStick(f32 x, f32 y) {
  PadState p{};
  p.leftStickX = i16(std::lround(x * 32767));
  p.leftStickY = i16(std::lround(y * 32767));
  return p;
}

// Pairs the return code with the out flag so that one EXPECT_EQ checks both, which matters because
// "not held" and "no answer" can carry the same flag.
struct Answer {
  int code;
  bool out;
  bool operator==(const Answer&) const = default;
};
// The flag starts as false, so this helper can't tell a query that writes false from one that
// leaves the flag alone. Tests that care about the difference preset true and call the manager
// directly.
Answer Down(InputMgr& m, u32 action, i32 c) {
  bool out = false;
  int code = m.IsActionDown(action, c, &out);
  return {code, out};
}
Answer Pressed(InputMgr& m, u32 action, i32 c) {
  bool out = false;
  int code = m.WasActionPressed(action, c, &out);
  return {code, out};
}
// GoogleTest finds this by argument-dependent lookup and uses it to print both fields when a
// comparison fails.
void PrintTo(const Answer& a, std::ostream* os) { *os << "{code " << a.code << ", " << a.out << "}"; }

constexpr Answer kYes{kQueryAnswered, true};
constexpr Answer kNo{kQueryAnswered, false};
constexpr Answer kNotFed{kQueryNotFed, false};
constexpr Answer kNoAction{kQueryNoAction, false};
}  // namespace

TEST(InputMgrCombining, SecondInputReplacesByTheModesRule) {
  struct Case {
    u32 mode;
    f32 first, second, kept;
  };
  // The first value stays unless the second goes further in the mode's direction: larger
  // magnitude, larger value, smaller value or smaller magnitude. For 0.8 then -0.9,
  // kThresholdAtLeast keeps 0.8, while the same pair under kThresholdAbsAtLeast would keep -0.9.
  const Case cases[] = {
      {kThresholdAbsAtLeast, 0.5f, -0.7f, -0.7f}, {kThresholdAbsAtLeast, -0.7f, 0.5f, -0.7f},
      {kThresholdAbsAtLeast, 0.5f, -0.5f, 0.5f},  // equal magnitude: the first stays
      {kThresholdAtLeast, 0.2f, 0.8f, 0.8f},      {kThresholdAtLeast, 0.8f, -0.9f, 0.8f},
      {kThresholdAtLeast, 0.4f, 0.4f, 0.4f},      {kThresholdAtMost, 0.2f, -0.5f, -0.5f},
      {kThresholdAtMost, -0.5f, 0.2f, -0.5f},     {kThresholdAbsAtMost, -0.7f, 0.3f, 0.3f},
      {kThresholdAbsAtMost, 0.3f, -0.3f, 0.3f},   {kThresholdAbsAtMost, 0.1f, 0.9f, 0.1f},
  };
  for (const Case& c : cases) {
    BareInputMgr m;
    // Two raw inputs bound to one action; each feeds the manipulator's scale when set.
    ASSERT_EQ(m.AddManipulator(0, 100, 1, c.first), 0);
    ASSERT_EQ(m.AddManipulator(0, 101, 1, c.second), 0);
    // The mode has to be set after the bindings, which create the action's state, and before the
    // feeds, because it selects how the second value is combined with the first.
    ASSERT_EQ(m.SetActionThreshold(0, 1, 0.3f, c.mode), 0);
    m.BeginFrame();
    m.FeedRawInput(0, 100, 1.0f);
    m.FeedRawInput(0, 101, 1.0f);
    EXPECT_FLOAT_EQ(m.GetActionState(1)->value[0], c.kept) << "mode " << c.mode << " " << c.first << " then " << c.second;
  }
}

TEST(InputMgrThreshold, HeldAndPressedByMode) {
  struct Case {
    u32 mode;
    f32 threshold, previous, value;
    bool held, pressed;
  };
  // Thresholds are inclusive, and pressed means held now but not in the previous frame. With
  // kThresholdAbsAtMost and 0.2, going from 0.9 to -0.1 is a press since only the second magnitude
  // is within 0.2; going from 0.1 to 0.0 is merely held.
  const Case cases[] = {
      {kThresholdAbsAtLeast, 0.3f, 0.0f, -0.3f, true, true},   {kThresholdAbsAtLeast, 0.3f, 0.5f, 0.4f, true, false},
      {kThresholdAbsAtLeast, 0.3f, 0.0f, 0.29f, false, false}, {kThresholdAtLeast, 0.3f, 0.0f, 0.3f, true, true},
      {kThresholdAtLeast, 0.3f, 0.0f, 0.29f, false, false},    {kThresholdAtLeast, 0.3f, 0.0f, -0.9f, false, false},
      {kThresholdAtLeast, 0.3f, 0.3f, 0.9f, true, false},      {kThresholdAtMost, -0.5f, 0.0f, -0.5f, true, true},
      {kThresholdAtMost, -0.5f, -0.6f, -0.9f, true, false},    {kThresholdAtMost, -0.5f, 0.0f, 0.9f, false, false},
      {kThresholdAbsAtMost, 0.2f, 0.9f, -0.1f, true, true},    {kThresholdAbsAtMost, 0.2f, 0.1f, 0.0f, true, false},
      {kThresholdAbsAtMost, 0.2f, 0.0f, -0.5f, false, false},
  };
  for (const Case& c : cases) {
    BareInputMgr m;
    // The scales carry the test values: raw input 100 delivers the previous one and 101 the
    // current one. Each is fed in its own frame, so the two are never combined.
    ASSERT_EQ(m.AddManipulator(2, 100, 9, c.previous), 0);
    ASSERT_EQ(m.AddManipulator(2, 101, 9, c.value), 0);
    ASSERT_EQ(m.SetActionThreshold(2, 9, c.threshold, c.mode), 0);
    m.BeginFrame();
    m.FeedRawInput(2, 100, 1.0f);
    // Rolling the frame turns the value just fed into the previous one, against which the pressed
    // query compares.
    m.BeginFrame();
    m.FeedRawInput(2, 101, 1.0f);
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " t " << c.threshold << " " << c.previous << " -> " << c.value);
    EXPECT_EQ(Down(m, 9, 2), (Answer{kQueryAnswered, c.held}));
    EXPECT_EQ(Pressed(m, 9, 2), (Answer{kQueryAnswered, c.pressed}));
  }
}

TEST(InputMgrBindings, IdenticalBindingsAreCounted) {
  LogCapture log;
  BareInputMgr m;
  ASSERT_EQ(m.AddManipulator(0, kRawA, ACT_JUMP, 1.0f), 0);
  ASSERT_EQ(m.AddManipulator(0, kRawA, ACT_JUMP, 1.0f), 0);
  ASSERT_EQ(m.AddManipulator(0, kRawA, ACT_JUMP, 0.5f), 0);  // another scale is another binding
  // The two adds with scale 1.0 share one binding with a count of two, and the 0.5 add makes the
  // second binding. All of them feed the same action.
  EXPECT_EQ(m.ManipulatorCount(), 2u);
  EXPECT_EQ(m.ActionCount(), 1u);

  EXPECT_EQ(m.ClearManipulator(0, kRawA, ACT_JUMP, 1.0f), 0);
  PadState a = Pad(kPadA);
  m.BeginFrame();
  m.FeedPadState(0, &a);
  EXPECT_EQ(Down(m, ACT_JUMP, 0), kYes);

  // This succeeds only because the 1.0 binding was added twice; the clear above used up just one
  // of the two.
  EXPECT_EQ(m.ClearManipulator(0, kRawA, ACT_JUMP, 1.0f), 0);
  EXPECT_EQ(m.ClearManipulator(0, kRawA, ACT_JUMP, 0.5f), 0);
  // The action's state goes away with its last binding, so the query now reports no action instead
  // of an unfed slot.
  EXPECT_EQ(m.ActionCount(), 0u);
  EXPECT_EQ(Down(m, ACT_JUMP, 0), kNoAction);
  EXPECT_FALSE(log.Contains("Attempted to clear a manipulator"));
  // One clear more than there were adds returns 1 and logs the error, which must not have appeared
  // during the balanced clears before it.
  EXPECT_EQ(m.ClearManipulator(0, kRawA, ACT_JUMP, 1.0f), 1);
  EXPECT_TRUE(log.Contains("ERROR: Attempted to clear a manipulator but didn't find it! FIX ME!\n"));
}

TEST(InputMgrBindings, TwoButtonsOnOneActionArePressedOnce) {
  BareInputMgr m;
  // Controller -1 binds the input for all slots, which is why feeding slot 1 below reaches this
  // action.
  EXPECT_EQ(m.AddManipulator(-1, kRawA, ACT_ACCEPT, 1.0f), 0);
  EXPECT_EQ(m.AddManipulator(-1, kRawStart, ACT_ACCEPT, 1.0f), 0);
  PadState both = Pad(kPadA | kPadStart);
  m.BeginFrame();
  m.FeedPadState(1, &both);
  // Two inputs on one action are combined by choosing one value, not by adding: two buttons at 1.0
  // give 1.0, not 2.0.
  EXPECT_FLOAT_EQ(m.GetActionState(ACT_ACCEPT)->value[1], 1.0f);
  EXPECT_EQ(Pressed(m, ACT_ACCEPT, 1), kYes);
  m.BeginFrame();
  m.FeedPadState(1, &both);
  EXPECT_EQ(Pressed(m, ACT_ACCEPT, 1), kNo);
  EXPECT_EQ(Down(m, ACT_ACCEPT, 1), kYes);
  // Either button alone keeps it held.
  PadState start = Pad(kPadStart);
  m.BeginFrame();
  m.FeedPadState(1, &start);
  EXPECT_EQ(Down(m, ACT_ACCEPT, 1), kYes);
}

TEST(InputMgrBindings, MenuDownFromTheDpadOrTheStick) {
  // The direction preset: d-pad down, and the left stick's lower half with scale -1 (mode 1, 0.85).
  BareInputMgr m;
  EXPECT_EQ(m.AddManipulator(0, kRawDpadDown, ACT_MENU_DOWN, 1.0f), 0);
  // The lower half of the stick reads negative, so scale -1 turns it positive for the at-least
  // test: -0.9 becomes about 0.9 and passes 0.85, -0.8 becomes 0.8 and fails. Pushing up reads 0
  // here. As this mode keeps the larger value, the idle source's zero can't hide the other one.
  EXPECT_EQ(m.AddManipulator(0, kRawLeftStickDown, ACT_MENU_DOWN, -1.0f), 0);
  m.SetActionThreshold(0, ACT_MENU_DOWN, 0.85f, kThresholdAtLeast);
  struct Case {
    PadState pad;
    bool held;
  };
  const Case cases[] = {{LeftStick(0, -0.8f), false}, {LeftStick(0, -0.9f), true}, {LeftStick(0, 0.9f), false},
                        {Pad(kPadDpadDown), true},    {Pad(kPadDpadUp), false}};
  for (const Case& c : cases) {
    // Without a new frame, a case's value would be combined with the one fed before it, and a held
    // direction would carry over.
    m.BeginFrame();
    m.FeedPadState(0, &c.pad);
    EXPECT_EQ(Down(m, ACT_MENU_DOWN, 0), (Answer{kQueryAnswered, c.held})) << c.pad.leftStickY << " " << c.pad.buttons;
  }
}

TEST(InputMgrBindings, PlayerLeftThresholdIsInclusive) {
  BareInputMgr m;
  EXPECT_EQ(m.AddManipulator(3, kRawLeftStickLeft, ACT_LEFT, -1.0f), 0);
  EXPECT_EQ(m.AddManipulator(3, kRawDpadLeft, ACT_LEFT, 1.0f), 0);
  m.SetActionThreshold(3, ACT_LEFT, 0.3f, kThresholdAtLeast);
  PadState pad{};
  // 0.29 and 0.3 of full left, by raw stick values (x / 32768).
  pad.leftStickX = -9503;
  m.BeginFrame();
  m.FeedPadState(3, &pad);
  EXPECT_EQ(Down(m, ACT_LEFT, 3), kNo);
  // 0.3 * 32768 is 9830.4, so 9831 is the smallest deflection that gets there (about 0.30002);
  // 9830 would stop at 0.29999.
  pad.leftStickX = -9831;
  m.BeginFrame();
  m.FeedPadState(3, &pad);
  EXPECT_EQ(Down(m, ACT_LEFT, 3), kYes);
}

TEST(InputMgrQueries, AnyControllerAsksTheDeviceSlotsOnly) {
  BareInputMgr m;
  EXPECT_EQ(m.AddManipulator(-1, kRawA, ACT_JUMP, 1.0f), 0);
  EXPECT_EQ(m.AddManipulator(5, kRawB, ACT_PLAYER_B, 1.0f), 0);
  PadState none = Pad(), a = Pad(kPadA | kPadB);
  m.BeginFrame();
  m.FeedPadState(0, &none);
  m.FeedPadState(5, &a);
  EXPECT_EQ(Down(m, ACT_JUMP, 5), kYes);
  // The answer is "no" rather than "no value" because slot 0 was fed a pad with nothing pressed,
  // which still gives the action a value of zero.
  EXPECT_EQ(Down(m, ACT_JUMP, -1), kNo);  // held only on a virtual slot
  EXPECT_EQ(Down(m, ACT_PLAYER_B, 5), kYes);
  EXPECT_EQ(Down(m, ACT_PLAYER_B, -1), (Answer{kQueryNoValue, false}));  // bound only for slot 5
  // Feeding one more device slot within the same frame is enough to change the any-controller
  // answer.
  m.FeedPadState(2, &a);
  EXPECT_EQ(Down(m, ACT_JUMP, -1), kYes);
  EXPECT_EQ(Pressed(m, ACT_JUMP, -1), kYes);
}

TEST(InputMgrQueries, UnfedSlotsAndFramesRolledMidway) {
  BareInputMgr m;
  EXPECT_EQ(m.AddManipulator(1, kRawA, ACT_JUMP, 1.0f), 0);
  PadState a = Pad(kPadA);
  m.BeginFrame();
  m.FeedPadState(0, &a);  // nothing is bound for slot 0
  m.FeedPadState(1, &a);
  EXPECT_EQ(Down(m, ACT_JUMP, 0), kNotFed);
  EXPECT_EQ(Pressed(m, ACT_JUMP, 1), kYes);  // held before the state existed: pressed on its first frame
  m.BeginFrame();                            // e.g. the game pauses in the middle of a frame
  EXPECT_EQ(Down(m, ACT_JUMP, 1), kNotFed);
  // With nothing fed this frame, a query for one slot says not fed, whereas the any-controller
  // query says no value. Callers must handle both codes.
  EXPECT_EQ(Pressed(m, ACT_JUMP, -1), (Answer{kQueryNoValue, false}));
  m.BeginFrame();
  m.FeedPadState(1, &a);
  EXPECT_EQ(Pressed(m, ACT_JUMP, 1), kYes);  // the dropped frame counts as released
}

TEST(InputMgrQueries, ControllersOutsideTheSlotsAreNeverIndexed) {
  BareInputMgr m;
  EXPECT_EQ(m.AddManipulator(-1, kRawA, ACT_JUMP, 1.0f), 0);
  PadState a = Pad(kPadA);
  m.BeginFrame();
  m.FeedPadState(kMaxControllers, &a);
  m.FeedPadState(1000, &a);
  m.FeedRawInput(kMaxControllers, kRawA, 1.0f);
  // 20 is the first index past the last slot, and -2 becomes a huge number if taken as unsigned.
  // -1 is left out because it means any controller.
  for (i32 c : {20, 21, -2, 1 << 30}) {
    bool out = true;
    EXPECT_EQ(m.IsActionDown(ACT_JUMP, c, &out), kQueryNotFed) << c;
    EXPECT_FALSE(out);
    // Preset to true so the check below proves that the query itself writes false.
    out = true;
    EXPECT_EQ(m.WasActionPressed(ACT_JUMP, c, &out), kQueryNotFed) << c;
    EXPECT_FALSE(out);
    EXPECT_EQ(m.SetActionThreshold(c, ACT_JUMP, 0.9f, 1), 1) << c;
  }
  // The rejected calls above tried to set 0.9, so finding the default 0.3 in each slot shows that
  // none of them wrote anything.
  for (u32 c = 0; c < kMaxControllers; ++c) EXPECT_FLOAT_EQ(m.GetActionState(ACT_JUMP)->threshold[c], 0.3f);
  m.SetControllerConnected(20);
  EXPECT_FALSE(m.IsControllerConnected(20));
  EXPECT_FALSE(m.ClearControllerConnected(20));
  m.SetControllerConnected(19);
  EXPECT_TRUE(m.IsControllerConnected(19));
  // Clearing returns whether the flag was set, hence true once and false when repeated.
  EXPECT_TRUE(m.ClearControllerConnected(19));
  EXPECT_FALSE(m.ClearControllerConnected(19));
}

TEST(InputMgrThreshold, SettingsLiveAsLongAsTheActionState) {
  BareInputMgr m;
  // No binding has created the action's state yet, so there is nowhere to store the setting and
  // the call returns 1.
  EXPECT_EQ(m.SetActionThreshold(-1, ACT_UP, 0.5f, 1), 1);
  EXPECT_EQ(m.AddManipulator(-1, kRawDpadUp, ACT_UP, 1.0f), 0);
  EXPECT_EQ(m.SetActionThreshold(-1, ACT_UP, 0.5f, 1), 0);
  for (u32 c = 0; c < kMaxControllers; ++c) {
    EXPECT_FLOAT_EQ(m.GetActionState(ACT_UP)->threshold[c], 0.5f);
    EXPECT_EQ(m.GetActionState(ACT_UP)->mode[c], 1u);
  }
  // A specific controller changes its own slot alone; the neighbour, slot 18, keeps the 0.5 set
  // through -1.
  EXPECT_EQ(m.SetActionThreshold(19, ACT_UP, 0.7f, 2), 0);
  EXPECT_FLOAT_EQ(m.GetActionState(ACT_UP)->threshold[19], 0.7f);
  EXPECT_FLOAT_EQ(m.GetActionState(ACT_UP)->threshold[18], 0.5f);

  // Removing the only binding discards the state with its settings. Binding again starts from the
  // defaults, threshold 0.3 and mode 0, so callers must set thresholds anew after rebinding.
  m.ClearManipulator(-1, kRawDpadUp, ACT_UP, 1.0f);
  EXPECT_EQ(m.AddManipulator(-1, kRawDpadUp, ACT_UP, 1.0f), 0);
  EXPECT_FLOAT_EQ(m.GetActionState(ACT_UP)->threshold[0], 0.3f);
  EXPECT_EQ(m.GetActionState(ACT_UP)->mode[19], 0u);
}

TEST(InputMgrThreshold, UnknownModeFeedsButStoresNothing) {
  BareInputMgr m;
  EXPECT_EQ(m.AddManipulator(-1, kRawA, ACT_JUMP, 1.0f), 0);
  m.SetActionThreshold(0, ACT_JUMP, 0.3f, 7);
  PadState a = Pad(kPadA);
  m.BeginFrame();
  m.FeedPadState(0, &a);
  bool out = true;
  // The slot counts as fed, otherwise the code would be kQueryNotFed, but mode 7 stored no value.
  // Unlike an unfed slot, this case leaves the caller's flag untouched.
  EXPECT_EQ(m.IsActionDown(ACT_JUMP, 0, &out), kQueryNoValue);
  EXPECT_TRUE(out);  // left as it was
  EXPECT_EQ(Down(m, ACT_JUMP, -1), (Answer{kQueryNoValue, false}));
}

TEST(InputMgrFeeding, RawInputsOfAPadState) {
  PadState p{};
  p.buttons = kPadStart | kPadY | kPadDpadLeft | kPadRightShoulder | kPadLeftStickClick;
  p.rightTrigger = 255;
  p.leftTrigger = 51;
  p.rightStickX = 16384;
  p.rightStickY = -32768;
  p.leftStickX = -8192;
  p.leftStickY = 32767;
  struct Case {
    u32 raw;
    f32 value;
  };
  // Results are normalised, then multiplied by the scale of 2: trigger 51 / 255 * 2 = 0.4, stick
  // -8192 / 32768 * 2 = -0.5. A half-axis input keeps its sign and reads 0 on the opposite side,
  // so full down gives -2.
  const Case cases[] = {
      {kRawStart, 2}, {kRawBack, 0}, {kRawA, 0}, {kRawY, 2}, {kRawDpadLeft, 2}, {kRawDpadRight, 0},
      {kRawRightShoulder, 2}, {kRawLeftShoulder, 0}, {kRawRightTrigger, 2}, {kRawLeftTrigger, 0.4f},
      {kRawRightStickClick, 0}, {kRawLeftStickClick, 2}, {kRawRightStickX, 1}, {kRawRightStickY, -2},
      {kRawRightStickRight, 1}, {kRawRightStickUp, 0}, {kRawRightStickLeft, 0}, {kRawRightStickDown, -2},
      {kRawLeftStickX, -0.5f}, {kRawLeftStickY, 2 * 32767 / 32768.0f}, {kRawLeftStickRight, 0},
      {kRawLeftStickUp, 2 * 32767 / 32768.0f}, {kRawLeftStickLeft, -0.5f}, {kRawLeftStickDown, 0},
      {0, 0}, {29, 0},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(RawInputValue(p, c.raw, 2.0f), c.value) << "raw " << c.raw;
}

TEST(InputMgrFeeding, ByHandFeedsTheScaleOrZero) {
  BareInputMgr m;
  EXPECT_EQ(m.AddManipulator(-1, 40, ACT_TRADE, 0.75f), 0);
  EXPECT_EQ(m.AddManipulator(6, 40, ACT_LOOK_UP, 1.0f), 0);
  m.BeginFrame();
  // The amount only matters as zero or nonzero: 0.01 still delivers the full scale of 0.75. One
  // feed reaches both the binding for all slots and the one for slot 6.
  m.FeedRawInput(6, 40, 0.01f);
  EXPECT_FLOAT_EQ(m.GetActionState(ACT_TRADE)->value[6], 0.75f);
  EXPECT_EQ(Down(m, ACT_LOOK_UP, 6), kYes);
  m.BeginFrame();
  // Feeding zero still counts as feeding, so the query answers "no" instead of reporting an unfed
  // slot.
  m.FeedRawInput(6, 40, 0.0f);
  EXPECT_EQ(Down(m, ACT_TRADE, 6), kNo);
  m.FeedRawInput(7, 41, 1.0f);  // nothing bound to it
  EXPECT_EQ(Down(m, ACT_TRADE, 7), kNotFed);
  // Raw ids outside the pad's range are never fed from a pad state.
  PadState all = Pad(0xFFFF);
  m.FeedPadState(8, &all);
  EXPECT_EQ(Down(m, ACT_TRADE, 8), kNotFed);
}
