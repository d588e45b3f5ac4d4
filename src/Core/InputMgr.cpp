/*
 * Turns controller readings into per-slot action values and answers whether an action is held or
 * newly pressed. AddManipulator makes the binding and, when needed, the shared action record it
 * points to; both are reference counted and sit in two lists the manager owns. In a frame
 * BeginFrame rolls the values first, then FeedPadState and FeedRawInput scale the inputs and hand
 * them to InputAction::Feed, which keeps one value per slot. The queries come last and test that
 * value against the slot's threshold and mode.
 */
#include "Core/InputMgr.h"

#include <cmath>

#include "Core/Log.h"
#include "Core/Memory.h"

namespace {

bool IsSlot(i32 controller) { return controller >= 0 && u32(controller) < kMaxControllers; }

f32 Button(const PadState& pad, u16 bit, f32 scale) { return (pad.buttons & bit) ? scale : 0.0f; }
// Dividing by 32768 maps the full negative end to exactly -scale, while 32767 stays just under
// scale. With scale 1, 16384 gives 0.5.
f32 Axis(i16 v, f32 scale) { return f32(v) * scale / 32768.0f; }
f32 Positive(i16 v, f32 scale) { return v > 0 ? Axis(v, scale) : 0.0f; }
// The result keeps its sign, so with a positive scale a stick pushed left gives a negative value.
// That passes the default magnitude test; a negative scale turns it positive for
// kThresholdAtLeast.
f32 Negative(i16 v, f32 scale) { return v < 0 ? Axis(v, scale) : 0.0f; }
}  // namespace

// Gives a newly allocated record its start values, since its memory comes from MemAlloc and no
// constructor runs. actionId and refCount are left to the caller.
void InputAction::Reset() {
  for (u32 c = 0; c < kMaxControllers; ++c) {
    previous[c] = 0;
    value[c] = 0;
    fed[c] = 0;
    threshold[c] = kDefaultThreshold;
    mode[c] = kThresholdAbsAtLeast;
    hasValue[c] = 0;
  }
}

// Thresholds and modes survive the roll. A slot that nobody feeds afterwards reads 0 in this frame
// and becomes the previous 0 of the next.
void InputAction::Roll() {
  for (u32 c = 0; c < kMaxControllers; ++c) {
    previous[c] = value[c];
    value[c] = 0;
    fed[c] = 0;
    hasValue[c] = 0;
  }
}

void InputAction::Feed(u32 c, f32 v) {
  fed[c] = 1;
  // Under an unknown mode the slot counts as fed but holds no value, because there is no rule for
  // choosing between inputs.
  if (mode[c] > kThresholdAbsAtMost) return;
  // The first value is taken without comparing. Otherwise the 0 left by Roll would compete: under
  // kThresholdAtMost a fed 0.5 could never replace it.
  if (!hasValue[c]) {
    value[c] = v;
    hasValue[c] = 1;
    return;
  }
  // Later inputs compete by the slot's mode. Under kThresholdAbsAtLeast, 0.2 followed by -0.8
  // leaves -0.8, sign included.
  bool replace = false;
  switch (mode[c]) {
    case kThresholdAbsAtLeast: replace = std::fabs(value[c]) < std::fabs(v); break;
    case kThresholdAtLeast: replace = value[c] < v; break;
    case kThresholdAtMost: replace = value[c] > v; break;
    case kThresholdAbsAtMost: replace = std::fabs(value[c]) > std::fabs(v); break;
  }
  if (replace) value[c] = v;
}

// An unfed slot holds 0, which can satisfy the two at-most modes, so Query checks fed and hasValue
// before it calls this.
bool InputAction::Held(u32 c) const {
  f32 v = value[c], t = threshold[c];
  switch (mode[c]) {
    case kThresholdAbsAtLeast: return std::fabs(v) >= t;
    case kThresholdAtLeast: return v >= t;
    case kThresholdAtMost: return v <= t;
    case kThresholdAbsAtMost: return std::fabs(v) <= t;
    default: return false;
  }
}

// True only in the frame the value crosses into the held range. With threshold 0.3 in the default
// mode, 0.1 then 0.5 is a press, and 0.6 after that is not. Both values are tested against the
// current threshold, even if it changed between the frames.
bool InputAction::Pressed(u32 c) const {
  f32 v = value[c], p = previous[c], t = threshold[c];
  switch (mode[c]) {
    case kThresholdAbsAtLeast: return std::fabs(v) >= t && std::fabs(p) < t;
    case kThresholdAtLeast: return v >= t && p < t;
    case kThresholdAtMost: return v <= t && p > t;
    case kThresholdAbsAtMost: return std::fabs(v) <= t && std::fabs(p) > t;
    default: return false;
  }
}

// Whole-axis ids pass both directions, half-axis ids give 0 for the opposite one. With scale 1 a
// left stick X of -16384 gives -0.5 for kRawLeftStickX and kRawLeftStickLeft, and 0 for
// kRawLeftStickRight.
f32 RawInputValue(const PadState& pad, u32 rawInput, f32 s) {
  switch (rawInput) {
    case kRawStart: return Button(pad, kPadStart, s);
    case kRawBack: return Button(pad, kPadBack, s);
    case kRawA: return Button(pad, kPadA, s);
    case kRawB: return Button(pad, kPadB, s);
    case kRawX: return Button(pad, kPadX, s);
    case kRawY: return Button(pad, kPadY, s);
    case kRawDpadUp: return Button(pad, kPadDpadUp, s);
    case kRawDpadDown: return Button(pad, kPadDpadDown, s);
    case kRawDpadLeft: return Button(pad, kPadDpadLeft, s);
    case kRawDpadRight: return Button(pad, kPadDpadRight, s);
    case kRawRightShoulder: return Button(pad, kPadRightShoulder, s);
    case kRawLeftShoulder: return Button(pad, kPadLeftShoulder, s);
    // Triggers are unsigned bytes, so 255 gives exactly the scale and 0 gives 0.
    case kRawRightTrigger: return f32(pad.rightTrigger) * s / 255.0f;
    case kRawLeftTrigger: return f32(pad.leftTrigger) * s / 255.0f;
    case kRawRightStickClick: return Button(pad, kPadRightStickClick, s);
    case kRawLeftStickClick: return Button(pad, kPadLeftStickClick, s);
    case kRawRightStickX: return Axis(pad.rightStickX, s);
    case kRawRightStickY: return Axis(pad.rightStickY, s);
    case kRawRightStickRight: return Positive(pad.rightStickX, s);
    case kRawRightStickUp: return Positive(pad.rightStickY, s);
    case kRawRightStickLeft: return Negative(pad.rightStickX, s);
    case kRawRightStickDown: return Negative(pad.rightStickY, s);
    case kRawLeftStickX: return Axis(pad.leftStickX, s);
    case kRawLeftStickY: return Axis(pad.leftStickY, s);
    case kRawLeftStickRight: return Positive(pad.leftStickX, s);
    case kRawLeftStickUp: return Positive(pad.leftStickY, s);
    case kRawLeftStickLeft: return Negative(pad.leftStickX, s);
    case kRawLeftStickDown: return Negative(pad.leftStickY, s);
    default: return 0.0f;
  }
}

InputMgr::InputMgr() = default;

InputMgr::~InputMgr() {
  ClearAll();
  m_Manipulators.FreeEntries();
  m_Actions.FreeEntries();
}

Manipulator* InputMgr::FindManipulator(i32 controller, u32 rawInput, u32 action, f32 scale) {
  for (Manipulator* m : m_Manipulators) {
    // The scale is compared exactly: it is part of the binding's identity.
    if (m->controller == controller && m->rawInput == rawInput && m->actionId == action && m->scale == scale)
      return m;
  }
  return nullptr;
}

// AddManipulator creates a record only when this finds none, which keeps one record per action id.
InputAction* InputMgr::FindAction(u32 action) {
  for (InputAction* a : m_Actions) {
    if (a->actionId == action) return a;
  }
  return nullptr;
}

// Adding an identical binding again only raises its count, and each add needs its own
// ClearManipulator. Two equal adds leave the manipulator's refCount at 2 but the action's at 1,
// since the action counts distinct bindings.
int InputMgr::AddManipulator(i32 controller, u32 rawInput, u32 action, f32 scale) {
  // The tag is popped at the single exit below; an early return in between would leave it pushed.
  PushMemTag(MemTag::PlatformInputMgr);
  int result = 1;
  bool isNew = false;
  Manipulator* m = FindManipulator(controller, rawInput, action, scale);
  if (m) {
    ++m->refCount;
  } else {
    m = static_cast<Manipulator*>(MemAlloc(sizeof(Manipulator)));
    if (m) {
      *m = {.actionId = action, .rawInput = rawInput, .state = nullptr, .controller = controller, .refCount = 1,
            .scale = scale};
      if (m_Manipulators.Insert(m, 0) < 0) {
        MemFree(m);
        m = nullptr;
      } else {
        isNew = true;
      }
    }
  }
  if (m) {
    InputAction* state = FindAction(action);
    if (!state) {
      state = static_cast<InputAction*>(MemAlloc(sizeof(InputAction)));
      if (state) {
        state->actionId = action;
        state->refCount = 0;
        state->Reset();
        if (m_Actions.Insert(state, 0) < 0) {
          MemFree(state);
          state = nullptr;
        }
      }
    }
    if (state) {
      if (isNew) ++state->refCount;
      if (!m->state) m->state = state;
      result = 0;
    } else if (isNew) {
      // No state could be made: take the new binding back out, so the lists stay as they were.
      m_Manipulators.Remove(m);
      MemFree(m);
    } else {
      // The binding existed before this call, so only the count raised above is taken back.
      --m->refCount;
    }
  }
  PopMemTag();
  return result;
}

int InputMgr::ClearManipulator(i32 controller, u32 rawInput, u32 action, f32 scale) {
  Manipulator* m = FindManipulator(controller, rawInput, action, scale);
  if (!m) {
    LogError("Attempted to clear a manipulator but didn't find it! FIX ME!\n");
    return 1;
  }
  if (--m->refCount > 0) return 0;
  m_Manipulators.Remove(m);
  MemFree(m);
  InputAction* state = FindAction(action);
  if (!state) return 1;
  // The action record goes with its last distinct binding, and its thresholds and modes go with
  // it. Binding the action again starts from the defaults, so SetActionThreshold has to be called
  // again.
  if (--state->refCount == 0) {
    m_Actions.Remove(state);
    MemFree(state);
  }
  return 0;
}

// The settings apply from the next query on. A value already fed in this frame was still chosen
// under the old mode.
int InputMgr::SetActionThreshold(i32 controller, u32 action, f32 threshold, u32 mode) {
  InputAction* state = FindAction(action);
  if (!state) return 1;
  if (controller == kAnyController) {
    for (u32 c = 0; c < kMaxControllers; ++c) {
      state->threshold[c] = threshold;
      state->mode[c] = mode;
    }
    return 0;
  }
  if (!IsSlot(controller)) return 1;
  state->threshold[controller] = threshold;
  state->mode[controller] = mode;
  return 0;
}

int InputMgr::Query(u32 action, i32 controller, bool* out, bool edge) {
  InputAction* state = FindAction(action);
  if (!state) {
    *out = false;
    return kQueryNoAction;
  }
  if (controller != kAnyController) {
    if (!IsSlot(controller) || !state->fed[controller]) {
      *out = false;
      return kQueryNotFed;
    }
    u32 c = u32(controller);
    if (!state->hasValue[c]) return kQueryNoValue;
    if (state->mode[c] > kThresholdAbsAtMost) return kQueryAnswered;
    *out = edge ? state->Pressed(c) : state->Held(c);
    return kQueryAnswered;
  }
  // Any controller: the device slots only; virtual slots are never consulted.
  bool counted = false;
  for (u32 c = 0; c < kPhysicalControllers; ++c) {
    // Slots without a fresh value are skipped, as their 0 could pass an at-most test. If slot 0
    // holds 0.1 and slot 2 holds 0.9 against 0.3, the answer comes from slot 2.
    if (!state->fed[c] || !state->hasValue[c]) continue;
    counted = true;
    if (edge ? state->Pressed(c) : state->Held(c)) {
      *out = true;
      return kQueryAnswered;
    }
  }
  *out = false;
  return counted ? kQueryAnswered : kQueryNoValue;
}

int InputMgr::WasActionPressed(u32 action, i32 controller, bool* out) { return Query(action, controller, out, true); }
int InputMgr::IsActionDown(u32 action, i32 controller, bool* out) { return Query(action, controller, out, false); }

// The flag is bookkeeping only: neither feeding nor the queries look at it.
bool InputMgr::IsControllerConnected(u32 slot) const { return slot < kMaxControllers && m_Connected[slot]; }

void InputMgr::SetControllerConnected(u32 slot) {
  if (slot < kMaxControllers) m_Connected[slot] = 1;
}

bool InputMgr::ClearControllerConnected(u32 slot) {
  if (slot >= kMaxControllers) return false;
  bool was = m_Connected[slot] != 0;
  m_Connected[slot] = 0;
  return was;
}

// Run once per frame, before any feeding. A second roll would turn the previous values into 0, and
// a button still held would then count as pressed again.
void InputMgr::BeginFrame() {
  for (InputAction* a : m_Actions) a->Roll();
}

void InputMgr::FeedPadState(u32 slot, const PadState* pad) {
  if (slot >= kMaxControllers || !pad) return;
  for (Manipulator* m : m_Manipulators) {
    if (m->controller != kAnyController && m->controller != i32(slot)) continue;
    // Ids outside the pad range are left out rather than fed the 0 that RawInputValue gives them,
    // which would mark the slot as fed and compete with input given by hand.
    if (m->rawInput < kFirstPadRawInput || m->rawInput > kLastPadRawInput || !m->state) continue;
    m->state->Feed(slot, RawInputValue(*pad, m->rawInput, m->scale));
  }
}

void InputMgr::FeedRawInput(u32 slot, u32 rawInput, f32 value) {
  if (slot >= kMaxControllers) return;
  for (Manipulator* m : m_Manipulators) {
    if (m->controller != kAnyController && m->controller != i32(slot)) continue;
    if (m->rawInput != rawInput || !m->state) continue;
    // Only whether the value is zero matters: 0.2 on a binding of scale 1 feeds 1. Feeding 0 still
    // marks the slot as fed.
    m->state->Feed(slot, value != 0.0f ? m->scale : 0.0f);
  }
}

// The records are freed while the lists still hold their pointers; emptying a list first would
// lose them.
void InputMgr::ClearAll() {
  for (Manipulator* m : m_Manipulators) MemFree(m);
  m_Manipulators.FreeEntries();
  for (InputAction* a : m_Actions) MemFree(a);
  m_Actions.FreeEntries();
}

u32 InputMgr::ManipulatorCount() const { return m_Manipulators.Count(); }
u32 InputMgr::ActionCount() const { return m_Actions.Count(); }
