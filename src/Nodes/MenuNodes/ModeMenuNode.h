// The arena mode board: a blueprint on which a hand points at one of eleven modes (featured
// playlists, seven arena modes, the challenge, community playlists and the grab bag). The chosen
// mode becomes the set-up record's game type; the challenge asks one more question, solo or co-op.
#pragma once
#include "Core/Math.h"
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

struct GameSetup;
class MenuBlueprintPiece;
class MenuButtonsPiece;
class MenuErrorPiece;
class MenuSearchingPiece;

// 1 when the challenge is to be played solo, 0 co-op. The mode menu clears it when it is made and
// sets it in its challenge question; the player set-up and the playlist loader read it after the
// mode menu is gone.
extern u8 SoloChallengeFlag;
// The same byte under the name the playlist loader uses.
inline u8& ChallengeSoloChoice = SoloChallengeFlag;

class ModeMenuNode : public BaseMenuNode {
 public:
  // The modes; each is the game type the record takes when it is chosen.
  enum Mode : i32 {
    kModeFeature = 1,
    kModeColorWorld = 2,
    kModeGrabGold = 3,
    kModeSoulSnatcher = 4,
    kModeBallGame = 5,
    kModeKingOfTheHill = 6,
    kModeMuckle = 7,
    kModeCaptureTheHorse = 8,
    kModeChallenge = 9,
    kModeCommunity = 10,
    kModeGrabBag = 13,
  };
  enum State : u32 {
    kStateServiceNotice = 1,      // the service that serves the featured playlists is not available
    kStateBoard = 5,              // the mode board
    kStateToCommunity = 6,        // hand going down, fading: then the community playlist browser
    kStateToChallenge = 7,        // hand going down: then the challenge sheet comes up
    kStateChallengeUp = 8,        // the challenge sheet coming up
    kStateChallenge = 9,          // solo or co-op
    kStateChallengeDown = 10,     // the sheet going down on the way back to the board
    kStateHandUp = 11,            // the hand coming up on the way back to the board
    kStateToCampaignArena = 12,   // back, online player match
    kStateToLive = 13,            // back, online ranked match
    kStateToCoopVersus = 14,      // back, local game
    kStateToHostParams = 15,      // hand going down: then the host parameters
    kStateChallengeToHost = 16,   // the sheet going down: then the host parameters
    kStateToPlayers = 17,         // fading: then the player set-up
    kStateOpening = 18,           // the hand coming up while the curtain opens
  };

  // A mode's mouse area.
  struct ModeArea {
    i32 mode;
    FloatRect area;
  };
  // In the order a hover or a click tests them: top row left to right, middle row, bottom row.
  static const ModeArea kModeAreas[11];
  static const FloatRect kSoloArea;
  static const FloatRect kCoopArea;

  // Takes ownership of the record (freed by the destructor while still held).
  ModeMenuNode(PlatformRenderer* renderContext, GameSetup* setup);
  ~ModeMenuNode() override;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;

  // The string-table A ids of a mode's title and description; 0 for no mode.
  static u32 ModeTitleId(i32 mode);
  static u32 ModeDescriptionId(i32 mode);

  // The record while this menu holds it, null once handed on.
  GameSetup* GetSetup() const { return m_Setup; }

 private:
  i32 Owner() const;
  bool IsOnline() const;
  bool IsHostingPlayerMatch() const;
  void UpdateBoard();
  void UpdateNotice();
  void UpdateChallenge();
  void AcceptMode();
  void BackFromBoard();
  void PointAt(i32 mode);
  // Leaves for the next menu: DisableInput, the menu made by `open` takes the record, this menu
  // deletes itself. When `open` makes nothing the choice is refused and the board comes back.
  void HandOn(BaseMenuNode* (ModeMenuNode::*open)());
  void RefuseHandOn();

  // The hand-ons; each makes the next menu with the render context and the record (null: none).
  [[nodiscard]] BaseMenuNode* OpenPlayerMenu();
  [[nodiscard]] BaseMenuNode* OpenHostParamsMenu();
  [[nodiscard]] BaseMenuNode* OpenUGCMenu();
  [[nodiscard]] BaseMenuNode* OpenCoopVersusMenu();
  [[nodiscard]] BaseMenuNode* OpenCampaignArenaMenu();
  [[nodiscard]] BaseMenuNode* OpenLiveMenu();

  void DrawBoardTexts();
  void DrawChallengeTexts();

  GameSetup* m_Setup = nullptr;
  MenuButtonsPiece* m_ButtonsPiece = nullptr;
  MenuErrorPiece* m_ErrorPiece = nullptr;
  MenuBlueprintPiece* m_BlueprintPiece = nullptr;
  MenuSearchingPiece* m_SearchingPiece = nullptr;
};
