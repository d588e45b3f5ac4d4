// The level editor: the node that lets up to four players of one machine build one level together
// in a running local game. Every present player has a cursor on the block grid, a brush, a mirror
// mode, the block palette and the level-parameter panel; edits go straight into the game's map.
// The node lives in the game node's own lists while the game edits, and is deleted for test play:
// what the players must find again afterwards (cursors, brushes, mirror modes, the view) is kept in
// the editor's process-wide state below. Update, menus, cursors and camera are in EditorNode.cpp,
// placing and erasing in EditorPlacement.cpp, the palette in EditorPalette.cpp, the parameter panel
// in EditorParamPanel.cpp and drawing in EditorDraw.cpp.
#pragma once
#include "Core/InputActions.h"
#include "Core/Math.h"
#include "Core/Types.h"
#include "Nodes/ObjectNode.h"

class CloudBackPiece;
class CloudPiece;
class ConveyorPiece;
class CubePiece;
class EditBoxPiece;
class EditorCameraNode;
class EditorOptionsPiece;
class EditorPalettePiece;
class EditorPromptPiece;
class GameNode;
class HorseStablePiece;
class IcePiece;
class LocalSessionNode;
class MapNode;
class MonkeyBarPiece;
class PlatformRenderer;
class SecretPathPiece;
class TarPiece;
class WaterBasePiece;
class WaterPiece;

// The editor's input actions, bound per player controller while the player edits.
enum EditorAction : u32 {
  kEditorStickLeft = ACT_EDIT_MOVE_LEFT,
  kEditorStickRight = ACT_EDIT_MOVE_RIGHT,
  kEditorStickUp = ACT_EDIT_MOVE_UP,
  kEditorStickDown = ACT_EDIT_MOVE_DOWN,
  kEditorPadLeft = ACT_EDIT_STEP_LEFT,
  kEditorPadRight = ACT_EDIT_STEP_RIGHT,
  kEditorPadUp = ACT_EDIT_STEP_UP,
  kEditorPadDown = ACT_EDIT_STEP_DOWN,
  kEditorVariantRight = ACT_EDIT_LOOK_RIGHT,
  kEditorVariantDown = ACT_EDIT_LOOK_DOWN,
  kEditorVariantLeft = ACT_EDIT_LOOK_LEFT,
  kEditorVariantUp = ACT_EDIT_LOOK_UP,
  kEditorPlace = ACT_EDIT_PLACE,      // place; pick in the palette; close the panel
  kEditorErase = ACT_EDIT_ERASE,      // erase; cancel the palette; close the panel
  kEditorPalette = ACT_EDIT_PALETTE,  // held: the palette is open
  kEditorParams = ACT_EDIT_PARAMS,    // held: the parameter panel is open
};

// What a player is doing.
enum EditorPlayerMode : u32 { kEditorModeCursor = 0, kEditorModePalette = 1, kEditorModeParams = 2 };

// What the map really holds under a player's cursor and its mirror cells, while the player's
// preview stands there: entry 0 the cursor cell (x, y), 1 its left-right mirror (width-1-x, y),
// 2 its top-bottom mirror (x, height-1-y), 3 both (width-1-x, height-1-y).
struct EditorUnderCursorEntry {
  u8 savedBlock = 0;
  u8 x = 0;
  u8 y = 0;
  u8 pad = 0;
};
struct EditorUnderCursorRecord {
  EditorUnderCursorEntry entries[4];
};

inline constexpr u32 kEditorPlayers = 4;

// The editor's state that outlives the node (test play deletes it), per player slot.
extern f32 g_EditorCursorX[kEditorPlayers];  // cells, x to the right
extern f32 g_EditorCursorY[kEditorPlayers];  // cells, y downwards (row 0 is the top row)
extern i32 g_EditorCursorCellX[kEditorPlayers];
extern i32 g_EditorCursorCellY[kEditorPlayers];
extern u8 g_EditorBrush[kEditorPlayers];  // block id placed; 0 places empty cells
extern EditorUnderCursorRecord g_EditorUnderCursor[kEditorPlayers];
extern u8 g_EditorMirrorH[kEditorPlayers];
extern u8 g_EditorMirrorV[kEditorPlayers];
// The mirror flags the last preview was written with.
extern u8 g_EditorPrevMirrorH[kEditorPlayers];
extern u8 g_EditorPrevMirrorV[kEditorPlayers];
// The camera's focus box in cells: min x, max x, min y, max y.
extern f32 g_EditorFocusBox[4];
// The view the editor last asked the camera for.
extern FloatRect g_EditorViewRect;
// Set whenever a block or a level parameter changes; the editor's pause menu tests and clears it.
extern u8 g_EditorLevelDirty;

class EditorNode : public ObjectNode {
 public:
  static constexpr i32 kUpdatePriority = 1;
  static constexpr i32 kRenderPriority = 5;
  static constexpr u32 kPalettePages = 7;
  static constexpr u32 kParamColumns = 10;
  static constexpr u32 kRefusedShowFrames = 20;
  static constexpr u32 kJoinDelay = 30;
  static constexpr u32 kBlockedDelay = 20;

  // Keeps the pointers (none owned), counts the owner's entry into edit mode, makes the pieces, binds
  // the present players and joins the game node's lists. The caller then calls ResumeEditing, and
  // before that ResetCursors when the map is new to the editor.
  EditorNode(PlatformRenderer* renderer, LocalSessionNode* session, GameNode* game, EditorCameraNode* camera,
             MapNode* map, i32 ownerController);
  ~EditorNode() override;
  EditorNode(const EditorNode&) = delete;
  EditorNode& operator=(const EditorNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int, u64) override { return 0; }

  // Every slot back to the map's centre with brush 7, the view over the whole map.
  void ResetCursors();
  // Every slot back to editing where its cursor was, the view where it was.
  void ResumeEditing();

  // 0 none, 1 left-right, 2 top-bottom, 3 both.
  static u32 GetMirrorMode(u32 player);
  static void SetMirrorMode(u32 player, u32 mode);

  // ---- block rules the editor applies (EditorPlacement.cpp) ----
  // The block written for a brush: the first block of a pair plus the parity.
  static u8 PlacedVariant(u8 brush, u8 parity);
  static u8 MirrorHorizontal(u8 block);
  static u8 MirrorVertical(u8 block);
  static u8 MirrorBoth(u8 block);
  // The brush after a right-stick push (action 44..47); the brush itself when it has no variant that
  // way.
  static u8 NextVariant(u8 brush, u32 action);
  // The palette's block at a page and entry (0 outside the pages).
  static u8 PaletteBlock(u32 page, u32 entry);
  static u32 PaletteEntryCount(u32 page);

  // ---- what tests and the drawing read ----
  bool IsActive(u32 player) const { return player < kEditorPlayers && m_Active[player] != 0; }
  u32 GetMode(u32 player) const { return player < kEditorPlayers ? m_Mode[player] : 0; }
  u32 GetMenuColumn(u32 player) const { return player < kEditorPlayers ? m_MenuColumn[player] : 0; }
  u32 GetMenuRow(u32 player) const { return player < kEditorPlayers ? m_MenuRow[player] : 0; }
  u8 GetPaletteHighlight(u32 player) const { return player < kEditorPlayers ? m_PaletteHighlight[player] : 0; }
  u32 GetRefusedFrames(u32 player) const { return player < kEditorPlayers ? m_RefusedFrames[player] : 0; }
  u32 GetInputDelay(u32 player) const { return player < kEditorPlayers ? m_InputDelay[player] : 0; }
  u8 GetVariantParity(u32 player) const { return player < kEditorPlayers ? m_VariantParity[player] : 0; }
  bool IsMenuOpen() const { return m_MenuOpen != 0; }
  u32 GetPaletteOpenCount() const { return m_PaletteOpenCount; }
  u32 GetParamOpenCount() const { return m_ParamOpenCount; }
  f32 GetTotalTime() const { return m_TotalTime; }
  f32 GetIdleTime() const { return m_IdleTime; }
  const FloatRect& GetCursorBounds() const { return m_CursorBounds; }
  // The cursor box's frame this frame: 1 refused, 2 left-right, 3 four-way, 4 up-down variants, else 0.
  u32 CursorFrame(u32 player) const;

 private:
  // EditorNode.cpp
  void BindPlayerInput(u32 player);
  void UnbindPlayerInput(u32 player);
  void JoinAndLeave();
  bool HandleMenuMode(u32 player);
  bool MoveCursor(u32 player);
  void ExtendFocusBox(u32 player);
  void UpdateCamera();
  void AnimatePieces(f32 dt);
  void RefillParity(u32 player);
  bool Held(u32 action, u32 player) const;
  bool Pressed(u32 action, u32 player) const;
  bool IsMouseSlot(u32 player) const;

  // EditorPlacement.cpp
  u8 GetPlacedVariant(u32 player) const;
  void HandleEditButtons(u32 player);
  void WritePreview(u32 player);
  void RestorePreview(u32 player);
  bool RecordCursorCells(u32 player);
  bool FindOtherRecord(u32 player, i32 x, i32 y, u8* block) const;
  void SyncOtherRecords(i32 x, i32 y, u8 block, u32 exceptPlayer);
  void SetBlockAndSync(u32 player, i32 x, i32 y, u8 block);
  bool EraseAtCursor(u32 player);
  void PlaceAtCursor(u32 player);
  void CycleBrushVariant(u32 player);

  // EditorPalette.cpp
  void OpenPalette(u32 player);
  u8 GetPaletteBlock(u32 player) const;
  void UpdatePalette(u32 player);

  // EditorParamPanel.cpp
  void OpenParamColumn(u32 player);
  void UpdateParamPanel(u32 player);
  u32 ScrollParamValue(u32 player, u32 max, f32 maxPosition, f32 step);
  u32 ParamValue(u32 player, u32 column) const;
  u32 ParamMax(u32 column) const;

  // EditorDraw.cpp
  void RenderHints();
  void RenderCursor(u32 player);
  void RenderPalette(u32 player);
  void DrawPaletteEntry(u32 page, u32 row, u32 player, u8 block);
  void DrawShuffleIcon(const Matrix& matrix);
  void RenderParamPanel(u32 player);

  PlatformRenderer* m_Renderer;
  LocalSessionNode* m_Session;
  GameNode* m_Game;
  EditorCameraNode* m_Camera;
  MapNode* m_Map;
  EditBoxPiece* m_CursorPieces[kEditorPlayers] = {};
  EditorPalettePiece* m_PalettePiece = nullptr;
  EditorOptionsPiece* m_OptionsPiece = nullptr;
  EditorPromptPiece* m_PromptPiece = nullptr;  // shared
  FloatRect m_CursorBounds;
  u8 m_Active[kEditorPlayers] = {};
  u32 m_Device[kEditorPlayers] = {};
  u32 m_RefusedFrames[kEditorPlayers] = {};
  u8 m_PaletteHighlight[kEditorPlayers] = {};
  u8 m_PlaceHeld[kEditorPlayers] = {};
  u8 m_RefuseArmed[kEditorPlayers] = {1, 1, 1, 1};
  u8 m_EraseSavedBrush[kEditorPlayers] = {};
  u8 m_Erasing[kEditorPlayers] = {};
  u8 m_PaletteSavedBrush[kEditorPlayers] = {};
  u32 m_InputDelay[kEditorPlayers] = {};
  u8 m_VariantParity[kEditorPlayers] = {};
  u32 m_PlacedSinceMove[kEditorPlayers] = {};
  f32 m_MenuColumnPos[kEditorPlayers] = {};
  f32 m_MenuRowPos[kEditorPlayers] = {};
  u32 m_MenuColumn[kEditorPlayers] = {};
  u32 m_MenuRow[kEditorPlayers] = {};
  u32 m_Mode[kEditorPlayers] = {};
  u8 m_MenuOpen = 0;
  u32 m_PaletteOpenCount = 0;
  u32 m_ParamOpenCount = 0;
  f32 m_TotalTime = 0;
  f32 m_IdleTime = 0;
  u32 m_LastParamColumn[kEditorPlayers] = {};
  // Own copies that draw the palette's icons.
  CubePiece* m_CubePiece = nullptr;
  WaterBasePiece* m_WaterBasePiece = nullptr;
  WaterPiece* m_WaterPiece = nullptr;
  CloudBackPiece* m_CloudBackPiece = nullptr;
  CloudPiece* m_CloudPiece = nullptr;
  IcePiece* m_IcePiece = nullptr;
  SecretPathPiece* m_SecretPathPiece = nullptr;
  HorseStablePiece* m_HorseStablePiece = nullptr;
  ConveyorPiece* m_ConveyorLeftPiece = nullptr;
  ConveyorPiece* m_ConveyorRightPiece = nullptr;
  MonkeyBarPiece* m_MonkeyBarPiece = nullptr;
  TarPiece* m_TarPiece = nullptr;
  u32 m_FrameCount = 0;
  u8 m_FocusStarted = 0;
};
