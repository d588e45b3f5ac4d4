/*
 * Leads the player from the menus into the level editor. EditorModeMenuNode offers three choices
 * and, once its panel has risen, makes the menu for the chosen one; EditorParamMenuNode sets the
 * level's width and height and then starts the session through StartEditorSession, or hands the
 * size to the pause menu that opened it. Both menus enter themselves in the update and render
 * lists and delete themselves when they are done. One GameSetup record travels along the way:
 * whoever passes it on clears its own m_Setup first, because the destructor would otherwise free a
 * record that is now in use elsewhere. Input is unbound before the next menu binds the same
 * buttons.
 */
#include "Nodes/EditorNodes/EditorEntryMenus.h"

#include <cstdio>

#include "Core/FlashFontMgr.h"
#include "Core/Language.h"
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringIds.h"
#include "Core/StringTable.h"
#include "Nodes/EditorNodes/EditorGameHooks.h"
#include "Nodes/EditorNodes/EditorLoadMenuNode.h"
#include "Nodes/EditorNodes/EditorPauseMenuNode.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/MenuNodes/EditorMenuEntry.h"
#include "Nodes/MenuNodes/MenuDemoNode.h"
#include "Nodes/MenuNodes/PlaylistMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuUGCPiece.h"
#include "Pieces/World/EditorPieces.h"

namespace {
constexpr u32 kEditorPage = 3;
// The rise and the drop are animations of the shared panel. The menus start one with SetState and
// wait for IsEditorRiseDone or IsEditorDropDone before they change places.
constexpr u32 kPanelRise = 4;
constexpr u32 kPanelDrop = 5;
constexpr u32 kLayoutPlain = 1;
constexpr u32 kLayoutSize = 3;
constexpr u32 kHeaderLevelEditor = 79;
constexpr u32 kDescriptionColour = 0x203040FFu;  // dark brown (0xBBGGRRAA, the renderer's colour word)
constexpr u32 kWhite = 0xFFFFFFFFu;
// The index of the last record, not the count, as IsAssetLoaded is given a first and a last
// record.
constexpr u32 kLastAssetRecord = AssetFactory::kRecordCount - 1;

f32 Sx() { return LanguageWidthScale[LanguageIndex]; }
f32 Sy() { return LanguageHeightScale[LanguageIndex]; }
const char16_t* TextA(i32 id) { return g_StringTableA ? g_StringTableA->GetString(u32(id)) : u""; }

bool IsPlayerSlot(i32 controller) {
  // Without a dashboard, slots 0 to 3 count as valid. An owner of -1, which the mode menu uses
  // when it has no setup, then fails and closes the menu.
  return g_PlatformDashboard ? g_PlatformDashboard->IsValidPlayerSlot(u32(controller)) : (controller >= 0 && controller < 4);
}

// A pending lobby invitation: records who comes along and answers true.
bool TakeInvitation(const GameSetup* setup) {
  u32 controller = 0;
  if (!g_PlatformDashboard || !g_PlatformDashboard->HasPendingLobbyJoin(&controller)) return false;
  u8 flags[4] = {};
  // The invited controller is added to the players already in the setup. With players 0 and 2
  // present and the invitation on controller 1, the flags become 1, 1, 1, 0; without a setup, the
  // invited controller goes alone.
  for (u32 i = 0; i < 4; ++i) flags[i] = ((setup && setup->m_Players[i].m_Present) || i == controller) ? 1 : 0;
  g_PlatformDashboard->SetJoinPlayerFlags(flags);
  return true;
}

bool AllAssetsLoaded() { return g_AssetFactory && g_AssetFactory->IsAssetLoaded(0, kLastAssetRecord); }
}  // namespace

// Turns the setup into an editor game and starts it. On true the caller must let go of the setup;
// on false it still owns it and may try again, though the menu movie is closed and the game type
// and style are already changed by then. The exception is a null setup, which returns before
// anything is touched.
bool StartEditorSession(PlatformRenderer* renderContext, GameSetup* setup, PlatformContent* store) {
  if (!setup) return false;
  if (g_MenuDemoNode) g_MenuDemoNode->CloseMovie();
  setup->m_GameType = kGameTypeLevelEditor;
  setup->m_GameStyle = kGameStyleRegular;
  // The local game reaches the editor through its table.
  InstallGameEditor();
  if (!LocalSessionNode::Start(renderContext, store, setup)) {
    LogError("StartEditorSession: the editor game could not be started\n");
    return false;
  }
  return true;
}

BaseMenuNode* OpenEditorModeMenu(PlatformRenderer* renderContext, GameSetup* setup) {
  // The tag has to be popped on the way out, or later allocations would be counted under it. The
  // menu registers itself in its constructor, so the caller need not keep the pointer.
  PushMemTag(MemTag::LevelEditorNode);
  BaseMenuNode* menu = new EditorModeMenuNode(renderContext, setup);
  PopMemTag();
  return menu;
}

// ---- the entry menu ----

const FloatRect EditorModeMenuNode::kEntryAreas[3] = {
    {-0.45f, -0.25f, 0.56f, 0.09f}, {-0.16f, 0.03f, 0.56f, 0.09f}, {0.11f, 0.45f, 0.56f, 0.09f}};

EditorModeMenuNode::EditorModeMenuNode(PlatformRenderer* renderContext, GameSetup* setup)
    : BaseMenuNode(renderContext), m_Setup(setup) {
  if (UpdateList) UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  EnableInput();
  m_State = kChoosing;
  m_Selection = kCreateLevel;
  CurtainMgrNode::Open();
  if (g_AssetFactory) {
    // Both pieces belong to the factory, so the destructor leaves them alone.
    m_PanelPiece = g_AssetFactory->GetMenuUGCPiece();
    m_ButtonsPiece = g_AssetFactory->GetMenuButtonsPiece();
  }
  if (m_PanelPiece) {
    m_PanelPiece->SetState(kEditorPage);
    m_PanelPiece->SetSodaFill(0);
  }
}

EditorModeMenuNode::~EditorModeMenuNode() {
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  // Has to come before the setup is deleted, because DisableInput reads the owner's slot from it.
  // For the same reason, code that hands the setup on unbinds first: with m_Setup already null,
  // slot 0 would be unbound instead of the owner's.
  if (m_InputBound) DisableInput();
  delete m_Setup;
}

// Also puts the menu back to choosing with the first entry selected, so it serves as the way back
// when a next menu could not be made. The flag keeps a second call from binding twice.
void EditorModeMenuNode::EnableInput() {
  const i32 owner = m_Setup ? m_Setup->m_OwnerPlayer : 0;
  if (!m_InputBound) {
    BindButtons(owner);
    BindDirections(owner);
    m_InputBound = 1;
  }
  m_InputDelay = kMenuInputDelay;
  m_State = kChoosing;
  m_Selection = kCreateLevel;
}

void EditorModeMenuNode::DisableInput() {
  if (!m_InputBound) return;
  const i32 owner = m_Setup ? m_Setup->m_OwnerPlayer : 0;
  UnbindButtons(owner);
  UnbindDirections(owner);
  m_InputBound = 0;
}

// Deletes the node, so a caller has to return at once without touching a member.
void EditorModeMenuNode::Leave() {
  DisableInput();
  OpenPrimaryMenu(m_RenderContext);
  delete this;
}

void EditorModeMenuNode::Select(i32 entry) {
  // Keeps the move sound from repeating while the mouse travels inside the entry that is already
  // selected.
  if (entry == m_Selection) return;
  m_Selection = entry;
  PlayUiSound(kUiSoundMove);
  if (m_PanelPiece) m_PanelPiece->SetSodaFill(u32(entry));
}

// One step of the menu. The invitation and the loss of the owner's slot are tested before the
// overlays and the input delay, so that neither can hold the menu open. The delay counts updates,
// not seconds.
int EditorModeMenuNode::Update(f32 dt) {
  NoOpUpdate();
  if (m_InputDelay > 0) --m_InputDelay;
  if (m_PanelPiece) m_PanelPiece->Update(dt);
  if (TakeInvitation(m_Setup)) {
    Leave();
    return 0;
  }
  const i32 owner = m_Setup ? m_Setup->m_OwnerPlayer : -1;
  if (!IsPlayerSlot(owner)) {
    Leave();
    return 0;
  }
  if (IsPlatformOverlayActive()) return 0;
  if (IsMessageOverlayActive()) {
    // Starting the delay again for as long as the message is up keeps the press that closes it
    // from also acting on the menu.
    m_InputDelay = kMenuInputDelay;
    return 0;
  }
  if (m_InputDelay > 0) return 0;

  if (m_State == kChoosing) {
    bool accept = false, back = false;
    // One button is taken per update, in this order, and the selection stops at both ends instead
    // of wrapping round.
    if (WasPressed(kMenuRight, owner)) {
      if (m_Selection < kPlaylistEditor) Select(m_Selection + 1);
    } else if (WasPressed(kMenuLeft, owner)) {
      if (m_Selection > kCreateLevel) Select(m_Selection - 1);
    } else if (WasPressed(kMenuAccept, owner)) {
      accept = true;
    } else if (WasPressed(kMenuBack, owner) || WasRightClicked()) {
      back = true;
    }
    // Tested on movement alone, so a mouse lying still on an entry does not undo a selection made
    // with the keys.
    if (WasMouseMoved()) {
      for (i32 e = 0; e < 3; ++e)
        if (IsMouseOver(kEntryAreas[e])) Select(e);
    }
    if (WasLeftClicked()) {
      bool inEntry = false;
      for (i32 e = 0; e < 3 && !inEntry; ++e) {
        if (!WasClickedIn(kEntryAreas[e])) continue;
        Select(e);
        // A click on an entry selects and accepts it in one go, and the loop ends there. The
        // prompt areas count just for a click that hit no entry.
        accept = inEntry = true;
      }
      if (!inEntry && WasClickedIn(kBackPromptArea)) back = true;
      else if (!inEntry && WasClickedIn(kAcceptPromptArea)) accept = true;
    }
    // Accept is tested first, so it wins when both are set in the same update.
    if (accept) {
      PlayUiSound(kUiSoundSelect);
      m_State = kPanelRising;
      if (m_PanelPiece) {
        m_PanelPiece->SetState(kPanelRise);
        // The size layout and its meters are filled in before the panel rises, so that it already
        // shows the values with which EditorParamMenuNode takes over the same panel.
        if (m_Selection == kCreateLevel) {
          m_PanelPiece->SetLayoutFrame(kLayoutSize);
          m_PanelPiece->ShowMeterFrames();
          if (m_Setup) {
            m_PanelPiece->SetMeter1(EditorParamMenuNode::LevelWidthFraction(m_Setup->m_EditorWidth));
            m_PanelPiece->SetMeter2(EditorParamMenuNode::LevelHeightFraction(m_Setup->m_EditorHeight));
          }
        } else {
          m_PanelPiece->SetLayoutFrame(kLayoutPlain);
        }
      }
    } else if (back) {
      m_State = kClosing;
      CurtainMgrNode::FadeToBlack();
    }
    return 0;
  }
  if (m_State == kClosing) {
    // The menu keeps running until the curtain is fully closed, which hides the change to the
    // primary menu.
    if (!CurtainMgrNode::IsClosed()) return 0;
    PlayUiSound(kUiSoundBack);
    Leave();
    return 0;
  }
  if (m_State == kPanelRising) {
    if (m_PanelPiece && !m_PanelPiece->IsEditorRiseDone()) return 0;
    DisableInput();
    BaseMenuNode* next = nullptr;
    if (m_Selection == kCreateLevel) {
      PushMemTag(MemTag::EditorParamMenuNode);
      next = new EditorParamMenuNode(m_RenderContext, m_Setup, nullptr, owner);
      PopMemTag();
    } else if (m_Selection == kLoadLevel) {
      PushMemTag(MemTag::EditorLoadMenuNode);
      next = new EditorLoadMenuNode(m_RenderContext, m_Setup);
      PopMemTag();
    } else {
      PushMemTag(MemTag::PlaylistMenuNode);
      next = new PlaylistMenuNode(m_RenderContext, m_Setup, nullptr, u32(owner));
      PopMemTag();
    }
    if (!next) {
      LogError("EditorModeMenuNode: the next menu could not be made\n");
      EnableInput();
      return 0;
    }
    // The next menu owns the record now; left set, the destructor would free it.
    m_Setup = nullptr;
    delete this;
  }
  return 0;
}

int EditorModeMenuNode::Render(int, f32) {
  if (m_PanelPiece) m_PanelPiece->Draw();
  // The panel is still drawn during its rise, while the curtain closes and under a message; the
  // prompts and texts belong to the choosing state.
  if (IsMessageOverlayActive() || m_State != kChoosing) return 0;
  if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(kTextBack, kTextSelect, kMenuDepth);
  DrawFlashTextFitted(kHeaderLevelEditor, 2.0f, 2.0f, 2.2f, 0.0f, 0.65f, kMenuDepth);
  static const i32 kDescriptions[3] = {202, 41, 209};
  const i32 id = kDescriptions[m_Selection >= 0 && m_Selection < 3 ? m_Selection : 0];
  if (g_ScreenFontMgr)
    g_ScreenFontMgr->DrawFontText(0.0f, -0.22f, 1.5f * Sx(), 2.0f * Sy(), 0, kDescriptionColour, TextA(id), 2,
                                  kMenuDepth);
  return 0;
}

// ---- the level-size menu ----

const FloatRect EditorParamMenuNode::kWidthSmallerArea{-0.14f, -0.06f, 0.47f, 0.29f};
const FloatRect EditorParamMenuNode::kWidthLargerArea{0.44f, 0.52f, 0.47f, 0.29f};
const FloatRect EditorParamMenuNode::kHeightSmallerArea{-0.14f, -0.06f, 0.0f, -0.22f};
const FloatRect EditorParamMenuNode::kHeightLargerArea{0.44f, 0.52f, 0.0f, -0.22f};

// Has two forms. With a parent, it is opened from the pause menu, makes a size piece of its own
// and borrows the setup. Without one, it continues from the mode menu on the factory's shared
// panel and owns the setup. That is why the destructor deletes m_SizePiece but not m_PanelPiece.
EditorParamMenuNode::EditorParamMenuNode(PlatformRenderer* renderContext, GameSetup* setup,
                                         EditorPauseMenuNode* parent, i32 controller)
    : BaseMenuNode(renderContext), m_Setup(setup), m_Controller(controller), m_Parent(parent) {
  m_State = kEditing;
  if (g_AssetFactory) {
    m_ButtonsPiece = g_AssetFactory->GetMenuButtonsPiece();
    if (m_Parent) m_SizePiece = g_AssetFactory->CreateEditorParamPiece();
    else m_PanelPiece = g_AssetFactory->GetMenuUGCPiece();
  }
  if (m_SizePiece) {
    m_SizePiece->SetMainFrame(0);
    m_SizePiece->ShowMeterFrame2At0();
  }
  if (m_PanelPiece) {
    m_PanelPiece->SetLayoutFrame(kLayoutSize);
    m_PanelPiece->ShowMeterFrames();
  }
  SetMeters();
  EnableInput();
  if (UpdateList) UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
}

EditorParamMenuNode::~EditorParamMenuNode() {
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  if (m_InputBound) DisableInput();
  // A borrowed record is the editor game's.
  if (!m_Parent) delete m_Setup;
  delete m_SizePiece;
}

void EditorParamMenuNode::EnableInput() {
  if (!m_InputBound) {
    BindButtons(m_Controller);
    BindDirections(m_Controller);
    m_InputBound = 1;
  }
  m_InputDelay = kMenuInputDelay;
}

void EditorParamMenuNode::DisableInput() {
  if (!m_InputBound) return;
  // Uses the stored controller and not the setup, so unbinding still works after m_Setup has been
  // cleared.
  UnbindButtons(m_Controller);
  UnbindDirections(m_Controller);
  m_InputBound = 0;
}

void EditorParamMenuNode::SetMeters() {
  if (!m_Setup) return;
  const f32 w = LevelWidthFraction(m_Setup->m_EditorWidth), h = LevelHeightFraction(m_Setup->m_EditorHeight);
  if (m_SizePiece) {
    m_SizePiece->SetMeter1(w);
    m_SizePiece->SetMeter2(h);
  }
  if (m_PanelPiece) {
    m_PanelPiece->SetMeter1(w);
    m_PanelPiece->SetMeter2(h);
  }
}

void EditorParamMenuNode::ShowRow() {
  if (m_SizePiece) {
    if (m_Row == 1) m_SizePiece->ShowMeterFrame2At1();
    else m_SizePiece->ShowMeterFrame2At0();
  }
  if (m_PanelPiece) {
    if (m_Row == 1) m_PanelPiece->ShowMeterFrame1();
    else m_PanelPiece->ShowMeterFrames();
  }
}

// Leaves without a new size. A parent gets its input back after this menu's is unbound; without a
// parent, the primary menu opens and the destructor frees the setup, which is still set.
void EditorParamMenuNode::GiveUp() {
  DisableInput();
  if (m_Parent) {
    m_Parent->EnableInput();
    m_Setup = nullptr;
  } else {
    OpenPrimaryMenu(m_RenderContext);
  }
  delete this;
}

int EditorParamMenuNode::Update(f32 dt) {
  NoOpUpdate();
  if (m_SizePiece) m_SizePiece->Update(dt);
  if (m_PanelPiece) m_PanelPiece->Update(dt);
  if (TakeInvitation(m_Setup)) {
    GiveUp();
    return 0;
  }
  if (!m_Parent && !IsPlayerSlot(m_Controller)) {
    GiveUp();
    return 0;
  }
  if (m_InputDelay > 0) --m_InputDelay;
  if (IsPlatformOverlayActive()) return 0;
  if (IsMessageOverlayActive()) {
    m_InputDelay = kMenuInputDelay;
    return 0;
  }
  if (m_InputDelay > 0) return 0;

  if (m_State == kDropping) {
    // The drop has to finish before the mode menu takes over the shared panel. Without a panel
    // there is nothing to wait for.
    if (m_PanelPiece && !m_PanelPiece->IsEditorDropDone()) return 0;
    DisableInput();
    if (!OpenEditorModeMenu(m_RenderContext, m_Setup)) {
      EnableInput();
      return 0;
    }
    m_Setup = nullptr;
    delete this;
    return 0;
  }
  if (!m_Setup) return 0;

  bool accept = false, back = false, larger = false, smaller = false;
  const u32 rowBefore = m_Row;
  // The mouse on the arrows repeats while held (after 0.5 s, then every 0.2 s).
  if (g_InputMgr) {
    // An arrow click chooses the row as well as the direction, so the mouse can change the height
    // while the width row is active. The comparison with rowBefore further down then updates the
    // highlight.
    if (g_InputMgr->WasLeftClickedInRect(kWidthSmallerArea, true)) m_Row = 0, smaller = true;
    else if (g_InputMgr->WasLeftClickedInRect(kWidthLargerArea, true)) m_Row = 0, larger = true;
    else if (g_InputMgr->WasLeftClickedInRect(kHeightSmallerArea, true)) m_Row = 1, smaller = true;
    else if (g_InputMgr->WasLeftClickedInRect(kHeightLargerArea, true)) m_Row = 1, larger = true;
    else if (WasClickedIn(kBackPromptArea)) back = true;
    else if (WasClickedIn(kAcceptPromptArea)) accept = true;
  }
  if (WasPressed(kMenuAccept, m_Controller)) accept = true;
  else if (WasPressed(kMenuBack, m_Controller) || WasRightClicked()) back = true;

  // Turns a held direction into repeated steps, counted in updates. The first press sets hold to 1
  // and fires; hold then grows to kRepeatStart, fires and falls back by kRepeatStep. Were these 30
  // and 6, it would fire 29 updates after the press and then every 6. Letting go sets hold to 0.
  const auto repeat = [this](u32 action, u32& hold) {
    bool held = false;
    const bool down = g_InputMgr && g_InputMgr->IsActionDown(action, m_Controller, &held) == kQueryAnswered && held;
    if (!down) {
      hold = 0;
      return false;
    }
    if (hold == 0) {
      // A direction that was already down when the menu began to listen does not count; it needs a
      // fresh press.
      if (!WasPressed(action, m_Controller)) return false;
      hold = 1;
      return true;
    }
    if (++hold >= kRepeatStart) {
      hold -= kRepeatStep;
      return true;
    }
    return false;
  };
  if (repeat(kMenuRight, m_RightHold)) larger = true;
  if (repeat(kMenuLeft, m_LeftHold)) smaller = true;
  if (WasPressed(kMenuDown, m_Controller) || WasPressed(kMenuUp, m_Controller)) {
    // There are two rows, so up and down both just switch to the other one.
    m_Row ^= 1;
    m_InputDelay = kMenuInputDelay;
  }
  if (m_Row != rowBefore) {
    ShowRow();
    PlayUiSound(kUiSoundMove);
  }

  if (accept) {
    PlayUiSound(kUiSoundSelect);
    if (m_Parent) {
      // Unbinds here before the parent binds again, then clears the borrowed record so that this
      // node keeps no hold on it.
      DisableInput();
      m_Parent->ApplyNewLevelSize(m_Setup);
      m_Parent->EnableInput();
      m_Setup = nullptr;
      delete this;
      return 0;
    }
    // A new editor game waits for every asset; until then the player accepts again.
    if (!AllAssetsLoaded()) return 0;
    DisableInput();
    // Input comes back if the start fails, and the menu stays open with its setup for another try.
    // After a success the record has gone to the session and is cleared before the delete.
    if (!StartEditorSession(m_RenderContext, m_Setup, nullptr)) {
      EnableInput();
      return 0;
    }
    m_Setup = nullptr;
    delete this;
    return 0;
  }
  if (back) {
    if (m_Parent) {
      GiveUp();
      return 0;
    }
    PlayUiSound(kUiSoundBack);
    m_State = kDropping;
    if (m_PanelPiece) m_PanelPiece->SetState(kPanelDrop);
    return 0;
  }
  if (larger || smaller) {
    // A reference into the setup, so the step below changes the record itself, and SetMeters and
    // Render read the new value from there.
    u32& value = m_Row == 1 ? m_Setup->m_EditorHeight : m_Setup->m_EditorWidth;
    const u32 low = m_Row == 1 ? kMinHeight : kMinWidth, high = m_Row == 1 ? kMaxHeight : kMaxWidth;
    // A value at its limit stays; only the sound plays.
    if (larger && value < high) ++value;
    else if (smaller && value > low) --value;
    SetMeters();
    PlayUiSound(kUiSoundMove);
  }
  return 0;
}

int EditorParamMenuNode::Render(int, f32) {
  if (IsMessageOverlayActive()) return 0;
  // While the panel drops, the numbers and prompts are left out, because they are drawn at fixed
  // places and would not move with it.
  if (m_State == kDropping) {
    if (m_PanelPiece) m_PanelPiece->Draw();
    return 0;
  }
  if (m_SizePiece) m_SizePiece->Draw();
  if (m_PanelPiece) m_PanelPiece->Draw();
  if (m_Setup && g_ScreenFontMgr) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(m_Setup->m_EditorWidth));
    g_ScreenFontMgr->DrawFontText(-0.28f, 0.18f, 2.0f * Sx(), 3.0f * Sy(), 0, kWhite, text, 0, kMenuDepth);
    std::snprintf(text, sizeof text, "%d", int(m_Setup->m_EditorHeight));
    g_ScreenFontMgr->DrawFontText(-0.28f, -0.32f, 2.0f * Sx(), 3.0f * Sy(), 0, kWhite, text, 0, kMenuDepth);
  }
  if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(kTextBack, kTextReady, kMenuDepth);
  return 0;
}
