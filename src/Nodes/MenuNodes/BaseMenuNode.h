// What every front-end screen shares: the menu node base (render context, selection, state, input
// delay), the menu actions and their input presets, the UI sounds, the mouse hit areas with the
// prompt bar's two areas, and the drawing depths and list priorities of the menus.
#pragma once
#include "Core/Math.h"
#include "Core/Types.h"
#include "Nodes/FramePriorities.h"
#include "Nodes/ObjectNode.h"

class PlatformRenderer;

// The action ids menus bind and query through the input manager.
enum MenuAction : u32 {
  kMenuAccept = 1,
  kMenuBack = 2,
  kMenuDown = 3,
  kMenuUp = 4,
  kMenuRight = 5,
  kMenuLeft = 6,
  kMenuExtra = 7,
};

// The menus' sounds, played at volume 1.0.
enum UiSound : i32 {
  kUiSoundSelect = 1,  // a choice is accepted
  kUiSoundMove = 2,    // the selection moves
  kUiSoundBack = 3,    // back or cancel
  kUiSoundCannot = 4,  // a choice is refused
};

// Mouse hit areas are FloatRects in cursor coordinates (x -1..1 left to right, y -1..1 bottom to
// top); a point on an edge is inside.
inline bool IsInsideArea(const FloatRect& area, f32 x, f32 y) {
  return area.left <= x && x <= area.right && area.bottom <= y && y <= area.top;
}
// The prompt bar's accept and back prompts, shared by almost every menu.
inline const FloatRect kAcceptPromptArea{0.36f, 0.65f, -0.74f, -0.86f};
inline const FloatRect kBackPromptArea{-0.65f, -0.4f, -0.74f, -0.86f};

// Drawing depths (smaller is nearer the viewer).
inline constexpr f32 kMenuDepth = -960000.0f;
inline constexpr f32 kMenuPopupDepth = -990000.0f;
inline constexpr f32 kMenuQuestionDepth = -946000.0f;

// Frames a menu ignores input after EnableInput.
inline constexpr u32 kMenuInputDelay = 12;

class BaseMenuNode : public ObjectNode {
 public:
  explicit BaseMenuNode(PlatformRenderer* renderContext) : m_RenderContext(renderContext) {}
  ~BaseMenuNode() override = default;

  // Every menu's Update calls this first; it does nothing.
  int NoOpUpdate() { return 0; }
  int Update(f32) override { return NoOpUpdate(); }
  int OnEvent(int, u64) override { return 0; }

  // Binds the menu's input presets and sets the input delay; DisableInput removes exactly those
  // bindings again. Calls must pair: the input manager counts references per binding.
  virtual void EnableInput() = 0;
  virtual void DisableInput() = 0;
  // Owners that poll a menu (title card, score screens, player set-up) override it.
  virtual bool IsFinished() { return false; }

  // The input presets, for one controller or -1 for every controller.
  static void BindButtons(i32 controller);
  static void UnbindButtons(i32 controller);
  static void BindDirections(i32 controller);
  static void UnbindDirections(i32 controller);
  static void BindAccept(i32 controller);
  static void UnbindAccept(i32 controller);

  // True when the action was pressed this frame on the controller (-1 any).
  static bool WasPressed(u32 action, i32 controller);
  // The mouse, in cursor coordinates: moved this frame and over the area; left-clicked this frame
  // (no repeat) inside the area; right-clicked this frame.
  static bool IsMouseOver(const FloatRect& area);
  static bool WasMouseMoved();
  static bool WasClickedIn(const FloatRect& area);
  static bool WasLeftClicked();
  static bool WasRightClicked();
  // True when the message overlay shows anything or the platform overlay is open.
  static bool IsMessageOverlayActive();
  static bool IsPlatformOverlayActive();
  // AudioNode::PlaySfx(sound, 1.0) on the global audio node, when there is one.
  static void PlayUiSound(i32 sound);

  PlatformRenderer* GetRenderContext() const { return m_RenderContext; }
  i32 GetSelection() const { return m_Selection; }
  u32 GetState() const { return m_State; }
  u32 GetInputDelay() const { return m_InputDelay; }

 protected:
  PlatformRenderer* m_RenderContext;
  i32 m_Selection = 0;
  u32 m_State = 0;
  u32 m_InputDelay = 0;
};

// Watches the four controller slots for their pads being unplugged: a slot whose device (a pad or
// joystick, not the keyboard, which moves to the first free slot every frame) was there at the last
// look and is not now is reported once. The first look (at construction) only notes the devices.
class PadUnplugWatch {
 public:
  PadUnplugWatch();
  // The slots (bit i for slot i) whose device was unplugged since the last call.
  u32 TakeUnplugged();

 private:
  void Look(u32 types[4]) const;
  u32 m_Types[4] = {};
};

// Makes the main menu (it takes no set-up record), which lists itself. Every menu that returns to the
// main menu, and the end of a session, calls it. Null, logged, when the menu could not be made.
BaseMenuNode* OpenPrimaryMenu(PlatformRenderer* renderContext);
