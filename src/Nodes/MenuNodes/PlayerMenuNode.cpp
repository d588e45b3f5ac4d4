/*
 * Runs the screen on which local players join, pick a head shape, a face and two weapons, and
 * ready up before a game. Update is the driver: it handles sessions ending, invitations and
 * overlays first, then feeds each controller through PanelInput and Buttons, and finally counts
 * down or watches a fade. Choices go straight into the save data and the panel's own pieces, while
 * joining, teams and colours live in the shared set-up record. Once every panel is ready,
 * EndCountdown settles the record and either closes to the parent menu, raises a notice or fades
 * to the next screen. Whoever receives the record owns it, so it is dropped here before this menu
 * deletes itself.
 */
#include "Nodes/MenuNodes/PlayerMenuNode.h"

#include <cstdio>
#include <string>

#include "Core/FlashFontMgr.h"
#include "Core/InputMgr.h"
#include "Core/Language.h"
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Random.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringIds.h"
#include "Core/StringTable.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/MenuNodes/LoadPlaylistMenuNode.h"
#include "Nodes/MenuNodes/LoadUGCMenuNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/MenuNodes/DifficultyMenuNode.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Nodes/MenuNodes/HostParamsMenuNode.h"
#include "Nodes/MenuNodes/LiveMenuNode.h"
#include "Nodes/MenuNodes/LoadPlaylistMenuNode.h"
#include "Nodes/MenuNodes/ModeMenuNode.h"
#include "Nodes/MenuNodes/SearchMenuNode.h"
#include "Nodes/MenuNodes/StatsMenuNode.h"
#include "Nodes/MenuNodes/UGCMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Online/SaveDataManager.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuErrorPiece.h"
#include "Pieces/Menus/PlayerSelectPieces.h"
#include "Pieces/Player/PlayerPiece.h"

// Indexed by controller. A nonzero entry earns that controller a panel in OpenPanels although its
// slot is not present yet. EndCountdown clears the entry once it has asked an offline session to
// add the player.
u8 PendingLocalJoins[4] = {};
// Static, so it outlives one menu and the next one still avoids the same quip. The start value -1
// equals no draw, so the first draw is accepted at once.
i32 PlayerMenuNode::s_LastQuip = -1;

// Rectangles are given as left, right, top, bottom with y growing upwards, so the third number is
// larger than the fourth. The same order holds for the row and arrow tables below.
const FloatRect PlayerMenuNode::kPrevColourArea{-0.65f, -0.58f, -0.68f, -0.87f};
const FloatRect PlayerMenuNode::kNextColourArea{-0.55f, -0.49f, -0.68f, -0.87f};
const FloatRect PlayerMenuNode::kWingsArea{-0.10f, 0.25f, -0.74f, -0.86f};

namespace {
constexpr i32 kUiSoundValue = 5;
constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr i32 kCentred = 2, kRightAligned = 0;
constexpr u32 kUserFaceShape = 5;
constexpr u32 kSpecialShape = 4;
// How far right of the second of four panels the one panel of the one-player layout stands.
constexpr f32 kOnePanelShift = 0.275f;

// Text ids (string table A, B0 the header).
constexpr i32 kTextWaitingForHost = 1360, kTextReturnToGame = 1361;

// 0xRRGGBBAA to the renderer's colour word (alpha in the low byte, then red, green, blue).
constexpr u32 FromRGBA(u32 rgba) {
  // The alpha byte stays where it is and the three colour bytes swap ends: 0x11223344 becomes
  // 0x33221144.
  return (rgba & 0xFF) | ((rgba >> 24) & 0xFF) << 8 | ((rgba >> 16) & 0xFF) << 16 | ((rgba >> 8) & 0xFF) << 24;
}
// Alpha is fixed at 0xFF. Rgba(101, 143, 180) builds 0x658FB4FF and comes out as 0xB48F65FF, and
// pure white comes out equal to kWhite, which DrawPanel relies on when it picks the tint mode.
constexpr u32 Rgba(u32 r, u32 g, u32 b) { return FromRGBA(r << 24 | g << 16 | b << 8 | 0xFF); }
// The team colours selected by the colour indices 0..8.
constexpr u32 kTeamColours[PlayerMenuNode::kColourCount] = {
    Rgba(101, 143, 180), Rgba(171, 148, 255), Rgba(69, 37, 245),  Rgba(37, 157, 255),  Rgba(97, 255, 255),
    Rgba(116, 241, 1),   Rgba(255, 153, 60),  Rgba(189, 92, 189), Rgba(255, 255, 255),
};

// Mouse areas: the y bands of the rows and of their arrows, the x spans per layout.
constexpr f32 kRowBands[4][2] = {{0.27f, 0.04f}, {0.03f, -0.21f}, {-0.22f, -0.45f}, {-0.46f, -0.69f}};
constexpr f32 kArrowBands[4][2] = {{0.24f, 0.10f}, {-0.02f, -0.13f}, {-0.25f, -0.38f}, {-0.49f, -0.63f}};
// The first index is the panel, not the controller. Left edges are 0.33 apart, and the layout for
// two players uses only the middle entries 1 and 2.
constexpr f32 kRowX[4][2] = {{-0.57f, -0.41f}, {-0.24f, -0.08f}, {0.09f, 0.25f}, {0.42f, 0.57f}};
constexpr f32 kLeftX[4][2] = {{-0.65f, -0.61f}, {-0.31f, -0.27f}, {0.02f, 0.06f}, {0.35f, 0.39f}};
constexpr f32 kRightX[4][2] = {{-0.37f, -0.33f}, {-0.04f, 0.00f}, {0.28f, 0.32f}, {0.61f, 0.65f}};
// The one-player layout has a single column around the middle of the screen, so these spans need
// no panel index.
constexpr f32 kOneRowX[2] = {-0.08f, 0.08f};
constexpr f32 kOneLeftX[2] = {-0.16f, -0.11f};
constexpr f32 kOneRightX[2] = {0.10f, 0.15f};

// May be null, so callers test the result before using it.
SaveDataManager* Save() { return g_SaveDataManager; }

// A missing input manager or an unanswered query counts as not held, so a hold counter falls back
// to zero instead of running on.
bool IsDown(u32 action, i32 c) {
  bool down = false;
  return g_InputMgr && g_InputMgr->IsActionDown(action, c, &down) == kQueryAnswered && down;
}
// A failed binding is only logged; the menu goes on without that one action.
void Bind(u32 raw, u32 action) {
  if (g_InputMgr && g_InputMgr->AddManipulator(-1, raw, action, 1.0f) != 0)
    LogError("No memory to bind input %u to action %u\n", raw, action);
}
// Takes the same raw input, action and scale as Bind, so one call here undoes one call there.
void Unbind(u32 raw, u32 action) {
  if (g_InputMgr) g_InputMgr->ClearManipulator(-1, raw, action, 1.0f);
}

// The six actions of the set-up screen beyond the menu presets.
struct ExtraBinding {
  u32 raw;
  u32 action;
};
// EnableInput and DisableInput both walk this table. An action added here is therefore bound and
// released together, with no second list to keep in step.
constexpr ExtraBinding kExtraBindings[] = {
    {kRawY, PlayerMenuNode::kActionLeave},
    {kRawRightTrigger, PlayerMenuNode::kActionNextColour},
    {kRawLeftTrigger, PlayerMenuNode::kActionPrevColour},
    {kRawRightShoulder, PlayerMenuNode::kActionTeamRight},
    {kRawLeftShoulder, PlayerMenuNode::kActionTeamLeft},
    {kRawX, PlayerMenuNode::kActionWings},
};

// The slider's move animation from one row to its neighbour.
u32 SliderMove(u32 from, u32 to) {
  // Valid for adjacent rows only: a jump from 0 to 3 would return 0, the animation for 0 to 1.
  // PanelInput and Advance keep to this by moving one row at a time.
  if (to > from) return from;  // 0->1: 0, 1->2: 1, 2->3: 2
  return 6 - from;             // 3->2: 3, 2->1: 4, 1->0: 5
}

// The face frame the piece shows for a shape.
u32 FaceFrameOf(const PlayerPiece* piece, u32 shape) {
  // Shape 5 and anything above it fall through to the user face frame.
  switch (shape) {
    case 0: return piece->GetSphereFaceFrame();
    case 1: return piece->GetTriFaceFrame();
    case 2: return piece->GetBlockFaceFrame();
    case 3: return piece->GetCylinderFaceFrame();
    case 4: return piece->GetSpecialFaceFrame();
    default: return piece->GetUserFaceFrame();
  }
}

f32 TextScaleX() { return LanguageWidthScale[LanguageIndex]; }
f32 TextScaleY() { return LanguageHeightScale[LanguageIndex]; }
const char16_t* TextA(i32 id) { return g_StringTableA ? g_StringTableA->GetString(u32(id)) : u""; }

// The position is written into the fourth row after the scale, so it is not multiplied by it:
// ScaledAt(2, 0.5, 0) doubles the size and still stands at 0.5.
Matrix ScaledAt(f32 scale, f32 x, f32 y) {
  Matrix m;
  m.SetScaling(scale, scale, 1.0f);
  m.m[3][0] = x;
  m.m[3][1] = y;
  return m;
}
}  // namespace

// ---- construction ----

PlayerMenuNode::PlayerMenuNode(PlatformRenderer* renderContext, GameSetup* setup, BaseMenuNode* parentMenu,
                               GameNode* gameNode, u8 allowTeamChange, u32 readyMask, u32 ownerController,
                               u8 inGameForm)
    : BaseMenuNode(renderContext),
      m_Setup(setup),
      m_GameNode(gameNode),
      m_BaseDepth(inGameForm ? -972000.0f : -950000.0f),
      m_ParentMenu(parentMenu),
      m_AllowTeamChange(allowTeamChange),
      m_OwnerController(ownerController),
      m_InGame(inGameForm) {
  m_Selection = 0;
  // The destructor takes the menu out of both lists again. Either list may be absent, hence the
  // tests.
  if (::UpdateList) ::UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);

  // With the curtain shut and no game running, the screen opens it and ignores the players until
  // Update finds it open. Over a running game, or with the curtain already open, choosing starts
  // at once.
  if (!CurtainMgrNode::IsOpen() && !gameNode) {
    CurtainMgrNode::Open();
    m_State = kStateCurtainWait;
  } else {
    m_State = kStateChoosing;
  }

  if (m_Setup) {
    // A fresh set-up outside a game starts with the owner alone.
    if (!parentMenu && !inGameForm) {
      // The owner's slot alone stays present and all teams go back to 0, so joins from an earlier
      // visit do not carry over. A record lent by a parent menu or used in a game keeps its
      // players.
      const i32 owner = m_Setup->m_OwnerPlayer;
      for (u32 i = 0; i < kPanelCount; ++i) {
        m_Setup->m_Players[i].m_Present = i32(i) == owner ? 1 : 0;
        m_Setup->m_Players[i].m_Team = 0;
      }
    }
    ResetSetupSlots(m_Setup);
    // The limit decides the layout as well as the number of joins. Online it is 1 for a story, a
    // solo challenge or m_PlayerMatch 0, otherwise 2; locally it is 2 for a story or solo
    // challenge, otherwise 4. The flag is a global because the mode menu that set it is gone by
    // now.
    const bool solo = SoloChallengeFlag != 0;
    if (m_Setup->m_OnlineMode != kOnlineModeLocal)
      m_MaxLocalPlayers = (m_Setup->m_IsStory || solo || m_Setup->m_PlayerMatch == 0) ? 1 : 2;
    else
      m_MaxLocalPlayers = (m_Setup->m_IsStory || solo) ? 2 : 4;
  }
  // The second argument is 1 only outside a game and when more than one local player may take
  // part.
  if (PlayerMenuPiece* piece = g_AssetFactory ? g_AssetFactory->GetPlayerMenuPiece() : nullptr)
    piece->SetPromptType(m_MaxLocalPlayers, (!gameNode && m_MaxLocalPlayers != 1) ? 1 : 0);

  // Has to follow the limit above, because AddPanel picks the panel index from m_MaxLocalPlayers.
  OpenPanels(readyMask);

  // A customize quip, never the one played last.
  i32 quip = 0;
  // Draws again until the number differs from the last one played. The file names count from 1, so
  // a draw of 3 plays quipCUSTO_04.
  do {
    quip = SharedRandom.RandomInt(0, 6);
  } while (quip == s_LastQuip);
  char name[24];
  std::snprintf(name, sizeof name, "quipCUSTO_%02d", quip + 1);
  PlayNamedQuip(name, 2);
  s_LastQuip = quip;

  if (m_GameNode) ClearGameSetupRequest();
  EnableInput();
}

// Bit c of the mask belongs to controller c, not to a panel: 0b0101 brings controllers 0 and 2 up
// as ready. Controllers are visited in ascending order, which also settles who gets panel 1 and
// who gets panel 2 in the smaller layout.
void PlayerMenuNode::OpenPanels(u32 readyMask) {
  if (!m_Setup) return;
  for (u32 c = 0; c < kPanelCount; ++c) {
    GameSetupPlayer& slot = m_Setup->m_Players[c];
    if (!slot.m_Present) {
      // A player dropping into a running game gets a panel before it is joined.
      if (!PendingLocalJoins[c]) continue;
      // The slot gets a team for the panel's colour but is not marked present here; the player
      // joins the session only when the countdown ends.
      slot.m_Team = m_Setup->m_GameStyle == kGameStyleVersus ? 1 : 0;
    }
    const i32 p = AddPanel(c);
    // A controller that finds no free panel is passed over, and its slot in the record stays as it
    // was.
    if (p < 0 || !((readyMask >> c) & 1)) continue;
    Panel& panel = m_Panels[p];
    panel.ready = 1;
    // AddPanel has just opened the first door, so a ready panel is put straight into its end
    // position: every door closed and the slider at the bottom. Unready later resumes from the
    // last row, which matches this picture.
    for (SelectDoorPiece* door : panel.doors)
      if (door) door->ShowClosed();
    if (panel.slider) panel.slider->ShowBottom();
  }
}

PlayerMenuNode::~PlayerMenuNode() {
  if (::UpdateList) ::UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  for (Panel& p : m_Panels) FreePanel(p);
  // The menu's bindings go with it however it ends: a front-end set-up that hands on to the loader
  // or back to the previous screen deletes itself, and bindings left behind would make the game's
  // jump button count as a menu's accept (the pause menu would open on the first jump).
  DisableInput();
  // The in-game form never frees the record. On a hand-on m_Setup is already null here, and
  // deleting null does nothing, so the next screen keeps a valid record.
  if (m_InGame) {
    if (Save()) Save()->SaveAllIfDirty();
  } else if (!m_ParentMenu) {
    // A record lent by a parent menu stays with it; otherwise an unhanded record goes with the menu.
    delete m_Setup;
  }
  m_Setup = nullptr;
}

void PlayerMenuNode::EnableInput() {
  // Bindings are counted per manipulator: binding twice would leave one behind after DisableInput.
  if (!m_InputBound) {
    BindButtons(-1);
    BindDirections(-1);
    for (const ExtraBinding& b : kExtraBindings) Bind(b.raw, b.action);
    m_InputBound = true;
  }
  // Restarted even when the bindings were already in place, so a parent's press that opened this
  // screen, or a child's that returned to it, is not read at once. Update counts the delay down.
  m_InputDelay = kMenuInputDelay;
}

void PlayerMenuNode::DisableInput() {
  // Only what EnableInput added: a second call must not take away another menu's equal bindings.
  if (!m_InputBound) return;
  UnbindButtons(-1);
  UnbindDirections(-1);
  for (const ExtraBinding& b : kExtraBindings) Unbind(b.raw, b.action);
  m_InputBound = false;
}

// The strict comparison makes the game node wait one update past the end: the count reaches
// kCountdownFrames in one frame, Update raises it by one in the next, and only then is this true.
// A closed in-game form reports through m_Finished instead.
bool PlayerMenuNode::IsFinished() {
  return m_InGame && (m_Finished || (m_State == kStateCountdown && m_Countdown > kCountdownFrames));
}

// ---- panels ----

i32 PlayerMenuNode::AddPanel(u32 controller) {
  // With four players allowed, the panel index is the controller, and a taken panel gives -1.
  // Otherwise panel 1 is filled first, then panel 2 if the limit allows it; there a controller
  // that already has a panel is not noticed, so callers look with FindPanel first or visit each
  // controller once.
  if (controller >= kPanelCount) return -1;
  i32 index = -1;
  if (m_MaxLocalPlayers == 4) {
    index = i32(controller);
    if (m_Panels[index].controller >= 0) return -1;
  } else if (m_Panels[1].controller < 0) {
    index = 1;
  } else if (m_MaxLocalPlayers != 1 && m_Panels[2].controller < 0) {
    index = 2;
  } else {
    return -1;
  }
  Panel& p = m_Panels[index];
  p.controller = i32(controller);
  p.ready = 0;
  p.row = 0;
  for (i32& s : p.slide) s = 0;
  p.player = g_AssetFactory ? g_AssetFactory->CreatePlayerPiece() : nullptr;
  // The panel is claimed even though it has no pieces. AllReady, PanelInput and DrawPanel each
  // test for the player piece, so such a panel neither blocks the countdown nor takes input nor
  // gets drawn.
  if (!p.player) return index;
  // The factory needs no test here or for the doors, since the player piece above came from it.
  p.slider = g_AssetFactory->CreateSelectSliderPiece();

  SaveDataManager* save = Save();
  // Without save data the new pieces keep the look they were created with.
  if (save) {
    // The face remembered for each shape, where it is still owned; user faces start at the first.
    for (u32 shape = 0; shape <= kUserFaceShape; ++shape) {
      // Every shape gets its face now, because the shape row later reads the face back from the
      // piece through FaceFrameOf. A face no longer owned is set to 0 in the save as well, so both
      // agree.
      u32 face = save->GetFamilyHead(controller, shape);
      if (shape == kUserFaceShape || !save->IsHeadOwned(controller, shape, face)) {
        face = 0;
        save->SetFamilyHead(controller, shape, 0);
      }
      p.player->SetHead(shape, face);
    }
    // The current look, repaired when it cannot be shown.
    const u32 shape = save->GetHeadFamily(controller);
    const u32 face = save->GetHeadIndex(controller);
    // A head that is not owned falls back to shape 0, face 0. A user face past the number
    // available falls back to the second saved head; with no user faces at all, even face 0 is out
    // of range.
    if (shape != kUserFaceShape) {
      if (!save->IsHeadOwned(controller, shape, face)) save->SetHead(controller, 0, 0);
    } else if (face >= PlayerPiece::GetUserFaceCount()) {
      save->SetHead(controller, save->GetSecondHeadFamily(controller), save->GetSecondHeadIndex(controller));
    }
    // Read from the save again, because the locals above still hold the values from before the
    // repair.
    p.player->SetHead(save->GetHeadFamily(controller), save->GetHeadIndex(controller));
    p.player->SetPlayerState(0);
    p.player->SetWeaponChoice(save->GetWeapon1(controller));
    p.player->SetWingCarryMode(save->GetLookExtra(controller));
    p.player->SetWingMode1(false);
  }
  for (SelectDoorPiece*& door : p.doors) door = g_AssetFactory->CreateSelectDoorPiece();
  // One door is open at a time, the one of the current row, and a new panel starts at row 0.
  if (p.doors[0]) p.doors[0]->Open();
  return index;
}

// Pointers are set to null after deletion, so freeing a panel twice does no harm; the destructor
// frees all panels, including those already removed. The controller number is left for RemovePanel
// to reset.
void PlayerMenuNode::FreePanel(Panel& p) {
  for (SelectDoorPiece*& door : p.doors) {
    delete door;
    door = nullptr;
  }
  delete p.slider;
  p.slider = nullptr;
  delete p.player;
  p.player = nullptr;
}

// Frees the panel only. The player's slot in the record is a separate matter, which Leave clears
// along with it.
void PlayerMenuNode::RemovePanel(u32 panel) {
  if (panel >= kPanelCount) return;
  FreePanel(m_Panels[panel]);
  m_Panels[panel].controller = -1;
  m_Panels[panel].ready = 0;
}

// Needed because panel and controller numbers differ in the smaller layouts: controller 3 may sit
// in panel 1. Free panels hold -1 and so match no real controller.
i32 PlayerMenuNode::FindPanel(u32 controller) const {
  for (u32 p = 0; p < kPanelCount; ++p)
    if (m_Panels[p].controller == i32(controller)) return i32(p);
  return -1;
}

// Outside versus everyone goes to team 0. In versus the player joins the smaller team, with a tie
// going to team 0: counts of 2 and 1 give team 1, counts of 1 and 1 give team 0. The joining
// controller is left out of the count, so an old entry of its own does not sway the result.
void PlayerMenuNode::JoinSlot(u32 controller) {
  if (!m_Setup || controller >= kPanelCount) return;
  GameSetupPlayer& slot = m_Setup->m_Players[controller];
  if (m_Setup->m_GameStyle != kGameStyleVersus) {
    slot.m_Team = 0;
    slot.m_Present = 1;
    return;
  }
  u32 count[2] = {0, 0};
  for (u32 i = 0; i < kPanelCount; ++i)
    if (i != controller && m_Setup->m_Players[i].m_Present) ++count[m_Setup->m_Players[i].m_Team & 1];
  const u32 team = count[1] >= count[0] ? 0 : 1;
  slot.m_Team = u8(team);
  // The saved colour is used only by the first player of a team, so later joiners do not repaint
  // it, and only if the other team does not have it. Without save data -1 fails the range test.
  const i32 preferred = Save() ? Save()->GetPreferredTeamColor(controller) : -1;
  if (preferred >= 0 && preferred < i32(kColourCount) && count[team] == 0 &&
      m_Setup->m_TeamColour[1 - team] != preferred)
    m_Setup->m_TeamColour[team] = preferred;
  slot.m_Present = 1;
}

// Each slide counter moves one step towards zero per call and then stays there. As only PanelInput
// calls this, doors, slider and slides stand still while a notice or a fade is on.
void PlayerMenuNode::UpdatePanel(u32 panel, f32 dt) {
  if (panel >= kPanelCount) return;
  Panel& p = m_Panels[panel];
  if (p.player) p.player->Update(dt);
  if (p.slider) p.slider->Update(dt);
  for (SelectDoorPiece* door : p.doors)
    if (door) door->Update(dt);
  for (i32& s : p.slide) s += s > 0 ? -1 : (s < 0 ? 1 : 0);
}

// The new row must be a neighbour of the current one, as SliderMove requires. The hold counters
// are cleared so that a direction held on the old row does not fire at once on the new one.
void PlayerMenuNode::MoveRow(u32 panel, u32 controller, u32 row) {
  Panel& p = m_Panels[panel];
  if (controller < kPanelCount) m_HeldRight[controller] = m_HeldLeft[controller] = 0;
  const u32 from = p.row;
  p.row = row;
  if (p.slider) p.slider->Move(SliderMove(from, row));
  if (p.doors[from]) p.doors[from]->Close();
  if (p.doors[row]) p.doors[row]->Open();
}

void PlayerMenuNode::Advance(u32 panel) {
  if (panel >= kPanelCount) return;
  Panel& p = m_Panels[panel];
  if (p.row < kRowWeapon2) {
    // kPanelCount stands for no controller: Accept has already cleared the hold counters, so
    // MoveRow must not index them.
    MoveRow(panel, kPanelCount, p.row + 1);
  } else {
    p.ready = 1;
    if (p.doors[kRowWeapon2]) p.doors[kRowWeapon2]->Close();
  }
  PlayUiSound(kUiSoundMove);
}

// Goes back to the last row whatever row was stored, since a panel opened as ready still has row
// 0. The state is left to the caller, which has to stop the countdown itself.
void PlayerMenuNode::Unready(u32 panel) {
  if (panel >= kPanelCount) return;
  Panel& p = m_Panels[panel];
  p.ready = 0;
  p.row = kRowWeapon2;
  if (p.doors[kRowWeapon2]) p.doors[kRowWeapon2]->Open();
}

// Gives the plain neighbour in the cycle. StepValue goes further and steps over the user-face
// shape when there are no user pictures.
u32 PlayerMenuNode::NextHeadShape(u32 controller) const {
  return Save() ? ShapeAfter(controller, Save()->GetHeadFamily(controller), true) : 0;
}

u32 PlayerMenuNode::PrevHeadShape(u32 controller) const {
  return Save() ? ShapeAfter(controller, Save()->GetHeadFamily(controller), false) : 0;
}

// With a head frame count of 7 and a special head unlocked, going right runs 0, 1, 2, 3, 4, 5 and
// back to 0. Without one it turns back to 0 after 3, and going left from 0 gives 7 - 4 = 3.
// Without a panel the count is 0, so going right always gives 0.
u32 PlayerMenuNode::ShapeAfter(u32 controller, u32 shape, bool right) const {
  SaveDataManager* save = Save();
  if (!save) return 0;
  const i32 p = FindPanel(controller);
  const u32 n = p >= 0 && m_Panels[p].player ? m_Panels[p].player->GetHeadFrameCount() : 0;
  const bool special = save->HasAnyHeadUnlocked(controller);
  if (right) {
    const u32 s = shape + 1;
    if (s == kSpecialShape && !special) return 0;
    return n > 0 && s < n - 1 ? s : 0;
  }
  if (shape > 0) return shape - 1;
  // The last shape of the forward cycle: the user faces (n - 2) with a special head unlocked, else
  // the shape before the special one (n - 4), which the forward cycle never passes.
  if (special) return n >= 2 ? n - 2 : 0;
  return n >= 4 ? n - 4 : 0;
}

// The panel must have a player piece; PanelInput checks that before calling. False means nothing
// was changed, either because an animation is still running or because there is no other value to
// take.
bool PlayerMenuNode::StepValue(u32 panel, u32 controller, bool right) {
  Panel& p = m_Panels[panel];
  SaveDataManager* save = Save();
  // A step during a slide would overwrite the replaced value that is still being drawn, so the row
  // has to be at rest, and the slider must have arrived at it.
  if (!save || p.slide[p.row] != 0 || (p.slider && !p.slider->IsMoveDone())) return false;
  const u32 row = p.row;
  switch (row) {
    case kRowShape: {
      p.replaced[row] = save->GetHeadFamily(controller);
      u32 shape = save->GetHeadFamily(controller);
      // Without user face pictures the user-face shape is stepped over (a few tries at most).
      for (u32 tries = 0; tries < 8; ++tries) {
        // With a frame count of 7 and no user pictures, going right from 4 gives 5, which is
        // skipped, and then 0; going left from 0 gives 5 and then 4.
        shape = ShapeAfter(controller, shape, right);
        if (shape != kUserFaceShape || PlayerPiece::GetUserFaceCount() > 0) break;
      }
      // The piece takes the shape first, and its frame for that shape is then read back and saved,
      // so the save receives a real face index and not the ~0u passed here.
      p.player->SetHead(shape, ~0u);
      save->SetHead(controller, shape, FaceFrameOf(p.player, shape));
      break;
    }
    case kRowFace: {
      const u32 shape = save->GetHeadFamily(controller);
      const u32 before = save->GetHeadIndex(controller);
      const u32 face = right ? save->NextHead(controller, true) : save->PrevHead(controller, true);
      // Getting the same face back means there is no other to go to: the refusal sound plays and
      // no slide starts.
      if (face == before) {
        PlayUiSound(kUiSoundCannot);
        return false;
      }
      p.replaced[row] = before;
      save->SetHead(controller, shape, face);
      p.player->SetHead(shape, face);
      break;
    }
    case kRowWeapon1:
    case kRowWeapon2: {
      // Both weapon rows share this code, but only the first weapon is also put on the player
      // figure; the second is just saved.
      const bool first = p.row == kRowWeapon1;
      const u32 before = first ? save->GetWeapon1(controller) : save->GetWeapon2(controller);
      const u32 weapon = first ? (right ? save->NextWeapon1(controller, true) : save->PrevWeapon1(controller, true))
                               : (right ? save->NextWeapon2(controller, true) : save->PrevWeapon2(controller, true));
      if (weapon == before) {
        PlayUiSound(kUiSoundCannot);
        return false;
      }
      p.replaced[row] = before;
      if (first) {
        save->SetWeapon1(controller, weapon);
        p.player->SetWeaponChoice(weapon);
      } else {
        save->SetWeapon2(controller, weapon);
      }
      break;
    }
    default: return false;
  }
  // The sign holds the direction, positive for right, and the size the frames left. UpdatePanel
  // counts it to zero and DrawPanel turns it into an offset.
  p.slide[p.row] = right ? kSlideFrames : -kSlideFrames;
  if (p.slider) {
    if (right)
      p.slider->PlayRightLight();
    else
      p.slider->PlayLeftLight();
  }
  PlayUiSound(kUiSoundValue);
  return true;
}

void PlayerMenuNode::StepTeamColour(u32 controller, i32 step) {
  if (!m_Setup || !m_Setup->m_Players[controller].m_Present) return;
  const u32 team = m_Setup->m_Players[controller].m_Team & 1;
  // Adding kColourCount before the remainder keeps a step down from going negative: colour 0 with
  // step -1 gives (0 - 1 + 9) % 9 = 8.
  auto stepped = [step](i32 colour) { return (colour + step + i32(kColourCount)) % i32(kColourCount); };
  i32* colours = m_Setup->m_TeamColour;
  colours[team] = stepped(colours[team]);
  if (colours[0] != colours[1]) return;
  // The two teams must never share a colour. In versus, or for team 1, the changed colour steps
  // once more: with 3 and 4, team 0 going up passes 4 and gets 5. Otherwise team 0 keeps the
  // colour it reached and team 1, which has no players outside versus, moves out of the way.
  if (m_Setup->m_GameStyle == kGameStyleVersus || team == 1)
    colours[team] = stepped(colours[team]);
  else
    colours[1] = stepped(colours[1]);
}

void PlayerMenuNode::ChangeTeam(u32 controller) {
  GameSetupPlayer& slot = m_Setup->m_Players[controller];
  // The player is included in the count, so more than one means somebody stays behind. With teams
  // of 3 and 1, the lone player cannot move while any of the three can.
  u32 mates = 0;
  for (u32 i = 0; i < kPanelCount; ++i)
    if (m_Setup->m_Players[i].m_Present && (m_Setup->m_Players[i].m_Team & 1) == (slot.m_Team & 1)) ++mates;
  // Nobody may leave a team empty.
  if (mates > 1) slot.m_Team = u8(1 - (slot.m_Team & 1));
}

// The choice advances in the save first and is then copied to the figure. When NextLookExtra
// returns false, the figure is left as it is.
void PlayerMenuNode::Wings(u32 controller) {
  SaveDataManager* save = Save();
  if (!save || !save->NextLookExtra(controller)) return;
  const i32 p = FindPanel(controller);
  if (p >= 0 && m_Panels[p].player) m_Panels[p].player->SetWingCarryMode(save->GetLookExtra(controller));
}

// Runs before the game starts, and a clash moves team 1 on by one colour, with 8 wrapping to 0. A
// versus set-up whose players all stand on one side puts them on team 0, and a local one also
// becomes a regular game. EndCountdown must call it before its challenge tests, which read the
// style and teams.
void PlayerMenuNode::SettleTeams() {
  if (!m_Setup) return;
  i32* colours = m_Setup->m_TeamColour;
  if (colours[0] == colours[1]) colours[1] = (colours[1] + 1) % i32(kColourCount);
  if (m_Setup->m_GameStyle != kGameStyleVersus) return;
  bool used[2] = {false, false};
  for (u32 i = 0; i < kPanelCount; ++i)
    if (m_Setup->m_Players[i].m_Present) used[m_Setup->m_Players[i].m_Team & 1] = true;
  if (used[0] && used[1]) return;
  if (m_Setup->m_OnlineMode == kOnlineModeLocal) m_Setup->m_GameStyle = kGameStyleRegular;
  for (u32 i = 0; i < kPanelCount; ++i)
    if (m_Setup->m_Players[i].m_Present) m_Setup->m_Players[i].m_Team = 0;
}

// Counts slots in the record rather than panels, so a player shown a panel while dropping into a
// game is not included until joined.
u32 PlayerMenuNode::CountJoined() const {
  u32 n = 0;
  if (m_Setup)
    for (u32 i = 0; i < kPanelCount; ++i) n += m_Setup->m_Players[i].m_Present ? 1 : 0;
  return n;
}

// Panels that are free or lack a player piece are ignored, so the answer is also true when no
// panel is in use.
bool PlayerMenuNode::AllReady() const {
  for (const Panel& p : m_Panels)
    if (p.controller >= 0 && p.player && !p.ready) return false;
  return true;
}

// ---- mouse areas ----

FloatRect PlayerMenuNode::RowArea(u32 maxPlayers, u32 panel, u32 row) {
  // The masks keep both indices inside the four-entry tables. For one player the panel number is
  // ignored, although that panel is number 1.
  row &= 3;
  const f32* x = maxPlayers == 1 ? kOneRowX : kRowX[panel & 3];
  return FloatRect(x[0], x[1], kRowBands[row][0], kRowBands[row][1]);
}

FloatRect PlayerMenuNode::LeftArrowArea(u32 maxPlayers, u32 panel, u32 row) {
  row &= 3;
  const f32* x = maxPlayers == 1 ? kOneLeftX : kLeftX[panel & 3];
  return FloatRect(x[0], x[1], kArrowBands[row][0], kArrowBands[row][1]);
}

FloatRect PlayerMenuNode::RightArrowArea(u32 maxPlayers, u32 panel, u32 row) {
  row &= 3;
  const f32* x = maxPlayers == 1 ? kOneRightX : kRightX[panel & 3];
  return FloatRect(x[0], x[1], kArrowBands[row][0], kArrowBands[row][1]);
}

// ---- per-frame input ----

void PlayerMenuNode::PanelInput(u32 c, bool mouse, f32 dt) {
  // A hold repeats only when its press was read here: what was held when the screen came up is not
  // the set-up's until it is let go and pressed again.
  const bool rightDown = IsDown(kMenuRight, i32(c)), leftDown = IsDown(kMenuLeft, i32(c));
  // The flag is set by a press and cleared by release, so a direction still held from the previous
  // screen never starts to count. The counters below grow by one per frame while both flag and
  // hold are true.
  if (WasPressed(kMenuRight, i32(c))) m_RightPressedHere[c] = true;
  else if (!rightDown) m_RightPressedHere[c] = false;
  if (WasPressed(kMenuLeft, i32(c))) m_LeftPressedHere[c] = true;
  else if (!leftDown) m_LeftPressedHere[c] = false;
  m_HeldRight[c] = rightDown && m_RightPressedHere[c] ? m_HeldRight[c] + 1 : 0;
  m_HeldLeft[c] = leftDown && m_LeftPressedHere[c] ? m_HeldLeft[c] + 1 : 0;
  const i32 index = FindPanel(c);
  if (index < 0) return;
  const u32 panel = u32(index);
  // Comes before the ready test so that a panel just made ready still finishes closing its last
  // door.
  UpdatePanel(panel, dt);
  Panel& p = m_Panels[panel];
  if (!p.player || !p.slider || p.ready) return;

  // Row moves: one row per press or click.
  i32 target = -1;
  if (WasPressed(kMenuDown, i32(c)) && p.row < kRowWeapon2) {
    target = i32(p.row) + 1;
  } else if (WasPressed(kMenuUp, i32(c)) && p.row > 0) {
    target = i32(p.row) - 1;
  } else if (mouse) {
    // A click on a distant row moves one step towards it: from row 0 a click on row 3 leads to row
    // 1.
    for (u32 r = 0; r < kRowCount; ++r)
      if (r != p.row && WasClickedIn(RowArea(m_MaxLocalPlayers, panel, r))) {
        target = i32(p.row) + (r > p.row ? 1 : -1);
        break;
      }
  }
  // A row move ends this controller's panel input for the frame, so a value cannot change on the
  // row just left or just entered.
  if (target >= 0) {
    MoveRow(panel, c, u32(target));
    PlayUiSound(kUiSoundMove);
    return;
  }

  // Value steps: a press, a hold past the repeat, or a click on the row's arrow.
  const bool right = WasPressed(kMenuRight, i32(c)) || m_HeldRight[c] > kHoldRepeat ||
                     (mouse && WasClickedIn(RightArrowArea(m_MaxLocalPlayers, panel, p.row)));
  // Right wins when both directions ask in the same frame, so a single step is made.
  const bool left = !right && (WasPressed(kMenuLeft, i32(c)) || m_HeldLeft[c] > kHoldRepeat ||
                               (mouse && WasClickedIn(LeftArrowArea(m_MaxLocalPlayers, panel, p.row))));
  // The counter restarts even if StepValue refuses. As the test is greater than kHoldRepeat, a
  // held direction steps once every kHoldRepeat + 1 frames.
  if (right || left) {
    if (right)
      m_HeldRight[c] = 0;
    else
      m_HeldLeft[c] = 0;
    StepValue(panel, c, right);
    return;
  }

  // Team colours and teams: local games only.
  if (!m_Setup || m_Setup->m_OnlineMode != kOnlineModeLocal) return;
  if (WasPressed(kActionNextColour, i32(c)) || (mouse && WasClickedIn(kNextColourArea))) {
    StepTeamColour(c, 1);
  } else if (WasPressed(kActionPrevColour, i32(c)) || (mouse && WasClickedIn(kPrevColourArea))) {
    StepTeamColour(c, -1);
  } else if (m_AllowTeamChange && m_Setup->m_GameStyle == kGameStyleVersus && m_Setup->m_Players[c].m_Present &&
             (WasPressed(kActionTeamRight, i32(c)) || WasPressed(kActionTeamLeft, i32(c)))) {
    // With only two teams both shoulder buttons mean the same thing, so the direction is not
    // passed on.
    ChangeTeam(c);
  }
}

// Called after an accept and after a player leaves through the leave button, because removing the
// last undecided panel can complete the set just as readying it does.
void PlayerMenuNode::CheckAllReady() {
  // Only from choosing: a notice raised by this very press stays, and a running countdown goes on.
  if (m_State != kStateChoosing || !AllReady()) return;
  m_State = kStateCountdown;
  m_Countdown = 0;
}

void PlayerMenuNode::Accept(u32 c) {
  m_HeldRight[c] = m_HeldLeft[c] = 0;
  const i32 panel = FindPanel(c);
  // Update has already made sure there is a record, which is why it is used here without a test.
  if (panel < 0) {
    // A controller without a panel asks to join.
    if (m_Setup->m_OnlineMode != kOnlineModeLocal && SoloChallengeFlag) return;
    if (!m_ParentMenu) {
      if (m_Setup->m_PlayerMatch == 0) {
        m_State = kStateRankedNotice;
        // Remembered because the controller that raised the notice is the one whose buttons
        // dismiss it.
        m_NoticeController = c;
      } else if (CountJoined() < m_MaxLocalPlayers && AddPanel(c) >= 0) {
        JoinSlot(c);
      }
    } else if (!m_GameNode) {
      // The slot is joined only once a panel was found, so a full screen does not leave a player
      // present without one. Over a running game this path is closed and nobody is added.
      if (AddPanel(c) >= 0) JoinSlot(c);
    }
  } else if (!m_Panels[panel].ready) {
    Advance(u32(panel));
  }
  CheckAllReady();
}

// Panel and slot go together; clearing only one would leave a figure without a player or a joined
// player with no way to ready up.
void PlayerMenuNode::Leave(u32 c) {
  const i32 panel = FindPanel(c);
  if (panel >= 0) RemovePanel(u32(panel));
  m_Setup->m_Players[c].m_Present = 0;
}

void PlayerMenuNode::Back(u32 c) {
  m_HeldRight[c] = m_HeldLeft[c] = 0;
  const i32 panel = FindPanel(c);
  if (panel < 0) return;
  // For a ready player, back only undoes the readiness and returns to choosing, which also stops a
  // running countdown. CheckAllReady sets the count to zero when it starts again.
  if (m_Panels[panel].ready) {
    PlayUiSound(kUiSoundBack);
    Unready(u32(panel));
    m_State = kStateChoosing;
    return;
  }
  // In the in-game form nobody leaves.
  if (m_InGame) return;
  PlayUiSound(kUiSoundBack);
  if (m_ParentMenu) {
    // Only a request: closing can delete this menu, and the callers up to Update still use its
    // members. Update acts on it once Buttons has returned.
    m_CloseRequested = true;
  } else if (i32(c) == m_Setup->m_OwnerPlayer) {
    m_State = kStateBackFade;
    CurtainMgrNode::FadeToBlack();
  } else {
    Leave(c);
  }
}

// The chain allows one action per controller and frame, with accept tested first. A right click
// counts as back in any game, while the back prompt can be clicked only in an online one.
void PlayerMenuNode::Buttons(u32 c, bool mouse) {
  if (WasPressed(kMenuAccept, i32(c)) || (mouse && WasClickedIn(kAcceptPromptArea))) {
    Accept(c);
  } else if (WasPressed(kMenuBack, i32(c)) || (mouse && WasRightClicked()) ||
             (mouse && m_Setup->m_OnlineMode != kOnlineModeLocal && WasClickedIn(kBackPromptArea))) {
    Back(c);
  } else if (!m_InGame && !m_ParentMenu && m_Setup->m_OnlineMode == kOnlineModeLocal &&
             WasPressed(kActionLeave, i32(c))) {
    m_HeldRight[c] = m_HeldLeft[c] = 0;
    // The last joined player cannot leave this way, so the record keeps at least one.
    if (CountJoined() > 1 && FindPanel(c) >= 0) Leave(c);
    CheckAllReady();
  } else if (WasPressed(kActionWings, i32(c)) || (mouse && WasClickedIn(kWingsArea))) {
    Wings(c);
  }
}

// ---- the update ----

void PlayerMenuNode::CloseToParent() {
  // The bindings come off before the parent puts its own on. Outside the in-game form the menu no
  // longer exists when this returns, so callers must return at once without touching a member.
  DisableInput();
  if (m_InGame && !m_ParentMenu) {
    // The game node owns the in-game form and polls it: it stops here and reports itself finished,
    // so the game deletes it and never holds a pointer to a deleted menu.
    m_Finished = true;
    return;
  }
  // The record stays with the parent or the game.
  m_Setup = nullptr;
  if (m_ParentMenu) m_ParentMenu->EnableInput();
  delete this;
}

int PlayerMenuNode::Update(f32 dt) {
  NoOpUpdate();
  if (m_Finished) return 0;
  if (PlayerMenuPiece* piece = g_AssetFactory ? g_AssetFactory->GetPlayerMenuPiece() : nullptr) piece->Update(dt);
  if (m_InputDelay > 0) --m_InputDelay;

  // Tested before delays and overlays, so the menu does not linger over a session that has ended.
  SessionNode* session = m_GameNode ? m_GameNode->GetSession() : nullptr;
  if (session && (session->IsSessionOver() || (session->IsOnline() && session->IsEnding()))) {
    CloseToParent();
    return 0;
  }

  u32 primary = 0;
  if (g_PlatformDashboard && g_PlatformDashboard->HasPendingLobbyJoin(&primary)) {
    u8 flags[4];
    // Passes on the joined players plus the controller that took the invitation: with slot 0
    // present and primary 2 the flags are 1, 0, 1, 0.
    for (u32 i = 0; i < 4; ++i) flags[i] = ((m_Setup && m_Setup->m_Players[i].m_Present) || i == primary) ? 1 : 0;
    g_PlatformDashboard->SetJoinPlayerFlags(flags);
    DisableInput();
    if (m_ParentMenu || m_InGame) {
      // A pause menu over the game answers the invitation itself.
      CloseToParent();
    } else {
      // The record is not handed over here, so m_Setup stays set and the destructor frees it.
      OpenPrimaryMenu(m_RenderContext);
      delete this;
    }
    return 0;
  }

  // A pad with a panel unplugged: the message overlay asks for it back; the panel stays.
  if (const u32 unplugged = m_PadWatch.TakeUnplugged(); unplugged && g_ErrorMenuNode) {
    // The bits are controller numbers. Only the first unplugged controller that has a panel is
    // reported, since the loop stops there.
    for (u32 c = 0; c < kPanelCount; ++c)
      if ((unplugged & (1u << c)) && FindPanel(c) >= 0) {
        g_ErrorMenuNode->ShowControllerLost(c);
        break;
      }
  }

  // While the message overlay shows the set-up stays held back, so the press that closes it is not
  // the set-up's.
  if (IsMessageOverlayActive() && m_InputDelay > 0) m_InputDelay = kMenuInputDelay;
  // Everything below waits for the delay, including the countdown, the notices and the fades, not
  // just the buttons.
  if (IsPlatformOverlayActive() || m_InputDelay > 0) return 0;

  // A menu with a parent stays up only while its game node reports countdown state 2 and no
  // service notice is showing.
  if (m_ParentMenu && ((g_ErrorMenuNode && g_ErrorMenuNode->IsServiceNoticeShown()) ||
                       (m_GameNode && m_GameNode->GetCountdown() != 2))) {
    CloseToParent();
    return 0;
  }
  // The delay is renewed in each frame the overlay shows, so input stays off for the full delay
  // after it has closed.
  if (IsMessageOverlayActive()) {
    m_InputDelay = kMenuInputDelay;
    return 0;
  }
  for (Panel& p : m_Panels)
    if (p.player) p.player->Update(dt);
  if (!m_Setup) return 0;

  switch (m_State) {
    case kStateChoosing:
    case kStateCountdown: {
      // Once the count is full no more input is read, so nobody can take back readiness while the
      // game node picks up the result.
      if (m_State == kStateCountdown && m_Countdown >= kCountdownFrames) {
        // The in-game form waits here for the game node, which polls IsFinished.
        if (m_Countdown == kCountdownFrames) ++m_Countdown;
        break;
      }
      // The countdown counts from the frame after the one in which it started.
      const bool counting = m_State == kStateCountdown;
      const u32 keyboard = g_InputMgr ? g_InputMgr->GetKeyboardSlot() : 0;
      const bool keyboardJoined = keyboard < kPanelCount && m_Setup->m_Players[keyboard].m_Present;
      for (u32 c = 0; c < kPanelCount; ++c) {
        // The mouse belongs to the keyboard's player when that slot has joined, otherwise to each
        // joined slot. A slot that has not joined gets no mouse and must join with a button.
        const bool mouse = m_Setup->m_Players[c].m_Present && (c == keyboard || !keyboardJoined);
        PanelInput(c, mouse, dt);
        Buttons(c, mouse);
        // Checked inside the loop because CloseToParent may delete the menu, after which the next
        // controller must not be processed.
        if (m_CloseRequested) {
          CloseToParent();
          return 0;
        }
        // One controller may have raised a notice or begun a fade; the rest are skipped so that
        // their presses in this frame do not act on a state already left.
        if (m_State != kStateChoosing && m_State != kStateCountdown) break;
      }
      if (counting && m_State == kStateCountdown && ++m_Countdown == kCountdownFrames && !m_InGame) EndCountdown();
      // EndCountdown asks for the close too when there is a parent menu, so the request is tested
      // again after the loop.
      if (m_CloseRequested) {
        CloseToParent();
        return 0;
      }
      break;
    }
    case kStateRankedNotice: {
      const i32 c = i32(m_NoticeController);
      if (WasPressed(kMenuAccept, c) || WasPressed(kMenuBack, c) || WasClickedIn(kAcceptPromptArea) ||
          WasClickedIn(kBackPromptArea) || WasRightClicked()) {
        // If everyone was ready, the countdown resumes from the count it had reached, since
        // m_Countdown is not touched here.
        m_State = AllReady() ? kStateCountdown : kStateChoosing;
        m_InputDelay = kMenuInputDelay;
      }
      break;
    }
    case kStateCoopOneNotice:
    case kStateCoopThreeNotice:
    case kStateCoopTeamNotice:
      // Accept and back mean the same for these notices, because the co-op line-up has to be
      // changed before the game can start.
      if (WasPressed(kMenuAccept, -1) || WasPressed(kMenuBack, -1) || WasRightClicked()) LeaveNotice();
      break;
    case kStateSoloNotice:
      // The one notice that can be overridden: accept starts the game with the line-up as it is.
      if (WasPressed(kMenuAccept, -1)) {
        m_State = kStateLocalFade;
        CurtainMgrNode::FadeToBlack();
      } else if (WasPressed(kMenuBack, -1) || WasRightClicked()) {
        LeaveNotice();
      }
      break;
    case kStateOnlineFade:
    case kStateLocalFade:
    case kStateBackFade: UpdateFade(); break;
    case kStateCurtainWait:
      if (CurtainMgrNode::IsOpen()) m_State = kStateChoosing;
      break;
    default: break;
  }
  return 0;
}

// Ready panels are reopened on purpose, since PanelInput ignores rows and values of a ready panel
// and the players have to be able to change something. The hold counters are cleared along with
// them.
void PlayerMenuNode::LeaveNotice() {
  PlayUiSound(kUiSoundBack);
  m_Countdown = 0;
  m_InputDelay = kMenuInputDelay;
  for (u32 c = 0; c < kPanelCount; ++c) m_HeldRight[c] = m_HeldLeft[c] = 0;
  for (u32 p = 0; p < kPanelCount; ++p) {
    const i32 c = m_Panels[p].controller;
    if (m_Panels[p].ready && c >= 0 && m_Setup->m_Players[c].m_Present) Unready(p);
  }
  m_State = kStateChoosing;
}

void PlayerMenuNode::EndCountdown() {
  // Dropping in applies to offline sessions only. The entry is cleared whether or not the session
  // took the player, so the request is not repeated.
  if (m_GameNode && m_GameNode->GetSession() && !m_GameNode->GetSession()->IsOnline()) {
    for (u32 c = 0; c < kPanelCount; ++c)
      if (PendingLocalJoins[c]) {
        AddLocalPlayerToSession(c);
        PendingLocalJoins[c] = 0;
      }
  }
  SettleTeams();
  if (Save()) Save()->SaveAllIfDirty();
  if (m_ParentMenu) {
    // Only controllers with a player in the running game get the new look, and it must be applied
    // before the close request is carried out.
    if (m_GameNode)
      for (u32 c = 0; c < kPanelCount; ++c)
        if (m_GameNode->GetPlayerNode(c)) ApplyLookToGame(c);
    m_CloseRequested = true;
    return;
  }
  // Online games fade at once; the line-up checks below concern local challenges only.
  if (m_Setup->m_OnlineMode != kOnlineModeLocal) {
    m_State = kStateOnlineFade;
    CurtainMgrNode::FadeToBlack();
    return;
  }
  if (m_Setup->m_GameType == kGameTypeChallenge) {
    const u32 players = CountJoined();
    u32 onTeam[2] = {0, 0};
    for (u32 i = 0; i < kPanelCount; ++i)
      if (m_Setup->m_Players[i].m_Present) ++onTeam[m_Setup->m_Players[i].m_Team & 1];
    const bool versus = m_Setup->m_GameStyle == kGameStyleVersus;
    u32 notice = 0;
    // Co-op needs partners: one player is refused, and so is any split that leaves someone alone,
    // such as 1 against 1 or 3 against 1. Two players who get past that share a team and play as
    // one regular team, while 2 against 2 passes unchanged.
    if (!SoloChallengeFlag) {
      if (players == 1) {
        notice = kStateCoopOneNotice;
      } else if (onTeam[0] == 1 || onTeam[1] == 1) {
        notice = kStateCoopTeamNotice;
      } else if (players == 2) {
        m_Setup->m_GameStyle = kGameStyleRegular;
        m_Setup->m_NumTeams = 1;
      } else if (players == 3 && versus) {
        notice = kStateCoopThreeNotice;
      }
    } else if ((players == 2 && !versus) || players > 2) {
      // A solo challenge is accepted without a question for one player or for two in versus; two
      // on the same side or more than two bring up the notice.
      notice = kStateSoloNotice;
    }
    if (notice) {
      m_State = notice;
      // Keeps a press made as the countdown ended from dismissing the notice before it can be
      // read.
      m_InputDelay = kMenuInputDelay;
      return;
    }
  }
  m_State = kStateLocalFade;
  CurtainMgrNode::FadeToBlack();
}

void PlayerMenuNode::UpdateFade() {
  // Called each frame, it does nothing until the curtain is fully closed, so the change of screens
  // happens out of sight.
  if (!CurtainMgrNode::IsClosed()) return;
  bool handedOn = false;
  if (m_State == kStateOnlineFade) {
    // An online challenge played solo is limited to one player; the other online games get two.
    m_Setup->m_MaxPlayers = (m_Setup->m_GameType == kGameTypeChallenge && SoloChallengeFlag) ? 1 : 2;
    ResetSetupSlots(m_Setup);
    handedOn = OpenOnlineNextMenu();
  } else if (m_State == kStateLocalFade) {
    ResetSetupSlots(m_Setup);
    handedOn = OpenLocalNextMenu();
  } else {
    handedOn = OpenPreviousMenu();
  }
  // A successful hand-on has deleted this menu.
  if (!handedOn) StayAfterRefusal();
}

// Possible because the openers give up the record only after the next menu was made. The curtain
// is closed at this point, so it has to be opened again, and readiness is withdrawn so that the
// countdown does not simply lead back here.
void PlayerMenuNode::StayAfterRefusal() {
  PlayUiSound(kUiSoundCannot);
  m_Countdown = 0;
  for (u32 p = 0; p < kPanelCount; ++p)
    if (m_Panels[p].ready) Unready(p);
  CurtainMgrNode::Open();
  m_State = kStateCurtainWait;
  m_InputDelay = kMenuInputDelay;
}

// ---- hand-ons to the screens around the set-up ----

bool PlayerMenuNode::OpenLocalNextMenu() {
  // The Workshop loader for featured playlists and downloaded community ones, else the store's.
  const bool workshop = m_Setup->m_GameType == kGameTypeFeatured ||
                        (m_Setup->m_GameType == kGameTypeCommunity && m_Setup->m_PublishedFileId != 0);
  BaseMenuNode* next = nullptr;
  if (workshop) {
    // The tag is pushed around the allocation alone and popped straight after, so that later
    // allocations are not booked under it.
    PushMemTag(MemTag::UGCMenuNode);
    next = new LoadUGCMenuNode(m_RenderContext, m_Setup);
  } else {
    PushMemTag(MemTag::LocalMenuNode);
    next = new LoadPlaylistMenuNode(m_RenderContext, m_Setup);
  }
  PopMemTag();
  if (!next) return false;
  // Must come before the delete, as the destructor frees a record it still holds when there is no
  // parent menu.
  m_Setup = nullptr;  // the loader owns the record now
  delete this;
  return true;
}

bool PlayerMenuNode::OpenOnlineNextMenu() {
  // Joining (online mode 2): the lobby search. Hosting: the Workshop loader for a featured playlist
  // and a published community one, else the store's loader (the host's own playlists by name).
  BaseMenuNode* next = nullptr;
  // Tested first because a player who joins needs a lobby whatever the playlist type.
  if (m_Setup->m_OnlineMode == kOnlineModeJoin) {
    PushMemTag(MemTag::SearchMenuNode);
    next = new SearchMenuNode(m_RenderContext, m_Setup);
    PopMemTag();
  } else if (m_Setup->m_GameType == kGameTypeFeatured ||
             (m_Setup->m_GameType == kGameTypeCommunity && m_Setup->m_PublishedFileId != 0)) {
    PushMemTag(MemTag::UGCMenuNode);
    next = new LoadUGCMenuNode(m_RenderContext, m_Setup);
    PopMemTag();
  } else {
    PushMemTag(MemTag::PlaylistMenuNode);
    next = new LoadPlaylistMenuNode(m_RenderContext, m_Setup);
    PopMemTag();
  }
  if (!next) return false;
  m_Setup = nullptr;  // the next screen owns the record now
  delete this;
  return true;
}

bool PlayerMenuNode::OpenPreviousMenu() {
  // Hosting a player match: the host parameters; else not a story: the online menu for the quick
  // match (game type 11), else the mode board; a story: the community playlists for game type 10
  // unless joining, else the difficulty.
  BaseMenuNode* previous = nullptr;
  const bool hosting = m_Setup->m_OnlineMode == kOnlineModeHost && m_Setup->m_PlayerMatch;
  if (hosting) {
    PushMemTag(MemTag::HostParamsMenuNode);
    previous = new HostParamsMenuNode(m_RenderContext, m_Setup);
    PopMemTag();
  } else if (!m_Setup->m_IsStory) {
    if (m_Setup->m_GameType == kGameTypeQuickMatch) {
      // A local quick match has no earlier screen here: previous stays null, the function returns
      // false and UpdateFade keeps the set-up open.
      if (m_Setup->m_OnlineMode != kOnlineModeLocal) {
        PushMemTag(MemTag::LiveMenuNode);
        previous = new LiveMenuNode(m_RenderContext, m_Setup);
        PopMemTag();
      }
    } else {
      PushMemTag(MemTag::ModeMenuNode);
      previous = new ModeMenuNode(m_RenderContext, m_Setup);
      PopMemTag();
    }
  } else if (m_Setup->m_GameType != kGameTypeCommunity || m_Setup->m_OnlineMode == kOnlineModeJoin) {
    // Reached by stories of any type other than community, and by community ones that are being
    // joined.
    PushMemTag(MemTag::DifficultyMenuNode);
    previous = new DifficultyMenuNode(m_RenderContext, m_Setup);
    PopMemTag();
  } else {
    PushMemTag(MemTag::UGCMenuNode);
    previous = new UGCMenuNode(m_RenderContext, m_Setup);
    PopMemTag();
  }
  if (!previous) return false;
  m_Setup = nullptr;  // the previous screen owns the record now
  delete this;
  return true;
}

bool PlayerMenuNode::AddLocalPlayerToSession(u32 controller) {
  // The cast yields null for any other kind of session, and the player is then not added.
  // AddLocalPlayer reports success as 0.
  auto* session = m_GameNode ? dynamic_cast<LocalSessionNode*>(m_GameNode->GetSession()) : nullptr;
  return session && session->AddLocalPlayer(controller) == 0;
}

// Passes the head and the first weapon to the running player, each narrowed to a byte.
void PlayerMenuNode::ApplyLookToGame(u32 controller) {
  LivePlayerNode* player = m_GameNode ? m_GameNode->GetPlayerNode(controller) : nullptr;
  SaveDataManager* save = Save();
  if (!player || !save) return;
  player->SetHead(u8(save->GetHeadFamily(controller)), u8(save->GetHeadIndex(controller)));
  player->SetWeapon(u8(save->GetWeapon1(controller)));
}

void PlayerMenuNode::ClearGameSetupRequest() {
  // The store level's set-up is asked for by the level flow's own state; there is no flag to clear.
}

// ---- drawing ----

u32 PlayerMenuNode::TintOf(u32 controller) const {
  // Team colours appear in local games and whenever a parent menu is present; an online front-end
  // set-up stays white. A colour index out of range also gives white, so the table is not read
  // past its end.
  if (!m_Setup || (m_Setup->m_OnlineMode != kOnlineModeLocal && !m_ParentMenu)) return kWhite;
  const i32 colour = m_Setup->m_TeamColour[m_Setup->m_Players[controller].m_Team & 1];
  return colour >= 0 && colour < i32(kColourCount) ? kTeamColours[colour] : kWhite;
}

void PlayerMenuNode::DrawPanel(u32 index) {
  const Panel& p = m_Panels[index];
  if (p.controller < 0 || !p.player) return;
  const u32 c = u32(p.controller);
  const bool one = m_MaxLocalPlayers == 1;
  // Panels are 0.589 apart. In the one-player layout everything stands 0.275 further right, so its
  // panel 1 lands at 0.589 - 0.599 = -0.01, next to the centre.
  const f32 base = 0.589f * f32(index);
  const f32 xPlayer = base + (one ? -0.599f : -0.874f);
  const f32 xItems = base + (one ? -0.615f : -0.89f);
  const f32 xDoors = base + (one ? -0.6f : -0.875f);
  const f32 d = m_BaseDepth;
  const u32 tint = TintOf(c);
  // White needs no tinting, and this includes colour index 8, which is stored as white.
  const u32 tintMode = tint == kWhite ? 0 : 1;
  CameraView* view = g_ScreenCamera;
  SaveDataManager* save = Save();
  const u32 shape = save ? save->GetHeadFamily(c) : 0;
  const u32 face = save ? save->GetHeadIndex(c) : 0;

  p.player->Draw(ScaledAt(2.0f, xPlayer, 0.41f), view, false, d + 2000.0f, tint, tintMode, 0);

  // Each row's value, sliding in beside the one it replaced.
  auto slid = [&](u32 row, auto draw) {
    // New and old value travel 0.25 apart. With s at 4 after a step right, the new one stands 0.1
    // left of its place and the old one 0.15 right of it; with s at -4 the sides are swapped. At 0
    // only the new value is drawn.
    const i32 s = p.slide[row];
    draw(xItems - 0.025f * f32(s), false);
    if (s > 0) draw(xItems + 0.025f * f32(10 - s), true);
    if (s < 0) draw(xItems + 0.025f * f32(-10 - s), true);
  };
  if (SelectHeadPiece* selector = g_AssetFactory ? g_AssetFactory->GetSelectHeadPiece() : nullptr) {
    slid(kRowShape, [&](f32 x, bool old) {
      const u32 frame = old ? p.replaced[kRowShape] : shape;
      // One selector draws both the new and the old shape, so the frame is set before each draw.
      // The weapon piece below is used in the same way.
      selector->SetHeadShapeChoiceFrame(frame);
      selector->Draw(ScaledAt(1.8f, x, frame == 1 ? 0.15f : 0.16f), view, false, d + 3000.0f, tint, tintMode, 0);
    });
  }
  slid(kRowFace, [&](f32 x, bool old) {
    const f32 y = shape == 0 ? -0.225f : (shape == 1 ? -0.24f : -0.23f);
    // The figure's own piece draws the old face, so it is switched for one draw and then set back;
    // otherwise the old face would stay on it.
    if (old) p.player->SetHead(shape, p.replaced[kRowFace]);
    p.player->DrawHead(view, 1.8f, x, y, 0, d + 3000.0f, tint);
    if (old) p.player->SetHead(shape, face);
  });
  if (WeaponPiece* weapons = g_AssetFactory ? g_AssetFactory->GetWeaponPiece() : nullptr) {
    for (u32 row = kRowWeapon1; row <= kRowWeapon2; ++row) {
      const u32 current = !save ? 0 : (row == kRowWeapon1 ? save->GetWeapon1(c) : save->GetWeapon2(c));
      slid(row, [&](f32 x, bool old) {
        weapons->SetWeaponChoiceFrame(old ? p.replaced[row] : current);
        weapons->Draw(ScaledAt(2.0f, x, row == kRowWeapon1 ? -0.34f : -0.59f), view, false, d + 3000.0f, kWhite, 0, 0);
      });
    }
  }
  for (u32 k = 0; k < kRowCount; ++k)
    if (p.doors[k])
      p.doors[k]->Draw(ScaledAt(2.0f, xDoors, 0.145f - 0.25f * f32(k)), view, false, d + 2000.0f, kWhite, 0, 0);
  if (p.slider) p.slider->Draw(ScaledAt(2.0f, xDoors, 0.16f), view, false, d, kWhite, 0, 0);

  if (g_ScreenFontMgr) {
    // The string is held in a local so that its characters stay valid through the draw call.
    const std::u16string name = SlotDisplayName(c);
    g_ScreenFontMgr->DrawFontTextFit(one ? -0.01f : base - 0.88f, 0.302f, 0.75f * TextScaleX(), TextScaleY(), 0, kWhite,
                                     name.c_str(), kCentred, d - 3000.0f, 0.37f);
  }
}

int PlayerMenuNode::Render(int, f32) {
  if (IsMessageOverlayActive() || !m_Setup || m_Finished) return 0;
  const f32 d = m_BaseDepth;
  MenuButtonsPiece* buttons = g_AssetFactory ? g_AssetFactory->GetMenuButtonsPiece() : nullptr;
  switch (m_State) {
    // A notice replaces the screen: the function returns before the room and the panels are drawn.
    case kStateRankedNotice:
    case kStateCoopOneNotice:
    case kStateCoopThreeNotice:
    case kStateSoloNotice:
    case kStateCoopTeamNotice: {
      // A back prompt appears only for the solo notice, where back and accept lead to different
      // places; -1 leaves it out.
      if (buttons) buttons->DrawPrompts(m_State == kStateSoloNotice ? kTextBack : -1, kTextContinue, kMenuDepth);
      MenuErrorPiece* box = g_AssetFactory ? g_AssetFactory->GetMenuErrorPiece() : nullptr;
      if (!box) return 0;
      switch (m_State) {
        case kStateRankedNotice: box->DrawMessage3(0, 1037, 1038, 1039, 0.0f); break;
        case kStateCoopOneNotice: box->DrawMessage2(0, 879, 880, 0.0f); break;
        case kStateCoopThreeNotice: box->DrawMessage2(0, 881, 882, 0.0f); break;
        case kStateSoloNotice: box->DrawMessage2(0, 883, 884, 0.0f); break;
        default: box->DrawMessage2(0, 1088, 1089, 0.0f); break;
      }
      return 0;
    }
    default: break;
  }

  PlayerMenuPiece* menuPiece = g_AssetFactory ? g_AssetFactory->GetPlayerMenuPiece() : nullptr;
  if (menuPiece)
    for (u32 p = 0; p < kPanelCount; ++p) {
      const Panel& panel = m_Panels[p];
      // The booth shows 2 when free, 1 when ready and 0 while its player is choosing.
      menuPiece->SetReady(i32(p), (panel.controller < 0 || !panel.player) ? 2 : (panel.ready ? 1 : 0));
    }
  if (menuPiece) menuPiece->ShowCountdown(m_State == kStateCountdown ? 1 : 0);
  // The booths stand at the panels of four; the one panel of the one-player layout stands between
  // the second and the third, so there the room is drawn with its second booth under it.
  const Matrix screen = ScaledAt(2.0f, m_MaxLocalPlayers == 1 ? kOnePanelShift : 0.0f, 0.0f);
  if (PlayerMenuBkgrdPiece* bkgrd = g_AssetFactory ? g_AssetFactory->GetPlayerMenuBkgrdPiece() : nullptr)
    bkgrd->Draw(screen, g_ScreenCamera, false, d + 5000.0f, kWhite, 0, 0);
  if (menuPiece) menuPiece->Draw(screen, g_ScreenCamera, false, d + 1000.0f, kWhite, 0, 0);

  const bool online = m_Setup->m_OnlineMode != kOnlineModeLocal;
  if (m_State != kStateBackFade && m_State != kStateCurtainWait && buttons) {
    // One joined, connected controller with look extras is enough for the wings prompt to show,
    // even if the others have none.
    u8 anyWings = 0;
    for (u32 c = 0; c < kPanelCount; ++c)
      if (m_Setup->m_Players[c].m_Present && g_InputMgr && g_InputMgr->IsControllerConnected(c) && Save() &&
          Save()->HasLookExtras(c))
        anyWings = 1;
    buttons->DrawPromptRow(anyWings, online ? 1 : 0, m_InGame ? 0 : 1, d - 1000.0f);
  }

  if (m_InGame && online && m_GameNode && g_ScreenFontMgr) {
    SessionNode* session = m_GameNode->GetSession();
    const f32 sx = 1.3f * TextScaleX(), sy = 1.3f * TextScaleY();
    // Shown to a client whose own countdown is complete while the menu stays up waiting for the
    // game node; the host never sees this line.
    if (session && !session->IsHost() && m_State == kStateCountdown && m_Countdown >= kCountdownFrames) {
      g_ScreenFontMgr->DrawFontText(0.0f, -0.75f, sx, sy, 0, kWhite, TextA(kTextWaitingForHost), kCentred, d - 3000.0f);
    } else if (m_GameNode->GetCountdown() == 1) {
      // The game node does not report the seconds left, so only the line itself is shown.
      g_ScreenFontMgr->DrawFontText(0.3f, -0.75f, sx, sy, 0, kWhite, TextA(kTextReturnToGame), kRightAligned,
                                    d - 3000.0f);
    }
  }

  for (u32 p = 0; p < kPanelCount; ++p) DrawPanel(p);
  DrawFlashTextFitted(0, 2.0f, 2.0f, 2.2f, 0.0f, 0.65f, d - 3000.0f);
  return 0;
}
