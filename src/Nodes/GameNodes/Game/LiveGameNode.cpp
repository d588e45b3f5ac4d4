/*
 * Runs an online game on each machine of a session: the host decides the level, clock, scores and
 * trade slots and sends them out, and the other machines copy what arrives. A frame first takes in
 * received batches, then creates missing local players, steps the level flow, and last updates the
 * objects while their records are gathered and flushed. Setting m_ForceSend makes the host's next
 * send frame carry the game state followed by the level info, an order the receiving side relies
 * on. Item trades travel as halves from a client to the host and as decisions the other way.
 */
#include "Nodes/GameNodes/Game/LiveGameNode.h"

#include <cstring>

#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/StringUtil.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameHud.h"
#include "Nodes/GameNodes/Game/GameMenus.h"
#include "Nodes/GameNodes/GameObjNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/Player/TradingPost.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/GameNodes/TriggerMgrNode.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Nodes/RichPresenceNode.h"
#include "Online/GamePackets.h"
#include "Online/PlatformContent.h"
#include "Online/SaveDataManager.h"
#include "Pieces/Hud/GemCounterPiece.h"

namespace {

// Marks a trade slot that nobody holds. It must not equal a real object id, because slot owners
// are compared with player ids directly.
constexpr u32 kNoOwner = 0xFFFFFFFFu;
// Negative, so the clock has a count-in before zero; ApplyLevelStart treats a playing level as
// under way once the clock reaches zero.
constexpr f32 kStartClock = -1.5f;
// Turns the half height of a fixed view into its half width, so a half height of 9 gives about 16.
constexpr f32 kScreenAspect = 1.7777769565582275f;
constexpr i32 kSecretCurtainSound = 141;
// Once the map has run for more than this many frames, level info sent again no longer asks the
// receiver for the rules popup.
constexpr u32 kRulesPopupFrames = 200;
// A batch is at least a record's head; the ring cannot hold more batches than this.
constexpr u32 kMaxBatchesPerFrame = GamePacketRing::kRingSize / kMinRecordLength;

// The states in which a results record follows the game state. Sender and receiver both use this
// test: the host to add the record, the receiver to set m_ResultsPending and so accept it.
bool IsResultsState(u8 state) {
  return state == kLevelResultsNext || state == kLevelNext || state == kLevelResultsToLobby ||
         state == kLevelResultsToSequence || state == kLevelResultsMatch;
}

// Levels that LoadCurrentLevel takes from the map's lobby loader instead of the playlist.
bool IsSpecialLevel(i32 level) { return level == -3 || level == -4 || level == -5 || level == -6; }

// The head of a record kept between sends: its sequence byte is the session's to advance.
template <typename Record>
void StartRecord(Record* record, u32 length, u32 kind, u32 id) {
  const u8 sequence = record->m_Head.m_Header.m_Sequence;
  record->m_Head.m_Header.Set(length, kind, kGameRecordType);
  record->m_Head.m_Header.m_Sequence = sequence;
  record->m_Head.m_NetId = id;
}

}  // namespace

GameNode* MakeLiveGameNode(PlatformRenderer* renderer, SessionNode* session, GameSetup* setup,
                           PlatformContent* playlist) {
  return new LiveGameNode(renderer, session, setup, playlist);
}

// The map and camera must exist before the local players are created, since CreateLocalPlayer does
// nothing without a map. Only the host loads a level here; on other machines the map stays as
// constructed until the level flow or a received record changes it.
LiveGameNode::LiveGameNode(PlatformRenderer* renderer, SessionNode* session, GameSetup* setup,
                           PlatformContent* playlist)
    : GameNode(renderer, session, setup, playlist) {
  m_StateResendCountdown = kStateSendFrames;
  for (u32 slot = 0; slot < kPlayerSlots; ++slot) ClearPlayerNode(slot);
  // The serial is given back in the destructor, which reads it out of m_NetId again. Without a
  // session the id is built for peer 0.
  const u16 serial = AllocNetSerial();
  m_NetId = MakeNetObjectId(serial, session ? session->GetLocalPeerIndex() : 0);
  m_GameFlags &= u8(~kGameFlagChapterCard);
  // Both machines play the same level from the same records; the host's clock decides.
  m_GameFlags &= u8(~kGameFlagSoloCampaign);
  ResetTradeSlots();
  m_TradeFrameCounter = 0;
  SetLevelClock(kStartClock);

  PushMemTag(MemTag::CameraNode);
  SetCameraView(new GameCameraNode(renderer, session, this));
  PopMemTag();
  PushMemTag(MemTag::MapNode);
  SetMap(new MapNode(Context()));
  PopMemTag();

  MapNode* map = GetMap();
  // A story game starts on its playlist entry and other game types start in the lobby. If the
  // first story level does not load, the error is logged and the rest of the setup still runs.
  if (map && IsHost()) {
    if (setup && setup->m_GameType == kGameTypeMainStory) {
      if (!LoadPlaylistEntry(m_LevelIndex, IsHubPlaylist()))
        LogError("LiveGameNode: the playlist has no first level %d\n", i32(m_LevelIndex));
    } else {
      m_LevelIndex = kLobbyLevel;
      map->LoadLobbyLevel(kLobbyLevel, -1);
      SetupLevelView();
    }
    map->SpawnObjects();
    // Makes the first send frame carry the full game state and level info, without waiting for the
    // resend countdown.
    m_ForceSend = 1;
    m_LevelState = kLevelPlaying;
    StartLevelMusic();
  } else {
    m_LevelState = kLevelPlaying;
  }
  if (map && GetCameraView()) {
    FloatRect bounds = map->GetBoundsRect(nullptr, true);
    GetCameraView()->SetLimits(bounds.left, bounds.right, bounds.top, bounds.bottom, true);
  }
  // Only the four local controller slots are tried here; players of other machines appear as net
  // objects when their records arrive.
  for (u32 slot = 0; slot < 4; ++slot)
    if (HasSessionPlayer(slot)) CreateLocalPlayer(slot);
  SetLocalPlayersCreated(true);

  if (g_ErrorMenuNode) g_ErrorMenuNode->SetLiveGameNode(this);
  m_ResultsPending = 0;
  m_FrameCounter = 0;
  if (g_GameMenus) {
    PushMemTag(MemTag::LivePauseMenuNode);
    m_PauseMenu = g_GameMenus->NewLivePauseMenu(renderer, session, this, playlist, setup ? setup->m_OwnerPlayer : 0);
    PopMemTag();
  }
  if (g_TriggerMgrNode) g_TriggerMgrNode->SetGameNode(this);
  AttachItemServer(PlatformItemServer::Local());
  // Players already in the session are counted now, so that Update takes only a later rise as a
  // join.
  m_RemotePlayerCount = session ? session->CountRemotePlayers() : 0;
  if (g_RichPresence && setup) {
    if (setup->m_PlayerMatch == 0)
      g_RichPresence->SetOnlineGameB(setup->m_GameType);
    else
      g_RichPresence->SetOnlineGameA(setup->m_GameType);
  }
}

// Outside services let go of this node first, while its fields are still valid. Then the level's
// objects, the camera and the map are deleted, in that order.
LiveGameNode::~LiveGameNode() {
  AttachItemServer(nullptr);
  if (g_SaveDataManager) g_SaveDataManager->SaveAllIfDirty();
  if (g_AudioNode) g_AudioNode->StopQuip();
  // The trigger manager is cleared only if it still points at this node, so another game node that
  // has registered since keeps its place.
  if (g_TriggerMgrNode && g_TriggerMgrNode->GetGameNode() == this) g_TriggerMgrNode->SetGameNode(nullptr);
  FreeNetSerial(u16(NetObjectSerial(m_NetId)));
  if (g_ErrorMenuNode) g_ErrorMenuNode->ClearLiveGameNode(this);
  ActNameSignNode::DeleteAll();
  // The pause menu outlives the game and deletes itself once the session is over.
  m_PauseMenu = nullptr;
  // The pointer is held locally because the view is cleared before the objects are deleted, while
  // the camera itself is deleted after them.
  GameCameraNode* camera = GetCameraView();
  SetCameraView(nullptr);
  // The players and the level's objects go before the camera they were told about.
  ClearLevelObjects();
  delete camera;
  delete GetMap();
  SetMap(nullptr);
}

// ---- the frame ----------------------------------------------------------------------------------

int LiveGameNode::Update(f32 dt) {
  ++m_FrameCounter;
  // Sending happens on every other update: the first update after construction is a send frame,
  // the second is not.
  g_NetSendFrame = (m_FrameCounter & 1) ? 1 : 0;
  SessionNode* session = GetSession();
  const u32 remote = session ? session->CountRemotePlayers() : 0;
  if (remote > m_RemotePlayerCount) {
    // A player joined: everything goes out again at the next send frame.
    m_ForceSend = 1;
    m_StateResendCountdown = 0;
    m_RemotePlayerCount = remote;
  }

  UpdateBase(dt);

  if (session) {
    for (u32 n = 0; n < kMaxBatchesPerFrame; ++n) {
      const u8* data = nullptr;
      // Handed over as the buffer size and used afterwards as the received length, so it has to be
      // set again for each batch.
      u32 length = GamePacketBatch::kSendBufferSize;
      GamePacketSender from;
      const u32 result = session->ReceiveGamePacket(&data, &length, &from);
      // Result 4 ends the loop. Another failure or an empty batch skips just that one, though it
      // still uses up one of the frame's passes.
      if (result == 4) break;
      if (result != 0 || !data || length == 0) continue;
      ProcessPacket(data, length, from.peer, from.fromHost);
    }
  }

  // Picks up local players who enter the session after the game began. A slot whose creation
  // failed is still empty and is therefore tried again on the next frame.
  if (GetMap())
    for (u32 slot = 0; slot < 4; ++slot)
      if (!GetPlayerNode(slot) && HasSessionPlayer(slot)) CreateLocalPlayer(slot);

  LevelFlow(dt);
  // Called on every frame, not just send frames, because the objects' own updates run inside it.
  if (GetMap()) SendState(dt);

  // While the session is ending, the host repeats the game state on every send frame in a batch of
  // its own, without waiting for the countdown that SendState keeps.
  if (m_SessionEndFrames != 0 && IsHost() && g_NetSendFrame && session) {
    session->ResetSendBuffer();
    SendGameState();
    session->FlushSendBuffer();
  }
  return 0;
}

// Gathers the frame's records between ResetSendBuffer and FlushSendBuffer. The early return also
// skips the object updates below, so they wait until the map is loaded and a session exists.
void LiveGameNode::SendState(f32 dt) {
  MapNode* map = GetMap();
  SessionNode* session = GetSession();
  if (!map || !map->IsLoaded() || !session) return;
  session->ResetSendBuffer();
  if (IsHost() && g_NetSendFrame) {
    // Counts send frames rather than updates. With a countdown of 10, for example, the state would
    // go out again after about 20 updates; m_ForceSend cuts the wait short.
    if (m_StateResendCountdown > 0) --m_StateResendCountdown;
    if (m_StateResendCountdown == 0 || m_ForceSend) {
      SendGameState();
      m_StateResendCountdown = kStateSendFrames;
    }
    if (map->GetLevelId() == kStoreLevel) {
      // A counter of zero passes the mask, which is why claiming or releasing a slot sets it to
      // zero: the changed owners then go out at the next send frame of the store level.
      if ((m_TradeFrameCounter & kTradeSendMask) == 0) {
        StartRecord(&m_TradeRecord, sizeof m_TradeRecord, kTradeSlotRecord, m_NetId);
        SendRecord(&m_TradeRecord, sizeof m_TradeRecord);
      }
      ++m_TradeFrameCounter;
    }
    // The level info must come after the game state sent above, because ApplyLevelStart judges by
    // the level state and clock already received whether the level is under way.
    if (m_ForceSend) {
      if (map->GetFrameCounter() > kRulesPopupFrames) m_PresentationFlags &= u8(~kPresentRulesPopup);
      // BuildLevelInfo returns a fresh record, so the sequence number of the last one sent is
      // carried over by hand.
      const u8 sequence = m_LevelInfoRecord.m_Head.m_Header.m_Sequence;
      m_LevelInfoRecord = BuildLevelInfo();
      m_LevelInfoRecord.m_Head.m_Header.m_Sequence = sequence;
      SendRecord(&m_LevelInfoRecord, sizeof m_LevelInfoRecord);
      // The replay request goes out in a single level info record. If it stayed set, the next
      // forced send would make the clients start the level over.
      m_PresentationFlags &= u8(~kPresentReplay);
      m_ForceSend = 0;
    }
    // The queues hold sounds, level clips and cinematic signals, in that order. Events queued
    // between send frames wait here and go out once, after any level info of the same frame.
    for (auto& queue : m_Queued) {
      for (std::vector<u8>& record : queue) SendRecord(record.data(), u32(record.size()));
      queue.clear();
    }
  }
  // Runs on host and clients alike, since halves leave from clients and decisions from the host.
  if (g_NetSendFrame) SendTradeRecords();
  // Objects send their own records while they update.
  for (ObjectNode* node : ObjectUpdateList()) {
    if (m_SessionEndFrames >= kEndingIgnoreFrames) break;
    node->Update(dt);
  }
  session->FlushSendBuffer();
}

// The record is not const because the session writes its sequence byte. A record that does not fit
// is logged and not kept here for another try.
void LiveGameNode::SendRecord(void* record, u32 length) {
  SessionNode* session = GetSession();
  if (!session) return;
  if (session->SendMsg(static_cast<u8*>(record), length) != 0)
    LogDebug("LiveGameNode: a record of %u bytes did not fit the send buffer\n", length);
}

// ---- writing the game records -------------------------------------------------------------------

GameStateRecord LiveGameNode::BuildGameState() const {
  GameStateRecord r;
  StartRecord(&r, sizeof r, kGameStateRecord, m_NetId);
  r.m_LevelClock = GetLevelClock();
  r.m_LevelEndTime = m_LevelEndTime;
  r.m_LevelState = m_LevelState;
  r.m_CurtainState = u8(CurtainMgrNode::GetState());
  r.m_HubIndex = m_HubIndex;
  r.m_LevelIndex = m_LevelIndex;
  r.m_StoryBonus = m_StoryBonus;
  r.m_GameFlags = m_GameFlags;
  r.m_TeamScores[0] = m_TeamScores[0];
  r.m_TeamScores[1] = m_TeamScores[1];
  return r;
}

// Entries are gathered before the head is written, because the record's length depends on how many
// there are.
ResultsRecord LiveGameNode::BuildResults() const {
  ResultsRecord r;
  r.m_BestPlayerId = m_BestPlayerId;
  r.m_TeamWins[0] = m_TeamWins[0];
  r.m_TeamWins[1] = m_TeamWins[1];
  r.m_Chapter = m_ResultsChapter;
  r.m_Level = i8(GetMap() ? GetMap()->GetLevelId() : -1);
  r.m_ResultByte = m_ResultByte;
  // Only four entries fit: the humans in record order, computer players never.
  u32 n = 0;
  for (const LevelPlayerRecord& record : m_Records) {
    if (n == ResultsRecord::kMaxEntries) break;
    if (!record.IsPresent() || record.m_Computer) continue;
    ResultsEntry& e = r.m_Entries[n++];
    e.m_PlayerId = record.m_PlayerId;
    e.m_TeamPoints = CappedScore(record.m_TeamPoints);
    e.m_MvpPoints = CappedScore(record.m_MvpPoints);
    e.m_RoundScore = CappedScore(record.m_RoundScore);
  }
  // The story result takes the low four bits and the entry count the high four: result 2 with
  // three entries gives 0x32. ApplyPlayerResults masks the count off again.
  r.m_StoryResult = u8((m_StoryResultByte & 0x0F) | (n << 4));
  StartRecord(&r, ResultsRecord::LengthFor(n), kResultsRecord, m_NetId);
  return r;
}

LevelInfoRecord LiveGameNode::BuildLevelInfo() const {
  LevelInfoRecord r;
  StartRecord(&r, sizeof r, kLevelInfoRecord, m_NetId);
  // Copies at most 15 characters of the 16 the receiver stores; ApplyLevelStart sets the last one
  // to zero.
  if (const char16_t* name = GetLevelDisplayName())
    for (u32 i = 0; i < 15 && name[i]; ++i) r.m_Name[i] = name[i];
  r.m_StartClock = m_StartClock;
  for (u32 i = 0; i < 3; ++i) r.m_FixedView[i] = m_FixedView[i];
  r.m_CameraLift = m_CameraLift;
  r.m_ActNumber = m_ActNumber;
  r.m_RulesKind = m_RulesKind;
  r.m_EntryStartIndex = m_EntryStartIndex;
  r.m_RulesCue = m_RulesCue;
  r.m_MusicId = m_MusicId;
  r.m_PresentationFlags = m_PresentationFlags;
  return r;
}

// The state goes first because the receiver ignores results until a state record has set
// m_ResultsPending.
void LiveGameNode::SendGameState() {
  // The records are kept between sends: the session advances their sequence bytes.
  u8 sequence = m_StateRecord.m_Head.m_Header.m_Sequence;
  m_StateRecord = BuildGameState();
  m_StateRecord.m_Head.m_Header.m_Sequence = sequence;
  SendRecord(&m_StateRecord, sizeof m_StateRecord);
  if (!IsResultsState(m_LevelState)) return;
  sequence = m_ResultsRecord.m_Head.m_Header.m_Sequence;
  m_ResultsRecord = BuildResults();
  m_ResultsRecord.m_Head.m_Header.m_Sequence = sequence;
  // The length comes from the head, as a results record is shorter than its struct when it has
  // fewer than the maximum entries.
  SendRecord(&m_ResultsRecord, m_ResultsRecord.m_Head.m_Header.Length());
}

// Does the local work through the base class, then queues a copy for the other machines if this is
// the host. Received records call the base version directly, so an event from the network is not
// queued again.
void LiveGameNode::QueueSoundMsg(const char* name) {
  GameNode::QueueSoundMsg(name);
  if (!IsHost() || !name) return;
  // Allocated for the longest name, then cut down to the length the writer reports.
  std::vector<u8> record(16 + kMaxRecordName);
  record.resize(WriteQuipRecord(name, record.data()));
  m_Queued[0].push_back(std::move(record));
}

void LiveGameNode::QueueGameSignal(u8 layer, const char* name) {
  GameNode::QueueGameSignal(layer, name);
  if (!IsHost() || !name) return;
  std::vector<u8> record(16 + kMaxRecordName);
  record.resize(WriteLevelClipRecord(layer, name, record.data()));
  m_Queued[1].push_back(std::move(record));
}

void LiveGameNode::PlayCinematic(i32 id) {
  GameNode::PlayCinematic(id);
  if (!IsHost()) return;
  GameSignalRecord r;
  // The signal record carries net id 0 instead of this node's id.
  StartRecord(&r, sizeof r, kGameSignalRecord, 0);
  r.m_Signal = u32(id);
  std::vector<u8> record(sizeof r);
  std::memcpy(record.data(), &r, sizeof r);
  m_Queued[2].push_back(std::move(record));
}

// ---- receiving ----------------------------------------------------------------------------------

void LiveGameNode::ProcessPacket(const u8* data, u32 size, u8 senderPeer, bool fromHost) {
  u32 offset = 0;
  const u8* record = nullptr;
  u32 length = 0;
  while (NextGameRecord(data, size, &offset, &record, &length)) {
    const u8 type = record[2];
    const u32 kind = u32(record[1]) >> 4;
    u32 id = 0;
    // Copied byte by byte, since records lie back to back in the batch and the id need not be
    // aligned.
    std::memcpy(&id, record + 4, sizeof id);
    if (!IsRecordSenderAllowed(type, kind, id, senderPeer, fromHost)) {
      NetLog().Debug("LiveGameNode: dropped a record of type %u for %08x: peer %u may not send it\n", u32(type), id,
                     u32(senderPeer));
      continue;
    }
    // The sender is known only while its record is handled; ReceiveTradeHalf reads it back to
    // check who sent the half. It returns to -1 afterwards, which that method refuses.
    SetRecordSender(senderPeer, fromHost);
    if (type == kGameRecordType) {
      ProcessGameRecord(record, length);
    } else if (m_SessionEndFrames < kEndingIgnoreFrames) {
      if (type == kMapNodeType) {
        if (MapNode* map = GetMap()) map->ProcessMsg(record, length);
      } else if (GameObjNode* object = FindObjectById(id)) {
        object->ProcessMsg(record, length);
      } else if (m_SessionEndFrames == 0 && NetObjectPeer(id) == senderPeer) {
        // Only the owner's own records make a copy of its object.
        CreateNetObject(record, length);
      }
    }
    SetRecordSender(-1, false);
  }
}

// Drops late or repeated records. Each kind has its own last sequence, so a new game state does
// not make a results record look old, and the first record of a kind is accepted whatever its
// number. Call it only after the record has been read successfully, since accepting one uses up
// its number.
bool LiveGameNode::AcceptKind(u32 kind, u8 sequence) {
  if (m_SequenceSeen[kind] && !IsNewerSequence(m_LastSequence[kind], sequence)) return false;
  m_SequenceSeen[kind] = 1;
  m_LastSequence[kind] = sequence;
  return true;
}

void LiveGameNode::ProcessGameRecord(const u8* record, u32 length) {
  NetMsgHeader head;
  if (!ReadNetMsgHeader(record, length, &head) || head.m_Type != kGameRecordType) return;
  const u32 kind = head.Kind();
  // Takes the smaller of the length the header claims and the length received, so the readers do
  // not go past the bytes at hand.
  const u32 size = head.Length() < length ? head.Length() : length;
  // A damaged record changes nothing and uses no sequence number.
  switch (kind) {
    case kGameStateRecord: {
      GameStateRecord r;
      if (ReadGameState(record, size, &r) && AcceptKind(kind, head.m_Sequence)) ApplyGameState(r);
      break;
    }
    case kResultsRecord: {
      ResultsRecord r;
      if (ReadResults(record, size, &r) && AcceptKind(kind, head.m_Sequence)) ApplyPlayerResults(r);
      break;
    }
    case kTradeSlotRecord: {
      TradeSlotRecord r;
      if (ReadTradeSlots(record, size, &r) && AcceptKind(kind, head.m_Sequence)) m_TradeRecord = r;
      break;
    }
    case kLevelInfoRecord: {
      LevelInfoRecord r;
      // Level info and the event records below are applied as they arrive, without the sequence
      // check used for the three kinds above.
      if (ReadLevelInfo(record, size, &r)) ApplyLevelStart(r);
      break;
    }
    case kQuipRecord: {
      char name[kMaxRecordName + 1];
      if (ReadQuipName(record, size, name)) GameNode::QueueSoundMsg(name);
      break;
    }
    case kLevelClipRecord: {
      char name[kMaxRecordName + 1];
      u8 layer = 0;
      if (ReadLevelClip(record, size, &layer, name)) GameNode::QueueGameSignal(layer, name);
      break;
    }
    case kGameSignalRecord: {
      GameSignalRecord r;
      if (ReadGameSignal(record, size, &r)) GameNode::PlayCinematic(i32(r.m_Signal));
      break;
    }
    case kTradeHalfRecord:
      ReceiveTradeHalf(record, size, GetRecordSender());
      break;
    case kTradeDecisionRecord: {
      ItemTradeDecision decision;
      auto server = m_ItemServer.lock();
      // Decisions come from the host, so the host itself ignores them. The item server is held
      // weakly and may be gone by now.
      if (server && !IsHost() && ReadTradeDecisionRecord(record, size, &decision)) server->ReceiveTradeDecision(decision);
      break;
    }
    default: break;
  }
}

// Compares the host's state with the local one and plays the effects of what changed, then copies
// the fields. The comparisons have to stay above the copying, or no change would be seen; a
// repeated record with equal values causes no second effect.
void LiveGameNode::ApplyGameState(const GameStateRecord& r) {
  if (r.m_TeamScores[0] != m_TeamScores[0] || r.m_TeamScores[1] != m_TeamScores[1]) ShowScorePanel();

  // The bonus byte holds team 0's gems in bits 0 to 2, team 1's in bits 3 to 5 and the yarn flag
  // in bit 6. 0x4B, for instance, means three gems for team 0, one for team 1 and yarn on.
  const u8 oldBonus = m_StoryBonus, newBonus = r.m_StoryBonus;
  const u32 gemTotal = m_PresentationFlags & kPresentGemCountMask;
  const u32 team0 = newBonus & 7u, team1 = (newBonus >> 3) & 7u;
  if ((oldBonus ^ newBonus) & 0x40) {
    const u8 yarn = (newBonus >> 6) & 1;
    if (GemCounterPiece* counter = GetGemCounter()) counter->SetPlayingYarnDrop1(yarn);
    PlayYarnQuip();
    if (yarn) SpawnSparklesAtPlayers(0, false);
  }
  if ((oldBonus ^ newBonus) & 0x07) {
    if (IsStoryGame()) {
      if (GemCounterPiece* counter = GetGemCounter()) {
        counter->SetGemCount(team0);
        if (team0 >= 3) counter->ShowExit(1);
      }
      PlayGemQuip(team0, false);
    }
    // The second argument is true when the team holds all gems the other team has not taken: with
    // 5 in the level and 2 for team 1, team 0 reaches it at 3.
    if (team0 != 0) SpawnSparklesAtPlayers(0, i32(gemTotal) - i32(team1) == i32(team0));
  }
  if (((oldBonus ^ newBonus) & 0x38) && team1 != 0) SpawnSparklesAtPlayers(1, i32(gemTotal) - i32(team0) == i32(team1));

  const u8 oldTeamBits = u8(m_GameFlags >> kGameFlagChallengeTeamShift);
  const u8 newTeamBits = u8(r.m_GameFlags >> kGameFlagChallengeTeamShift);
  // True only on the record where the flag first appears, so later records with the flag still set
  // do not kill the players again.
  const bool abandon = (r.m_GameFlags & kGameFlagAbandoned) && !(m_GameFlags & kGameFlagAbandoned);
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    auto* player = dynamic_cast<LivePlayerNode*>(object);
    if (!player) continue;
    // When the challenge team changes, players of other teams leave play and those of the new team
    // return to it at their start. Values of 2 and above name no team, so then nobody is brought
    // back.
    if (oldTeamBits != newTeamBits) {
      if (player->GetTeam() != newTeamBits) player->SetOutOfPlay(1);
      if (newTeamBits < 2 && player->GetTeam() == newTeamBits) {
        player->SetOutOfPlay(0);
        (void)player->SetToTeamStart();  // a team without a start leaves the player where it is
      }
    }
    if (abandon) player->ForceDeath();
  }

  if (r.m_LevelState != m_LevelState) {
    // A chapter's title card begins a new chapter: its levels' done flags are earned anew, so that
    // the lobby's doors unlock with their effect (the host clears its mask as it enters the state).
    if (r.m_LevelState == kLevelCampaignMenu) m_LevelFlagMask = 0;
    // Set on a change of state, not on each record: resent states must not open the results again
    // after ApplyPlayerResults has used them.
    m_ResultsPending = IsResultsState(r.m_LevelState) ? 1 : 0;
  }

  m_LevelEndTime = r.m_LevelEndTime;
  m_LevelState = r.m_LevelState;
  m_HubIndex = r.m_HubIndex;
  m_LevelIndex = r.m_LevelIndex;
  m_StoryBonus = r.m_StoryBonus;
  m_GameFlags = r.m_GameFlags;
  m_TeamScores[0] = r.m_TeamScores[0];
  m_TeamScores[1] = r.m_TeamScores[1];
  SetLevelClock(r.m_LevelClock);

  const u32 curtain = r.m_CurtainState;
  // Acts only when the local curtain differs from the host's, so the regular resends do not
  // restart a curtain movement or its sound.
  if (curtain != CurtainMgrNode::GetState()) {
    switch (curtain) {
      case 0: case 2: case 4: case 7: case 9: case 12: CurtainMgrNode::Open(); break;
      case 1: CurtainMgrNode::Close(); break;
      case 3: CurtainMgrNode::CloseFast(); break;
      case 5: CurtainMgrNode::CloseAlt(); break;
      case 6: CurtainMgrNode::FadeToWhite(); break;
      case 8: CurtainMgrNode::FadeToBlack(); break;
      case 10: CurtainMgrNode::ShowBlack(); break;
      case 11:
        CurtainMgrNode::ShowSecret();
        PlaySfxIfEnabled(kSecretCurtainSound);
        break;
      default: break;
    }
  }
}

// Runs once per results state. The flag is cleared at the end, so the host's repeated results
// records neither count the level twice nor apply the results again.
void LiveGameNode::ApplyPlayerResults(const ResultsRecord& r) {
  if (!m_ResultsPending) return;
  m_BestPlayerId = r.m_BestPlayerId;
  m_TeamWins[0] = r.m_TeamWins[0];
  m_TeamWins[1] = r.m_TeamWins[1];
  m_ResultsChapter = r.m_Chapter;
  m_ResultsLevel = r.m_Level;
  m_ResultByte = r.m_ResultByte;
  // The high four bits carry the record's entry count, not a result.
  m_StoryResultByte = u8(r.m_StoryResult & 0x0F);
  const u32 n = r.Count();
  for (u32 i = 0; i < n && i < ResultsRecord::kMaxEntries; ++i) {
    LevelPlayerRecord* record = FindPlayerRecord(r.m_Entries[i].m_PlayerId);
    // A player unknown on this machine is skipped, and the remaining entries still apply.
    if (!record) continue;
    record->m_TeamPoints = r.m_Entries[i].m_TeamPoints;
    record->m_MvpPoints = r.m_Entries[i].m_MvpPoints;
    record->m_RoundScore = r.m_Entries[i].m_RoundScore;
  }
  // Special levels and a host without a map send a negative level and are not counted.
  if (GetSetup() && GetSetup()->m_PlayerMatch == 0 && r.m_Level >= 0) ++m_MatchLevelCounter;
  // Works from the fields and player records copied above, so it has to come after them.
  ApplyLevelResults();
  m_ResultsPending = 0;
}

// Takes over the level's presentation and then chooses between refreshing a running level and
// starting one from its count-in. The fields are stored first because both paths read them.
void LiveGameNode::ApplyLevelStart(const LevelInfoRecord& r) {
  std::memcpy(m_LevelName, r.m_Name, sizeof m_LevelName);
  m_LevelName[15] = 0;
  m_StartClock = r.m_StartClock;
  for (u32 i = 0; i < 3; ++i) m_FixedView[i] = r.m_FixedView[i];
  m_CameraLift = r.m_CameraLift;
  m_ActNumber = r.m_ActNumber;
  m_RulesKind = r.m_RulesKind;
  m_EntryStartIndex = r.m_EntryStartIndex;
  m_RulesCue = r.m_RulesCue;
  m_MusicId = r.m_MusicId;
  m_PresentationFlags = r.m_PresentationFlags;
  // The host also sends this record again when a member joins mid-level (after the game state of
  // the same send frame). While the level is under way (playing, the host's clock past its count-in)
  // such a record brings the level's presentation up to date without starting the level over: no
  // count-in, no rules popup or act sign again, and the music goes on.
  if (m_LevelState == kLevelPlaying && GetLevelClock() >= 0 && !(m_PresentationFlags & kPresentReplay)) {
    StartLevelMusic();
    if (m_PresentationFlags & kPresentFixedView) ApplyFixedView();
    return;
  }
  SetLevelClock(m_StartClock);
  // With a rules popup, the music is not started here.
  if (m_PresentationFlags & kPresentRulesPopup)
    ShowRulesPopup();
  else
    StartLevelMusic();
  if (GetSetup() && GetSetup()->m_IsStory && !IsHubPlaylist() && m_ActNumber < 9) {
    PushMemTag(MemTag::Default);
    // No pointer is kept to the sign; the destructor removes any that are left with DeleteAll.
    new ActNameSignNode((m_PresentationFlags & kPresentRulesPopup) ? 3.5f : 0.5f, m_ActNumber, m_LevelName);
    PopMemTag();
  }
  if (m_PresentationFlags & kPresentFixedView) ApplyFixedView();
  // A replay starts the same level over: its objects go, the players return to play, and each
  // player's section is reset, as LoadCurrentLevel does on its side.
  if (m_PresentationFlags & kPresentReplay) {
    DeleteLevelObjects();
    if (GetMap() && GetMap()->GetGameMode() == kGameModeChallenge)
      StartChallengeRound();
    else
      ReturnAllPlayersToPlay();
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (NextObject(&cursor, &object, kLivePlayerNodeType) == 0)
      if (auto* player = dynamic_cast<LivePlayerNode*>(object)) player->ResetSection();
  }
}

// ---- levels -------------------------------------------------------------------------------------

bool LiveGameNode::LoadPlaylistEntry(i32 index, bool hubName) {
  // Loads a playlist level into the map and returns false if there is no map, no entry or the data
  // does not load. With hubName set, the index is a position in the hub, and the level is found by
  // its name.
  MapNode* map = GetMap();
  if (!map) return false;
  const char16_t* name = nullptr;
  if (hubName) {
    const char* hub = HubLevelName(GetSettingsHub(), u32(index));
    // Cleared before the lookup, so that a missing hub name or playlist does not fall back to
    // using the hub position as a playlist index.
    index = -1;
    if (hub && m_Playlist) {
      char16_t wide[32] = {};
      // The u8 cast keeps bytes above 127 from being sign-extended: 0xE9 becomes 0x00E9, not
      // 0xFFE9. At most 31 characters are copied, which leaves the closing zero in place.
      for (u32 i = 0; hub[i] && i + 1 < 32; ++i) wide[i] = char16_t(u8(hub[i]));
      index = m_Playlist->FindLevel(wide);
    }
  }
  const PlaylistLevelRecord* entry = GetPlaylistLevelEntry(index);
  if (!entry) return false;
  name = GetPlaylistLevelName(index);
  (void)name;
  // The map is given m_LevelIndex, which for a hub is the position in the hub and not the index
  // found by name. A nonzero result means failure.
  if (map->SetMapData(entry->m_Data, entry->m_Size, m_LevelIndex, false, nullptr) != 0) {
    NetLog().Error("LiveGameNode: level %d of the playlist did not load\n", index);
    return false;
  }
  return true;
}

void LiveGameNode::ApplyFixedView() {
  GameCameraNode* camera = GetCameraView();
  if (!camera) return;
  // The fixed view is a centre and a half height. Centre (10, 5) with half height 9 gives about -6
  // to 26 across and 14 to -4 from top to bottom.
  const f32 h = m_FixedView[2], w = h * kScreenAspect;
  camera->SetFixedView(m_FixedView[0] - w, m_FixedView[0] + w, m_FixedView[1] + h, m_FixedView[1] - h);
}

// Replaces the old level with the one at m_LevelIndex. The old objects go before new map data is
// loaded, and the new objects are spawned before the players return to play.
void LiveGameNode::LoadCurrentLevel() {
  MapNode* map = GetMap();
  DeleteLevelObjects();
  if (!map) return;
  map->ReleaseDoorPictures();
  const i32 level = m_LevelIndex;
  if (IsSpecialLevel(level)) {
    // The story lobby is loaded for the current hub; other special levels, and the lobby outside
    // the story, get -1 instead.
    const bool storyLobby = level == kLobbyLevel && GetSetup() && GetSetup()->m_GameType == kGameTypeMainStory;
    map->LoadLobbyLevel(i16(level), storyLobby ? i32(m_HubIndex) : -1);
    SetLevelEndTime(0);
  } else if (LoadPlaylistEntry(level, IsHubPlaylist())) {
    if (IsHubPlaylist()) OpenHubGates();
  } else if (IsHost()) {
    // Only the host turns a missing level into the error state; the other machines learn of it
    // from the level state in the game record.
    LogError("LiveGameNode: the playlist has no level %d\n", level);
    if (g_ErrorMenuNode) g_ErrorMenuNode->SetSaveError(1);
    m_LevelState = kLevelErrorWait;
    return;
  }
  StartLevelPresentation(u8(level < 0 ? 0 : level), level >= 0 ? GetPlaylistLevelName(level) : nullptr);
  SetLevelClock(m_StartClock);
  if (m_ClockFrozenByLevel || (m_PresentationFlags & kPresentReplay)) {
    map->RequestFullResend();
    CurtainMgrNode::Open();
  }
  m_ClockFrozenByLevel = 0;
  m_ChallengeRoundRunning = 0;
  // The level's gem total shares this byte with the flags, so only its masked bits are replaced.
  // It travels with the level info, and ApplyGameState reads it to tell when a team has all the
  // gems.
  m_PresentationFlags = u8((m_PresentationFlags & ~kPresentGemCountMask) | (map->GetGemCount() & kPresentGemCountMask));
  SetupLevelView();
  if (m_PresentationFlags & kPresentFixedView) ApplyFixedView();
  m_ForceSend = 1;
  m_StateResendCountdown = 0;
  // Everything is being sent again anyway, so the count is brought up to date and Update does not
  // take players already here as a new join.
  m_RemotePlayerCount = GetSession() ? GetSession()->CountRemotePlayers() : 0;
  if (GetCameraView()) {
    FloatRect bounds = map->GetBoundsRect(nullptr, true);
    GetCameraView()->SetLimits(bounds.left, bounds.right, bounds.top, bounds.bottom, true);
  }
  map->SpawnObjects();
  if (map->GetGameMode() == kGameModeChallenge)
    StartChallengeRound();
  else
    ReturnAllPlayersToPlay();
  // The replay flag is left set here, because SendState still has to send it to the clients before
  // clearing it.
  if (m_PresentationFlags & kPresentReplay) {
    for (u32 slot = 0; slot < kPlayerSlots; ++slot)
      if (LivePlayerNode* player = GetPlayerNode(slot)) player->ResetSection();
  }
  m_SecretExit = 0;
}

// Rebuilds the objects of the current level. The players are put out of play and this method does
// not bring them back.
void LiveGameNode::RestartLevel() {
  DeleteLevelObjects();
  SetAllPlayersOutOfPlay();
  MapNode* map = GetMap();
  if (!map) return;
  (void)LoadPlaylistEntry(m_LevelIndex, false);  // a level not in the playlist is kept as it is
  map->RequestFullResend();
  map->SpawnObjects();
}

// ---- players ------------------------------------------------------------------------------------

bool LiveGameNode::HasSessionPlayer(u32 slot) const {
  SessionNode* session = GetSession();
  return session && session->FindLocalPlayerIndex(slot) >= 0 && !session->IsPlayerGone(-1, slot);
}

// Safe to call again for a slot, as it does nothing once a player is there. The slot is filled
// only after the node is known to be registered; otherwise the node is deleted and the slot stays
// empty.
void LiveGameNode::CreateLocalPlayer(u32 slot) {
  if (GetPlayerNode(slot) || !GetMap()) return;
  PushMemTag(MemTag::LivePlayerNode);
  auto* player = new LivePlayerNode(Context(), slot);
  PopMemTag();
  if (!IsObjectRegistered(player)) {
    delete player;
    return;
  }
  SetPlayerNode(slot, player);
}

// ---- pause menu ---------------------------------------------------------------------------------

void LiveGameNode::OpenPauseMenu(u32 controllerSlot) {
  // An online game never stops: the menu only holds this machine's players (its menu-open flag),
  // and closing it lets them go again.
  if (CurtainMgrNode::IsClosing()) return;
  if (m_PauseMenu && g_GameMenus) g_GameMenus->OpenPauseMenu(m_PauseMenu, controllerSlot);
}

void LiveGameNode::ClosePauseMenu() {
  if (m_PauseMenu && g_GameMenus) g_GameMenus->ClosePauseMenu(m_PauseMenu);
}

// Without a menu to show the notice, the pause is lifted instead, as nothing would be there to end
// it.
void LiveGameNode::ShowPrisonerNotice() {
  if (m_PauseMenu && g_GameMenus)
    g_GameMenus->ShowPrisonerNotice(m_PauseMenu);
  else
    SetPaused(false, true);
}

void LiveGameNode::AskExitDoor(i32 controllerSlot) {
  // Checked before pausing, so the game is not paused for a question that cannot be shown.
  if (CurtainMgrNode::IsClosing() || !m_PauseMenu || !g_GameMenus) return;
  SetPaused(true, true);
  g_GameMenus->AskExitDoor(m_PauseMenu, controllerSlot);
}

// ---- trading posts ------------------------------------------------------------------------------

bool LiveGameNode::ClaimTradeSlot(u32 tradeSlot, u32 playerId) {
  const f32 left = GetTimeRemaining();
  // No slot can be claimed in the last six seconds of a timed level. A remaining time of zero or
  // less does not count as such and passes.
  if (left > 0 && left < 6.0f) return false;
  if (tradeSlot >= kTradeSlots || m_TradeRecord.m_Owners[tradeSlot] != kNoOwner) return false;
  // On a client, true means only that the slot looks free. The owner is written by the host and
  // reaches the client with the next trade slot record, which replaces the local copy whole.
  if (!IsHost()) return true;
  m_TradeRecord.m_Owners[tradeSlot] = playerId;
  m_TradeFrameCounter = 0;
  return true;
}

// Returns 0 for a free slot, 1 if this player holds it, and 2 if someone else does or the slot
// number is out of range.
u32 LiveGameNode::GetTradeSlotState(u32 tradeSlot, u32 playerId) {
  if (tradeSlot >= kTradeSlots) return 2;
  const u32 owner = m_TradeRecord.m_Owners[tradeSlot];
  if (owner == playerId) return 1;
  return owner == kNoOwner ? 0 : 2;
}

void LiveGameNode::ReleaseTradeSlot(u32 tradeSlot, u32 playerId) {
  // Only the current holder can release a slot, so a late release does not free it from under the
  // next player.
  if (!IsHost() || tradeSlot >= kTradeSlots || m_TradeRecord.m_Owners[tradeSlot] != playerId) return;
  m_TradeRecord.m_Owners[tradeSlot] = kNoOwner;
  m_TradeFrameCounter = 0;
}

u32* LiveGameNode::GetTradeSlotOwner(u32* out, u32 tradeSlot) {
  *out = tradeSlot < kTradeSlots ? m_TradeRecord.m_Owners[tradeSlot] : kNoOwner;
  return out;
}

i32 LiveGameNode::ResetTradeSlots() {
  for (u32& owner : m_TradeRecord.m_Owners) owner = kNoOwner;
  return -1;
}

// ---- trades between the machines' item services -------------------------------------------------

void LiveGameNode::AttachItemServer(PlatformItemServer* server) {
  // The old server forgets this node before a new one is attached, and records still waiting for
  // the old one are dropped. Passing null only detaches, as the destructor does.
  if (auto old = m_ItemServer.lock()) old->ClearTradeRelay(this);
  m_ItemServer.reset();
  m_TradeOut.clear();
  if (!server) return;
  // Held weakly, so this node does not keep the server alive; each use has to lock the pointer and
  // check it.
  m_ItemServer = server->weak_from_this();
  server->SetTradeRelay(this);
}

// Returns the object id of this machine's player who stands at a post for the given user, or
// kNoOwner. Slots whose owner id belongs to another peer are passed over.
u32 LiveGameNode::FindLocalTrader(u64 user) {
  const u8 peer = GetSession() ? GetSession()->GetLocalPeerIndex() : 0;
  for (u32 owner : m_TradeRecord.m_Owners) {
    if (owner == kNoOwner || NetObjectPeer(owner) != peer) continue;
    PlayerTradingPost* post = PlayerTradingPost::ForObject(FindObjectById(owner));
    if (post && post->Body()->IsTraderLocal() && post->Body()->TraderUserId() == user) return owner;
  }
  return kNoOwner;
}

void LiveGameNode::RelayTradeHalf(const ItemTradeHalf& half) {
  if (IsHost()) return;
  // The half names this machine's player at the post, which the host checks it against.
  const u32 trader = FindLocalTrader(half.user);
  // An empty record stands for both failures, no player at a post and a half too large for a
  // record, so one check covers them.
  std::vector<u8> record = trader == kNoOwner ? std::vector<u8>{} : WriteTradeHalfRecord(half, trader);
  if (record.empty()) {
    NetLog().Error("LiveGameNode: a trade half of user %llu has no player at a post or does not fit a record\n",
                   static_cast<unsigned long long>(half.user));
    return;
  }
  // Keyed by user and by record kind and half id packed into one number, so relaying the same half
  // again before the next send frame replaces the waiting record instead of adding a second.
  m_TradeOut[{half.user, (u64(kTradeHalfRecord) << 32) | half.halfId}] = std::move(record);
}

void LiveGameNode::RelayTradeDecision(const ItemTradeDecision& decision) {
  // The host alone decides trades; its decisions go out under this node's id, while a half names a
  // player.
  if (!IsHost()) return;
  std::vector<u8> record = WriteTradeDecisionRecord(decision, m_NetId);
  if (record.empty()) {
    NetLog().Error("LiveGameNode: a trade decision for user %llu does not fit a record\n",
                   static_cast<unsigned long long>(decision.user));
    return;
  }
  m_TradeOut[{decision.user, (u64(kTradeDecisionRecord) << 32) | decision.halfId}] = std::move(record);
}

// Each waiting record is sent once and then forgotten.
void LiveGameNode::SendTradeRecords() {
  for (auto& [key, record] : m_TradeOut) SendRecord(record.data(), u32(record.size()));
  m_TradeOut.clear();
}

// Passes a client's half to the host's item server, but only if the trading posts agree with it:
// the sender's own player must hold a slot as the half's user, facing the user the half trades
// with.
void LiveGameNode::ReceiveTradeHalf(const u8* record, u32 length, i32 senderPeer) {
  auto server = m_ItemServer.lock();
  ItemTradeHalf half;
  u32 trader = kNoOwner;
  if (!server || !IsHost() || senderPeer < 0 || !ReadTradeHalfRecord(record, length, &half, &trader)) return;
  // The sender's player stands at a post and is the half's user, and the player across the post is
  // the user the half trades with.
  SessionNode* session = GetSession();
  // The peer is part of the trader's object id, so a machine can speak only for its own player.
  // Halves marked as coming from the host's own peer are refused.
  if (NetObjectPeer(trader) != u32(senderPeer) || (session && u32(senderPeer) == session->GetLocalPeerIndex())) return;
  // kTradeSlots stands for not found; the lookups below test for it before using the slot as an
  // index.
  u32 slot = kTradeSlots;
  for (u32 s = 0; s < kTradeSlots; ++s)
    if (m_TradeRecord.m_Owners[s] == trader) slot = s;
  PlayerTradingPost* post = slot < kTradeSlots ? PlayerTradingPost::ForObject(FindObjectById(trader)) : nullptr;
  // Slots face each other in pairs, and flipping the lowest bit gives the other side: slot 2 faces
  // slot 3, and slot 3 faces slot 2.
  const u32 partnerId = slot < kTradeSlots ? m_TradeRecord.m_Owners[slot ^ 1u] : kNoOwner;
  PlayerTradingPost* partner = partnerId != kNoOwner ? PlayerTradingPost::ForObject(FindObjectById(partnerId)) : nullptr;
  if (!post || post->Body()->TraderUserId() != half.user || !partner ||
      partner->Body()->TraderUserId() != half.other) {
    NetLog().Debug("LiveGameNode: a trade half from peer %d does not match the trading posts and is dropped\n",
                   senderPeer);
    return;
  }
  server->ReceiveTradeHalf(half);
}
