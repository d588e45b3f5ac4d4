// "Playlist Select": the player's own playlists (never the built-in ones) for a community game,
// opened by the community playhouse. The player opens one to see its levels and starts with it:
// its name and the owner's name go into the set-up record, whose published id stays 0, so the game
// later loads the playlist by name from the player's own files.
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

class UserLevelsMenuNode : public BaseMenuNode {
 public:
  enum : u32 {
    kOpenPlaylist = 0,
    kList = 1,
    kListing = 2,
    kLoading = 3,
    kSteppingLevels = 4,
    kNoticeDamaged = 6,
    kNoticeNoPlaylists = 7,
    kNoticeNoLevels = 8,
    kNoticeLevelDamaged = 9,
    kStarting = 11,
    kLeaving = 12,
    kLegendList = 13,
    kLegendPlaylist = 14,
  };
  static constexpr u32 kRows = 10;
  static constexpr u32 kLastAssetRecord = 275;

  // Takes ownership of setup.
  UserLevelsMenuNode(PlatformRenderer* renderContext, GameSetup* setup);
  ~UserLevelsMenuNode() override;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;

  PlatformContent* GetContent() const { return m_Content; }
  GameSetup* GetSetup() const { return m_Setup; }
  i32 GetTopRow() const { return m_TopRow; }
  u32 GetLoadedLevels() const { return m_LoadedLevels; }

  static const FloatRect kRowAreas[kRows];
  static const FloatRect kLegendArea, kPreviousArea, kNextArea, kPlaylistArea;

 private:
  void UpdateListScreen();
  void UpdateOpenPlaylist();
  void UpdateNotice();
  void UpdateListWindow();
  void LoadSelected();
  void StartGame();
  void BackToBrowser();
  bool IsHeld(u32 action) const;
  bool IsPressed(u32 action) const;
  i32 Owner() const;

  GameSetup* m_Setup = nullptr;
  PlatformContent* m_Content = nullptr;
  DoorPiece* m_LevelIconPiece = nullptr;
  u32 m_LoadedLevels = 0;
  i32 m_TopRow = 0;
  MenuPlaylistPiece* m_PlaylistPiece = nullptr;
  MenuUGCPiece* m_UGCPiece = nullptr;
  MenuButtonsPiece* m_ButtonsPiece = nullptr;
  MenuErrorPiece* m_ErrorPiece = nullptr;
};
