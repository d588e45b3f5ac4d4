// The player set-up screen: up to four panels side by side, one per joined controller, where each
// player picks a head shape, a face and two weapons, cycles wing styles, changes team colour or team
// and marks itself ready; a short countdown then settles the teams, saves the looks and hands the
// set-up record on. Also opened over a parent menu (returns to it) and by the game node in the
// middle of a game (the in-game form, where nobody leaves).
#pragma once
#include "Core/Math.h"
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

class GameNode;
class PlayerPiece;
class SelectDoorPiece;
class SelectSliderPiece;
struct GameSetup;

// The mode menu's challenge choice (1 solo, 0 co-op) is SoloChallengeFlag of ModeMenuNode.h.
// One byte per controller, set by the local pause menu for a controller whose player drops into a
// running local game; cleared here once that player has finished the set-up.
extern u8 PendingLocalJoins[4];

class PlayerMenuNode : public BaseMenuNode {
 public:
  static constexpr u32 kPanelCount = 4;
  static constexpr u32 kRowCount = 4;          // head shape, face, first weapon, second weapon
  static constexpr i32 kSlideFrames = 10;      // a changed value slides for this many frames
  static constexpr u32 kHoldRepeat = 25;       // a held direction steps again after more frames
  static constexpr u32 kCountdownFrames = 50;  // the ready countdown
  static constexpr u32 kColourCount = 9;       // team colour indices 0..8

  // Input actions beyond the menu actions, bound by EnableInput.
  enum Action : u32 {
    kActionNextColour = 9,
    kActionPrevColour = 10,
    kActionTeamRight = 11,
    kActionTeamLeft = 12,
    kActionLeave = 33,
    kActionWings = 34,
  };
  enum State : u32 {
    kStateChoosing = 0,
    kStateCountdown = 1,
    kStateRankedNotice = 3,
    kStateOnlineFade = 5,
    kStateLocalFade = 6,
    kStateBackFade = 7,
    kStateCurtainWait = 8,
    kStateCoopOneNotice = 9,
    kStateCoopThreeNotice = 10,
    kStateSoloNotice = 11,
    kStateCoopTeamNotice = 12,
  };
  enum Row : u32 { kRowShape = 0, kRowFace = 1, kRowWeapon1 = 2, kRowWeapon2 = 3 };

  struct Panel {
    PlayerPiece* player = nullptr;  // none: the panel counts as empty
    SelectSliderPiece* slider = nullptr;
    SelectDoorPiece* doors[kRowCount] = {};
    u8 ready = 0;
    u32 row = 0;
    i32 slide[kRowCount] = {};
    u32 replaced[kRowCount] = {};  // the value each row's last step replaced (drawn while it slides)
    i32 controller = -1;           // -1 free
  };

  // readyMask: bit i starts controller i's panel ready. ownerController is kept; the players come
  // from the record. Without a parent the menu owns the record (and frees it unless handed on); with
  // a parent, or in the in-game form, it only borrows it.
  PlayerMenuNode(PlatformRenderer* renderContext, GameSetup* setup, BaseMenuNode* parentMenu, GameNode* gameNode,
                 u8 allowTeamChange, u32 readyMask, u32 ownerController, u8 inGameForm);
  ~PlayerMenuNode() override;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;
  // In-game form only: true once the countdown has passed its end, or once the session was lost or
  // an invitation arrived (the form then waits, inert, for the game node to delete it).
  bool IsFinished() override;

  // ---- panels ----
  // The panel a controller gets (its own index with four panels; else panel 1, then 2), or -1 when
  // none is free. The panel shows the controller's stored look, repaired where it is not owned.
  i32 AddPanel(u32 controller);
  void RemovePanel(u32 panel);
  i32 FindPanel(u32 controller) const;
  // Marks the controller's slot joined and puts it on a team (versus: the smaller team).
  void JoinSlot(u32 controller);
  void UpdatePanel(u32 panel, f32 dt);
  // The accept on an unready panel: one row down, or ready on the last row.
  void Advance(u32 panel);
  // Back to choosing, on the last row.
  void Unready(u32 panel);
  // The wing step of a controller (the profile's player only).
  void Wings(u32 controller);
  // Separates equal team colours; a versus record with fewer than two teams in use is settled.
  void SettleTeams();
  // The shape after / before the controller's current one, by the head clip's frame count.
  u32 NextHeadShape(u32 controller) const;
  u32 PrevHeadShape(u32 controller) const;

  // ---- what the screen shows (read by the drawing and by tests) ----
  const Panel& GetPanel(u32 panel) const { return m_Panels[panel < kPanelCount ? panel : 0]; }
  u32 GetMaxLocalPlayers() const { return m_MaxLocalPlayers; }
  u32 GetCountdown() const { return m_Countdown; }
  GameSetup* GetSetup() const { return m_Setup; }
  f32 GetBaseDepth() const { return m_BaseDepth; }
  u32 GetHeldRight(u32 c) const { return c < kPanelCount ? m_HeldRight[c] : 0; }
  u32 GetHeldLeft(u32 c) const { return c < kPanelCount ? m_HeldLeft[c] : 0; }
  static i32 LastQuip() { return s_LastQuip; }

  // Mouse areas (cursor coordinates). Row and arrow areas of a panel for the layout of
  // maxPlayers; the areas beside the panels.
  static FloatRect RowArea(u32 maxPlayers, u32 panel, u32 row);
  static FloatRect LeftArrowArea(u32 maxPlayers, u32 panel, u32 row);
  static FloatRect RightArrowArea(u32 maxPlayers, u32 panel, u32 row);
  static const FloatRect kPrevColourArea;
  static const FloatRect kNextColourArea;
  static const FloatRect kWingsArea;

 private:
  void PanelInput(u32 controller, bool mouse, f32 dt);
  void Buttons(u32 controller, bool mouse);
  void MoveRow(u32 panel, u32 controller, u32 row);
  bool StepValue(u32 panel, u32 controller, bool right);
  u32 ShapeAfter(u32 controller, u32 shape, bool right) const;
  void StepTeamColour(u32 controller, i32 step);
  void ChangeTeam(u32 controller);
  void Accept(u32 controller);
  void Back(u32 controller);
  void Leave(u32 controller);
  void CheckAllReady();
  bool AllReady() const;
  void EndCountdown();
  void LeaveNotice();
  void UpdateNotice();
  void UpdateFade();
  void OpenPanels(u32 readyMask);
  void FreePanel(Panel& p);
  u32 CountJoined() const;
  // Gives control back to the parent menu and deletes itself (the record stays with whoever lent
  // it); the in-game form without a parent only stops and reports itself finished.
  void CloseToParent();
  void DrawPanel(u32 panel);
  void DrawValue(u32 panel, u32 row, f32 x, f32 y, u32 tint, u32 value);
  u32 ReplacedValue(u32 controller, u32 row, bool afterRight) const;
  u32 TintOf(u32 controller) const;

  // Hand-ons to the screens around the set-up; each returns false when the next screen could not
  // be made, and the menu then stays as it is.
  [[nodiscard]] bool OpenLocalNextMenu();
  [[nodiscard]] bool OpenOnlineNextMenu();
  [[nodiscard]] bool OpenPreviousMenu();
  bool AddLocalPlayerToSession(u32 controller);
  void ApplyLookToGame(u32 controller);
  void ClearGameSetupRequest();
  // After a refused hand-on: the curtain opens again and the players choose on.
  void StayAfterRefusal();

  Panel m_Panels[kPanelCount];
  PadUnplugWatch m_PadWatch;
  u32 m_HeldRight[kPanelCount] = {};
  u32 m_HeldLeft[kPanelCount] = {};
  // Whether the held direction was pressed on this screen: a key or stick held from before the
  // set-up was shown (pressed on the menu or the loading screen before it) never steps a value.
  bool m_RightPressedHere[kPanelCount] = {};
  bool m_LeftPressedHere[kPanelCount] = {};
  GameSetup* m_Setup = nullptr;
  GameNode* m_GameNode = nullptr;
  f32 m_BaseDepth = -950000.0f;
  u32 m_MaxLocalPlayers = 4;
  u32 m_Countdown = 0;
  u32 m_NoticeController = 0;
  BaseMenuNode* m_ParentMenu = nullptr;
  u8 m_AllowTeamChange = 0;
  u32 m_OwnerController = 0;
  u8 m_InGame = 0;
  bool m_InputBound = false;
  bool m_CloseRequested = false;
  bool m_Finished = false;  // the in-game form has ended early and waits for the game to delete it  // a back or the
                            // countdown's end returns to the parent menu

  static i32 s_LastQuip;
};
