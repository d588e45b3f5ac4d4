// The input manager over the platform's devices: game controllers and joysticks (SDL), the keyboard
// as a virtual pad through the keyboard binding sets, and the mouse state menus and the editor read.
#pragma once
#include "Core/InputMgr.h"
#include "Core/Types.h"

struct _SDL_GameController;
struct _SDL_Joystick;

// The keyboard binding sets: each slot holds a virtual-key code, 0 for unbound.
enum KeyBindingSet : u32 {
  kKeyBindingsMenus = 0,
  kKeyBindingsPlay = 1,
  kKeyBindingsEditor = 2,
};
inline constexpr u32 kKeyBindingSets = 3;
inline constexpr u32 kKeyBindingSlots = 40;

// Selects the keyboard binding set, and whether the cursor may show.
enum InputMode : u32 {
  kInputModeMenus = 0,
  kInputModePlay = 1,
  kInputModeEditor = 2,
};

// What a Steam controller reports; no such service exists on this platform, so none ever answers.
struct SteamControllerState {
  u64 buttons;
  i16 leftPadX, leftPadY;
  i16 rightPadX, rightPadY;
};

class PlatformInputMgr : public InputMgr {
 public:
  PlatformInputMgr();
  ~PlatformInputMgr() override;

  int Update(f32 dt, const InputFrame* frame) override;
  int GetFrameState(InputFrame* out) override;
  ControllerType GetControllerType(u32 slot) override;

  // Window and frame entry points.
  void KeyDown(u32 key);
  void KeyUp(u32 key);
  void MouseMove(f32 x, f32 y);
  void LeftButtonDown(f32 x, f32 y);
  void LeftButtonUp();
  void RightButtonDown(f32 x, f32 y);
  void RightButtonUp();
  void Activate();
  void Deactivate();
  void ResetKeys();
  // Ends the frame's mouse flags and the presses of keys the frame has seen.
  void EndFrame();

  // Mouse queries, in view coordinates (y up).
  bool GetMouseMove(f32* x, f32* y) const;
  void GetMousePosition(f32* x, f32* y) const;
  bool IsMouseOverRect(f32 left, f32 right, f32 top, f32 bottom) const;
  template <class Rect>
  bool IsMouseOverRect(const Rect& r) const {
    return IsMouseOverRect(r.left, r.right, r.top, r.bottom);
  }
  bool WasLeftClicked(bool allowRepeat) const;
  bool GetLeftClick(f32* x, f32* y, bool allowRepeat) const;
  // A held click repeats first after 0.5 s and then every 0.2 s while it stays inside.
  bool WasLeftClickedInRect(f32 left, f32 right, f32 top, f32 bottom, bool allowRepeat);
  template <class Rect>
  bool WasLeftClickedInRect(const Rect& r, bool allowRepeat) {
    return WasLeftClickedInRect(r.left, r.right, r.top, r.bottom, allowRepeat);
  }
  bool WasRightClicked() const { return m_RightClicked != 0; }
  void SetInputMode(u32 mode);
  u32 GetInputMode() const { return m_InputMode; }

  // Keyboard binding sets. Out-of-range sets or slots are ignored (0 when read).
  void SetKeyBinding(u32 set, u32 slot, u32 key);
  u32 GetKeyBinding(u32 set, u32 slot) const;
  // Binds the lowest key code held down (or pressed since the frame began) to the slot and unbinds
  // it from the set's other slots.
  bool BindPressedKey(u32 set, u32 slot);

  // Held now (a key pressed and already released since the last frame is not).
  bool IsKeyDown(u32 key) const { return key < 256 && m_Keys[key]; }
  bool IsActive() const { return m_XInputEnabled != 0; }
  bool IsCursorShown() const { return m_CursorShown != 0; }
  u32 GetKeyboardSlot() const { return m_KeyboardSlot; }
  bool IsKeyboardMerged() const { return m_KeyboardMerged != 0; }
  const PadState& GetPad(u32 slot) const { return m_Pads[slot < kMaxControllers ? slot : 0]; }
  // The device of the latest press seen by Update: kControllerKeyboard for a key (or a mouse
  // button), the pad's type for a pad's button, trigger or stick pushed from rest; kControllerNone
  // before the first press. Prompts follow it, so they name the control of the device in hand.
  ControllerType GetLastPressedType() const { return m_LastPressedType; }
  // Counts the presses that changed the device of the latest press (a change for the prompts).
  u32 GetLastPressedChanges() const { return m_LastPressedChanges; }

 protected:
  // The state of Steam controller 0..3; false when it is not connected. There is no Steam controller
  // service here, so none is ever connected.
  virtual bool QuerySteamController(u32 index, SteamControllerState* state);

 private:
  struct SlotDevice {
    _SDL_GameController* controller = nullptr;  // type 1
    _SDL_Joystick* joystick = nullptr;          // types 2 and 3
    i32 instanceId = -1;
    u8 guid[16] = {};  // the joystick a lost type 2 or 3 slot waits for
  };

  void OpenDevices();
  void CloseDevices();
  bool IsInstanceOpen(i32 instanceId) const;
  [[nodiscard]] bool ReadGameController(u32 slot);
  [[nodiscard]] bool ReadJoystick(u32 slot);
  void AdoptGameController(u32 slot);
  void ReacquireJoystick(u32 slot);
  void AssignSteamControllers();
  void AssignKeyboard();
  void BuildKeyboardPad();
  void ShowCursor(bool show);
  // Held now, or pressed since the frame began: a key pressed and released between two frames
  // still counts as held for one frame, so the press is not lost.
  bool KeyHeld(u32 code) const { return code != 0 && code < 256 && (m_Keys[code] || m_KeyPressed[code]); }
  void PressKey(u32 key);
  // Pad buttons pressed since the slot's pad was last read, from the device events (see Update).
  static int WatchPadEvents(void* self, union SDL_Event* event);
  void NotePadPress(const union SDL_Event& event);
  // Notes the device of this frame's presses (keys first, then the pads' slots in order).
  void NoteLastPressed();
  void SetLastPressed(ControllerType type);

  PadState m_Pads[kMaxControllers] = {};
  u32 m_KeyboardSlot = 0;
  u8 m_KeyboardMerged = 1;
  u8 m_Keys[256] = {};
  u8 m_KeyPressed[256] = {};  // pressed since the last EndFrame, whether or not still held
  PadState m_PadPresses[kPhysicalControllers] = {};  // buttons pressed since the slot's last read
  PadState m_KeyboardPad = {};
  PadState m_PreviousPads[kPhysicalControllers] = {};  // each device slot's pad of the frame before
  ControllerType m_LastPressedType = kControllerNone;
  u32 m_LastPressedChanges = 0;
  u32 m_KeyBindings[kKeyBindingSets][kKeyBindingSlots] = {};
  bool m_DevicesStarted = false;
  SlotDevice m_Devices[kPhysicalControllers];
  ControllerType m_Types[kPhysicalControllers] = {};
  f32 m_MouseX = 0, m_MouseY = 0;
  u8 m_Moved = 0, m_LeftClicked = 0, m_LeftHeld = 0;
  f32 m_RepeatTimer = 0, m_RepeatDelay = 0;
  u8 m_RightClicked = 0, m_RightHeld = 0;
  f32 m_CursorIdle = 0;
  u8 m_CursorShown = 0;
  u32 m_InputMode = kInputModeMenus;
  // Pads are read only while this is set (the window is active).
  u8 m_XInputEnabled = 1;
};

extern PlatformInputMgr* g_InputMgr;

// Writes the default keys of set 0, 1 or 2 (slots 1..37) into the input manager.
void SetDefaultKeyBindings(u32 set);

// The pad's raw input (RawInputId) that a slot of the keyboard binding sets stands for: the key bound
// there presses that button, trigger or stick direction of the keyboard's pad. 0 for a slot that
// stands for none (or outside 0..39).
u32 PadInputOfKeySlot(u32 slot);

// The d-pad bits of a hat angle in hundredths of a degree (0 up, clockwise; 0xFFFF centred).
u16 PovToDpad(u32 pov);
// The hat angle of an SDL hat position (0xFFFF when centred).
u32 HatToPov(u8 hat);
// The pad of a Steam controller's state.
void SteamStateToPad(const SteamControllerState& state, PadState* pad);
