/*
 * Turns game controllers, two kinds of plain joystick, Steam controllers, the keyboard and the
 * mouse into one pad state per slot and frame. The constructor opens the devices, and m_Types then
 * says how Update reads each slot; the keyboard gets the first slot left free, and connected pads
 * go on to FeedPadState. Key, mouse and SDL event handlers run between updates and record presses
 * apart from the held state, so that a short tap still counts. Update clears the recorded pad
 * presses, while key presses and clicks last until EndFrame, which must follow the frame's last
 * query.
 */
#include "Core/Platform/PlatformInputMgr.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Core/Log.h"
#include "Core/Platform/VirtualKeys.h"

// Set by the constructor and cleared by the destructor; SetDefaultKeyBindings does nothing while
// it is null.
PlatformInputMgr* g_InputMgr = nullptr;

namespace {
// Seconds the left button must be held before its first repeat. WasLeftClickedInRect switches to
// the shorter delay below once it has handed out a repeat.
constexpr f32 kFirstRepeatDelay = 0.5f;
constexpr f32 kNextRepeatDelay = 0.2f;
// Counted since the last mouse move or switch to a cursor mode, and only outside play.
constexpr f32 kCursorHideSeconds = 5.0f;
// Plain joysticks report their axes in -32000..32000, the range their layout was made for.
constexpr i32 kJoystickAxisRange = 32000;
// Compared with the low 16 bits alone, so 0xFFFFFFFF counts as centred too.
constexpr u32 kPovCentred = 0xFFFF;
constexpr u8 kJoystickButtonDown = 0x80;

// What a key of a binding slot does to the keyboard's pad.
enum class KeyEffect : u8 { None, Button, RightTrigger, LeftTrigger, RightStickRight, RightStickLeft, RightStickUp, RightStickDown };
struct KeySlot {
  // Only KeyEffect::Button uses the button field; the other effects leave it 0.
  KeyEffect effect;
  u16 button;
};
// Indexed by binding slot, so the order must match kDefaultKeys and the stored bindings. Most
// inputs have two neighbouring slots, so two keys can drive one input: slots 17 and 18 both press
// A. Back has three, 25 to 27. No slot moves the left stick.
constexpr KeySlot kKeySlots[kKeyBindingSlots] = {
    {KeyEffect::None, 0},
    {KeyEffect::Button, kPadDpadUp},        {KeyEffect::Button, kPadDpadUp},
    {KeyEffect::Button, kPadDpadDown},      {KeyEffect::Button, kPadDpadDown},
    {KeyEffect::Button, kPadDpadRight},     {KeyEffect::Button, kPadDpadRight},
    {KeyEffect::Button, kPadDpadLeft},      {KeyEffect::Button, kPadDpadLeft},
    {KeyEffect::Button, kPadRightShoulder}, {KeyEffect::Button, kPadRightShoulder},
    {KeyEffect::Button, kPadLeftShoulder},  {KeyEffect::Button, kPadLeftShoulder},
    {KeyEffect::RightTrigger, 0},           {KeyEffect::RightTrigger, 0},
    {KeyEffect::LeftTrigger, 0},            {KeyEffect::LeftTrigger, 0},
    {KeyEffect::Button, kPadA},             {KeyEffect::Button, kPadA},
    {KeyEffect::Button, kPadB},             {KeyEffect::Button, kPadB},
    {KeyEffect::Button, kPadX},             {KeyEffect::Button, kPadX},
    {KeyEffect::Button, kPadY},             {KeyEffect::Button, kPadY},
    {KeyEffect::Button, kPadBack},          {KeyEffect::Button, kPadBack},
    {KeyEffect::Button, kPadBack},
    {KeyEffect::Button, kPadStart},         {KeyEffect::Button, kPadStart},
    {KeyEffect::RightStickRight, 0},        {KeyEffect::RightStickRight, 0},
    {KeyEffect::RightStickLeft, 0},         {KeyEffect::RightStickLeft, 0},
    {KeyEffect::RightStickUp, 0},           {KeyEffect::RightStickUp, 0},
    {KeyEffect::RightStickDown, 0},         {KeyEffect::RightStickDown, 0},
    {KeyEffect::None, 0},                   {KeyEffect::None, 0},
};
constexpr u32 kFirstKeySlot = 1;
constexpr u32 kLastKeySlot = 37;

// The default keys of the three sets, slot by slot (0 unbound); slots 0, 38 and 39 are never written.
constexpr u32 kDefaultKeys[kKeyBindingSets][kKeyBindingSlots] = {
    // Menus.
    {0,   'W', kVkUp, 'S', kVkDown, 'D', kVkRight, 'A', kVkLeft, kVkOem6, 0, kVkOem4, 0, 'E', 0, 'Q', 0,
     kVkReturn, kVkSpace, kVkEscape, kVkBack, 'T', 0, 'U', 0, kVkEscape, kVkBack, kVkRightButton, kVkReturn,
     kVkSpace, 'L', 0, 'J', 0, 0, 0, 0, 0, 0, 0},
    // Play.
    {0,   kVkUp, 0, kVkDown, 0, kVkRight, 0, kVkLeft, 0, kVkOem6, 0, kVkOem4, 0, 'W', 0, 'Q', 0, kVkSpace, 0,
     'A', 0, 'D', 0, kVkControl, 0, kVkBack, 0, 0, kVkEscape, kVkReturn, 'L', 0, 'J', 0, 'I', 0, 'K', 0, 0, 0},
    // Level editor.
    {0,   'W', kVkUp, 'S', kVkDown, 'D', kVkRight, 'A', kVkLeft, 0, 0, 0, 0, kVkTab, kVkF1 + 4, kVkShift,
     kVkF1 + 5, kVkReturn, kVkLeftButton, kVkBack, kVkRightButton, kVkOemPlus, kVkOem6, kVkOemMinus, kVkOem4,
     kVkSpace, 0, 0, kVkEscape, 0, 'L', kVkF1 + 2, 'J', kVkF1 + 3, 'I', kVkF1, 'K', kVkF1 + 1, 0, 0},
};

// The pad inputs of a plain joystick's buttons 0..11, by kind.
constexpr u16 kLogitechButtons[12] = {kPadX, kPadA, kPadB, kPadY, kPadLeftShoulder, kPadRightShoulder, 0, 0,
                                      kPadBack, kPadStart, kPadLeftStickClick, kPadRightStickClick};
// Indexed by SDL button number like the table above. Entries 6 and 7 are 0 because the readers
// test for the two trigger buttons before they look in the table.
constexpr u16 kMotioninJoyButtons[12] = {kPadY, kPadB, kPadA, kPadX, kPadLeftShoulder, kPadRightShoulder, 0, 0,
                                         kPadBack, kPadLeftStickClick, kPadRightStickClick, kPadStart};
// These joysticks' triggers are read as plain buttons, so a trigger is either 0 or 255, with
// nothing between.
constexpr u32 kLeftTriggerButton = 6;
constexpr u32 kRightTriggerButton = 7;
// ReadJoystick looks at buttons below this number; 12 to 31 have no pad input and are only logged.
constexpr u32 kLoggedButtonsEnd = 32;

struct ControllerButton {
  SDL_GameControllerButton button;
  u16 bit;
};
// Used both for polling the state and for press events, so a button yields the same pad bit either
// way. SDL buttons not listed here are ignored.
constexpr ControllerButton kControllerButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadDpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadDpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadDpadRight},
    {SDL_CONTROLLER_BUTTON_START, kPadStart},
    {SDL_CONTROLLER_BUTTON_BACK, kPadBack},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadLeftStickClick},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadRightStickClick},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRightShoulder},
    {SDL_CONTROLLER_BUTTON_A, kPadA},
    {SDL_CONTROLLER_BUTTON_B, kPadB},
    {SDL_CONTROLLER_BUTTON_X, kPadX},
    {SDL_CONTROLLER_BUTTON_Y, kPadY},
};

// SDL's sticks grow downward; the pad's Y grows upward.
i16 FlipAxis(Sint16 v) { return v == -32768 ? i16(32767) : i16(-v); }

// Scales 0..32767 to 0..255, rounding down: 16384 gives 127 and 32767 gives 255. Negative values
// count as released.
u8 TriggerValue(Sint16 v) { return v <= 0 ? u8(0) : u8(i32(v) * 255 / 32767); }

// An axis the joystick lacks reads as centred. The product fits 32 bits, and 16384 becomes 16000.
// Since the result stays within -32000..32000, the caller can negate it without overflow.
i16 JoystickAxis(SDL_Joystick* joystick, int axis) {
  if (axis >= SDL_JoystickNumAxes(joystick)) return 0;
  i32 v = i32(SDL_JoystickGetAxis(joystick, axis)) * kJoystickAxisRange / 32767;
  return i16(std::clamp(v, -kJoystickAxisRange, kJoystickAxisRange));
}

// Compares only the start of the name, so any model suffix is accepted. A joystick without a name
// is of no known kind.
ControllerType JoystickKind(const char* name) {
  if (!name) return kControllerNone;
  if (std::strncmp(name, "Logitech", 8) == 0) return kControllerLogitech;
  if (std::strncmp(name, "MotioninJoy Virtual Game Controller", 35) == 0) return kControllerMotioninJoy;
  return kControllerNone;
}
}  // namespace

// Angles are hundredths of a degree clockwise from up, so right is 9000. Centred, and any
// combination that is not one of the eight directions, gives kPovCentred.
u32 HatToPov(u8 hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return kPovCentred;
  }
}

// For example 4500 lies in both the up and the right range and sets both bits, while 9000 sets
// right alone. Up needs two ranges because it straddles the wrap from 36000 to 0.
u16 PovToDpad(u32 pov) {
  if ((pov & 0xFFFF) == kPovCentred) return 0;
  // The ranges overlap, so angles between two directions give both.
  u16 bits = 0;
  if (pov <= 5000 || (pov >= 31000 && pov <= 36000)) bits |= kPadDpadUp;
  if (pov >= 4000 && pov <= 14000) bits |= kPadDpadRight;
  if (pov >= 13000 && pov <= 23000) bits |= kPadDpadDown;
  if (pov >= 22000 && pov <= 32000) bits |= kPadDpadLeft;
  return bits;
}

// Overwrites the sticks but only adds triggers and buttons, so the pad must be zeroed first, as
// Update does. Only the low 32 bits of the button mask are looked at: a mask of 0x81 has bits 0
// and 7 set and gives a full right trigger plus A.
void SteamStateToPad(const SteamControllerState& state, PadState* pad) {
  pad->leftStickX = state.leftPadX;
  pad->leftStickY = state.leftPadY;
  pad->rightStickX = state.rightPadX;
  pad->rightStickY = state.rightPadY;
  u32 b = u32(state.buttons);
  if (b & (1u << 0)) pad->rightTrigger = 255;
  if (b & (1u << 1)) pad->leftTrigger = 255;
  if (b & (1u << 2)) pad->buttons |= kPadRightShoulder;
  if (b & (1u << 3)) pad->buttons |= kPadLeftShoulder;
  if (b & (1u << 4)) pad->buttons |= kPadY;
  if (b & (1u << 5)) pad->buttons |= kPadB;
  if (b & (1u << 6)) pad->buttons |= kPadX;
  if (b & (1u << 7)) pad->buttons |= kPadA;
  if (b & (1u << 12)) pad->buttons |= kPadBack;
  if (b & (1u << 14)) pad->buttons |= kPadStart;
}

// Translates a binding slot into the kRaw flag of the input it drives; slot 17, for example, goes
// through kPadA to kRawA. Slots without an effect and slots out of range give 0.
u32 PadInputOfKeySlot(u32 slot) {
  if (slot >= kKeyBindingSlots) return 0;
  const KeySlot& k = kKeySlots[slot];
  switch (k.effect) {
    case KeyEffect::None: return 0;
    case KeyEffect::RightTrigger: return kRawRightTrigger;
    case KeyEffect::LeftTrigger: return kRawLeftTrigger;
    case KeyEffect::RightStickRight: return kRawRightStickRight;
    case KeyEffect::RightStickLeft: return kRawRightStickLeft;
    case KeyEffect::RightStickUp: return kRawRightStickUp;
    case KeyEffect::RightStickDown: return kRawRightStickDown;
    case KeyEffect::Button: break;
  }
  // Pairs the pad's button bits with their raw flags. A button newly used in kKeySlots needs an
  // entry here, or its slot will report 0.
  static constexpr struct {
    u16 bit;
    u32 raw;
  } kButtons[] = {{kPadDpadUp, kRawDpadUp},       {kPadDpadDown, kRawDpadDown},   {kPadDpadLeft, kRawDpadLeft},
                  {kPadDpadRight, kRawDpadRight}, {kPadStart, kRawStart},         {kPadBack, kRawBack},
                  {kPadLeftStickClick, kRawLeftStickClick}, {kPadRightStickClick, kRawRightStickClick},
                  {kPadLeftShoulder, kRawLeftShoulder},     {kPadRightShoulder, kRawRightShoulder},
                  {kPadA, kRawA}, {kPadB, kRawB}, {kPadX, kRawX}, {kPadY, kRawY}};
  for (const auto& b : kButtons)
    if (b.bit == k.button) return b.raw;
  return 0;
}

// Overwrites slots 1 to 37 of the set, storing 0 where the table has no key, so custom bindings
// there are lost. Slots 0, 38 and 39 keep their values. Needs a live manager.
void SetDefaultKeyBindings(u32 set) {
  if (!g_InputMgr || set >= kKeyBindingSets) return;
  for (u32 slot = kFirstKeySlot; slot <= kLastKeySlot; ++slot) g_InputMgr->SetKeyBinding(set, slot, kDefaultKeys[set][slot]);
}

// The newest manager becomes the global one, even if another still exists.
PlatformInputMgr::PlatformInputMgr() {
  g_InputMgr = this;
  OpenDevices();
}

// The global pointer is cleared only if it still names this object, so destroying an older manager
// does not detach a newer one.
PlatformInputMgr::~PlatformInputMgr() {
  CloseDevices();
  if (g_InputMgr == this) g_InputMgr = nullptr;
}

// Gives each device found at start-up a slot and a type. The type outlives an unplugged device,
// which lets the read functions look for a replacement later.
void PlatformInputMgr::OpenDevices() {
  // Pads are read only while the window is active; that gate is ours, so SDL must not drop pad
  // events on its own while no window has the focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // Without SDL's controller support no slot gets a device, and the keyboard can still take the
  // first one.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    LogError("Failed to start the game controllers: %s\n", SDL_GetError());
    return;
  }
  // Tells CloseDevices that there is an event watch to remove and a subsystem to quit, and Update
  // that SDL may be polled.
  m_DevicesStarted = true;
  // A button pressed and released between two reads of the pad leaves no trace in its state; its
  // events do. They are pushed on the main thread, by the joystick update that the event pump and
  // Update run.
  SDL_AddEventWatch(WatchPadEvents, this);
  // SDL answers a negative count on failure, in which case neither loop below runs.
  int count = SDL_NumJoysticks();

  // Game controllers fill the first slots, in the order SDL lists them. This is the only place where
  // a slot becomes a game-controller slot.
  u32 next = 0;
  for (int i = 0; i < count && next < kPhysicalControllers; ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* controller = SDL_GameControllerOpen(i);
    if (!controller) {
      LogError("Failed to open game controller %d: %s\n", i, SDL_GetError());
      continue;
    }
    m_Devices[next].controller = controller;
    // The index i shifts as devices come and go. The instance id stays with the open device and is
    // what events carry, so slots are matched by it.
    m_Devices[next].instanceId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    m_Types[next] = kControllerXInput;
    ++next;
  }

  // Plain joysticks take the following slots. Only the two named kinds are read; a joystick of any
  // other make keeps its slot free for the keyboard.
  u32 counter = 0;
  // The counter moves on for every plain joystick, including one that fails to open or is not
  // read. With no game controllers, an unread joystick followed by a known one leaves slot 0 free
  // and puts the known one in slot 1.
  for (int i = 0; i < count; ++i) {
    if (SDL_IsGameController(i)) continue;
    while (counter < kPhysicalControllers && m_Types[counter] == kControllerXInput) ++counter;
    if (counter >= kPhysicalControllers) break;
    SDL_Joystick* joystick = SDL_JoystickOpen(i);
    if (!joystick) {
      LogError("Failed to open the joystick of controller %u: %s\n", counter, SDL_GetError());
      ++counter;
      continue;
    }
    ControllerType kind = JoystickKind(SDL_JoystickName(joystick));
    if (kind == kControllerNone) {
      SDL_JoystickClose(joystick);
    } else {
      SlotDevice& device = m_Devices[counter];
      device.joystick = joystick;
      device.instanceId = SDL_JoystickInstanceID(joystick);
      SDL_JoystickGUID guid = SDL_JoystickGetGUID(joystick);
      static_assert(sizeof guid.data == sizeof device.guid);
      // Kept after the joystick is lost, since ReacquireJoystick finds its replacement by this
      // GUID.
      std::memcpy(device.guid, guid.data, sizeof device.guid);
      m_Types[counter] = kind;
    }
    ++counter;
  }
}

// The watch goes first, so no event reaches this object while its devices close, and the subsystem
// goes last, after every handle is closed. A second call finds null handles and a false flag and
// does nothing. Slot types are left as they are.
void PlatformInputMgr::CloseDevices() {
  if (m_DevicesStarted) SDL_DelEventWatch(WatchPadEvents, this);
  for (SlotDevice& device : m_Devices) {
    if (device.controller) SDL_GameControllerClose(device.controller);
    if (device.joystick) SDL_JoystickClose(device.joystick);
    device.controller = nullptr;
    device.joystick = nullptr;
    device.instanceId = -1;
  }
  if (m_DevicesStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  m_DevicesStarted = false;
}

// The handle is tested as well as the id because closed slots hold -1, which is also SDL's answer
// for an invalid device index.
bool PlatformInputMgr::IsInstanceOpen(i32 instanceId) const {
  for (const SlotDevice& device : m_Devices)
    if ((device.controller || device.joystick) && device.instanceId == instanceId) return true;
  return false;
}

void PlatformInputMgr::AdoptGameController(u32 slot) {
  // A game-controller slot whose pad went away takes the next pad that is not read by another slot,
  // so a pad unplugged and plugged again comes back in its slot.
  int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    // Skipping open instances keeps two slots from reading the same pad. Any other game controller
    // will do, not just the one that was lost.
    if (IsInstanceOpen(SDL_JoystickGetDeviceInstanceID(i)) || !SDL_IsGameController(i)) continue;
    SDL_GameController* controller = SDL_GameControllerOpen(i);
    if (!controller) continue;
    m_Devices[slot].controller = controller;
    m_Devices[slot].instanceId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    return;
  }
}

// The GUID names a model rather than a single unit, so another joystick of the same model can take
// the slot. The slot keeps its type, and with it the button table.
void PlatformInputMgr::ReacquireJoystick(u32 slot) {
  // One attempt per frame: the same kind of joystick (same GUID) plugged in again.
  SlotDevice& device = m_Devices[slot];
  int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(i);
    if (std::memcmp(guid.data, device.guid, sizeof device.guid) != 0) continue;
    if (IsInstanceOpen(SDL_JoystickGetDeviceInstanceID(i)) || SDL_IsGameController(i)) continue;
    SDL_Joystick* joystick = SDL_JoystickOpen(i);
    if (!joystick) continue;
    device.joystick = joystick;
    device.instanceId = SDL_JoystickInstanceID(joystick);
    return;
  }
}

// Fills the slot's pad, which Update has already zeroed, and returns false while no controller is
// there. The slot keeps its type meanwhile, so neither the keyboard nor a Steam controller moves
// in. Unlike a joystick, an adopted controller is read in the same frame.
bool PlatformInputMgr::ReadGameController(u32 slot) {
  SlotDevice& device = m_Devices[slot];
  if (device.controller && !SDL_GameControllerGetAttached(device.controller)) {
    SDL_GameControllerClose(device.controller);
    device.controller = nullptr;
    device.instanceId = -1;
  }
  if (!device.controller) AdoptGameController(slot);
  SDL_GameController* c = device.controller;
  if (!c) return false;
  PadState& pad = m_Pads[slot];
  for (const ControllerButton& b : kControllerButtons)
    if (SDL_GameControllerGetButton(c, b.button)) pad.buttons |= b.bit;
  // Adds buttons that went down since the last update, even if they are up again by now.
  pad.buttons |= m_PadPresses[slot].buttons;
  pad.leftTrigger = TriggerValue(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
  pad.rightTrigger = TriggerValue(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
  pad.leftStickX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
  pad.leftStickY = FlipAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
  pad.rightStickX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
  pad.rightStickY = FlipAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
  return true;
}

// Works like ReadGameController, but scales the axes to the joystick range and picks the button
// table by the slot's type. Returns false while the joystick is missing, and in the frame that
// finds it again.
bool PlatformInputMgr::ReadJoystick(u32 slot) {
  SlotDevice& device = m_Devices[slot];
  if (device.joystick && !SDL_JoystickGetAttached(device.joystick)) {
    SDL_JoystickClose(device.joystick);
    device.joystick = nullptr;
    device.instanceId = -1;
  }
  if (!device.joystick) {
    // A lost joystick is looked for once per frame and read from the frame after it is found.
    ReacquireJoystick(slot);
    return false;
  }
  SDL_Joystick* j = device.joystick;
  PadState& pad = m_Pads[slot];
  bool logitech = m_Types[slot] == kControllerLogitech;
  // SDL lists the axes a joystick has in the order X, Y, Z, X-rotation, Y-rotation, Z-rotation. The
  // Logitech kind has X, Y, Z and Z-rotation (its right stick is Z and Z-rotation); the other kind has
  // its right stick on the two rotations X and Y.
  pad.leftStickX = JoystickAxis(j, 0);
  pad.leftStickY = i16(-JoystickAxis(j, 1));
  pad.rightStickX = JoystickAxis(j, logitech ? 2 : 3);
  pad.rightStickY = i16(-JoystickAxis(j, logitech ? 3 : 4));
  // Only the first hat counts, as in NotePadPress. A centred hat adds no bits.
  if (SDL_JoystickNumHats(j) > 0) pad.buttons |= PovToDpad(HatToPov(SDL_JoystickGetHat(j, 0)));
  const u16* map = logitech ? kLogitechButtons : kMotioninJoyButtons;
  pad.buttons |= m_PadPresses[slot].buttons;
  // A recorded trigger press is 255 and no press is 0, so the larger value keeps a tap that is
  // already over.
  pad.leftTrigger = std::max(pad.leftTrigger, m_PadPresses[slot].leftTrigger);
  pad.rightTrigger = std::max(pad.rightTrigger, m_PadPresses[slot].rightTrigger);
  int buttons = std::min(SDL_JoystickNumButtons(j), int(kLoggedButtonsEnd));
  for (int i = 0; i < buttons; ++i) {
    // A held button only ever adds to the state, so the recorded presses merged above survive this
    // loop.
    if (!SDL_JoystickGetButton(j, i)) continue;
    if (u32(i) == kLeftTriggerButton) pad.leftTrigger = 255;
    else if (u32(i) == kRightTriggerButton) pad.rightTrigger = 255;
    else if (i < 12) pad.buttons |= map[i];
    else LogDebug("button %d = %#x\n", i, kJoystickButtonDown);
  }
  return true;
}

// Reports no controller, which leaves Update's connected mask at 0.
bool PlatformInputMgr::QuerySteamController(u32, SteamControllerState*) { return false; }

// Runs once per frame in a fixed order: Steam slots, device reads, the last-pressed note, the
// keyboard's slot and pad, then FeedPadState. The keyboard must come after the Steam slots are
// settled, because it takes what is left.
int PlatformInputMgr::Update(f32 dt, const InputFrame*) {
  if (m_LeftHeld) m_RepeatTimer += dt;
  BeginFrame();
  // The read functions add buttons with OR, so last frame's state must not remain.
  std::memset(m_Pads, 0, sizeof m_Pads);

  // Steam controllers come and go; each takes the first free slot while it is connected.
  SteamControllerState steam[kPhysicalControllers] = {};
  bool steamConnected[kPhysicalControllers] = {};
  // One bit per Steam controller: those that answer now, and those that already own a slot. Slots
  // are touched only when the two differ.
  u32 connectedMask = 0, assignedMask = 0;
  for (u32 b = 0; b < kPhysicalControllers; ++b) {
    steamConnected[b] = QuerySteamController(b, &steam[b]);
    if (steamConnected[b]) connectedMask |= 1u << b;
    for (u32 s = 0; s < kPhysicalControllers; ++s)
      if (m_Types[s] == ControllerType(kControllerSteam0 + b)) assignedMask |= 1u << b;
  }
  if (connectedMask != assignedMask) {
    for (u32 b = 0; b < kPhysicalControllers; ++b) {
      bool connected = connectedMask & (1u << b), assigned = assignedMask & (1u << b);
      ControllerType type = ControllerType(kControllerSteam0 + b);
      for (u32 s = 0; s < kPhysicalControllers; ++s) {
        // The keyboard's slot still carries last frame's type here, so it is not free. With the
        // keyboard in slot 0 and slot 1 unused, a new Steam controller takes slot 1. If nothing is
        // free the masks stay different and the search is repeated next frame.
        if (connected && !assigned && m_Types[s] == kControllerNone) {
          m_Types[s] = type;
          break;
        }
        if (!connected && assigned && m_Types[s] == type) {
          m_Types[s] = kControllerNone;
          break;
        }
      }
    }
  }

  // Must precede the reads: it refreshes the state they poll and sends pending button events
  // through WatchPadEvents into m_PadPresses.
  if (m_DevicesStarted) SDL_GameControllerUpdate();
  for (u32 s = 0; s < kPhysicalControllers; ++s) {
    m_Connected[s] = 0;
    switch (m_Types[s]) {
      case kControllerXInput:
        // While the window is inactive the slot counts as disconnected but keeps its device and
        // type.
        if (m_XInputEnabled && ReadGameController(s)) m_Connected[s] = 1;
        break;
      case kControllerLogitech:
      case kControllerMotioninJoy:
        if (m_XInputEnabled && ReadJoystick(s)) m_Connected[s] = 1;
        break;
      case kControllerKeyboard:
      case kControllerNone:
        break;
      default: {
        // The subtraction is unsigned, so a type below the Steam range wraps to a large number and
        // fails the same comparison.
        u32 b = m_Types[s] - kControllerSteam0;
        if (b < kPhysicalControllers && steamConnected[b]) {
          SteamStateToPad(steam[b], &m_Pads[s]);
          m_Connected[s] = 1;
        }
        break;
      }
    }
  }
  // Presses not read by now (the window was inactive, say) are not kept for a later frame.
  std::memset(m_PadPresses, 0, sizeof m_PadPresses);
  NoteLastPressed();

  AssignKeyboard();
  BuildKeyboardPad();

  // Comes after BuildKeyboardPad so that the keyboard's pad takes the same path as real ones.
  for (u32 s = 0; s < kPhysicalControllers; ++s)
    if (m_Connected[s]) FeedPadState(s, &m_Pads[s]);

  if (m_InputMode != kInputModePlay) {
    m_CursorIdle += dt;
    if (m_CursorIdle > kCursorHideSeconds && m_CursorShown) {
      ShowCursor(false);
      m_CursorShown = 0;
    }
  }
  return 0;
}

// The counter rises only when the type really changes, so comparing it with an earlier value
// reveals a switch.
void PlatformInputMgr::SetLastPressed(ControllerType type) {
  if (type == m_LastPressedType) return;
  m_LastPressedType = type;
  ++m_LastPressedChanges;
}

// Finds which kind of device was used last. Pads are checked after keys and in slot order, so if
// several are pressed in one frame the highest slot wins. Mouse buttons go through PressKey and
// therefore count as keyboard.
void PlatformInputMgr::NoteLastPressed() {
  for (u32 k = 1; k < 256; ++k)
    if (m_KeyPressed[k]) {
      SetLastPressed(kControllerKeyboard);
      break;
    }
  // A pad counts from rest: a button not held the frame before, a trigger or a stick pushed past half
  // way from inside it (a resting stick's drift never counts).
  constexpr u8 kTriggerHalf = 128;
  constexpr i32 kStickHalf = 16384;
  // True only on the frame that crosses the threshold: 16000 to 17000 counts, 17000 to 18000 does
  // not. Working in 32 bits keeps the absolute value of -32768 valid.
  auto pushed = [](i32 now, i32 before) { return std::abs(now) >= kStickHalf && std::abs(before) < kStickHalf; };
  for (u32 s = 0; s < kPhysicalControllers; ++s) {
    const ControllerType type = m_Types[s];
    const PadState& now = m_Pads[s];
    PadState& before = m_PreviousPads[s];
    if (type == kControllerNone || type == kControllerKeyboard || !m_Connected[s]) {
      // Forgetting the old state means a button already held when the pad comes back counts as a
      // new press.
      before = {};
      continue;
    }
    const bool pressed = (now.buttons & ~before.buttons) != 0 ||
                         (now.leftTrigger >= kTriggerHalf && before.leftTrigger < kTriggerHalf) ||
                         (now.rightTrigger >= kTriggerHalf && before.rightTrigger < kTriggerHalf) ||
                         pushed(now.leftStickX, before.leftStickX) || pushed(now.leftStickY, before.leftStickY) ||
                         pushed(now.rightStickX, before.rightStickX) || pushed(now.rightStickY, before.rightStickY);
    before = now;
    if (pressed) SetLastPressed(type);
  }
}

// Giving up the old slot before searching lets the keyboard move down when a lower slot becomes
// free.
void PlatformInputMgr::AssignKeyboard() {
  // The keyboard takes the first free slot anew every frame.
  for (ControllerType& type : m_Types)
    if (type == kControllerKeyboard) type = kControllerNone;
  for (u32 s = 0; s < kPhysicalControllers; ++s) {
    if (m_Types[s] != kControllerNone) continue;
    m_Types[s] = kControllerKeyboard;
    m_Connected[s] = 1;
    m_KeyboardSlot = s;
    m_KeyboardMerged = 0;
    return;
  }
  // No slot is left. GetControllerType checks the merged flag along with the slot number, so slot
  // 0 still reports its own device.
  m_KeyboardSlot = 0;
  m_KeyboardMerged = 1;
}

// Builds a whole pad from the held keys of the current mode's binding set. Keys add up, so either
// key of a pair is enough, and the pad is emptied at the end because buttons are collected with
// OR.
void PlatformInputMgr::BuildKeyboardPad() {
  // An input mode without a binding set of its own leaves the keyboard's pad empty.
  if (m_InputMode < kKeyBindingSets) {
    const u32* keys = m_KeyBindings[m_InputMode];
    for (u32 slot = kFirstKeySlot; slot <= kLastKeySlot; ++slot) {
      if (!KeyHeld(keys[slot])) continue;
      const KeySlot& k = kKeySlots[slot];
      // Opposite stick directions do not cancel out. The higher slot is handled last and wins, so
      // right with left gives left, and up with down gives down.
      switch (k.effect) {
        case KeyEffect::None: break;
        case KeyEffect::Button: m_KeyboardPad.buttons |= k.button; break;
        case KeyEffect::RightTrigger: m_KeyboardPad.rightTrigger = 255; break;
        case KeyEffect::LeftTrigger: m_KeyboardPad.leftTrigger = 255; break;
        case KeyEffect::RightStickRight: m_KeyboardPad.rightStickX = 32767; break;
        case KeyEffect::RightStickLeft: m_KeyboardPad.rightStickX = -32768; break;
        case KeyEffect::RightStickUp: m_KeyboardPad.rightStickY = 32767; break;
        case KeyEffect::RightStickDown: m_KeyboardPad.rightStickY = -32768; break;
      }
    }
  }
  if (m_KeyboardMerged) {
    LogError("Merged keyboard not implemented!\n");
  } else {
    m_Pads[m_KeyboardSlot] = m_KeyboardPad;
    m_Connected[m_KeyboardSlot] = 1;
  }
  m_KeyboardPad = {};
}

// Copies the result of the last Update for the physical slots. Returns 0 in either case, and a
// null output is simply skipped.
int PlatformInputMgr::GetFrameState(InputFrame* out) {
  if (!out) return 0;
  for (u32 s = 0; s < kPhysicalControllers; ++s) {
    out->connected[s] = m_Connected[s];
    out->pads[s] = m_Pads[s];
  }
  return 0;
}

// The range test must come before m_Connected is indexed. Connected slots past the physical ones
// have no device type and report none.
ControllerType PlatformInputMgr::GetControllerType(u32 slot) {
  if (slot >= kMaxControllers || !m_Connected[slot]) return kControllerNone;
  if (slot == m_KeyboardSlot && !m_KeyboardMerged) return kControllerKeyboard;
  if (slot < kPhysicalControllers) return m_Types[slot];
  return kControllerNone;
}

// Sets both the held state and the press record, which lasts until EndFrame. The key is not
// range-checked here: callers must pass a code below 256.
void PlatformInputMgr::PressKey(u32 key) {
  m_Keys[key] = 1;
  m_KeyPressed[key] = 1;
}

void PlatformInputMgr::KeyDown(u32 key) {
  if (key < 256) PressKey(key);
}

// SDL hands back the pointer given to SDL_AddEventWatch, which is this manager. The return value
// of a watch is ignored.
int PlatformInputMgr::WatchPadEvents(void* self, SDL_Event* event) {
  static_cast<PlatformInputMgr*>(self)->NotePadPress(*event);
  return 0;
}

// Records a press for the next Update, with the same tables and trigger buttons as the read
// functions. Events from devices that no slot has open are dropped.
void PlatformInputMgr::NotePadPress(const SDL_Event& e) {
  // The slot whose device sent the event, read as its type reads it.
  auto slotOf = [this](SDL_JoystickID id, bool controller) -> i32 {
    for (u32 s = 0; s < kPhysicalControllers; ++s) {
      const SlotDevice& d = m_Devices[s];
      // SDL also sends plain joystick events for an opened game controller, under the same
      // instance id. Checking the kind of handle keeps those from being read a second time through
      // a joystick table.
      if (d.instanceId == id && (controller ? d.controller != nullptr : d.joystick != nullptr)) return i32(s);
    }
    return -1;
  };
  if (e.type == SDL_CONTROLLERBUTTONDOWN) {
    const i32 s = slotOf(e.cbutton.which, true);
    if (s < 0) return;
    for (const ControllerButton& b : kControllerButtons)
      if (b.button == e.cbutton.button) m_PadPresses[s].buttons |= b.bit;
  } else if (e.type == SDL_JOYBUTTONDOWN) {
    const i32 s = slotOf(e.jbutton.which, false);
    if (s < 0) return;
    const u32 i = e.jbutton.button;
    const u16* map = m_Types[s] == kControllerLogitech ? kLogitechButtons : kMotioninJoyButtons;
    if (i == kLeftTriggerButton) m_PadPresses[s].leftTrigger = 255;
    else if (i == kRightTriggerButton) m_PadPresses[s].rightTrigger = 255;
    else if (i < 12) m_PadPresses[s].buttons |= map[i];
  } else if (e.type == SDL_JOYHATMOTION && e.jhat.hat == 0) {
    const i32 s = slotOf(e.jhat.which, false);
    if (s >= 0) m_PadPresses[s].buttons |= PovToDpad(HatToPov(e.jhat.value));
  }
}

// Leaves m_KeyPressed alone, so a key pressed and released within one frame keeps its press
// record.
void PlatformInputMgr::KeyUp(u32 key) {
  if (key < 256) m_Keys[key] = 0;
}

// Does nothing until SDL's video is up. The callers keep m_CursorShown themselves.
void PlatformInputMgr::ShowCursor(bool show) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

// In play the position is still recorded but the cursor stays hidden. Elsewhere any move shows it
// and restarts the idle time.
void PlatformInputMgr::MouseMove(f32 x, f32 y) {
  if (m_InputMode != kInputModePlay && !m_CursorShown) {
    ShowCursor(true);
    m_CursorShown = 1;
  }
  m_Moved = 1;
  m_CursorIdle = 0;
  m_MouseX = x;
  m_MouseY = y;
}

// The button is also entered as a key, so it can be bound like one. Each press starts again with
// the long repeat delay.
void PlatformInputMgr::LeftButtonDown(f32 x, f32 y) {
  m_MouseX = x;
  m_MouseY = y;
  PressKey(kVkLeftButton);
  m_LeftClicked = 1;
  m_LeftHeld = 1;
  m_RepeatTimer = 0;
  m_RepeatDelay = kFirstRepeatDelay;
}

// m_LeftClicked is not cleared, so a click released within the same frame is still reported until
// EndFrame.
void PlatformInputMgr::LeftButtonUp() {
  m_RepeatTimer = 0;
  m_LeftHeld = 0;
  m_Keys[kVkLeftButton] = 0;
  m_RepeatDelay = kFirstRepeatDelay;
}

void PlatformInputMgr::RightButtonDown(f32 x, f32 y) {
  m_MouseX = x;
  m_MouseY = y;
  m_RightClicked = 1;
  m_RightHeld = 1;
  PressKey(kVkRightButton);
}

void PlatformInputMgr::RightButtonUp() {
  m_RightHeld = 0;
  m_Keys[kVkRightButton] = 0;
}

void PlatformInputMgr::Activate() { m_XInputEnabled = 1; }

// Held keys are dropped because their release may go to another window, which would leave them
// stuck down here.
void PlatformInputMgr::Deactivate() {
  ResetKeys();
  m_XInputEnabled = 0;
}

// Forgets everything held, pressed or clicked, but keeps the mouse position, the bindings and the
// input mode.
void PlatformInputMgr::ResetKeys() {
  std::memset(m_Keys, 0, sizeof m_Keys);
  std::memset(m_KeyPressed, 0, sizeof m_KeyPressed);
  m_RepeatTimer = 0;
  m_LeftHeld = 0;
  m_RepeatDelay = kFirstRepeatDelay;
  m_Moved = 0;
  m_LeftClicked = 0;
  m_RightClicked = 0;
  m_RightHeld = 0;
}

// Ends the one-frame events and leaves held keys and buttons as they are. Called before the
// frame's queries, it would lose that frame's clicks and key presses.
void PlatformInputMgr::EndFrame() {
  m_Moved = 0;
  m_LeftClicked = 0;
  m_RightClicked = 0;
  // The frame has seen every key pressed before it.
  std::memset(m_KeyPressed, 0, sizeof m_KeyPressed);
}

// Writes the last known position even when it returns false, so neither pointer may be null.
bool PlatformInputMgr::GetMouseMove(f32* x, f32* y) const {
  *x = m_MouseX;
  *y = m_MouseY;
  return m_Moved != 0;
}

void PlatformInputMgr::GetMousePosition(f32* x, f32* y) const {
  *x = m_MouseX;
  *y = m_MouseY;
}

// True only in a frame in which the mouse moved. Y grows upward, so top must be the larger value:
// with bottom 0.25 and top 0.75, a y of 0.5 is inside. The edges count as inside.
bool PlatformInputMgr::IsMouseOverRect(f32 left, f32 right, f32 top, f32 bottom) const {
  return m_Moved && m_MouseX >= left && m_MouseX <= right && m_MouseY >= bottom && m_MouseY <= top;
}

bool PlatformInputMgr::WasLeftClicked(bool allowRepeat) const {
  // The timer is not restarted here: once the delay has passed, every frame while held answers true.
  if (allowRepeat && m_LeftHeld && m_RepeatTimer >= m_RepeatDelay) return true;
  return m_LeftClicked != 0;
}

bool PlatformInputMgr::GetLeftClick(f32* x, f32* y, bool allowRepeat) const {
  *x = m_MouseX;
  *y = m_MouseY;
  return WasLeftClicked(allowRepeat);
}

// Tests where the mouse is now, not where the button went down. A fresh click answers true to
// every caller, but a repeat is used up by the first: holding gives one after 0.5 seconds and then
// one every 0.2. The timer also runs while the mouse is outside, so a repeat may be due at once on
// re-entry.
bool PlatformInputMgr::WasLeftClickedInRect(f32 left, f32 right, f32 top, f32 bottom, bool allowRepeat) {
  bool inside = m_MouseX >= left && m_MouseX <= right && m_MouseY >= bottom && m_MouseY <= top;
  if (m_LeftClicked && inside) return true;
  if (allowRepeat && m_LeftHeld && m_RepeatTimer >= m_RepeatDelay && inside) {
    m_RepeatTimer = 0;
    m_RepeatDelay = kNextRepeatDelay;
    return true;
  }
  return false;
}

// Menus and the editor show the cursor and restart its idle time, and play hides it. Any other
// mode is stored without touching the cursor, and BuildKeyboardPad uses the value as the index of
// the binding set.
void PlatformInputMgr::SetInputMode(u32 mode) {
  if (mode == kInputModeMenus || mode == kInputModeEditor) {
    if (!m_CursorShown) {
      ShowCursor(true);
      m_CursorShown = 1;
    }
    m_CursorIdle = 0;
  } else if (mode == kInputModePlay) {
    if (m_CursorShown) {
      ShowCursor(false);
      m_CursorShown = 0;
    }
  }
  m_InputMode = mode;
}

// Out-of-range sets and slots are ignored. Unlike BindPressedKey, this leaves the same key in
// other slots, which the default sets rely on: Escape sits in two menu slots.
void PlatformInputMgr::SetKeyBinding(u32 set, u32 slot, u32 key) {
  if (set < kKeyBindingSets && slot < kKeyBindingSlots) m_KeyBindings[set][slot] = key;
}

// An invalid set or slot gives 0, the same answer as an unbound slot.
u32 PlatformInputMgr::GetKeyBinding(u32 set, u32 slot) const {
  return set < kKeyBindingSets && slot < kKeyBindingSlots ? m_KeyBindings[set][slot] : 0;
}

// Binds the held key with the lowest code and returns false while none is held, so it can be
// called every frame until a key arrives. The key is removed from the set's other slots: giving
// slot 3 the 'W' of slot 1 leaves slot 1 at 0. Other sets keep theirs.
bool PlatformInputMgr::BindPressedKey(u32 set, u32 slot) {
  if (set >= kKeyBindingSets || slot >= kKeyBindingSlots) return false;
  for (u32 code = 0; code < 256; ++code) {
    if (!KeyHeld(code)) continue;
    u32* keys = m_KeyBindings[set];
    for (u32 other = 0; other < kKeyBindingSlots; ++other)
      if (other != slot && keys[other] == code) keys[other] = 0;
    keys[slot] = code;
    return true;
  }
  return false;
}
