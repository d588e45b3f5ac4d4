#include "Nodes/GameNodes/Game/GameNode.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/CameraView.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/StringUtil.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/AI/CatBomberNode.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameHud.h"
#include "Nodes/GameNodes/GameObjNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/Gold/FlyingGemNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/GameNodes/Player/PlayerTables.h"
#include "Online/PlatformContent.h"
#include "Online/SaveDataManager.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Hud/ClockPiece.h"
#include "Pieces/Hud/GemCounterPiece.h"
#include "Pieces/KeyPrompts.h"

u8 g_GameExists = 0;
u8 g_HudActive = 0;
u8 g_GameFrozen = 0;

namespace {
// With fewer pairs than this a plain scan beats the binary search.
constexpr u32 kLinearScanLimit = 8;
constexpr u32 kNextObjectEnd = 4;
}  // namespace

GameNode::GameNode(PlatformRenderer* renderer, SessionNode* session, GameSetup* setup, PlatformContent* playlist)
    : m_Renderer(renderer), m_Session(session), m_Setup(setup) {
  PushMemTag(MemTag::MainGameNode);
  // Taken over: the game node deletes a playlist nobody took (TakePlaylist) with itself.
  m_Playlist = playlist;
  // The local and the online node reseed from what their session agrees on.
  m_Random.Seed(GetSystemTimeLow());

  if (m_Setup && g_InputMgr) {
    u32 owner = m_Setup->m_OwnerPlayer >= 0 ? u32(m_Setup->m_OwnerPlayer) : 0;
    SetPromptStyle(u32(g_InputMgr->GetControllerType(owner)));
  }
  if (m_Playlist && g_AssetFactory) g_AssetFactory->LoadOverrides(m_Playlist);
  if (g_AssetFactory) {
    m_GemCounter = g_AssetFactory->CreateGemCounterPiece();
    if (m_GemCounter) m_GemCounter->ShowGemStrawberry(m_Setup && m_Setup->m_GameType == kGameTypeCommunity ? 1 : 0);
  }
  m_Hud = new GameHud(renderer, this);
  InitPlayerRecords();
  // Every level draws with a light: its programs are linked now, behind the curtain, not at the
  // first light in play.
  if (m_Renderer) m_Renderer->PrepareLitShaders();

  if (UpdateList) UpdateList->Insert(this, kUpdatePriority);
  if (RenderList) RenderList->Insert(this, kRenderPriority);
  m_HudRender = new GameNodeHudRender(this);
  if (m_HudRender && RenderList) RenderList->Insert(m_HudRender, GameNodeHudRender::kRenderPriority);
  g_HudActive = 1;

  // Solo campaign: offline with exactly one local pad joined.
  if (m_Setup && m_Setup->m_OnlineMode == kOnlineModeLocal && m_Setup->CountLocalPlayers() == 1)
    m_GameFlags |= kGameFlagSoloCampaign;
  m_GameFlags |= u8(3u << kGameFlagChallengeTeamShift);
  if (m_Setup && m_Setup->m_HubIndex != 0 && m_Setup->m_GameType == kGameTypeMainStory) m_EntryStartIndex = 0;
  m_MusicId = IsStoryGame() ? 0 : 10;
  // The story campaign's hub playlist starts in its hub area; every other game in the lobby.
  if (m_Playlist && m_Setup && m_Setup->m_GameType == kGameTypeMainStory) {
    m_LevelIndex = 6;
    m_GameFlags |= kGameFlagHub;
  } else {
    m_LevelIndex = kLobbyLevel;
  }

  // A new game never sends until an online game node starts its send frames.
  g_NetSendFrame = 0;
  g_GameExists = 1;
  PopMemTag();
}

GameNode::~GameNode() {
  if (m_Renderer) m_Renderer->ReleaseLitShaders();
  g_GameExists = 0;
  m_ScorePanelTimer = 0;
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  delete m_HudRender;
  m_HudRender = nullptr;
  delete m_Hud;
  m_Hud = nullptr;
  delete m_GemCounter;
  m_GemCounter = nullptr;
  ClearLevelObjects();
  // The map is the game node's own: ClearLevelObjects leaves it, and its destructor unregisters it.
  delete m_Map;
  m_Map = nullptr;
  // The camera view is the derived node's to delete: its class lives with the cameras.
  DeleteListedNodes(m_UpdateObjects);
  DeleteListedNodes(m_RenderObjects);
  delete m_LevelOverlay;
  m_LevelOverlay = nullptr;
  DeleteGameMenus();
  if (g_AssetFactory) g_AssetFactory->UnloadOverrides();
  FreeRegistry();
  // A playlist nobody took goes with the game.
  delete m_Playlist;
  m_Playlist = nullptr;
}

void GameNode::DeleteListedNodes(NodeList& list) {
  while (ObjectNode* node = list.Begin()) {
    m_UpdateObjects.Remove(node);
    m_RenderObjects.Remove(node);
    delete node;
  }
}

int GameNode::Update(f32 dt) {
  UpdateBase(dt);
  UpdateObjects(dt);
  return 0;
}

void GameNode::UpdateObjects(f32 dt) {
  for (ObjectNode* node : m_UpdateObjects) node->Update(dt);
}

NetLogLimiter& RecordLog(GameNode* game) {
  static NetLogLimiter gameless;
  return game ? game->NetLog() : gameless;
}

void GameNode::UpdateBase(f32 dt) {
  m_NetLog.Flush();
  TickLevelClock(dt);
  if (m_InputCooldown > 0) --m_InputCooldown;
  m_BossBarCount = 0;
  std::memset(m_BossBarRemaining, 0, sizeof(m_BossBarRemaining));
  std::memset(m_BossBarTotals, 0, sizeof(m_BossBarTotals));
  if (m_GemCounter) m_GemCounter->Update(dt);

  if (m_Map && IsHost() && MapHasIntro() && MapIntroFinished()) ResetPlayerProgress();
  if (m_LevelOverlay && m_LevelIndex != m_OverlayLevel) {
    delete m_LevelOverlay;
    m_LevelOverlay = nullptr;
    m_OverlayLevel = -1;
  }
  TickLowTimeSound(dt);

  if (m_ScorePanelTimer != 0) {
    i32 level = MapLevelId();
    if (m_Map && (level == kLobbyLevel || level == kStoreLevel))
      m_ScorePanelTimer = 0;
    else if (++m_ScorePanelTimer > kScorePanelFrames)
      m_ScorePanelTimer = 0;
  }
  if (m_Hud) {
    u32 mask = 0;
    for (u32 slot = 0; slot < 4; ++slot) {
      LivePlayerNode* player = m_Players[slot];
      if (player && (m_HudShowAll || (!g_GameFrozen && player->IsActionHeld(kActionShowCounters))))
        mask |= 1u << slot;
    }
    m_Hud->SetShownPlayers(mask);
    m_Hud->Update(dt);
  }
  // The HUD reads the show-all request of this frame only.
  m_HudShowAll = 0;

  if (m_FirstPlayDelay > 0) {
    m_FirstPlayDelay -= dt;
    if (m_FirstPlayDelay <= 0) {
      m_FirstPlayDelay = 0;
      SetPaused(true, true);
      ShowPrisonerNotice();
      for (u32 slot = 0; slot < 4; ++slot)
        if (m_Players[slot] && g_SaveDataManager) g_SaveDataManager->SetFlagBit4(slot);
    }
  }
}

int GameNode::Render(int pass, f32 value) {
  if (m_Renderer) {
    m_Renderer->AddLight(0, 0, 2.1f, 1.1f, 1.0f, 1.0f);
    m_Renderer->ApplyLights();
    m_Renderer->SetShader(kShaderFlashSprite);
  }
  for (ObjectNode* node : m_RenderObjects) node->Render(pass, value);
  if (m_CameraView) {
    if (IsClockRunning() && m_LevelClock > 0.2f) {
      if (ClockPiece* clock = g_AssetFactory ? g_AssetFactory->GetClockPiece() : nullptr)
        clock->DrawTime(m_CameraView, m_LevelEndTime - m_LevelClock, m_LevelEndTime - m_LevelClock < 10.0f);
    } else if (!IsClockRunning() && m_LevelClock == 0 && IsStoryGame() && m_RulesKind == 4 &&
               m_LevelState == kLevelPlaying && m_GemCounter) {
      m_GemCounter->DrawAt(0, 0.7f, g_ScreenCamera, false, -935000.0f, 0xFFFFFFFFu, 0, 0);
    }
  }
  if (m_Renderer) m_Renderer->ClearLights();
  return 0;
}

void GameNode::OpenPauseMenu(u32 controllerSlot) {
  // The menu itself is the derived node's; the base stops the game for it.
  if (CurtainMgrNode::IsClosing()) return;
  SetPaused(true, true);
}

GameNodeHudRender::~GameNodeHudRender() {
  g_HudActive = 0;
  if (RenderList) RenderList->Remove(this);
}

int GameNodeHudRender::Render(int pass, f32 value) {
  if (!g_HudActive || !m_Game) return 0;
  ++m_RenderCount;
  m_Game->DrawHud();
  return 0;
}

void GameNode::SendPlayerToExit(u32 controllerSlot) {
  if (LivePlayerNode* player = GetPlayerNode(controllerSlot)) player->EnterDoorWalk();
}

ObjectContext GameNode::Context() { return ObjectContext{m_Renderer, m_Session, m_CameraView, m_Map, this}; }

bool GameNode::IsHost() const { return !m_Session || m_Session->IsHost(); }

// ---- lists and registry -------------------------------------------------------------------------

void GameNode::AddNode(ObjectNode* node, i32 updatePriority, i32 renderPriority) {
  m_UpdateObjects.Insert(node, updatePriority);
  if (renderPriority != kNoRenderPriority) m_RenderObjects.Insert(node, renderPriority);
}

void GameNode::RemoveNode(ObjectNode* node) {
  m_UpdateObjects.Remove(node);
  m_RenderObjects.Remove(node);
}

i32 GameNode::FindPairIndex(u32 id) const {
  if (m_RegistryCount < kLinearScanLimit) {
    for (u32 i = 0; i < m_RegistryCount; ++i)
      if (m_Registry[i].id == id) return i32(i);
    return -1;
  }
  const RegistryPair* begin = m_Registry;
  const RegistryPair* end = begin + m_RegistryCount;
  const RegistryPair* at = std::lower_bound(begin, end, id, [](const RegistryPair& p, u32 v) { return p.id < v; });
  return (at != end && at->id == id) ? i32(at - begin) : -1;
}

i32 GameNode::FindPairIndexOf(GameObjNode* object) const {
  if (!object) return -1;
  i32 index = FindPairIndex(object->NetId());
  if (index >= 0 && m_Registry[index].object == object) return index;
  // An object whose id changed after it registered is still found by its pointer.
  for (u32 i = 0; i < m_RegistryCount; ++i)
    if (m_Registry[i].object == object) return i32(i);
  return -1;
}

bool GameNode::GrowRegistry() {
  u32 capacity = m_RegistryCapacity + kRegistryGrowth;
  auto* grown = static_cast<RegistryPair*>(MemAlloc(capacity * sizeof(RegistryPair)));
  if (!grown) return false;
  if (m_RegistryCount) std::memcpy(grown, m_Registry, m_RegistryCount * sizeof(RegistryPair));
  if (m_Registry) MemFree(m_Registry);
  m_Registry = grown;
  m_RegistryCapacity = capacity;
  return true;
}

void GameNode::FreeRegistry() {
  if (m_Registry) MemFree(m_Registry);
  m_Registry = nullptr;
  m_RegistryCount = 0;
  m_RegistryCapacity = 0;
}

u32 GameNode::RegisterObject(GameObjNode* object, i32 updatePriority, i32 renderPriority) {
  if (!object) return 1;
  u32 id = object->NetId();
  if (NetObjectSerial(id) >= kNetSerialCount) {
    m_NetLog.Error("RegisterObject: object of type %d has no valid serial (id 0x%x)\n", int(object->GetType()), id);
    return 1;
  }
  if (FindPairIndex(id) >= 0) return 1;
  if (m_RegistryCount == m_RegistryCapacity && !GrowRegistry()) {
    m_NetLog.Error("RegisterObject: out of memory for the registry (%u objects)\n", m_RegistryCount);
    return 1;
  }
  if (m_UpdateObjects.Insert(object, updatePriority) < 0) return 1;
  if (renderPriority != kNoRenderPriority && m_RenderObjects.Insert(object, renderPriority) < 0) {
    m_UpdateObjects.Remove(object);
    return 1;
  }
  // Kept sorted by ascending id: the new pair goes before the first greater id.
  u32 at = m_RegistryCount;
  while (at > 0 && m_Registry[at - 1].id > id) --at;
  std::memmove(m_Registry + at + 1, m_Registry + at, (m_RegistryCount - at) * sizeof(RegistryPair));
  m_Registry[at] = RegistryPair{id, object};
  ++m_RegistryCount;
  return 0;
}

void GameNode::RemovePairAt(u32 index) {
  std::memmove(m_Registry + index, m_Registry + index + 1, (m_RegistryCount - index - 1) * sizeof(RegistryPair));
  --m_RegistryCount;
}

void GameNode::UnregisterObject(GameObjNode* object) {
  i32 index = FindPairIndexOf(object);
  if (index < 0) return;  // refused at registration: it is in no list either
  RemovePairAt(u32(index));
  RemoveNode(object);
}

GameObjNode* GameNode::FindObjectById(u32 id) const {
  i32 index = FindPairIndex(id);
  return index >= 0 ? m_Registry[index].object : nullptr;
}

bool GameNode::IsObjectRegistered(GameObjNode* object) const { return FindPairIndexOf(object) >= 0; }

u32 GameNode::NextObject(u32* cursor, GameObjNode** out, i32 typeFilter) const {
  for (u32 i = *cursor; i < m_RegistryCount; ++i) {
    GameObjNode* object = m_Registry[i].object;
    if (typeFilter == kAnyObjectType || object->GetType() == typeFilter) {
      *out = object;
      *cursor = i + 1;
      return 0;
    }
  }
  *cursor = m_RegistryCount;
  return kNextObjectEnd;
}

// ---- network serials ----------------------------------------------------------------------------

u16 GameNode::AllocNetSerial() {
  auto take = [this](u32 s) {
    m_SerialInUse[s] = 1;
    m_SerialCursor = (s + 1 == kNetSerialCount) ? 0 : s + 1;
    return u16(s);
  };
  if (m_SerialCursor < kNetSerialCount) {
    for (u32 s = m_SerialCursor; s < kNetSerialCount; ++s)
      if (!m_SerialInUse[s]) return take(s);
  }
  for (u32 s = 0; s < m_SerialCursor && s < kNetSerialCount; ++s)
    if (!m_SerialInUse[s]) return take(s);
  return kNoNetSerial;
}

void GameNode::FreeNetSerial(u16 serial) {
  if (serial < kNetSerialCount) m_SerialInUse[serial] = 0;
}

u32 GameNode::NewLocalObjectId() {
  u8 peer = m_Session ? m_Session->GetLocalPeerIndex() : 0;
  return MakeNetObjectId(AllocNetSerial(), peer);
}

// ---- random numbers -----------------------------------------------------------------------------

u32 GameNode::Rand() { return m_Random.NextU32(); }
u32 GameNode::RandBool() { return m_Random.NextU32() & 1u; }
i32 GameNode::RandInt(i32 lo, i32 hi) { return m_Random.RandomInt(u32(lo), u32(hi)); }
f32 GameNode::RandFloat01() { return m_Random.NextFloat01(); }
f32 GameNode::RandFloat(f32 lo, f32 hi) { return m_Random.RandomFloat(lo, hi); }

// ---- object queries -----------------------------------------------------------------------------

// One sweep for both axes. Along the move axis the mover's edge is at *pos; across it the mover spans
// [a0, a1]. Vertical: the move axis is y. Objects may answer the offers by changing the registry, so
// the walk re-reads the count at every step and never touches an object after sending it an event.
template <bool Vertical>
GameObjNode* GameNode::SweepObjects(f32 a0, f32 a1, f32 limit, f32* pos, bool positive, GameObjNode* self, u32 mask) {
  f32 cur = *pos;
  GameObjNode* blocker = nullptr;
  const bool host = IsHost();
  const bool selfIsPlayer = self && self->GetType() == kLivePlayerNodeType;

  for (u32 i = 0; i < m_RegistryCount; ++i) {
    GameObjNode* object = m_Registry[i].object;
    if (object == self) continue;
    // The type is asked first only where the round bomber may be met; elsewhere only of the
    // objects whose box the move enters.
    u8 type = 0;
    if (Vertical && positive) type = object->GetType();

    if (Vertical && positive && type == kCatBomberNodeType) {
      // The bomber is round. h is minus half the mover's width, as the bomber's landing has always
      // been measured.
      auto* bomber = dynamic_cast<CatBomberNode*>(object);
      if (!bomber) continue;
      f32 r = 0, cx = 0, cy = 0;
      u32 category = bomber->GetCollisionCircle(&r, &cx, &cy);
      if (!(category & mask)) continue;
      f32 h = (a0 - a1) / 2;
      f32 dx = cx - (a0 + a1) / 2;
      f32 dy = cy - (cur - h);
      f32 d = std::sqrt(dx * dx + dy * dy);
      if (d <= r + h && dy > 0) {  // dy > 0 makes d > 0
        blocker = bomber;
        cur = cy - (r / d) * dy;
        if (limit > cur) cur = limit;
      }
      continue;
    }

    f32 bx0, bx1, by0, by1;
    u32 category = object->GetBounds(&bx0, &bx1, &by0, &by1, true);
    if (!(category & mask)) continue;
    // Across the move the spans overlap; along it the edge lies strictly inside the box.
    const f32 c0 = Vertical ? bx0 : by0, c1 = Vertical ? bx1 : by1;
    const f32 m0 = Vertical ? by0 : bx0, m1 = Vertical ? by1 : bx1;
    if (!(c0 < a1 && a0 < c1 && m0 < cur && cur < m1)) continue;
    if (!(Vertical && positive)) type = object->GetType();

    const int collectEvent = Vertical ? EV_LANDED_ON : EV_SIDE_PUSH;
    if (type == kGoldCoinNodeType) {
      if (host && selfIsPlayer && self->OnEvent(EV_OFFER_COIN, EventParam(object)) == 0)
        object->OnEvent(collectEvent, 0);
      continue;
    }
    if (type == kFlyingGemNodeType) {
      auto* gem = dynamic_cast<FlyingGemNode*>(object);
      if (host && selfIsPlayer && gem && gem->IsCollectable() && self->OnEvent(EV_OFFER_GEM, EventParam(object)) == 0)
        object->OnEvent(collectEvent, EventParam(self));
      continue;
    }
    blocker = object;
    if (positive) {
      cur = m0;
      if (limit > cur) cur = limit;
    } else {
      cur = m1;
      if (limit < cur) cur = limit;
    }
  }
  if (blocker) *pos = cur;
  return blocker;
}

GameObjNode* GameNode::SweepObjectsVertical(f32 x0, f32 x1, f32 limit, f32* y, bool positive, GameObjNode* self, u32 mask) {
  return SweepObjects<true>(x0, x1, limit, y, positive, self, mask);
}

GameObjNode* GameNode::SweepObjectsHorizontal(f32 y0, f32 y1, f32 limit, f32* x, bool positive, GameObjNode* self, u32 mask) {
  return SweepObjects<false>(y0, y1, limit, x, positive, self, mask);
}

bool GameNode::IsCellFreeOfObjects(i32 column, i32 row, u32 mask) {
  const f32 cx0 = f32(column), cx1 = f32(column + 1), cy0 = f32(row), cy1 = f32(row + 1);
  for (u32 i = 0; i < m_RegistryCount; ++i) {
    f32 bx0, bx1, by0, by1;
    u32 category = m_Registry[i].object->GetBounds(&bx0, &bx1, &by0, &by1, true);
    if ((category & mask) && cx0 < bx1 && bx0 < cx1 && cy0 < by1 && by0 < cy1) return false;
  }
  return true;
}

GameObjNode* GameNode::FindNearestSawblade(f32 x, f32 y) {
  GameObjNode* nearest = nullptr;
  f32 best = 0;
  for (u32 i = 0; i < m_RegistryCount; ++i) {
    GameObjNode* object = m_Registry[i].object;
    if (object->GetType() != kAISawbladeNodeType) continue;
    f32 bx0, bx1, by0, by1;
    object->GetBounds(&bx0, &bx1, &by0, &by1, true);
    f32 dx = (bx0 + bx1) / 2 - x, dy = (by0 + by1) / 2 - y;
    f32 d = dx * dx + dy * dy;
    if (!nearest || d < best) {
      nearest = object;
      best = d;
    }
  }
  return nearest;
}

// ---- emptying a level ---------------------------------------------------------------------------

void GameNode::SendToUpdateList(int event) {
  for (ObjectNode* node : m_UpdateObjects) node->OnEvent(event, 0);
}

void GameNode::DeleteRegisteredAt(u32 index) {
  GameObjNode* object = m_Registry[index].object;
  RemovePairAt(index);
  RemoveNode(object);
  for (auto& player : m_Players)
    if (player && static_cast<GameObjNode*>(player) == object) player = nullptr;
  delete object;
}

void GameNode::ClearLevelObjects() {
  for (auto& player : m_Players) player = nullptr;
  m_LocalPlayersCreated = 0;
  SendToUpdateList(EV_LEVEL_CLEAR);
  // Every registered object but the map and the game's own records, one at a time: each deletion may
  // take others with it, so the scan starts again from the front.
  for (;;) {
    u32 i = 0;
    while (i < m_RegistryCount) {
      u8 type = m_Registry[i].object->GetType();
      if (type != kGameRecordType && type != kMapNodeType) break;
      ++i;
    }
    if (i == m_RegistryCount) break;
    DeleteRegisteredAt(i);
  }
  if (m_RegistryCount == 0) FreeRegistry();
}

void GameNode::DeleteLevelObjects() {
  SendToUpdateList(EV_DELETE);
  const bool story = m_Setup && m_Setup->m_IsStory;
  bool deleted = true;
  while (deleted) {
    deleted = false;
    for (u32 i = 0; i < m_RegistryCount; ++i) {
      GameObjNode* object = m_Registry[i].object;
      u8 type = object->GetType();
      if (type == kGameRecordType || type == kMapNodeType) continue;
      if (type == kLivePlayerNodeType) {
        auto* player = dynamic_cast<LivePlayerNode*>(object);
        if (!story || !player || !player->IsBot()) continue;
        LogDebug("DeleteLevelObjects() deleted an AI Player - should have already been deleted\n");
      } else {
        LogDebug("DeleteLevelObjects() deleted and actor of type %d - should have already been deleted\n", int(type));
      }
      DeleteRegisteredAt(i);
      deleted = true;
      break;
    }
  }
}

void GameNode::SetPaused(bool paused, bool resetInput) {
  m_Paused = paused;
  if (!resetInput) return;
  if (g_InputMgr) g_InputMgr->BeginFrame();
  if (!paused) m_InputCooldown = kUnpauseInputCooldown;
}

void GameNode::QueueSoundMsg(const char* name) {
  if (!name) return;
  // The name ends at the first white space; a longer name is cut to what the record carries.
  constexpr u32 kMaxName = 199;
  char quip[kMaxName + 1];
  u32 length = 0;
  while (length < kMaxName && name[length] && !std::isspace(u8(name[length]))) {
    quip[length] = name[length];
    ++length;
  }
  quip[length] = 0;
  PlayNamedQuip(quip, 1);
}

void GameNode::FloodClearAt(u32 column, u32 row) {
  // Cells beyond the grid's range are outside any map; the map ignores them.
  if (m_Map && column <= 0x7FFFFFFFu && row <= 0x7FFFFFFFu) m_Map->FloodClearAt(i32(column), i32(row));
}

void GameNode::TakeSecretExit() {
  if (IsStoryGame() && GetPlaylistLevelCount() == kPlaylistMaxLevels) m_SecretExit = 1;
}

void GameNode::ExtendEndTime() {
  if (m_ClockFrozenByLevel) return;
  if (m_LevelClock > 0 && m_LevelClock < m_LevelEndTime) m_LevelEndTime += 10.0f;
}

// ---- what the players ask of the game ----

bool GameNode::HasPlayerWithHead(u32 family, i32 index, const GameObjNode* except) const {
  for (u32 i = 0; i < m_RegistryCount; ++i) {
    GameObjNode* object = m_Registry[i].object;
    if (object == except || object->GetType() != kLivePlayerNodeType) continue;
    auto* player = dynamic_cast<LivePlayerNode*>(object);
    if (player && u32(player->GetHeadFamily()) == family && player->GetHeadIndex() == index) return true;
  }
  return false;
}

void GameNode::ShowScorePanel() {
  // The new scores go out with the next send frame's game state.
  if (IsHost()) m_StateResendCountdown = 0;
  if (m_ScorePanelTimer == 0)
    m_ScorePanelTimer = 1;
  else if (m_ScorePanelTimer >= 60 && m_ScorePanelTimer < 240)
    m_ScorePanelTimer = 60;
  else if (m_ScorePanelTimer >= 240)
    m_ScorePanelTimer = m_ScorePanelTimer < kScorePanelFrames ? kScorePanelFrames - m_ScorePanelTimer : 1;
}

u32 GameNode::AddToTeamScore(u32 team, u32 points) {
  if (team < 2) m_TeamScores[team] = CappedScore(u64(m_TeamScores[team]) + points);
  ShowScorePanel();
  return 1;
}

u32 GameNode::AddPlayerTeamPoints(u32 id, u32 points, u8* team) {
  if (!IsHost() || id == 0xFFFFFFFFu) return 1;
  LevelPlayerRecord* record = FindPlayerRecord(id);
  if (!record) return 1;
  record->m_TeamPoints += points;
  if (team) *team = record->m_Team;
  return 0;
}

u32 GameNode::AddTeamScore(u32 id, u32 points) {
  u8 team = 0;
  if (AddPlayerTeamPoints(id, points, &team) == 0) {
    if (team < 2) m_TeamScores[team] = CappedScore(u64(m_TeamScores[team]) + points);
    ShowScorePanel();
    return 0;
  }
  // A client credits the team at once; the host's game state record overwrites it.
  if (auto* player = dynamic_cast<LivePlayerNode*>(FindObjectById(id))) {
    m_TeamScores[player->GetTeam()] = CappedScore(u64(m_TeamScores[player->GetTeam()]) + points);
    ShowScorePanel();
  }
  return 1;
}

u32 GameNode::AddPlayerPoints(u32 id, u32 points) {
  if (!IsHost() || id == 0xFFFFFFFFu) return 1;
  LevelPlayerRecord* record = FindPlayerRecord(id);
  if (!record) return 1;
  record->m_MvpPoints += points;
  return 0;
}
