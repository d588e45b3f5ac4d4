// The front-end screen behind the editor's "Load Level": the player's own playlists, the levels of
// the chosen one, and a new editor game on that playlist at the chosen level. It owns a playlist
// store for its life and hands it to the editor game when a level is chosen.
#pragma once
#include "Core/Math.h"
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

class DoorPiece;
class MenuButtonsPiece;
class MenuErrorPiece;
class MenuPlaylistPiece;
class MenuUGCPiece;
class PlatformContent;
struct GameSetup;

class EditorLoadMenuNode : public BaseMenuNode {
 public:
  enum State : u32 {
    kListing = 0,
    kLoading = 1,
    kWalkingLevels = 2,
    kList = 3,
    kLevelsBar = 4,
    kLevelsLevel = 5,
    kDamaged = 6,
    kNoPlaylists = 7,
    kEmpty = 8,
    kLevelDamaged = 9,
    kLeaving = 11,
    kHelpList = 12,
    kHelpBar = 13,
    kHelpLevel = 14,
  };
  static constexpr u32 kActionPageForward = 58;
  static constexpr u32 kActionPageBack = 59;
  static constexpr u32 kListRows = 10;

  // Takes the record, joins the lists, binds the owner's input and starts listing the player's
  // playlists.
  EditorLoadMenuNode(PlatformRenderer* renderContext, GameSetup* setup);
  ~EditorLoadMenuNode() override;
  EditorLoadMenuNode(const EditorLoadMenuNode&) = delete;
  EditorLoadMenuNode& operator=(const EditorLoadMenuNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;

  PlatformContent* GetStore() const { return m_Store; }
  u32 GetLevelCount() const { return m_LevelCount; }
  u32 GetListTop() const { return m_ListTop; }

  static const FloatRect kListRowAreas[kListRows];
  static const FloatRect kHelpButtonArea, kPreviousArrowArea, kNextArrowArea, kPlaylistBarArea;
  static FloatRect SlotArea(u32 slot);

 private:
  void UpdateListScreen();
  void UpdateLevels();
  void UpdateNotice();
  void BackToPrimaryMenu();
  void UpdateListWindow();
  void StepPlaylist(bool forward, u32 delay);
  void BackToList();
  void Leave();
  void SelectLevelItem(i32 item);
  bool Held(u32 action) const;
  bool Pressed(u32 action) const;
  i32 Owner() const;
  void DrawHelp() const;

  GameSetup* m_Setup;
  PlatformContent* m_Store = nullptr;
  u8 m_SwitchForward = 1;
  DoorPiece* m_DoorPiece = nullptr;
  u32 m_LevelCount = 0;
  u32 m_ListTop = 0;
  MenuPlaylistPiece* m_PlaylistPiece = nullptr;
  MenuButtonsPiece* m_ButtonsPiece = nullptr;
  MenuErrorPiece* m_ErrorPiece = nullptr;
  MenuUGCPiece* m_PanelPiece = nullptr;
  u8 m_InputBound = 0;
};
