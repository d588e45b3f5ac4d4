// The curtain manager: one global node that steps and draws the shared curtains piece (the stage
// curtains, the jail gates, the white and black fades and the secret-area cover) over everything but
// the overlays. It owns nothing; menus, game nodes and the level flow move the curtains through its
// static entry points, which all act on the asset factory's shared CurtainsPiece and do nothing (or
// answer 0 / false) before that piece exists or when it has no animation.
#pragma once
#include "Core/Types.h"
#include "Nodes/FramePriorities.h"
#include "Nodes/ObjectNode.h"

class CurtainsPiece;
class PlatformRenderer;

class CurtainMgrNode : public ObjectNode {
 public:
  static constexpr i32 kUpdatePriority = kCurtainUpdatePriority;
  static constexpr i32 kRenderPriority = kCurtainRenderPriority;
  // In front of the level and the menus' backgrounds, behind the menus' own front layers.
  static constexpr f32 kDepth = -965000.0f;
  // The second close's own sound (the gate), played even when already closed that way.
  static constexpr i32 kCloseAltSound = 12;

  // Keeps the renderer; puts itself in no list.
  explicit CurtainMgrNode(PlatformRenderer* renderer);
  ~CurtainMgrNode() override;

  // Advances the curtains' clips; 0.
  int Update(f32 dt) override;
  // Draws the curtains at the origin through the screen camera; 0.
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override { return 0; }

  PlatformRenderer* GetRenderer() const { return m_Renderer; }

  // The curtain state 0..12 (CurtainsPiece::State).
  static u32 GetState();
  // From a covering state to its uncovering one (1 -> 0, 3 and 10 -> 2, 5 -> 4, 6 -> 7, 8 -> 9,
  // 11 -> 12); nothing in the other states.
  static void Open();
  // Each enters its covering state unless already in it.
  static void Close();
  static void CloseFast();
  static void CloseAlt();
  static void FadeToWhite();
  static void FadeToBlack();
  static void ShowBlack();
  static void ShowSecret();
  // The state covers the screen (1, 3, 5, 6, 8, 10, 11).
  static bool IsClosing();
  // The covering state's closing clip has ended (the black curtain covers at once).
  static bool IsClosed();
  // The uncovering state's opening clip has ended; false while covering.
  static bool IsOpen();

  // The shared piece the entry points act on: null without a factory or before it has loaded.
  static CurtainsPiece* Curtains();

 private:
  PlatformRenderer* m_Renderer;
};

// The one curtain manager, from its creation (when the title screen closes) to the end of the run.
extern CurtainMgrNode* g_CurtainMgrNode;

// Makes the curtain manager under its memory tag, stores it in g_CurtainMgrNode and puts it in the
// update list (13) and the render list (2). A second call keeps the first node and returns true.
// False when it cannot be allocated.
[[nodiscard]] bool CreateCurtainMgrNode(PlatformRenderer* renderer);
