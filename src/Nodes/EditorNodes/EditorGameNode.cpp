/*
 * Runs an editor game as two alternating modes on one map. EnterEditMode makes the camera first,
 * then the editor that draws through it, then the pause menu. LoadCurrentLevel exports the map,
 * deletes those three and starts test play, and the owner's start press, seen in Update, leads
 * through EnterEditMode to EndTestPlay. The export and m_LevelName are the only link between the
 * modes: they are written on the way into test play and must stay untouched until the way back has
 * reloaded them.
 */
#include "Nodes/EditorNodes/EditorGameNode.h"

#include <cstring>

#include "Core/InputActions.h"
#include "Core/InputMgr.h"
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Nodes/EditorNodes/EditorNode.h"
#include "Nodes/EditorNodes/EditorPauseMenuNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Online/PlatformContent.h"

// The store changes hands with this call: the game takes it, or, when there is no game to own it,
// it is deleted here.
GameNode* EditorGameNode::Create(PlatformRenderer* renderer, LocalSessionNode* session, GameSetup* setup,
                                 PlatformContent* store) {
  PushMemTag(MemTag::MainGameNode);
  auto* game = new EditorGameNode(renderer, session, setup, store);
  PopMemTag();
  if (!game) delete store;
  return game;
}

EditorGameNode::EditorGameNode(PlatformRenderer* renderer, LocalSessionNode* session, GameSetup* setup,
                               PlatformContent* store)
    : GameNode(renderer, session, setup), m_LocalSession(session), m_Store(store) {
  PushMemTag(MemTag::MapNode);
  MapNode* map = new MapNode(Context());
  PopMemTag();
  SetMap(map);
  if (!map) {
    LogError("EditorGameNode: no memory for the map\n");
    return;
  }
  bool loaded = false;
  if (m_Store && setup) {
    // A negative m_EditorLevel means that no level was chosen and falls back to the first one.
    const u32 level = setup->m_EditorLevel >= 0 ? u32(setup->m_EditorLevel) : 0;
    const u8* data = m_Store->GetLevelData(level);
    // SetMapData answers 0 for success. The true asks for the map in its editing form, where
    // StartTestPlay passes false.
    loaded = data && map->SetMapData(data, m_Store->GetLevelDataSize(level), i16(level), true,
                                     m_Store->GetLevelName(level)) == 0;
    if (!loaded) LogError("EditorGameNode: level %u of the playlist cannot be edited; a new level starts\n", level);
    // Kept for the first pause menu, which EnterEditMode builds below. Without a store it stays
    // -1.
    m_KeptPlaylistIndex = m_Store->GetSelection();
  }
  // Reached without a store and also when the stored level could not be loaded, so the editor has
  // a map to work on either way.
  if (!loaded) map->NewMap(setup);
  EnterEditMode(true);
}

EditorGameNode::~EditorGameNode() {
  // The binding lives in the input manager and would outlast the game if it were not cleared here.
  BindReturnKey(false);
  // The map must let go of its draw camera before either camera is deleted below.
  if (MapNode* map = GetMap()) map->SetDrawCamera(nullptr);
  // Everything the editor made goes before the game's own lists are emptied.
  delete m_PauseMenu;
  m_PauseMenu = nullptr;
  // The editor was given the camera's pointer, so it goes before the camera.
  delete m_Editor;
  m_Editor = nullptr;
  delete m_EditorCamera;
  m_EditorCamera = nullptr;
  if (m_TestCamera) {
    SetCameraView(nullptr);
    delete m_TestCamera;
    m_TestCamera = nullptr;
  }
  if (m_Store) m_Store->FreeLists();
  delete m_Store;
  m_Store = nullptr;
}

// Asking for the state that already holds does nothing, so callers need not keep track. A failed
// bind leaves the flag at 0, and a later unbind then has nothing to clear. The key is bound for
// any controller, and it is Update that listens to the owner alone.
void EditorGameNode::BindReturnKey(bool bind) {
  if (bind == (m_ReturnKeyBound != 0) || !g_InputMgr) return;
  if (!bind) {
    g_InputMgr->ClearManipulator(kAnyController, kRawStart, ACT_ACCEPT, 1.0f);
  } else if (g_InputMgr->AddManipulator(kAnyController, kRawStart, ACT_ACCEPT, 1.0f) != 0) {
    LogError("No memory to bind the way back from test play\n");
    return;
  }
  m_ReturnKeyBound = bind ? 1 : 0;
}

int EditorGameNode::Update(f32 dt) {
  if (m_TestPlaying && GetSetup() && g_InputMgr) {
    // The way back from test play: the set-up's owner presses start.
    bool pressed = false;
    const i32 owner = GetSetup()->m_OwnerPlayer;
    if (g_InputMgr->WasActionPressed(ACT_ACCEPT, owner, &pressed) == kQueryAnswered && pressed) EnterEditMode(true);
  }
  return GameNode::Update(dt);
}

void EditorGameNode::EnterEditMode(bool on) {
  MapNode* map = GetMap();
  if (!on || !map) return;
  // This must come first: it reloads the map in its editing form, and the new editor and menu are
  // then built on that.
  if (m_TestPlaying) EndTestPlay();
  m_Editing = 1;
  const i32 owner = GetSetup() ? GetSetup()->m_OwnerPlayer : 0;

  PushMemTag(MemTag::CameraNode);
  if (!m_EditorCamera) m_EditorCamera = new EditorCameraNode(GetRenderer(), GetSession(), this);
  PopMemTag();
  if (m_EditorCamera) m_EditorCamera->Activate();
  // The level is drawn through the editor's view while it is edited.
  map->SetDrawCamera(m_EditorCamera);

  if (!m_Editor) {
    PushMemTag(MemTag::LevelEditorNode);
    m_Editor = new EditorNode(GetRenderer(), m_LocalSession, this, m_EditorCamera, map, owner);
    PopMemTag();
    // The game's first editor starts on a map new to it; later ones resume where test play left.
    if (m_Editor && !m_EditorMade) m_Editor->ResetCursors();
    m_EditorMade = 1;
  }
  if (m_Editor) m_Editor->ResumeEditing();

  if (!m_PauseMenu) {
    PushMemTag(MemTag::EditorPauseMenuNode);
    // Each test play deletes the menu, so the playlist index it remembered is handed to its
    // successor here.
    m_PauseMenu = new EditorPauseMenuNode(GetRenderer(), m_LocalSession, this, map, m_Store, m_KeptPlaylistIndex, owner);
    PopMemTag();
  } else {
    m_PauseMenu->Reset();
  }
  SetPaused(false, true);
}

void EditorGameNode::LoadCurrentLevel() {
  MapNode* map = GetMap();
  if (!m_Editing || !map) return;
  // Read now, because the menu is deleted further down.
  if (m_PauseMenu) m_KeptPlaylistIndex = i32(m_PauseMenu->GetRememberedIndex());

  // The edited map goes into the game's own scratch level: a playlist's levels are never touched.
  const u8* data = nullptr;
  u32 size = 0;
  // The fresh record's m_Size doubles as the success mark: it is filled only when the export works
  // and is smaller than the record's buffer, and a size of 0 stops the switch below.
  m_EditorScratchLevel = PlaylistLevelRecord();
  if (map->GetMapData(&data, &size) == 0 && size < kPlaylistLevelDataSize) {
    std::memcpy(m_EditorScratchLevel.m_Data, data, size);
    m_EditorScratchLevel.m_Size = size;
  }
  // At most 15 characters are copied, so the last of the 16 stays zero and ends the string.
  std::memset(m_LevelName, 0, sizeof m_LevelName);
  if (const char16_t* name = map->GetLevelName())
    for (u32 i = 0; i + 1 < std::size(m_LevelName) && name[i]; ++i) m_LevelName[i] = name[i];
  // The way out lies before the first delete, so a failed export leaves edit mode complete.
  if (m_EditorScratchLevel.m_Size == 0) {
    LogError("EditorGameNode: the edited map cannot be exported; editing goes on\n");
    return;
  }

  delete m_Editor;
  m_Editor = nullptr;
  map->SetDrawCamera(nullptr);
  delete m_EditorCamera;
  m_EditorCamera = nullptr;
  // The pause menu asked for this from its own update and touches nothing of itself afterwards.
  EditorPauseMenuNode* menu = m_PauseMenu;
  // Cleared before the delete, so GetPauseMenu already answers null while the menu's destructor
  // runs.
  m_PauseMenu = nullptr;
  delete menu;
  // From here ResetEditorMap and LoadEditorLevel refuse their work until edit mode returns.
  m_Editing = 0;
  StartTestPlay();
}

// Needs a map and a filled scratch level, both of which LoadCurrentLevel has checked. A negative
// level id, as -1, is passed to the map as 0.
void EditorGameNode::StartTestPlay() {
  MapNode* map = GetMap();
  if (map->SetMapData(m_EditorScratchLevel.m_Data, m_EditorScratchLevel.m_Size, map->GetLevelId() >= 0
                                                                                  ? i16(map->GetLevelId())
                                                                                  : i16(0),
                      false, m_LevelName) != 0) {
    LogError("EditorGameNode: the edited map cannot be played\n");
  }
  m_TestPlaying = 1;
  map->SpawnObjects();

  PushMemTag(MemTag::CameraNode);
  m_TestCamera = new GameCameraNode(GetRenderer(), GetSession(), this);
  PopMemTag();
  SetCameraView(m_TestCamera);
  map->SetDrawCamera(m_TestCamera);
  if (m_TestCamera) {
    FloatRect bounds;
    // The camera is confined to the level's bounds before it gets any target.
    map->GetBoundsRect(&bounds, true);
    m_TestCamera->SetLimits(bounds.left, bounds.right, bounds.top, bounds.bottom, bounds.valid);
  }
  // The joined players at the level's starts.
  for (u32 slot = 0; slot < LocalSessionNode::kLocalSlots; ++slot) {
    if (!m_LocalSession || m_LocalSession->GetSlotState(slot) == kLocalSlotEmpty) continue;
    PushMemTag(MemTag::LivePlayerNode);
    auto* player = new LivePlayerNode(Context(), slot);
    PopMemTag();
    if (!player) continue;
    // Only a registered player stays in the game; one that failed to register is deleted at once
    // and gets neither a start nor the camera.
    if (!player->IsRegistered()) {
      delete player;
      continue;
    }
    player->SetToTeamStart();
    if (m_TestCamera) m_TestCamera->AddTarget(player);
  }
  // Snapping waits until the loop is done, so that the first view takes in every player added.
  if (m_TestCamera) m_TestCamera->SnapToTargets();
  if (g_InputMgr) g_InputMgr->SetInputMode(kInputModePlay);
  BindReturnKey(true);
}

void EditorGameNode::EndTestPlay() {
  BindReturnKey(false);
  ClearLevelObjects();
  // The game's view and the map's draw camera are both detached before the camera they point to is
  // deleted.
  SetCameraView(nullptr);
  GetMap()->SetDrawCamera(nullptr);
  delete m_TestCamera;
  m_TestCamera = nullptr;
  m_TestPlaying = 0;
  // The played map is no edited map (exits, fans, riddles and gem spots change for play): the export
  // is reloaded for editing.
  MapNode* map = GetMap();
  if (map->SetMapData(m_EditorScratchLevel.m_Data, m_EditorScratchLevel.m_Size,
                      map->GetLevelId() >= 0 ? i16(map->GetLevelId()) : i16(0), true, m_LevelName) != 0)
    LogError("EditorGameNode: the edited map could not be restored\n");
}

// Works only in edit mode. The cursors are reset because their old places may not exist on a map
// of another size.
void EditorGameNode::ResetEditorMap(const GameSetup* setup) {
  MapNode* map = GetMap();
  if (!m_Editing || !map) return;
  map->NewMap(setup);
  if (m_Editor) m_Editor->ResetCursors();
}

bool EditorGameNode::LoadEditorLevel(u32 levelIndex, const u8* data, u32 size, const char16_t* name) {
  MapNode* map = GetMap();
  if (!m_Editing || !map || !data) return false;
  // A level that cannot be translated leaves the map as it was.
  u8 check[kMapMaxDataSize];
  // A trial run into a local buffer whose result is thrown away: it only decides whether the real
  // load below may replace the edited map.
  if (!MapNode::TranslateMapData(data, size, check, sizeof check, false)) return false;
  if (map->SetMapData(data, size, i16(levelIndex), true, name) != 0) return false;
  if (m_Editor) m_Editor->ResetCursors();
  return true;
}

u32 EditorGameNode::GetEditorMapData(const u8** data, u32* size) {
  MapNode* map = GetMap();
  // Any value but 0 means failure, as LoadCurrentLevel reads the map's own answer.
  if (!map) return 1;
  return map->GetMapData(data, size);
}
