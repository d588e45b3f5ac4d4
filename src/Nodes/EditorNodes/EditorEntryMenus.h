// The two screens that lead into the level editor: the entry menu ("Create New Level", "Load Level",
// "Playlist Editor") and the level-size menu (the width and height of a new level). Opened from the
// entry menu, accepting a size starts a new editor game; opened by the editor's pause menu for
// "Reset Level", it replaces the edited map by a new empty one and hands control back.
#pragma once
#include "Core/Math.h"
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

class EditorParamPiece;
class EditorPauseMenuNode;
class MenuButtonsPiece;
class MenuUGCPiece;
class PlatformContent;
struct GameSetup;

// Starts an editor game: the attract movie closes, the record becomes an editor game's (type 12,
// style 0) and a local session is made for it with the store (null for a new level) and put in the
// update list. True when the session took the record and the store; false leaves both the caller's.
bool StartEditorSession(PlatformRenderer* renderContext, GameSetup* setup, PlatformContent* store);

class EditorModeMenuNode : public BaseMenuNode {
 public:
  enum State : u32 { kChoosing = 0, kClosing = 2, kPanelRising = 3 };
  enum Entry : i32 { kCreateLevel = 0, kLoadLevel = 1, kPlaylistEditor = 2 };

  // Takes the record, joins the lists, binds the owner's buttons and directions and opens the curtain.
  EditorModeMenuNode(PlatformRenderer* renderContext, GameSetup* setup);
  ~EditorModeMenuNode() override;
  EditorModeMenuNode(const EditorModeMenuNode&) = delete;
  EditorModeMenuNode& operator=(const EditorModeMenuNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;

  GameSetup* GetSetup() const { return m_Setup; }
  static const FloatRect kEntryAreas[3];

 private:
  void Leave();
  void Select(i32 entry);

  GameSetup* m_Setup;
  MenuUGCPiece* m_PanelPiece = nullptr;
  MenuButtonsPiece* m_ButtonsPiece = nullptr;
  u8 m_InputBound = 0;
};

class EditorParamMenuNode : public BaseMenuNode {
 public:
  enum State : u32 { kEditing = 0, kDropping = 1 };
  static constexpr u32 kMinWidth = 15, kMaxWidth = 40, kMinHeight = 10, kMaxHeight = 30;
  static constexpr u32 kRepeatStart = 25, kRepeatStep = 10;

  // With a parent (the editor's pause menu) the record is borrowed, else owned.
  EditorParamMenuNode(PlatformRenderer* renderContext, GameSetup* setup, EditorPauseMenuNode* parent, i32 controller);
  ~EditorParamMenuNode() override;
  EditorParamMenuNode(const EditorParamMenuNode&) = delete;
  EditorParamMenuNode& operator=(const EditorParamMenuNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;

  u32 GetRow() const { return m_Row; }
  GameSetup* GetSetup() const { return m_Setup; }
  static f32 LevelWidthFraction(u32 width) { return f32(i32(width) - 15) / 25.0f; }
  static f32 LevelHeightFraction(u32 height) { return f32(i32(height) - 10) / 20.0f; }
  static const FloatRect kWidthSmallerArea, kWidthLargerArea, kHeightSmallerArea, kHeightLargerArea;

 private:
  void ShowRow();
  void SetMeters();
  // Back to the parent (the borrowed record let go) or to the main menu.
  void GiveUp();

  GameSetup* m_Setup;
  u32 m_Row = 0;
  i32 m_Controller;
  u32 m_RightHold = 0, m_LeftHold = 0;
  EditorPauseMenuNode* m_Parent;
  EditorParamPiece* m_SizePiece = nullptr;  // own, with a parent
  MenuUGCPiece* m_PanelPiece = nullptr;     // shared, without one
  MenuButtonsPiece* m_ButtonsPiece = nullptr;
  u8 m_InputBound = 0;
};
