// The effects of the screen and of the level's flow: the store's purchase popup (a cash register in
// one of four screen slots with the bought head or weapon rising out of it), the help icon of a
// player calling for help from off screen, the rules popup that opens a level with the narrator's
// line, and the flash and ghost outline of a trigger block.
#pragma once
#include "Nodes/GameNodes/Objects/Effects/EffectNode.h"
#include "Pieces/Effects/FXPieces.h"
#include "Pieces/Hud/HudPieces.h"
#include "Pieces/Player/PlayerPiece.h"
#include "Pieces/World/StorePieces.h"
#include "Pieces/World/TutorialPieces.h"

class GameNode;
class GameCameraNode;
class MapNode;
class PlatformRenderer;

// The four screen slots of the purchase popups: set while a popup holds the slot.
extern u8 g_CashRegisterSlots[4];
// Frames until a trigger block's appear (disappear) sound may play again.
extern u32 g_TriggerAppearCooldown;
extern u32 g_TriggerDisappearCooldown;

// A purchase: shapes 0 to 3 are head shapes (item the face), 4 a weapon (item the weapon); the
// register shows the amount (0 to 99). It takes the first free slot in an order drawn from the
// game's generator; with all four slots taken it is not shown and ends at its first step.
class CashRegisterFXNode : public EffectNode {
 public:
  static constexpr u32 kSlots = 4;
  static constexpr u32 kNoSlot = 0xFFFFFFFFu;
  static constexpr u32 kWeaponShape = 4;
  static constexpr u32 kRiseFrames = 50;
  static constexpr i32 kRenderPriority = 4;

  CashRegisterFXNode(PlatformRenderer* renderer, GameNode* game, u32 shape, u32 item, u32 amount, u32 colour);
  ~CashRegisterFXNode() override;
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;

  // The height (screen units) of the head or weapon at a frame of the register's pop clip; frames
  // past the table's last use it.
  static f32 RiseAt(u32 frame);
  // The screen x of a slot's register.
  static f32 SlotX(u32 slot) { return f32(slot) * 0.275f - 0.45f; }

  u32 GetSlot() const { return m_Slot; }
  u32 GetShape() const { return m_Shape; }
  u32 GetItem() const { return m_Item; }
  CashRegisterPiece* GetRegister() const { return m_Register; }
  PlayerPiece* GetHead() const { return m_Head; }

 private:
  CashRegisterPiece* m_Register;
  PlayerPiece* m_Head = nullptr;
  u32 m_Shape, m_Item;
  u32 m_Colour = kWhite;
  u32 m_Slot = kNoSlot;
};

// The help icon of a player in its distress call (state 107), pinned to the edge of the inner 92 %
// of the view on the line from the view's centre to the player while the player is outside it. It
// ends when the player is gone or leaves the call.
class HudHelpFXNode : public EffectNode {
 public:
  static constexpr u32 kDistressState = 107;
  static constexpr f32 kInnerScale = 0.92f;
  static constexpr i32 kRenderPriority = 4;

  HudHelpFXNode(PlatformRenderer* renderer, GameNode* game, GameCameraNode* view, MapNode* map, u32 playerId);
  ~HudHelpFXNode() override;
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  // Where the icon of a player at world point (x, y) is drawn in a view rectangle (left, right,
  // top, bottom, y up); false when the player is inside the inner rectangle and none is drawn.
  static bool IconPoint(const f32 viewRect[4], f32 x, f32 y, f32* outX, f32* outY);

 private:
  // The followed player's centre (world units); false when it no longer calls for help.
  bool FollowPlayer();

  HudHelpIconPiece* m_Piece;
  u32 m_PlayerId;
};

// The rules popup of a level's opening, on the screen: a rules clip of the mode (0 to 8), the
// narrator's level-open line (cue 0 to 87; -1 none), the orchestra tuning up and, for mode 7, an
// air horn after 100 steps. It lives in the program's lists rather than the game's, so a level
// clear does not end it; at the end of its time (at least 0.2 s) it restarts the level's music
// while a game exists.
class MiniTutorialGuyNode : public EffectNode {
 public:
  static constexpr i32 kUpdatePriority = 11;
  static constexpr i32 kRenderPriority = 3;
  static constexpr u32 kCueCount = 88;
  static constexpr u32 kAirHornRulesMode = 7;
  static constexpr u32 kAirHornDelay = 100;
  static constexpr f32 kShortestDuration = 0.2f;

  MiniTutorialGuyNode(GameNode* game, f32 duration, u32 rulesMode, i8 cueIndex);
  ~MiniTutorialGuyNode() override;
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  bool IsListed() const override;

  // The name of a level-open cue ("levelopen_gems_01" ...); false for an index outside 0..87.
  static bool CueName(i32 index, char* out, u32 size);

  f32 GetDuration() const { return m_Duration; }
  f32 GetElapsed() const { return m_Elapsed; }
  u32 GetAirHornCountdown() const { return m_AirHorn; }
  MiniTutorialGuyPiece* GetPiece() const { return m_Piece; }

 private:
  MiniTutorialGuyPiece* m_Piece;
  f32 m_Duration;
  f32 m_Elapsed = 0;
  u32 m_AirHorn;
  i32 m_MusicId;
};

// A trigger block vanishing (the wipe) or coming back (the reappearance) at its cell, followed by a
// ghost outline that repeats while the cell holds no trigger block. Each sound plays at most once
// per 16 map steps, however many blocks switch together.
class TriggerBlockFXNode : public EffectNode {
 public:
  static constexpr u32 kSoundCooldown = 16;

  TriggerBlockFXNode(const ObjectContext& context, f32 x, f32 y, bool disappearing);
  ~TriggerBlockFXNode() override;
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  // The map's step lowers both sound cool-downs.
  static void TickSoundCooldowns();
  // Blocks 198, 199 (a trigger block) and 228, 229 (one that has vanished).
  static bool IsTriggerBlock(u32 block);

  TriggerBlockFXPiece* GetFlash() const { return m_Flash; }
  GhostBlockFXPiece* GetGhost() const { return m_Ghost; }

 private:
  u32 CellBlock() const;

  TriggerBlockFXPiece* m_Flash;
  GhostBlockFXPiece* m_Ghost = nullptr;
};
