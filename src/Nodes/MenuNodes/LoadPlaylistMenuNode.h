// The list-less menu between the player set-up and the game for built-in playlists and the player's
// own: it lists, finds, loads and checks the playlist in a PlatformContent store, then starts the
// session with it; on failure it shows a notice that leads back to the player set-up.
#pragma once
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

class PlatformContent;
class MenuButtonsPiece;
class MenuErrorPiece;
struct GameSetup;

// The built-in playlist a game type and style play ("Versus" for the versus style, "Coop" for any
// other; the main story ignores the style), or null when the type has none here. soloChallenge picks
// "ChallengeSolo" over "ChallengeCoop".
const char* BuiltInPlaylistFor(u32 gameType, u32 gameStyle, bool soloChallenge);

class LoadPlaylistMenuNode : public BaseMenuNode {
 public:
  enum : u32 {
    kListing = 0,
    kLoading = 1,
    kCheckingLevels = 2,
    kNoticeDamaged = 3,
    kNoticeNoPlaylists = 4,
    kNoticeNoLevels = 5,
    kNoticeUnusable = 7,
    kStarting = 8,
  };
  static constexpr u32 kLastAssetRecord = 275;

  // Takes ownership of setup.
  LoadPlaylistMenuNode(PlatformRenderer* renderContext, GameSetup* setup);
  ~LoadPlaylistMenuNode() override;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;

  PlatformContent* GetContent() const { return m_Content; }
  GameSetup* GetSetup() const { return m_Setup; }
  u32 GetLevelIndex() const { return m_LevelIndex; }

 private:
  void UpdateListingState();
  void UpdateLoadingState();
  void UpdateCheckingState();
  void UpdateStartingState();
  // Notices: accept, back or a right click lead back to the player set-up.
  void UpdateNotice();
  // Hands the set-up back to the player set-up menu and deletes this menu; false (the menu stays
  // with its input and set-up) while that menu cannot be opened from here.
  bool ReturnToPlayerMenu();
  // Start the session with the store and the set-up; false when it could not be started.
  [[nodiscard]] bool StartLocalSession();
  [[nodiscard]] bool StartLiveSession();
  // The start failed: the curtain opens again and the notice leads back to the set-up.
  void OnStartFailed();

  GameSetup* m_Setup = nullptr;
  PlatformContent* m_Content = nullptr;
  u32 m_LevelIndex = 0;
  MenuButtonsPiece* m_ButtonsPiece = nullptr;
  MenuErrorPiece* m_ErrorPiece = nullptr;
};
