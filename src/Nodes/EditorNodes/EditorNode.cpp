/*
 * Runs the level editor's frame for up to four players on one machine. Each update first matches
 * input bindings to the session's slots. It then takes each player whose input delay has run out
 * through lifting the preview, menu handling, cursor movement and the edit buttons, and finally
 * fits one shared camera around the cursors. Cursors, brushes, mirror flags and the view live in
 * process-wide arrays so they outlast the node, while modes, delays and saved brushes belong to
 * the node. A map new to the editor needs ResetCursors before ResumeEditing, since the latter
 * trusts the kept cursor cells and view.
 */
#include "Nodes/EditorNodes/EditorNode.h"

#include <algorithm>
#include <cmath>

#include "Core/InputActions.h"
#include "Core/InputMgr.h"
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Random.h"
#include "Core/StringUtil.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Online/SaveDataManager.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/RegistryPieces.h"

f32 g_EditorCursorX[kEditorPlayers] = {};
f32 g_EditorCursorY[kEditorPlayers] = {};
i32 g_EditorCursorCellX[kEditorPlayers] = {};
i32 g_EditorCursorCellY[kEditorPlayers] = {};
// Starts at the same block as kDefaultBrush, so a slot has a usable brush before either reset
// method has run.
u8 g_EditorBrush[kEditorPlayers] = {7, 7, 7, 7};
EditorUnderCursorRecord g_EditorUnderCursor[kEditorPlayers];
u8 g_EditorMirrorH[kEditorPlayers] = {};
u8 g_EditorMirrorV[kEditorPlayers] = {};
u8 g_EditorPrevMirrorH[kEditorPlayers] = {};
u8 g_EditorPrevMirrorV[kEditorPlayers] = {};
f32 g_EditorFocusBox[4] = {};
FloatRect g_EditorViewRect;
u8 g_EditorLevelDirty = 0;

namespace {

// One binding of a player's editor input: a raw input of the player's controller, its action and
// scale. The stick halves are fed with their sign, so the negative halves are taken at scale -1.
struct EditorBinding {
  u32 raw;
  u32 action;
  f32 scale;
};
constexpr EditorBinding kBindings[] = {
    {kRawLeftStickLeft, kEditorStickLeft, -1.0f},   {kRawLeftStickRight, kEditorStickRight, 1.0f},
    {kRawLeftStickUp, kEditorStickUp, 1.0f},        {kRawLeftStickDown, kEditorStickDown, -1.0f},
    {kRawDpadLeft, kEditorPadLeft, 1.0f},           {kRawDpadRight, kEditorPadRight, 1.0f},
    {kRawDpadUp, kEditorPadUp, 1.0f},               {kRawDpadDown, kEditorPadDown, 1.0f},
    {kRawRightStickRight, kEditorVariantRight, 1.0f}, {kRawRightStickDown, kEditorVariantDown, -1.0f},
    {kRawRightStickLeft, kEditorVariantLeft, -1.0f}, {kRawRightStickUp, kEditorVariantUp, 1.0f},
    {kRawA, kEditorPlace, 1.0f},                    {kRawB, kEditorErase, 1.0f},
    {kRawRightShoulder, kEditorPalette, 1.0f},      {kRawRightTrigger, kEditorPalette, 1.0f},
    {kRawLeftShoulder, kEditorParams, 1.0f},        {kRawLeftTrigger, kEditorParams, 1.0f},
};
// The level from which an analogue input counts as down. Sticks need half their travel, while the
// palette and parameter actions respond from 0.2.
struct EditorThreshold {
  u32 action;
  f32 threshold;
};
constexpr EditorThreshold kThresholds[] = {
    {kEditorStickLeft, 0.5f},     {kEditorStickRight, 0.5f},   {kEditorStickUp, 0.5f},     {kEditorStickDown, 0.5f},
    {kEditorVariantRight, 0.5f},  {kEditorVariantDown, 0.5f},  {kEditorVariantLeft, 0.5f}, {kEditorVariantUp, 0.5f},
    {kEditorPalette, 0.2f},       {kEditorParams, 0.2f},
};

// Cells per frame while a direction is held, so crossing one cell takes about ten frames. Stick
// and pad share a single step per direction, so holding both is no faster.
constexpr f32 kCursorStep = 0.1f;
constexpr f32 kCameraMargin = 0.15f;
constexpr f32 kCameraEase = 0.1f;
constexpr f32 kResetViewGrowth = 1.45f;
// Both delays are counted in updates during which the player's input is skipped.
constexpr u32 kMenuOpenDelay = 10;
constexpr u32 kMenuCloseDelay = 15;
constexpr u8 kDefaultBrush = 7;
// Must stay a power of two, because Update masks the frame counter with this value minus one.
constexpr u32 kSecretPathPeriod = 128;
constexpr u32 kSecretPathFrames = 31;
constexpr u32 kExperiencedEntries = 10;

// Gives 0 when there is no input manager, so callers need no check of their own.
u32 SlotControllerType(u32 slot) { return g_InputMgr ? u32(g_InputMgr->GetControllerType(slot)) : 0u; }

void PlaySound(i32 sound) {
  if (g_AudioNode) g_AudioNode->PlaySfx(sound, 1.0f);
}

// The blocks that come in pairs (the second is the id + 1): which of the two the parity points at.
bool IsFirstOfPair(u8 block) {
  switch (block) {
    case 7: case 9: case 11: case 14: case 18: case 47: case 49: case 51: case 53: case 55: case 57: case 59:
    case 61: case 63: case 65: case 67: case 69: case 88: case 200:
      return true;
    default:
      return false;
  }
}
// Block 8 is a second because 7 is listed as a first; 9 is not, because 8 is not listed.
bool IsSecondOfPair(u8 block) { return block > 0 && IsFirstOfPair(u8(block - 1)); }

// Takes the pointer by reference so that it can be cleared. A piece that was never created is
// null, and deleting null does nothing.
template <class Piece>
void DeletePiece(Piece*& piece) {
  delete piece;
  piece = nullptr;
}

template <class Piece>
void StepPiece(Piece* piece, f32 dt) {
  if (piece) piece->Update(dt);
}

}  // namespace

// ---- construction ----

EditorNode::EditorNode(PlatformRenderer* renderer, LocalSessionNode* session, GameNode* game, EditorCameraNode* camera,
                       MapNode* map, i32 ownerController)
    : m_Renderer(renderer), m_Session(session), m_Game(game), m_Camera(camera), m_Map(map) {
  PushMemTag(MemTag::LevelEditorNode);
  // An owner who has edited often gets the hints only when idle.
  if (g_SaveDataManager && ownerController >= 0 &&
      g_SaveDataManager->NextEditorVisit(u32(ownerController)) >= kExperiencedEntries) {
    // Starting both counts at ten makes this owner look like someone who has already opened each
    // menu ten times in this node.
    m_PaletteOpenCount = kExperiencedEntries;
    m_ParamOpenCount = kExperiencedEntries;
  }

  // Every piece may be missing (an asset that failed to load); each use checks for it.
  if (const AssetFactory* f = g_AssetFactory) {
    for (u32 i = 0; i < kEditorPlayers; ++i) {
      m_CursorPieces[i] = f->CreateEditBoxPiece();
      if (m_CursorPieces[i]) m_CursorPieces[i]->SetPadIcons(SlotControllerType(i));
    }
    m_PalettePiece = f->CreateEditorPalettePiece();
    m_OptionsPiece = f->CreateEditorOptionsPiece();
    m_WaterBasePiece = f->CreateWaterBasePiece();
    m_WaterPiece = f->CreateWaterPiece();
    m_CloudBackPiece = f->CreateCloudBackPiece();
    m_CloudPiece = f->CreateCloudPiece();
    m_IcePiece = f->CreateIcePiece();
    m_CubePiece = f->CreateCubePiece();
    m_SecretPathPiece = f->CreateSecretPathPiece();
    m_HorseStablePiece = f->CreateHorseStablePiece();
    m_ConveyorLeftPiece = f->CreateConveyorPiece();
    m_ConveyorRightPiece = f->CreateConveyorPiece();
    m_MonkeyBarPiece = f->CreateMonkeyBarPiece();
    // Fetched rather than created: this piece is shared, so the destructor leaves it out of its
    // deletions.
    m_PromptPiece = f->GetEditorPromptPiece();
    m_TarPiece = f->CreateTarPiece();
  }
  if (m_ConveyorLeftPiece) m_ConveyorLeftPiece->SetDirection(4, 0);
  if (m_ConveyorRightPiece) m_ConveyorRightPiece->SetDirection(8, 0);
  if (m_MonkeyBarPiece) m_MonkeyBarPiece->ShowMonkeyShine(0, 0);

  // Reseeds the shared generator that the random variant parity is drawn from, so the sequence
  // differs from one session to the next.
  SharedRandom.Seed(GetSystemTimeLow());

  // Slots already present are bound here and marked active, so the first JoinAndLeave does not
  // bind them a second time.
  for (u32 i = 0; i < kEditorPlayers; ++i) {
    if (m_Session && m_Session->GetSlotState(i) != kLocalSlotEmpty) {
      m_Active[i] = 1;
      m_Device[i] = SlotControllerType(i);
      BindPlayerInput(i);
    }
    m_Mode[i] = kEditorModeCursor;
    m_LastParamColumn[i] = 0;
    m_RefusedFrames[i] = 0;
  }
  // Joins the game's lists last, once pieces and bindings are in place, since from here on the
  // game can update and draw the node.
  if (m_Game) m_Game->AddNode(this, kUpdatePriority, kRenderPriority);
  PopMemTag();
}

EditorNode::~EditorNode() {
  // Leaves the game's lists before any piece is deleted, so the game cannot call into a
  // half-destroyed node.
  if (m_Game) m_Game->RemoveNode(this);
  for (EditBoxPiece*& piece : m_CursorPieces) DeletePiece(piece);
  DeletePiece(m_PalettePiece);
  DeletePiece(m_OptionsPiece);
  DeletePiece(m_WaterBasePiece);
  DeletePiece(m_WaterPiece);
  DeletePiece(m_CloudBackPiece);
  DeletePiece(m_CloudPiece);
  DeletePiece(m_IcePiece);
  DeletePiece(m_CubePiece);
  DeletePiece(m_SecretPathPiece);
  DeletePiece(m_HorseStablePiece);
  DeletePiece(m_ConveyorLeftPiece);
  DeletePiece(m_ConveyorRightPiece);
  DeletePiece(m_MonkeyBarPiece);
  DeletePiece(m_TarPiece);
  for (u32 i = 0; i < kEditorPlayers; ++i)
    if (m_Active[i]) UnbindPlayerInput(i);
}

// ---- input ----

void EditorNode::BindPlayerInput(u32 player) {
  // A binding that fails is logged and the rest are still attempted, so the player may end up with
  // part of the controls.
  if (!g_InputMgr) return;
  for (const EditorBinding& b : kBindings)
    if (g_InputMgr->AddManipulator(i32(player), b.raw, b.action, b.scale) != 0)
      LogError("No memory to bind editor input %u of player %u\n", b.raw, player);
  for (const EditorThreshold& t : kThresholds)
    g_InputMgr->SetActionThreshold(i32(player), t.action, t.threshold, kThresholdAtLeast);
}

void EditorNode::UnbindPlayerInput(u32 player) {
  if (!g_InputMgr) return;
  // Each call repeats the input, action and scale used when binding, so both methods must keep
  // walking the same table.
  for (const EditorBinding& b : kBindings) g_InputMgr->ClearManipulator(i32(player), b.raw, b.action, b.scale);
}

// A query that goes unanswered counts as not held. For an open palette or parameter panel that has
// the same effect as letting go of the button: it closes.
bool EditorNode::Held(u32 action, u32 player) const {
  bool held = false;
  return g_InputMgr && g_InputMgr->IsActionDown(action, i32(player), &held) == kQueryAnswered && held;
}

bool EditorNode::Pressed(u32 action, u32 player) const {
  bool pressed = false;
  return g_InputMgr && g_InputMgr->WasActionPressed(action, i32(player), &pressed) == kQueryAnswered && pressed;
}

bool EditorNode::IsMouseSlot(u32 player) const { return SlotControllerType(player) == kControllerKeyboard; }

// Compares each slot's presence with m_Active and acts on the difference: a new slot is bound, a
// vanished one unbound, and one whose controller type changed is bound afresh.
void EditorNode::JoinAndLeave() {
  for (u32 i = 0; i < kEditorPlayers; ++i) {
    // A slot that waits for its controller still counts as present.
    const bool present = m_Session && m_Session->GetSlotState(i) != kLocalSlotEmpty;
    if (present && !m_Active[i]) {
      m_Active[i] = 1;
      m_Device[i] = SlotControllerType(i);
      BindPlayerInput(i);
      // Ignores the newcomer's input for 30 updates, so the press that joined the game does not
      // also edit the map.
      m_InputDelay[i] = kJoinDelay;
    } else if (present) {
      const u32 device = SlotControllerType(i);
      if (device != m_Device[i]) {
        UnbindPlayerInput(i);
        m_Device[i] = device;
        BindPlayerInput(i);
      }
    } else if (m_Active[i]) {
      UnbindPlayerInput(i);
      m_Active[i] = 0;
    }
  }
  // Runs before Update's early returns, so the refusal display also times out while gameplay is
  // blocked.
  for (u32& frames : m_RefusedFrames)
    if (frames > 0) --frames;
}

// ---- the frame ----

int EditorNode::Update(f32 dt) {
  JoinAndLeave();
  if (!m_Map) return 0;

  if (m_Game && m_Game->IsGameplayBlocked()) {
    // Nothing is edited behind a menu or a curtain, and no preview stays in the map meanwhile.
    for (u32 i = 0; i < kEditorPlayers; ++i) {
      // Set again on each blocked frame, so the full 20 updates start counting when the block
      // ends. The press that closed a menu therefore does not reach the map.
      m_InputDelay[i] = kBlockedDelay;
      if (m_Active[i]) RestorePreview(i);
    }
    return 0;
  }

  // The clocks and the frame counter stand still while gameplay is blocked, because the blocked
  // branch has already returned.
  m_TotalTime += dt;
  StepPiece(m_PromptPiece, dt);
  m_IdleTime = m_MenuOpen ? 0.0f : m_IdleTime + dt;
  ++m_FrameCount;
  // True for 31 frames out of 128: counter values 128 to 158 trigger, 159 to 255 do not.
  if ((m_FrameCount & (kSecretPathPeriod - 1)) < kSecretPathFrames) {
    if (m_SecretPathPiece) m_SecretPathPiece->Trigger();
    m_Map->TriggerSecretPathPieces();
  }
  // Makes the first player handled this frame replace the old focus box. If all are still in their
  // delay, nobody does, and the camera keeps last frame's box.
  m_FocusStarted = 0;

  for (u32 i = 0; i < kEditorPlayers; ++i) {
    if (!m_Active[i]) continue;
    // A waiting player is skipped completely: no menu, no movement and no share in the focus box.
    if (m_InputDelay[i] > 0) {
      --m_InputDelay[i];
      continue;
    }
    // The preview sits in the real map, so it is lifted before the cursor moves. Otherwise
    // RecordCursorCells could save a preview block as the map's own content.
    if (!m_PlaceHeld[i]) RestorePreview(i);
    const bool inMenu = HandleMenuMode(i);
    if (!inMenu) {
      MoveCursor(i);
      CycleBrushVariant(i);
    }
    // Players in a menu still count here, so the camera does not drift away from their cursor
    // while they choose.
    ExtendFocusBox(i);
    if (!inMenu) HandleEditButtons(i);
  }

  UpdateCamera();
  AnimatePieces(dt);
  // Copied after all players are done, so the next frame still knows which mirror cells this
  // frame's preview covered, even if SetMirrorMode changes the flags in between.
  for (u32 i = 0; i < kEditorPlayers; ++i) {
    g_EditorPrevMirrorH[i] = g_EditorMirrorH[i];
    g_EditorPrevMirrorV[i] = g_EditorMirrorV[i];
  }
  return 0;
}

void EditorNode::AnimatePieces(f32 dt) {
  StepPiece(m_WaterBasePiece, dt);
  StepPiece(m_WaterPiece, dt);
  StepPiece(m_CloudBackPiece, dt);
  StepPiece(m_CloudPiece, dt);
  StepPiece(m_IcePiece, dt);
  for (EditBoxPiece* piece : m_CursorPieces) StepPiece(piece, dt);
  StepPiece(m_PalettePiece, dt);
  if (m_SecretPathPiece) m_SecretPathPiece->Step(0);
  StepPiece(m_HorseStablePiece, dt);
  StepPiece(m_ConveyorLeftPiece, dt);
  StepPiece(m_ConveyorRightPiece, dt);
  StepPiece(m_MonkeyBarPiece, dt);
  StepPiece(m_TarPiece, dt);
  // The palette's cubes show the level's block style.
  if (m_CubePiece && m_Map) m_CubePiece->SetCubeTypeFrame(m_Map->GetStyle());
}

// ---- the palette and the panel ----

bool EditorNode::HandleMenuMode(u32 player) {
  bool closed = false;
  switch (m_Mode[player]) {
    case kEditorModeCursor:
      // One player at a time may have a menu; the others' requests are ignored without a sound.
      if (m_MenuOpen) break;
      if (Pressed(kEditorPalette, player)) {
        // Kept so that a cancel, or a pick the map refuses, can bring back the brush from before
        // the palette opened.
        m_PaletteSavedBrush[player] = g_EditorBrush[player];
        OpenPalette(player);
        g_EditorBrush[player] = GetPaletteBlock(player);
        // The delay also postpones the release check below: a quick tap keeps the palette open for
        // ten updates, and then the missing hold counts as a pick.
        m_InputDelay[player] = kMenuOpenDelay;
        m_Mode[player] = kEditorModePalette;
        ++m_PaletteOpenCount;
        m_MenuOpen = 1;
      } else if (Pressed(kEditorParams, player)) {
        m_InputDelay[player] = kMenuOpenDelay;
        m_Mode[player] = kEditorModeParams;
        ++m_ParamOpenCount;
        m_MenuOpen = 1;
        m_MenuColumn[player] = m_LastParamColumn[player];
        // Starts in the middle of the remembered column, for example at 3.5 for column 3.
        m_MenuColumnPos[player] = f32(m_MenuColumn[player]) + 0.5f;
        OpenParamColumn(player);
      }
      break;
    case kEditorModePalette: {
      // Letting go of the palette button picks just as the place button does. Pick is tested
      // first, so releasing and pressing erase in the same frame still picks.
      const bool pick = Pressed(kEditorPlace, player) || !Held(kEditorPalette, player);
      const bool cancel = !pick && Pressed(kEditorErase, player);
      if (pick) {
        // A highlight of 0 means no block is chosen, and the brush set when the palette opened
        // stays.
        if (m_PaletteHighlight[player] != 0) g_EditorBrush[player] = m_PaletteHighlight[player];
        if (!m_Map->CanPlaceBlock(g_EditorBrush[player])) {
          g_EditorBrush[player] = m_PaletteSavedBrush[player];
          PlaySound(4);
        } else {
          PlaySound(2);
        }
      } else if (cancel) {
        // An empty brush is not restored on cancel; the player gets the default block 7 instead.
        g_EditorBrush[player] = m_PaletteSavedBrush[player] ? m_PaletteSavedBrush[player] : kDefaultBrush;
        PlaySound(4);
      }
      if (pick || cancel) {
        m_Mode[player] = kEditorModeCursor;
        // Without this, the next MoveCursor would see an unfinished erase and overwrite the new
        // brush with the one saved for erasing.
        m_Erasing[player] = 0;
        closed = true;
      }
      break;
    }
    case kEditorModeParams:
      if (!Held(kEditorParams, player) || Pressed(kEditorPlace, player) || Pressed(kEditorErase, player)) {
        PlaySound(2);
        m_Mode[player] = kEditorModeCursor;
        m_LastParamColumn[player] = m_MenuColumn[player];
        closed = true;
      }
      break;
    default:
      m_Mode[player] = kEditorModeCursor;
      break;
  }
  if (closed) {
    m_InputDelay[player] = kMenuCloseDelay;
    // Frees the single menu at once, so a player later in this frame's loop can already open one.
    m_MenuOpen = 0;
    return true;
  }
  // Also reached on the opening frame, since the switch has just changed the mode.
  if (m_Mode[player] == kEditorModePalette) {
    UpdatePalette(player);
    return true;
  }
  if (m_Mode[player] == kEditorModeParams) {
    UpdateParamPanel(player);
    return true;
  }
  return false;
}

// ---- cursors and camera ----

bool EditorNode::MoveCursor(u32 player) {
  f32& x = g_EditorCursorX[player];
  f32& y = g_EditorCursorY[player];
  f32 mx = 0, my = 0;
  if (IsMouseSlot(player) && g_InputMgr && g_InputMgr->GetMouseMove(&mx, &my) && m_Camera) {
    // The mouse in view units over the camera's rectangle, then into cells.
    const f32* view = m_Camera->GetViewRect();
    // Maps -1 to the left edge and 1 to the right edge: with edges at 0 and 40, a reading of 0.5
    // gives 30. The next line does the same from bottom to top.
    const f32 wx = (view[1] - view[0]) * (mx + 1.0f) * 0.5f + view[0];
    const f32 wy = (view[2] - view[3]) * (my + 1.0f) * 0.5f + view[3];
    x = m_Map->WorldToMapX(wx);
    y = m_Map->WorldToMapY(wy);
  } else {
    if (Held(kEditorStickRight, player) || Held(kEditorPadRight, player)) x += kCursorStep;
    if (Held(kEditorStickLeft, player) || Held(kEditorPadLeft, player)) x -= kCursorStep;
    if (Held(kEditorStickUp, player) || Held(kEditorPadUp, player)) y -= kCursorStep;
    if (Held(kEditorStickDown, player) || Held(kEditorPadDown, player)) y += kCursorStep;
  }
  // The border ring is reachable.
  x = std::clamp(x, m_CursorBounds.left, std::max(m_CursorBounds.left, m_CursorBounds.right - 1.0f));
  // The right and bottom bounds are exclusive: with bounds 0 to 20 the position stops at 19, the
  // last cell. The inner max keeps the upper limit from falling below the lower one, which
  // std::clamp does not allow.
  y = std::clamp(y, m_CursorBounds.top, std::max(m_CursorBounds.top, m_CursorBounds.bottom - 1.0f));
  const i32 cx = i32(x), cy = i32(y);
  if (cx == g_EditorCursorCellX[player] && cy == g_EditorCursorCellY[player]) return false;

  // Erasing lasts for one cell; on leaving it the brush set aside for the erase comes back.
  if (m_Erasing[player]) {
    g_EditorBrush[player] = m_EraseSavedBrush[player];
    m_Erasing[player] = 0;
  }
  m_RefuseArmed[player] = 1;
  // The variant is drawn again only after something was placed, so moving about without placing
  // keeps the same look under the cursor.
  if (m_PlacedSinceMove[player]) {
    m_VariantParity[player] = u8(SharedRandom.NextU32() & 1u);
    m_PlacedSinceMove[player] = 0;
    // A brush whose category is full gives way to an empty brush (which is always placeable).
    while (!m_Map->CanPlaceBlock(g_EditorBrush[player])) g_EditorBrush[player] = 0;
  }
  g_EditorCursorCellX[player] = cx;
  g_EditorCursorCellY[player] = cy;
  // Comes after the cell globals are updated, because the record has to describe the new cell.
  RecordCursorCells(player);
  return true;
}

void EditorNode::ExtendFocusBox(u32 player) {
  const f32 x = g_EditorCursorX[player], y = g_EditorCursorY[player];
  // The cursor's cell reaches from x to x + 1, so this leaves two cells of room on both sides: a
  // cursor at 10 asks for 8 to 13.
  const f32 box[4] = {x - 2.0f, x + 3.0f, y - 2.0f, y + 3.0f};
  if (!m_FocusStarted) {
    for (u32 k = 0; k < 4; ++k) g_EditorFocusBox[k] = box[k];
    m_FocusStarted = 1;
    return;
  }
  g_EditorFocusBox[0] = std::min(g_EditorFocusBox[0], box[0]);
  g_EditorFocusBox[1] = std::max(g_EditorFocusBox[1], box[1]);
  g_EditorFocusBox[2] = std::min(g_EditorFocusBox[2], box[2]);
  g_EditorFocusBox[3] = std::max(g_EditorFocusBox[3], box[3]);
}

// Moves each edge a tenth of its overrun per frame. If one side overruns and the opposite has
// room, both move and the view pans; if both overrun, it widens. Width and height never shrink
// here, because the trailing edge moves no further than the leading one.
void EditorNode::UpdateCamera() {
  if (!m_Camera) return;
  f32 a = 0, b = 0, c = 0, d = 0;
  // Rows count downwards while world height counts upwards, so the smallest row gives the top edge
  // b and the largest gives the bottom edge d.
  m_Map->MapToWorld(g_EditorFocusBox[0], g_EditorFocusBox[2], &a, &b);
  m_Map->MapToWorld(g_EditorFocusBox[1], g_EditorFocusBox[3], &c, &d);
  const f32* view = m_Camera->GetViewRect();
  f32 L = view[0], R = view[1], T = view[2], B = view[3];
  const f32 mw = kCameraMargin * (R - L), mh = kCameraMargin * (T - B);
  // All four overruns before any edge moves; negative crosses that inner margin.
  const f32 dL = a - (L + mw), dR = (R - mw) - c, dT = (T - mh) - b, dB = d - (B + mh);
  // With L 0 and R 100 the margin is 15. A focus from 5 to 60 gives dL -10 and dR 25, so L becomes
  // -1 and R 99: a pan to the left at unchanged width.
  if (dL < 0) {
    L += kCameraEase * dL;
    if (dR > 0) R -= kCameraEase * std::min(dR, -dL);
  }
  if (dR < 0) {
    R -= kCameraEase * dR;
    if (dL > 0) L += kCameraEase * std::min(dL, -dR);
  }
  if (dT < 0) {
    T -= kCameraEase * dT;
    if (dB > 0) B += kCameraEase * std::min(dB, -dT);
  }
  if (dB < 0) {
    B += kCameraEase * dB;
    if (dT > 0) T -= kCameraEase * std::min(dT, -dB);
  }
  m_Camera->SetViewRect(L, R, T, B);
  g_EditorViewRect.Set(L, R, T, B);
}

// Matches the parity to the block already under the cursor, so a 7 there gives 0 and an 8 gives 1.
// Blocks outside the pairs get a random one.
void EditorNode::RefillParity(u32 player) {
  const u8 under = g_EditorUnderCursor[player].entries[0].savedBlock;
  if (IsFirstOfPair(under)) m_VariantParity[player] = 0;
  else if (IsSecondOfPair(under)) m_VariantParity[player] = 1;
  else m_VariantParity[player] = u8(SharedRandom.NextU32() & 1u);
}

void EditorNode::ResetCursors() {
  if (!m_Map) return;
  m_Map->GetBoundsRect(&m_CursorBounds, false);
  // Bounds of 0 to 21 give 10.5, which is cell 10. The limits keep the start one cell inside the
  // left edge, and the max keeps them in order on a very narrow map.
  const f32 cx = std::clamp((m_CursorBounds.left + m_CursorBounds.right) * 0.5f, m_CursorBounds.left + 1.0f,
                            std::max(m_CursorBounds.left + 1.0f, m_CursorBounds.right - 1.0f));
  const f32 cy = std::clamp((m_CursorBounds.top + m_CursorBounds.bottom) * 0.5f, m_CursorBounds.top + 1.0f,
                            std::max(m_CursorBounds.top + 1.0f, m_CursorBounds.bottom - 1.0f));
  const i32 width = i32(m_Map->GetWidth()), height = i32(m_Map->GetHeight());
  for (u32 i = 0; i < kEditorPlayers; ++i) {
    m_PlaceHeld[i] = 0;
    m_RefuseArmed[i] = 1;
    m_Erasing[i] = 0;
    m_Mode[i] = kEditorModeCursor;
    m_PlacedSinceMove[i] = 0;
    g_EditorBrush[i] = kDefaultBrush;
    m_InputDelay[i] = kJoinDelay;
    g_EditorCursorX[i] = cx;
    g_EditorCursorY[i] = cy;
    const i32 x = i32(cx), y = i32(cy);
    g_EditorCursorCellX[i] = x;
    g_EditorCursorCellY[i] = y;
    // Each player's record from the map alone: no other record describes this new map yet.
    const i32 cells[4][2] = {{x, y}, {width - 1 - x, y}, {x, height - 1 - y}, {width - 1 - x, height - 1 - y}};
    for (u32 k = 0; k < 4; ++k) {
      EditorUnderCursorEntry& e = g_EditorUnderCursor[i].entries[k];
      e.savedBlock = m_Map->GetBlock(cells[k][0], cells[k][1]);
      e.x = u8(cells[k][0]);
      e.y = u8(cells[k][1]);
    }
    RefillParity(i);
  }
  m_MenuOpen = 0;

  // Three cells inside the bounds: a map from 0 to 30 gives a focus from 3 to 27.
  g_EditorFocusBox[0] = m_CursorBounds.left + 3.0f;
  g_EditorFocusBox[1] = m_CursorBounds.right - 3.0f;
  g_EditorFocusBox[2] = m_CursorBounds.top + 3.0f;
  g_EditorFocusBox[3] = m_CursorBounds.bottom - 3.0f;
  f32 left = 0, top = 0, right = 0, bottom = 0;
  m_Map->MapToWorld(g_EditorFocusBox[0], g_EditorFocusBox[2], &left, &top);
  m_Map->MapToWorld(g_EditorFocusBox[1], g_EditorFocusBox[3], &right, &bottom);
  if (m_Camera) {
    // Scales the corners away from the world origin, not from the middle of the box: -10 becomes
    // -14.5 and 10 becomes 14.5.
    m_Camera->SetViewRect(left * kResetViewGrowth, right * kResetViewGrowth, top * kResetViewGrowth,
                          bottom * kResetViewGrowth);
    const f32* view = m_Camera->GetViewRect();
    // This copy outlives the node, and ResumeEditing gives it to the camera after test play.
    g_EditorViewRect.Set(view[0], view[1], view[2], view[3]);
  }
}

// Keeps cursor positions, mirror modes and any non-empty brush, but ends whatever menu, erase or
// held placement was under way.
void EditorNode::ResumeEditing() {
  if (!m_Map) return;
  m_Map->GetBoundsRect(&m_CursorBounds, false);
  const i32 width = i32(m_Map->GetWidth()), height = i32(m_Map->GetHeight());
  for (u32 i = 0; i < kEditorPlayers; ++i) {
    m_PlaceHeld[i] = 0;
    m_Erasing[i] = 0;
    m_Mode[i] = kEditorModeCursor;
    m_PlacedSinceMove[i] = 0;
    if (g_EditorBrush[i] == 0) g_EditorBrush[i] = kDefaultBrush;
    m_InputDelay[i] = kJoinDelay;
    // A cursor kept from a larger map stays inside this one.
    const i32 x = std::clamp(g_EditorCursorCellX[i], 0, std::max(0, width - 1));
    const i32 y = std::clamp(g_EditorCursorCellY[i], 0, std::max(0, height - 1));
    // A cursor at cell 24 lands on 19 in a map 20 wide. The fractional position is left alone here
    // and is clamped by the next MoveCursor.
    g_EditorCursorCellX[i] = x;
    g_EditorCursorCellY[i] = y;
    // In a map of 20 by 15, cell (3, 4) has its mirrors at (16, 4), (3, 10) and (16, 10).
    const i32 cells[4][2] = {{x, y}, {width - 1 - x, y}, {x, height - 1 - y}, {width - 1 - x, height - 1 - y}};
    for (u32 k = 0; k < 4; ++k) {
      EditorUnderCursorEntry& e = g_EditorUnderCursor[i].entries[k];
      // Read straight from the map, so no preview may be standing in it at this point, or the
      // preview block would be recorded as real content.
      e.savedBlock = m_Map->GetBlock(cells[k][0], cells[k][1]);
      e.x = u8(cells[k][0]);
      e.y = u8(cells[k][1]);
    }
    RefillParity(i);
  }
  m_MenuOpen = 0;
  // Until a view has been stored there is nothing to restore, and the camera keeps its own.
  if (m_Camera && g_EditorViewRect.valid)
    m_Camera->SetViewRect(g_EditorViewRect.left, g_EditorViewRect.right, g_EditorViewRect.top,
                          g_EditorViewRect.bottom);
}

// ---- mirror modes ----

u32 EditorNode::GetMirrorMode(u32 player) {
  if (player >= kEditorPlayers) return 0;
  if (g_EditorMirrorH[player] && g_EditorMirrorV[player]) return 3;
  if (g_EditorMirrorV[player]) return 2;
  if (g_EditorMirrorH[player]) return 1;
  return 0;
}

// Modes 1 and 2 set one flag and 3 sets both; any other value turns mirroring off. The
// previous-frame flags are left alone, as they still describe the preview last written.
void EditorNode::SetMirrorMode(u32 player, u32 mode) {
  if (player >= kEditorPlayers) return;
  g_EditorMirrorH[player] = (mode == 1 || mode == 3) ? 1 : 0;
  g_EditorMirrorV[player] = (mode == 2 || mode == 3) ? 1 : 0;
}
