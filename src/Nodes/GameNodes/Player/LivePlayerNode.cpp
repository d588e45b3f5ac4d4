// The player node's construction and destruction, the set-up both constructors share, the team,
// head and colour, its box, and the small helpers every part of the player uses.
#include "Nodes/GameNodes/Player/LivePlayerNode.h"

#include <cstring>

#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/PositionalSound.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/RichPresenceNode.h"
#include "Online/SaveDataManager.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Hud/ButtonPiece.h"
#include "Pieces/Hud/IndicatorPieces.h"
#include "Pieces/Player/PlayerPiece.h"

namespace {

// Slots below 4 read their look from the save data and slots 16 to 19 start with head 0 and weapon
// 0. Slots 4 to 15 get their look from the game and a random draw.
constexpr u32 kFirstBotSlot = 4, kLastBotSlot = 15;
constexpr u32 kFirstEditorSlot = 16, kLastEditorSlot = 19;
// A head search that finds every head worn gives up after this many draws and keeps the last.
constexpr u32 kHeadDraws = 64;
// Weapons a computer player never draws.
bool IsBotWeaponRefused(u32 weapon) { return weapon == 6 || weapon == 7 || weapon == 10; }
// The editor slots count as human here, so they get an indicator and can be taken off the camera
// like slots 0 to 3.
bool IsHumanSlot(u32 slot) { return slot < kFirstBotSlot || slot >= kFirstEditorSlot; }

// Copies at most kNameLength - 1 units and always ends the buffer with a zero, so a longer name is
// cut short.
void CopyName(char16_t* to, const std::u16string& from) {
  u32 i = 0;
  for (; i + 1 < LivePlayerNode::kNameLength && i < from.size(); ++i) to[i] = from[i];
  to[i] = 0;
}

// Gives PickUnusedHead the range for its index draw. A family above 3 answers 0, which the caller
// turns into index 0.
u32 FaceCount(u32 family) {
  switch (family) {
    case 0:
      return PlayerPiece::GetSphereFaceCount();
    case 1:
      return PlayerPiece::GetTriFaceCount();
    case 2:
      return PlayerPiece::GetBlockFaceCount();
    case 3:
      return PlayerPiece::GetCylinderFaceCount();
    default:
      return 0;
  }
}

}  // namespace

// ---- construction -------------------------------------------------------------------------------

LivePlayerNode::LivePlayerNode(const ObjectContext& context, u32 controllerSlot) : m_Context(context) {
  // The tag stays pushed until the PopMemTag at the end, so no branch in between may return early,
  // not even the one without a serial.
  PushMemTag(MemTag::LivePlayerNode);
  m_IsLocal = 1;
  // The trading post has to exist before Init, which drops any open trade through it.
  CreateOwnedParts();
  // The headers are written here with the default id and again below, once the serial has given
  // the real one.
  WriteHeaders();
  const u32 slot = controllerSlot & psm::kSlotMask;
  if (slot >= kFirstBotSlot && g_InputMgr) g_InputMgr->SetControllerConnected(slot);
  Init(slot);
  m_ControllerType = g_InputMgr ? u32(g_InputMgr->GetControllerType(slot)) : 0;
  BindControls(slot, m_ControllerType);

  GameNode* game = m_Context.game;
  SessionNode* session = m_Context.session;
  const u8 peer = session ? session->GetLocalPeerIndex() : 0;
  // Without a game there is no serial either, so the node takes the same branch as when all
  // serials are used up.
  const u16 serial = game ? game->AllocNetSerial() : kNoNetSerial;
  const u32 id = MakeNetObjectId(serial, peer);
  m_StateMsg.m_Head.m_NetId = id;
  WriteHeaders();

  if (serial == kNoNetSerial) {
    // Every serial is in use: the node is no player, takes no record and registers nowhere.
    LogError("LivePlayerNode: no network serial left for the player of slot %u\n", slot);
  } else {
    // A slot the session does not know gives -1, stored unsigned as 0xFFFFFFFF.
    const i32 number = session ? session->FindLocalPlayerIndex(slot) : -1;
    m_PlayerNumber = u32(number);
    const i32 team = session ? session->GetPlayerTeam(peer, slot) : -1;
    // A negative team, which is also the value without a session, sets the team bit. Otherwise
    // only the low bit counts: team 2 clears it and team 3 sets it.
    SetByteBits(&m_StateMsg.m_Kit, psm::kTeam, team < 0 ? true : (team & 1) != 0);

    CopyName(m_Name, SlotDisplayName(slot));
    if (game) game->AddPlayerRecord(this, g_PlatformDashboard ? g_PlatformDashboard->GetUserId() : 0);
    if (g_RichPresence) g_RichPresence->SetPlayerActive(slot);
    if (session) session->SetPlayerHead(m_PlayerNumber, u8(GetHeadFamily()), u8(GetHeadIndex()));
    // Init wrote the head, weapon and wing mode into the state record only, so the puppet is told
    // here.
    if (m_Puppet) {
      m_Puppet->SetHead(u32(GetHeadFamily()), u32(GetHeadIndex()));
      m_Puppet->SetWeaponChoice(GetWeapon());
      m_Puppet->SetWingCarryMode(m_StateMsg.m_Back & psm::kWingCarryMask);
    }
    // Runs after the team bit is final; SetTeam likewise places the player again when the team
    // changes during a spawn.
    SetToStart();

    for (u16& result : m_ResultsMsg.m_Results) result = 0;
    m_ResultsSendDelay = 0;
    const GameSetup* setup = game ? game->GetSetup() : nullptr;
    if (setup &&
        (setup->m_GameType == kGameTypeMainStory || (setup->m_IsStory && setup->m_GameType == kGameTypeFeatured))) {
      LoadLevelResults();
    } else if (setup && setup->m_IsStory && setup->m_GameType == kGameTypeCommunity) {
      // The results were cleared just above, so entry 0 becomes exactly 0x0101, the low bit of
      // both its bytes, to go with flag 0 set in the game.
      m_ResultsMsg.m_Results[0] |= 0x0101;
      game->SetLevelFlag(0);
    }

    RegisterWithGame();
    // The slot table points at this node only if the game accepted it. The destructor clears the
    // entry only while it still points here.
    if (m_Registered && game) game->SetPlayerNode(slot, this);

    // A challenge starts the player out of play. Init has already made human slots camera targets,
    // so they are removed again, except in an online co-op campaign.
    if (m_Context.map && MapGameMode() == kGameModeChallenge) {
      m_StateMsg.m_Life |= psm::kOutOfPlay;
      const bool keepInView = game && game->IsCoopCampaign() && session && session->IsOnline();
      if (IsHumanSlot(slot) && !keepInView && m_Context.camera) m_Context.camera->RemoveTarget(this);
    }
    // The loadout message is queued only for an online story game; elsewhere the flag stays 0.
    m_LoadoutMsgPending = (session && session->IsOnline() && setup && setup->m_IsStory) ? 1 : 0;
  }

  m_ButtonPiece = g_AssetFactory ? g_AssetFactory->CreateButtonPiece() : nullptr;
  if (m_ButtonPiece) m_ButtonPiece->SetPadIcons(m_ControllerType);
  PopMemTag();
}

LivePlayerNode::LivePlayerNode(const ObjectContext& context, const u8* record, u32 size) : m_Context(context) {
  PushMemTag(MemTag::LivePlayerNode);
  m_IsLocal = 0;
  CreateOwnedParts();
  WriteHeaders();
  // At this point m_StateMsg holds only its defaults, so these replace any field of the first
  // record that is out of range.
  PlayerStateMsg first;
  first.m_Head = m_StateMsg.m_Head;
  if (ReadPeerStateMsg(record, size, m_StateMsg, &first)) {
    m_StateMsg = first;
  } else {
    RecordLog(context.game).Error("LivePlayerNode: a player's first record of %u bytes is not a state record\n", size);
    // A refused record still supplies its id, from bytes 4 to 7, when it is long enough to hold
    // one. The rest of the state keeps its defaults.
    if (record && size >= sizeof(NetObjectRecord)) std::memcpy(&m_StateMsg.m_Head.m_NetId, record + 4, 4);
  }
  // The header is this node's own; only the id came from the peer.
  m_StateMsg.m_Head.m_Header.Set(sizeof(PlayerStateMsg), kPlayerStateMsg, kLivePlayerNodeType);
  // The slot comes from the record just taken. With m_IsLocal at 0, Init resets the working fields
  // but leaves the received state record alone.
  const u32 slot = ControllerSlot();
  Init(slot);
  // Copies the peer's id into the other records, which until now carried the default one.
  WriteHeaders();

  SessionNode* session = m_Context.session;
  const i32 peer = NetObjectPeer(Id());
  m_PlayerNumber = u32(session ? session->FindPlayerIndex(peer, slot) : -1);
  // A missing session or a failed look-up leaves an empty name. The line after forces a terminator
  // however the name was filled.
  if (!session || !session->GetPlayerName(peer, slot, m_Name, kNameLength)) m_Name[0] = 0;
  m_Name[kNameLength - 1] = 0;
  u64 userId = 0;
  if (session) session->GetPlayerUserId(peer, slot, &userId);
  if (m_Context.game) m_Context.game->AddPlayerRecord(this, userId);

  const u32 family = u32(GetHeadFamily()), index = u32(GetHeadIndex());
  if (session) session->SetPlayerHead(m_PlayerNumber, u8(family), u8(index));
  if (m_Puppet) {
    // A user-face index refers to pictures on the machine that stores them, so a copy uses a face
    // slot derived from its player number. Number 2 selects kRemoteFaceSlot + 2.
    m_Puppet->SetHead(family, family == kHeadFamilyUserFace ? m_PlayerNumber + PlayerPiece::kRemoteFaceSlot : index);
    m_Puppet->SetWeaponChoice(GetWeapon());
    m_Puppet->SetWingCarryMode(m_StateMsg.m_Back & psm::kWingCarryMask);
  }
  // The copy begins idle whatever state the record holds; the received state goes into the render
  // buffer entries below.
  m_State = PS_IdleStand;
  if (m_Puppet) m_Puppet->SetPlayerState(PS_IdleStand);

  // Positions travel as cells times 256, so a record value of 640 is 2.5 cells.
  m_CurX = f32(m_StateMsg.m_X) / 256.0f;
  m_CurY = f32(m_StateMsg.m_Y) / 256.0f;
  // Every entry gets the first position, so reading the buffer before more records arrive yields
  // this place and not zeros.
  for (RenderBuffEntry& entry : m_NetPlayerRenderBuff)
    entry = {m_CurX, m_CurY, m_StateMsg.m_State, u8(IsFacingRight() ? 1 : 0)};
  // Init zeroed both indices. The buffer now counts as full, and reading starts at entry 3, behind
  // the write index.
  m_RenderBuffWrite = kRenderBuffEntries;
  m_RenderBuffRead = 3;

  for (u16& result : m_ResultsMsg.m_Results) result = 0;
  RegisterWithGame();
  m_ControllerType = g_InputMgr ? u32(g_InputMgr->GetControllerType(slot)) : 0;
  m_ButtonPiece = g_AssetFactory ? g_AssetFactory->CreateButtonPiece() : nullptr;
  if (m_ButtonPiece) m_ButtonPiece->SetPadIcons(m_ControllerType);
  PopMemTag();
}

// Takes the node out of the camera, the registry and the slot table before freeing what it owns.
// The id and slot are read first because the later steps need them.
LivePlayerNode::~LivePlayerNode() {
  GameNode* game = m_Context.game;
  const u32 id = Id();
  const u32 slot = ControllerSlot();
  if (m_Context.camera) m_Context.camera->RemoveTarget(this);
  if (game) {
    if (m_Registered) game->RemovePlayerRecord(id);
    game->UnregisterObject(this);
    if (game->GetPlayerNode(slot) == this) game->ClearPlayerNode(slot);
  }
  if (m_IsLocal) {
    if (g_RichPresence) g_RichPresence->ClearPlayerActive(slot);
    // Only a serial this node was given goes back, and only while no other object carries the id.
    const u32 serial = NetObjectSerial(id);
    // This has to follow UnregisterObject above: while the node is still registered, the look-up
    // would find the node itself and the serial would be kept.
    if (game && serial < kNetSerialCount && !game->FindObjectById(id)) game->FreeNetSerial(u16(serial));
    if (m_ControlsBound) UnbindControls(slot, m_ControllerType);
    // Mirrors the constructor, which marked slots from 4 up as connected; slots 0 to 3 are left as
    // they are.
    if (slot >= kFirstBotSlot && g_InputMgr) g_InputMgr->ClearControllerConnected(slot);
  }
  delete m_Indicator;
  delete m_Puppet;
  delete m_ButtonPiece;
  delete m_TradingPost;
  // The map's list may still link to the draw entry, so it has to be unlinked before the delete
  // below.
  UnlistDrawEntry();
  delete m_DrawEntry;
}

// Removes this player's entry by emptying the map's list and inserting every other entry again. If
// the game has moved on to another map, the old one is not touched.
void LivePlayerNode::UnlistDrawEntry() {
  MapNode* map = m_Context.map;
  if (!map || !m_DrawEntry || !m_Context.game || m_Context.game->GetMap() != map) return;
  bool listed = false;
  // A read-only walk first, so a list that does not hold the entry is never rebuilt.
  for (const MapPieceEntry* e = map->GetPieceList(); e && !listed; e = e->next) listed = e == m_DrawEntry;
  if (!listed) return;
  // The map's list is relinked without this player's entry.
  MapPieceEntry* rest = map->GetPieceList();
  map->ClearPieceList();
  while (rest) {
    // The successor is read before the insertion, which relinks the entry and would lose the rest
    // of the old list.
    MapPieceEntry* next = rest->next;
    if (rest != m_DrawEntry) {
      rest->next = nullptr;
      map->InsertRenderPiece(rest);
    }
    rest = next;
  }
}

// Both parts are owned by the node and deleted in the destructor. Each constructor calls this
// once; a second call would leak the first pair.
void LivePlayerNode::CreateOwnedParts() {
  m_TradingPost = new PlayerTradingPost(this);
  m_DrawEntry = new MapPieceEntry;
}

void LivePlayerNode::RegisterWithGame() {
  m_Registered = 0;
  if (!m_Context.game) return;
  // RegisterObject answers 0 on success, so the result is turned round into a flag.
  m_Registered = m_Context.game->RegisterObject(this, kUpdatePriority, kRenderPriority) == 0 ? 1 : 0;
}

// Stamps every record of the player with its length, kind, node type and the id held in the state
// record. It must run again whenever that id changes, or the other records go out under the old
// one.
void LivePlayerNode::WriteHeaders() {
  const u32 id = m_StateMsg.m_Head.m_NetId;
  auto head = [id](NetObjectRecord& record, u32 kind) {
    // The sequence is saved around Set, so rewriting a header does not disturb the record's count.
    const u8 sequence = record.m_Header.m_Sequence;
    record.m_Header.Set(kPlayerMsgLengths[kind], kind, kLivePlayerNodeType);
    record.m_Header.m_Sequence = sequence;
    record.m_NetId = id;
  };
  head(m_StateMsg.m_Head, kPlayerStateMsg);
  head(m_HeldMsg.m_Head, kPlayerHeldMsg);
  head(m_SoulsMsg.m_Head, kPlayerSoulsMsg);
  head(m_GoldMsg.m_Head, kPlayerGoldMsg);
  head(m_Msg4.m_Head, kPlayerPowerUpMsg);
  head(m_ResultsMsg.m_Head, kPlayerResultsMsg);
  head(m_LevelFlagsMsg.m_Head, kPlayerLevelFlagsMsg);
  head(m_LoadoutMsg.m_Head, kPlayerLoadoutMsg);
  head(m_Msg9.m_Head, kPlayerPurchaseMsg);
  head(m_StatMsg.m_Head, kPlayerStatMsg);
}

// Resets the player for both constructors. Only a local player has its state record rewritten; a
// copy keeps what its peer sent. The old puppet and indicator are freed first, so a repeated call
// does not leak them.
void LivePlayerNode::Init(u32 controllerSlot) {
  const u32 slot = controllerSlot & psm::kSlotMask;
  delete m_Puppet;
  m_Puppet = g_AssetFactory ? g_AssetFactory->CreatePlayerPiece() : nullptr;
  delete m_Indicator;
  m_Indicator = nullptr;
  m_LastLevelId = u32(MapLevelId());
  m_LevelReentry = 1;
  m_LoopSfx = -1;
  m_StateTarget = kNoId;
  m_VelX = m_VelY = 0;
  m_StateWork[0] = m_StateWork[1] = 0;
  m_Pacing = 0;
  m_CtrlFlags = ControlWork{};
  m_GrabFlags = 0;
  m_AiHint = 0;
  m_StatusWork = 0;
  m_UpdateWork = 0;
  m_KnockX = m_KnockY = m_FlyWork = 0;
  m_HitTimer = 0;
  m_StunTimer = 0;
  m_Step = StepWork{};
  m_HangCell = kNoId;
  m_HangX = 0;
  m_HangFlag = 0;
  m_PushSource = kNoId;
  m_BiteId = kNoId;
  m_HorseId = kNoId;
  m_LauncherId = kNoId;

  GameNode* game = m_Context.game;
  const GameSetup* setup = game ? game->GetSetup() : nullptr;
  if (m_IsLocal) {
    SetState(PS_IdleStand);
    m_StateMsg.m_Slot = u8((m_StateMsg.m_Slot & ~psm::kSlotMask) | slot);
    if (IsHumanSlot(slot)) {
      m_Indicator = g_AssetFactory ? g_AssetFactory->CreatePlayerIndicatorPiece() : nullptr;
      if (m_Indicator) m_Indicator->SetAngle(0, 0);
    }
    u32 family = 0, index = 0, weapon = 0, wingMode = 0;
    if (slot < kFirstBotSlot) {
      if (m_Context.camera) m_Context.camera->AddTarget(this);
      if (g_SaveDataManager) {
        family = g_SaveDataManager->GetHeadFamily(slot);
        index = g_SaveDataManager->GetHeadIndex(slot);
        weapon = g_SaveDataManager->GetWeapon1(slot);
        wingMode = g_SaveDataManager->GetLookExtra(slot);
        if (family == kHeadFamilyUserFace && index >= PlayerPiece::GetUserFaceCount()) {
          // The face picture is gone: the second stored head becomes the player's head.
          family = g_SaveDataManager->GetSecondHeadFamily(slot);
          index = g_SaveDataManager->GetSecondHeadIndex(slot);
          // The replacement is stored as well, so the save data no longer names the missing
          // picture.
          g_SaveDataManager->SetHead(slot, family, index);
        }
      }
    } else if (slot <= kLastBotSlot || slot > kLastEditorSlot) {
      // Slots 4 to 15, and any above 19, start from the head the game holds for the slot. It goes
      // into the record first because PickUnusedHead reads its starting head there and leaves its
      // choice there, which is then read back.
      family = game ? game->GetPlayerSlotHeadFamily(slot) : 0;
      index = game ? game->GetPlayerSlotHeadIndex(slot) : 0;
      m_StateMsg.m_Kit = u8((m_StateMsg.m_Kit & ~psm::kHeadFamilyMask) | (family & psm::kHeadFamilyMask));
      m_StateMsg.m_Look = u8((m_StateMsg.m_Look & ~psm::kHeadIndexMask) | (index & psm::kHeadIndexMask));
      PickUnusedHead();
      family = u32(GetHeadFamily());
      index = u32(GetHeadIndex());
      if (MapGameMode() == kGameModeMuckle) {
        weapon = kWeaponGrenade;
      } else if (game) {
        // Draws again until the weapon is none of 6, 7 and 10.
        do weapon = game->Rand() % kWeaponCount;
        while (IsBotWeaponRefused(weapon));
      }
    } else {
      if (m_Context.camera) m_Context.camera->AddTarget(this);
    }
    // Values from the save data or the game may be out of range; they fall back to 0 before being
    // packed into bits.
    if (family >= kHeadFamilyCount) family = 0;
    if (weapon >= kWeaponCount) weapon = 0;
    m_StateMsg.m_Kit =
        u8((m_StateMsg.m_Kit & psm::kTeam) | (family & psm::kHeadFamilyMask) | (weapon << psm::kWeaponShift));
    // A plain assignment, which also clears the facing bit; facing right is therefore set only
    // further down.
    m_StateMsg.m_Look = u8(index & psm::kHeadIndexMask);
    m_StateMsg.m_Back = u8(wingMode & psm::kWingCarryMask);

    m_StatusTimer = m_StatusTime = 0;
    // Each mask names the bits that survive, and all others in the byte are cleared, so no effect
    // or status outlives the reset.
    m_StateMsg.m_Air &= psm::kSendGapMask;
    m_StateMsg.m_Effects &= psm::kBumpMask;
    m_StateMsg.m_Life &= psm::kKillCauseMask;
    m_StateMsg.m_Slot &= psm::kSlotMask;
    m_StateMsg.m_Back &= u8(~psm::kFlyingGem);
    m_StateMsg.m_Look |= psm::kFacingRight;
    m_StateMsg.m_Door = u8((m_StateMsg.m_Door & psm::kDown) | 0x1F);
    m_StateMsg.m_Attacker = kNoId;
    m_StateMsg.m_Teleport = 0xFFFF;
    m_StateMsg.m_Finish = 0x1F;
    // Assigned and not added, so every other status bit, such as trading, is dropped.
    m_StateMsg.m_Status = psm::kStateChanged;
  } else if (setup && setup->m_IsStory && m_Context.camera) {
    // A player from another machine becomes a camera target only in a story game.
    m_Context.camera->AddTarget(this);
  }

  // Puts the puppet's wing and whirly display back to its neutral setting for local players and
  // copies alike.
  if (m_Puppet) {
    m_Puppet->SetWingMode1(false);
    m_Puppet->SetWingMode2(0);
    m_Puppet->SetWhirly(0);
    m_Puppet->SetWingFlagB(0);
    m_Puppet->SetWingFlagA(0);
    m_Puppet->SetWingFlagC(0);
    m_Puppet->SetBackpackGemFrame(3);
  }
  m_SoulsMsg.m_Count = 0;
  m_SoulsMsg.m_Taken = 0;
  m_HasOwnSoul = 1;
  if (m_Indicator) m_Indicator->SetAngle(0, 0);
  m_RenderBuffWrite = m_RenderBuffRead = m_RenderBuffLow = m_RenderBuffHigh = 0;
  m_GoldGiveTimer = 1.25f;
  m_MoveWork.work = 20;
  m_Msg9Pending = 0;
  if (m_TradingPost) m_TradingPost->DropTrade();

  // A setup can only have come from a game, so the game pointer needs no test of its own inside
  // this block.
  if (m_IsLocal && setup && setup->m_GameType == kGameTypeMainStory) {
    if (g_SaveDataManager)
      m_LevelFlagsMsg.m_Flags = g_SaveDataManager->GetLevelFlags(
          slot, game->GetCampaignPlayerMode(), game->IsCoopCampaign() ? 1 : 0, game->GetSettingsHub());
    // The host's timer starts at 0, while any other machine starts at 30.
    m_ResendTimer = IsHost() ? 0 : 30;
  }
}

// ---- team, head and colour ----------------------------------------------------------------------

void LivePlayerNode::SetTeam(u8 team) {
  SetByteBits(&m_StateMsg.m_Kit, psm::kTeam, (team & 1) != 0);
  // A team change moves the player only while it is still spawning in and not yet armed; later it
  // keeps its place.
  if (!m_SpawnArmed && InStateGroup(m_State, kStateSpawnIn)) SetToStart();
}

u32 LivePlayerNode::GetTeamColor() const {
  // Without a game the colour is opaque white.
  return m_Context.game ? m_Context.game->GetTeamColor(GetTeam()) : 0xFFFFFFFFu;
}

u32 LivePlayerNode::GetTeamColorDim() const {
  const u32 colour = GetTeamColor();
  u32 out = colour & 0xFFu;
  // Scales the three upper bytes by 80/256 and keeps the lowest, the alpha. White 0xFFFFFFFF
  // becomes 0x4F4F4FFF, since 255 * 80 >> 8 is 79.
  for (u32 shift = 8; shift < 32; shift += 8) out |= ((((colour >> shift) & 0xFFu) * 80u) >> 8) << shift;
  return out;
}

// Keeps the head in the record if nobody else wears it, otherwise draws a random family and face
// until one is free. Only the record changes; telling the puppet and session is left to the
// caller.
void LivePlayerNode::PickUnusedHead() {
  GameNode* game = m_Context.game;
  if (!game) return;
  u32 family = u32(GetHeadFamily());
  i32 index = GetHeadIndex();
  // The player's own head never counts, and the draws stop when every head is taken.
  for (u32 draw = 0; draw < kHeadDraws && game->HasPlayerWithHead(family, index, this); ++draw) {
    family = u32(game->RandInt(0, 3));
    const u32 faces = FaceCount(family);
    // A family without faces takes index 0, which avoids a draw from the empty range 0 to -1.
    index = faces > 0 ? game->RandInt(0, i32(faces) - 1) : 0;
  }
  m_StateMsg.m_Kit = u8((m_StateMsg.m_Kit & ~psm::kHeadFamilyMask) | (family & psm::kHeadFamilyMask));
  m_StateMsg.m_Look = u8((m_StateMsg.m_Look & ~psm::kHeadIndexMask) | (u32(index) & psm::kHeadIndexMask));
}

// Updates every holder of the head together: the record, the session, the puppet and the game's
// player record. An unknown family changes nothing at all.
void LivePlayerNode::SetHead(u8 family, u8 index) {
  if (family >= kHeadFamilyCount) return;
  m_StateMsg.m_Kit = u8((m_StateMsg.m_Kit & ~psm::kHeadFamilyMask) | family);
  m_StateMsg.m_Look = u8((m_StateMsg.m_Look & ~psm::kHeadIndexMask) | (index & psm::kHeadIndexMask));
  if (m_Context.session) m_Context.session->SetPlayerHead(m_PlayerNumber, family, index);
  if (m_Puppet) m_Puppet->SetHead(family, index);
  if (m_Context.game) m_Context.game->SetPlayerRecordHead(Id(), family, index);
}

void LivePlayerNode::SetWeapon(u8 weapon) {
  if (weapon >= kWeaponCount) return;
  // The low four bits, with the team and head family, are kept. Unlike SetHead, this does not tell
  // the puppet.
  m_StateMsg.m_Kit = u8((m_StateMsg.m_Kit & 0x0F) | (weapon << psm::kWeaponShift));
}

// ---- the box ------------------------------------------------------------------------------------

u32 LivePlayerNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  // The position is the middle of the feet and y grows downward, so the top edge is the smaller y.
  // The box is always written, even when the result is 0; the result alone says whether the player
  // can be touched.
  const f32 x = m_CurX, y = m_CurY;
  f32 left = x - 0.3f, right = x + 0.3f, top = y - 0.95f, bottom = y;
  const u32 frame = ClipFrame();
  switch (m_State) {
    case PS_Duck:
    case PS_SpikeDeath:
      top = y - 0.3f;
      break;
    case PS_Drowning: {
      // The box sinks with the clip: at frame 20 the height is 0.4, so feet at y = 10 give a top
      // of 9.6.
      const f32 d = frame < 4    ? 0.7f
                    : frame < 12 ? 0.6f
                    : frame < 18 ? 0.5f
                    : frame < 26 ? 0.4f
                    : frame < 32 ? 0.3f
                    : frame < 40 ? 0.2f
                                 : 0.1f;
      top = y - d;
      break;
    }
    case PS_Clunk:
      top = y - 0.5f;
      break;
    case PS_Slider:
      top = y - 0.55f;
      break;
    case PS_WallSpike:
      // Only the half on the smaller-x side remains; the next case keeps the other half.
      right = x;
      break;
    case PS_WallSpike2:
      left = x;
      break;
    case PS_SpikeTop:
      // Leaves just the top 0.3 of the standing box, from y - 0.95 to y - 0.65.
      bottom = y - 0.65f;
      break;
    default:
      break;
  }
  if (IsOnHorse()) {
    // The mount adds 0.7 to the height, upward when on a launcher and downward otherwise.
    if (IsOnLauncher())
      top -= 0.7f;
    else
      bottom += 0.7f;
  }
  // The carried block sticks out 0.4 on the side the player faces and 0.3 above the head.
  if (IsCarryingBlock()) {
    if (IsFacingRight())
      right += 0.4f;
    else
      left -= 0.4f;
    top -= 0.3f;
  }
  if (mapUnits) {
    // The hold widens the box only for callers asking in map units; the world box leaves it out.
    // With kind 2 at x = 5, the plain 4.7 to 5.3 becomes 4.5 to 6.5.
    const u32 hold = GetHoldKind();
    if (hold == 2) {
      right += 1.2f;
      left -= 0.2f;
    } else if (hold == 1) {
      right += 0.2f;
      left -= 1.2f;
    }
    *x0 = left, *x1 = right, *y0 = top, *y1 = bottom;
  } else if (const MapNode* map = m_Context.map) {
    // Rows grow downward in the map and upward in the world, so the box's edges swap.
    *x0 = map->MapToWorldX(left);
    *x1 = map->MapToWorldX(right);
    *y0 = map->MapToWorldY(bottom);
    *y1 = map->MapToWorldY(top);
  } else {
    *x0 = left, *x1 = right, *y0 = top, *y1 = bottom;
  }

  // From here on only the result is decided; the edges already written stay valid for callers that
  // ignore it.
  if (IsOnBoat() || IsOutOfPlay() || IsEaten() || (m_StateMsg.m_Status & psm::kTrading) || IsTeleporting()) return 0;
  if (InStateGroup(m_State, kStateNotCollidable)) return 0;
  switch (m_State) {
    case PS_Drowning:
    case PS_WallSpike:
    case PS_WallSpike2:
    case PS_SpikeTop:
    case PS_SpikeDeath:
      // A dying player can still be touched up to and including frame 50 of the clip, and up to
      // frame 40 for a suicide.
      if (frame > 50) return 0;
      break;
    case PS_Suicide:
      if (frame > 40) return 0;
      break;
    default:
      break;
  }
  if (IsFinishedHere()) return 0;
  const i32 level = MapLevelId();
  // Computer players cannot be touched in the lobby and the store.
  if (IsBot() && (level == GameNode::kLobbyLevel || level == GameNode::kStoreLevel)) return 0;
  return 1;
}

// ---- records from peers -------------------------------------------------------------------------

bool LivePlayerNode::ReadPeerStateMsg(const u8* record, u32 size, const PlayerStateMsg& current, PlayerStateMsg* out) {
  // Refuses a record of the wrong kind or one whose header gives too short a length, leaving *out
  // untouched. A longer record is accepted, but only the known part is copied.
  NetMsgHeader head;
  if (!ReadNetMsgHeader(record, size, &head) || head.Kind() != kPlayerStateMsg ||
      head.Length() < sizeof(PlayerStateMsg))
    return false;
  PlayerStateMsg msg;
  std::memcpy(&msg, record, sizeof msg);
  // A value outside its range is replaced by the current one field by field, so one bad field does
  // not cost the rest of the record. These values later serve as states and kinds that must exist.
  if (msg.m_State >= PS_Count) msg.m_State = current.m_State;
  if ((msg.m_Kit >> psm::kWeaponShift) >= kWeaponCount) msg.m_Kit = u8((msg.m_Kit & 0x0F) | (current.m_Kit & 0xF0));
  if ((msg.m_Kit & psm::kHeadFamilyMask) >= kHeadFamilyCount)
    msg.m_Kit = u8((msg.m_Kit & ~psm::kHeadFamilyMask) | (current.m_Kit & psm::kHeadFamilyMask));
  if ((msg.m_Life & psm::kKillCauseMask) >= kKillCauseCount)
    msg.m_Life = u8((msg.m_Life & ~psm::kKillCauseMask) | (current.m_Life & psm::kKillCauseMask));
  *out = msg;
  return true;
}

// ---- small helpers shared by every part of the player --------------------------------------------

void LivePlayerNode::SetFacingRight(bool right) { SetByteBits(&m_StateMsg.m_Look, psm::kFacingRight, right); }
void LivePlayerNode::SetDown(bool down) { SetByteBits(&m_StateMsg.m_Door, psm::kDown, down); }

void LivePlayerNode::SetKillCause(u32 cause) {
  m_StateMsg.m_Life = u8((m_StateMsg.m_Life & ~psm::kKillCauseMask) | (cause & psm::kKillCauseMask));
}

void LivePlayerNode::SetAttacker(u32 id, f32 creditFrames) {
  // The credit time is counted in frames and restarts with every new attacker.
  m_HitTimer = creditFrames;
  m_StateMsg.m_Attacker = id;
}

void LivePlayerNode::SetWhirlyMode(u32 mode) {
  // The mask is applied again after the shift, so a mode that is too large cannot spill into
  // neighbouring bits.
  m_StateMsg.m_Air = u8((m_StateMsg.m_Air & ~psm::kWhirlyMask) | ((mode << psm::kWhirlyShift) & psm::kWhirlyMask));
}

void LivePlayerNode::SetJetCharges(u32 charges) {
  m_StateMsg.m_Effects = u8((m_StateMsg.m_Effects & ~psm::kJetMask) | ((charges << psm::kJetShift) & psm::kJetMask));
}

void LivePlayerNode::SetHoldKind(u32 kind) {
  m_HeldMsg.m_Hold = u8((m_HeldMsg.m_Hold & ~PlayerHeldMsg::kKindMask) | (kind & PlayerHeldMsg::kKindMask));
}

bool LivePlayerNode::IsHost() const {
  if (m_Context.game) return m_Context.game->IsHost();
  // The game decides when there is one, then the session. With neither, the machine is its own
  // host.
  return !m_Context.session || m_Context.session->IsHost();
}

// The -1 without a map equals the mark for no finished level, which is why IsFinishedHere tests
// for -1 separately.
i32 LivePlayerNode::MapLevelId() const { return m_Context.map ? m_Context.map->GetLevelId() : -1; }
u32 LivePlayerNode::MapGameMode() const { return m_Context.map ? m_Context.map->GetGameMode() : 0; }

bool LivePlayerNode::IsFinishedHere() const {
  // No level has id -1, which is also what a player that finished none carries.
  const i32 finished = GetFinishedLevel();
  return finished != -1 && finished == MapLevelId();
}

// Without a puppet the frame stays 0, so GetBounds treats every clip as just begun.
u32 LivePlayerNode::ClipFrame() const { return m_Puppet ? m_Puppet->GetCurrentClipFrame() : 0; }

void LivePlayerNode::Sound(i32 soundId) {
  PlayPositionalSfx(m_CurX, m_CurY, soundId, m_Context.camera, m_Context.map, false);
}

void LivePlayerNode::Stat(u32 stat) { StatFor(stat, ControllerSlot()); }

void LivePlayerNode::StatFor(u32 stat, u32 slot) {
  // Without a save data manager the count is simply dropped.
  if (g_SaveDataManager) g_SaveDataManager->IncrementStat(stat, slot);
}

LivePlayerNode* LivePlayerNode::AsPlayer(GameObjNode* object) {
  // The cheap type test rejects null and other objects before the dynamic_cast confirms the class.
  if (!object || object->GetType() != kLivePlayerNodeType) return nullptr;
  return dynamic_cast<LivePlayerNode*>(object);
}
