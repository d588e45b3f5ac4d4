// The input manager: raw inputs of every controller slot, routed by bindings ("manipulators") into
// numbered action states that game code asks whether held or pressed this frame.
#pragma once
#include "Core/Types.h"
#include "Nodes/PriorityList.h"

// Controller slots: 0..3 are filled by devices; 4..19 are virtual controllers that computer-controlled
// players drive by hand.
inline constexpr u32 kMaxControllers = 20;
inline constexpr u32 kPhysicalControllers = 4;
// Passed as a controller to bind or ask every slot at once.
inline constexpr i32 kAnyController = -1;

// One pad's state in the layout of the desktop pad API. Sticks -32768..32767 with Y positive up.
struct PadState {
  u32 packetNumber;
  u16 buttons;
  u8 leftTrigger;
  u8 rightTrigger;
  i16 leftStickX;
  i16 leftStickY;
  i16 rightStickX;
  i16 rightStickY;
};
static_assert(sizeof(PadState) == 16);

enum PadButton : u16 {
  kPadDpadUp = 0x0001,
  kPadDpadDown = 0x0002,
  kPadDpadLeft = 0x0004,
  kPadDpadRight = 0x0008,
  kPadStart = 0x0010,
  kPadBack = 0x0020,
  kPadLeftStickClick = 0x0040,
  kPadRightStickClick = 0x0080,
  kPadLeftShoulder = 0x0100,
  kPadRightShoulder = 0x0200,
  kPadA = 0x1000,
  kPadB = 0x2000,
  kPadX = 0x4000,
  kPadY = 0x8000,
};

// One frame of pad input of the four device slots, as recorded for replay.
struct InputFrame {
  u8 connected[kPhysicalControllers];
  PadState pads[kPhysicalControllers];
};
static_assert(sizeof(InputFrame) == 68);

// The raw inputs of a pad state. Ids outside 1..28 are never fed from a pad, only by hand.
enum RawInputId : u32 {
  kRawStart = 1,
  kRawBack = 2,
  kRawA = 3,
  kRawB = 4,
  kRawX = 5,
  kRawY = 6,
  kRawDpadUp = 7,
  kRawDpadDown = 8,
  kRawDpadLeft = 9,
  kRawDpadRight = 10,
  kRawRightShoulder = 11,
  kRawLeftShoulder = 12,
  kRawRightTrigger = 13,
  kRawLeftTrigger = 14,
  kRawRightStickClick = 15,
  kRawLeftStickClick = 16,
  kRawRightStickX = 17,
  kRawRightStickY = 18,
  kRawRightStickRight = 19,
  kRawRightStickUp = 20,
  kRawRightStickLeft = 21,
  kRawRightStickDown = 22,
  kRawLeftStickX = 23,
  kRawLeftStickY = 24,
  kRawLeftStickRight = 25,
  kRawLeftStickUp = 26,
  kRawLeftStickLeft = 27,
  kRawLeftStickDown = 28,
};
inline constexpr u32 kFirstPadRawInput = 1;
inline constexpr u32 kLastPadRawInput = 28;

// How a slot's value is tested against its threshold t, and which of several inputs fed to one slot
// in one frame is kept (ties keep the earlier one).
enum ThresholdMode : u32 {
  kThresholdAbsAtLeast = 0,  // held when |v| >= t; the larger magnitude wins
  kThresholdAtLeast = 1,     // held when v >= t; the larger value wins
  kThresholdAtMost = 2,      // held when v <= t; the smaller value wins
  kThresholdAbsAtMost = 3,   // held when |v| <= t; the smaller magnitude wins
};
inline constexpr f32 kDefaultThreshold = 0.3f;

// The device kind behind a controller slot.
enum ControllerType : u32 {
  kControllerNone = 0,
  kControllerXInput = 1,        // a game controller with the standard pad layout
  kControllerLogitech = 2,      // a plain joystick whose name begins with "Logitech"
  kControllerMotioninJoy = 3,   // a plain joystick named "MotioninJoy Virtual Game Controller"
  kControllerKeyboard = 4,
  kControllerSteam0 = 5,        // 5..8: Steam controllers 0..3
  kControllerSteam3 = 8,
};

// Answers of WasActionPressed and IsActionDown. Only kQueryAnswered with true means held or pressed.
enum QueryResult : int {
  kQueryAnswered = 0,
  kQueryNotFed = 5,     // the slot was not fed this frame (or is no controller slot)
  kQueryNoValue = 6,    // fed but no value; for any controller: no slot 0..3 holds a value
  kQueryNoAction = 7,   // no state exists for this action id
};

// The state of one action id, shared by every manipulator bound to it.
struct InputAction {
  u32 actionId;
  u32 refCount;  // distinct manipulators pointing here
  f32 previous[kMaxControllers];
  f32 value[kMaxControllers];
  u8 fed[kMaxControllers];
  f32 threshold[kMaxControllers];
  u32 mode[kMaxControllers];
  u8 hasValue[kMaxControllers];

  void Reset();
  void Roll();
  void Feed(u32 slot, f32 v);
  // The held (level) or pressed (edge) test of the slot's mode; false for an unknown mode.
  bool Held(u32 slot) const;
  bool Pressed(u32 slot) const;
};

// One binding of a raw input of a controller slot (or every slot) to an action.
struct Manipulator {
  u32 actionId;
  u32 rawInput;
  InputAction* state;
  i32 controller;
  u32 refCount;  // how many times this identical binding was added
  f32 scale;     // the value of a pressed button, the factor of an analogue input
};

class InputMgr {
 public:
  InputMgr();
  InputMgr(const InputMgr&) = delete;
  InputMgr& operator=(const InputMgr&) = delete;
  virtual ~InputMgr();

  // Reads the devices, rolls and feeds the action states. The frame is a recorded one or null.
  virtual int Update(f32 dt, const InputFrame* frame) = 0;
  virtual int GetFrameState(InputFrame* out) = 0;
  virtual ControllerType GetControllerType(u32 slot) = 0;

  // 0 on success, 1 when a record cannot be allocated (the lists are then unchanged).
  [[nodiscard]] int AddManipulator(i32 controller, u32 rawInput, u32 action, f32 scale);
  // 0 on success, 1 when no identical manipulator exists.
  int ClearManipulator(i32 controller, u32 rawInput, u32 action, f32 scale);
  // Sets threshold and mode of one slot, or of every slot for controller -1. 1 when the action has no
  // state yet (bind first) or the controller is no slot.
  int SetActionThreshold(i32 controller, u32 action, f32 threshold, u32 mode);
  // Edge and level queries; see QueryResult.
  int WasActionPressed(u32 action, i32 controller, bool* out);
  int IsActionDown(u32 action, i32 controller, bool* out);

  bool IsControllerConnected(u32 slot) const;
  void SetControllerConnected(u32 slot);
  // Clears the flag and returns its old value.
  bool ClearControllerConnected(u32 slot);

  // Rolls every action state: this frame's values become the previous ones. Input fed earlier in a
  // frame is dropped when this runs again within it.
  void BeginFrame();

  // Feeds raw inputs 1..28 of a pad to the manipulators bound to them for that slot.
  void FeedPadState(u32 slot, const PadState* pad);
  // Feeds one raw input by hand: the bound manipulators' scale when value is not 0, else 0.
  void FeedRawInput(u32 slot, u32 rawInput, f32 value);

  // Frees every manipulator and every action state.
  void ClearAll();

  u32 ManipulatorCount() const;
  u32 ActionCount() const;
  // The state record of an action id, or null when none is bound.
  const InputAction* GetActionState(u32 action) { return FindAction(action); }

 protected:
  u8 m_Connected[kMaxControllers] = {};

 private:
  Manipulator* FindManipulator(i32 controller, u32 rawInput, u32 action, f32 scale);
  InputAction* FindAction(u32 action);
  int Query(u32 action, i32 controller, bool* out, bool edge);

  TypedPriorityList<Manipulator> m_Manipulators;
  TypedPriorityList<InputAction> m_Actions;
};

// The value a pad's raw input gives with a manipulator's scale (0 for ids outside 1..28).
f32 RawInputValue(const PadState& pad, u32 rawInput, f32 scale);
