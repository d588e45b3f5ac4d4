// The player's eleven network records: what the owner and the host send and when, and how a copy
// takes in what arrives. A record is taken only from the machine that may send its kind (the
// owner's kinds from the owner, the host's from the host), only when its sequence number is newer
// than the last one taken, and only with fields in range; the statistic amounts a record carries
// are capped so that no single record can grant more than play itself could.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Core/Log.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Online/SaveDataManager.h"
#include "Pieces/Hud/ButtonPiece.h"
#include "Pieces/Player/PlayerPiece.h"

namespace {

// Carries the player between machines as records that are compared with the last one stored. On
// the way out, pending flags and countdowns decide when a record goes, and amounts are zeroed
// after the first send so that repeats do not grant them twice. On the way in, ProcessMsg checks
// the header, the id and the sender before a case may touch any member. ReceiveStateMsg works out
// what changed between the stored record and the new one, plays the effects of those changes, and
// only then replaces the stored record. FillPlayback finally spreads the new position over the
// frames since the previous record.
constexpr i32 kLevelHub = -3;
constexpr i32 kLevelStore = -4;
constexpr u32 kResultsHubFrames = 60;

// The largest statistic amounts one record may carry: a carried list holds at most four souls, and
// between two sends a player takes or hands in only a few coins; the section statistic of a level
// change is a count of the section's events.
constexpr u32 kMaxSoulsPerRecord = 4;
constexpr u32 kMaxCoinsPerRecord = 16;
constexpr u32 kMaxSectionStatPerRecord = 100;
// Store purchases: four head pads (0..3) and the two hands of the weapon pad (4, 5); a head index of
// a family mask, a weapon, and the two digits of the register.
constexpr u32 kPurchaseStores = 6;
constexpr u32 kMaxHeadIndex = 64;
constexpr u32 kMaxPrice = 99;

// i16 of value × scale truncated toward zero; values past the i16 range saturate at ±32767 (a fan
// can push a body faster than one tile per frame).
i16 Pack(f32 value, f32 scale) {
  // With scale 256 a position of 12.5 becomes 3200, so 128 tiles and more saturate. With scale
  // 32767 a speed of 0.5 becomes 16383 and one of 1.2 is cut to 32767.
  const f32 v = value * scale;
  // This holds for NaN alone. NaN would fail both range tests below and reach the integer cast,
  // whose result would be undefined.
  if (!(v == v)) return 0;
  if (v >= 32767.0f) return 32767;
  if (v <= -32767.0f) return -32767;
  return i16(v);
}

// The attacker's statistic by kill cause (0: none).
u32 KillerStat(u32 cause) {
  switch (cause) {
    case 1: return 22;
    case 2: return 18;
    case 3: return 19;
    case 4: return 20;
    case 5: return 21;
    case 6: return 17;
    case 7: return 23;
    default: return 0;
  }
}

// The sequence rule of kinds 1..7: the first record passes, later ones only when newer.
bool TakeSequence(NetLogLimiter& log, u32* last, u8* received, u8 seq) {
  // A refused record leaves the stored number as it was, so one late arrival does not affect the
  // ones that follow.
  if (*received && !IsNewerSequence(*last, seq)) {
    log.Debug("Out of order network message!  last = %d cur = %d\n", int(*last), int(seq));
    return false;
  }
  *last = seq;
  *received = 1;
  return true;
}

// kPlayerStatMsg is missing on purpose: owner and host may both send it, which
// IsRecordSenderAllowed handles separately.
bool IsOwnerKind(u32 kind) {
  return kind == kPlayerStateMsg || kind == kPlayerTradingMsg || kind == kPlayerResultsMsg ||
         kind == kPlayerLevelFlagsMsg || kind == kPlayerLoadoutMsg || kind == kPlayerPurchaseMsg;
}

}  // namespace

// ---- sending ------------------------------------------------------------------------------------

void LivePlayerNode::SendStateRecords(bool normalFrame) {
  SessionNode* session = m_Context.session;
  if (!session) return;
  PlayerStateMsg& s = m_StateMsg;
  // The exit cell waits until the teleport is over; until then the record keeps the cell it
  // already holds.
  if (!IsTeleporting() && m_Step.exitCellPending) {
    s.m_Teleport = m_Step.exitCell;
    m_Step.exitCellPending = 0;
  }
  s.m_X = Pack(m_CurX, 256.0f);
  s.m_Y = Pack(m_CurY, 256.0f);
  s.m_VelY = Pack(m_VelY, 32767.0f);
  s.m_VelX = Pack(m_VelX, 32767.0f);
  // Only the low byte travels, as a signed value, so negative levels such as -3 survive and the
  // receiver compares at the same width.
  s.m_Level = i8(m_LastLevelId & 0xFF);
  session->SendMsg(reinterpret_cast<u8*>(&s), sizeof s);
  // The one-shot bits go out once.
  s.m_Effects &= u8(~psm::kBumpMask);
  // This must follow the send. Cleared earlier, these events would never reach the other machines;
  // left set, they would be played again with the next record.
  s.m_Status &= u8(~(psm::kAirplaneRecall | psm::kStateChanged));
  s.m_Back &= u8(~psm::kSnap);

  if ((s.m_Status & psm::kTrading) && m_TradingPost) {
    const u32 length = m_TradingPost->BlockLength();
    // The block's length varies. One that does not fit the record is logged and left out, while
    // the remaining records still go.
    if (length > PlayerTradingMsg::kSize) {
      LogError("m_TradingPostState size is TOO BIG! %d\n", int(length));
    } else {
      TradingPostBlock& block = const_cast<TradingPostBlock&>(m_TradingPost->Block());
      session->SendMsg(reinterpret_cast<u8*>(&block), length);
    }
  }
  if (!normalFrame) {
    // Outside a normal frame just the state, the trading block and, for a player out of play, a
    // pending statistic are sent. The other pending flags stay set for a later normal frame.
    if (IsOutOfPlay() && m_StatMsgPending) {
      session->SendMsg(reinterpret_cast<u8*>(&m_StatMsg), sizeof m_StatMsg);
      m_StatMsgPending = 0;
    }
    return;
  }

  GameNode* game = m_Context.game;
  const GameSetup* setup = game ? game->GetSetup() : nullptr;
  if (setup && setup->m_GameType == kGameTypeMainStory) {
    // In the hub one send is followed by 60 calls that count down, so the results go out on every
    // 61st normal frame. Elsewhere the delay stays 0 and they go each time. A delay left over from
    // the hub is counted down first.
    if (m_ResultsSendDelay == 0) {
      session->SendMsg(reinterpret_cast<u8*>(&m_ResultsMsg), sizeof m_ResultsMsg);
      m_ResultsSent = 1;
      m_ResultsSendDelay = i32(m_LastLevelId) == kLevelHub ? kResultsHubFrames : 0;
    } else {
      --m_ResultsSendDelay;
    }
  }
  if (m_LoadoutMsgPending) {
    // The masks are read at the moment of sending, so the record shows the current unlocks and not
    // those from when it was marked pending.
    for (u32 family = 0; family < 5; ++family) m_LoadoutMsg.m_HeadMasks[family] = GetHeadUnlockMask(family);
    m_LoadoutMsg.m_HeadMask5 = GetHeadUnlockMask5();
    m_LoadoutMsg.m_ExtraUnlocks = GetExtraUnlocks();
    // Grades are sent for settings hub 0 only. For another hub, or without save data or a game,
    // each chapter is written as 0, so no old value remains in the record.
    const u32 hub = game ? game->GetSettingsHub() : 0;
    for (u32 chapter = 0; chapter < kChapters; ++chapter)
      m_LoadoutMsg.m_Chapters[chapter] =
          (hub == 0 && g_SaveDataManager && game)
              ? g_SaveDataManager->GetGradeMask(ControllerSlot(), chapter, game->GetCampaignPlayerMode(),
                                                game->IsCoopCampaign() ? 1 : 0, hub)
              : 0;
    session->SendMsg(reinterpret_cast<u8*>(&m_LoadoutMsg), sizeof m_LoadoutMsg);
    m_LoadoutMsgPending = 0;
  }
  if (m_Msg9Pending) {
    session->SendMsg(reinterpret_cast<u8*>(&m_Msg9), sizeof m_Msg9);
    m_Msg9Pending = 0;
  }
}

void LivePlayerNode::SendLevelFlagsOnCounter() {
  if (m_ResendTimer == 0) return;
  // A counter of 10 sends at 10 and at 5, which is two copies over ten calls. The test for 0 above
  // ends the series.
  if (m_ResendTimer % 5 == 0 && m_Context.session)
    m_Context.session->SendMsg(reinterpret_cast<u8*>(&m_LevelFlagsMsg), sizeof m_LevelFlagsMsg);
  --m_ResendTimer;
}

void LivePlayerNode::SendHostRecords() {
  SessionNode* session = m_Context.session;
  if (!session) return;
  if (m_SoulsSendDelay > 0) {
    // A delay of 20 sends at 20 and at 10. The rest of the record is repeated against loss, but
    // the taken count is zeroed after the first send, so the owner does not add it twice.
    if (m_SoulsSendDelay % 10 == 0) {
      session->SendMsg(reinterpret_cast<u8*>(&m_SoulsMsg), sizeof m_SoulsMsg);
      m_SoulsMsg.m_Taken = 0;
    }
    --m_SoulsSendDelay;
  }
  if (m_HeldSendDelay > 0) {
    session->SendMsg(reinterpret_cast<u8*>(&m_HeldMsg), sizeof m_HeldMsg);
    --m_HeldSendDelay;
  }
  if (m_GoldSendDelay > 0) {
    session->SendMsg(reinterpret_cast<u8*>(&m_GoldMsg), sizeof m_GoldMsg);
    // The record may go out again on the next call while the delay lasts, so both amounts are
    // cleared as soon as they have been sent.
    m_GoldMsg.m_HandedIn = 0;
    m_GoldMsg.m_Taken = 0;
    --m_GoldSendDelay;
  }
  if (m_EventSendDelay > 0) {
    // Repeats carry the same m_Counter, by which the receiver recognises a power-up it has already
    // applied.
    session->SendMsg(reinterpret_cast<u8*>(&m_Msg4), sizeof m_Msg4);
    --m_EventSendDelay;
  }
  if (m_StatMsgPending) {
    session->SendMsg(reinterpret_cast<u8*>(&m_StatMsg), sizeof m_StatMsg);
    m_StatMsgPending = 0;
  }
}

// ---- receiving ----------------------------------------------------------------------------------

bool LivePlayerNode::IsRecordSenderAllowed(u32 kind) const {
  const GameNode* game = m_Context.game;
  const i32 sender = game ? game->GetRecordSender() : -1;
  if (sender < 0) {
    // Not from a peer: only a game on one machine hands records over that way (its own tests and
    // replays); an online game names every sender.
    return !(m_Context.session && m_Context.session->IsOnline());
  }
  // fromOwner compares the sending peer with the one encoded in this player's id, so a peer cannot
  // send owner records for a player that belongs to another.
  const bool fromOwner = sender == i32(NetObjectPeer(Id()));
  const bool fromHost = game->IsRecordFromHost();
  if (IsOwnerKind(kind)) return fromOwner;
  if (kind == kPlayerStatMsg) return fromOwner || fromHost;
  return fromHost;
}

void LivePlayerNode::ProcessMsg(const u8* record, u32 size) {
  NetMsgHeader head;
  if (!ReadNetMsgHeader(record, size, &head) || head.m_Type != kLivePlayerNodeType) return;
  const u32 kind = head.Kind();
  // This must come before the length lookup, because kind is the index into kPlayerMsgLengths.
  if (kind >= kPlayerMsgKinds) return;
  // Every kind but the trading block has its fixed length; the block is at least its head.
  const u32 need = kind == kPlayerTradingMsg ? kTradeBlockHead : kPlayerMsgLengths[kind];
  if (head.Length() < need) return;
  u32 id = 0;
  // The id is copied out bytewise, since the record is a plain byte buffer that need not be
  // aligned for a u32.
  std::memcpy(&id, record + 4, sizeof id);
  if (id != Id()) return;
  NetLogLimiter& netLog = RecordLog(m_Context.game);
  // The sender is checked before any case calls TakeSequence. In the other order, a record from
  // the wrong peer could advance the stored number and cause the rightful sender's next records to
  // be dropped.
  if (!IsRecordSenderAllowed(kind)) {
    netLog.Debug("LivePlayerNode: a record of kind %u for player %08x from peer %d is not that peer's to send\n", kind,
                 Id(), m_Context.game ? m_Context.game->GetRecordSender() : -1);
    return;
  }
  const u8 seq = head.m_Sequence;
  const bool owner = m_IsLocal != 0;
  const u32 slot = ControllerSlot();
  GameNode* game = m_Context.game;

  switch (kind) {
    case kPlayerStateMsg:
      // The owner is the source of this state and does not let a record overwrite it.
      if (!owner) ReceiveStateMsg(record, size);
      return;

    case kPlayerHeldMsg: {
      if (!TakeSequence(netLog, &m_HeldMsgLastSeq, &m_HeldMsgReceived, seq)) return;
      PlayerHeldMsg msg;
      std::memcpy(&msg, record, sizeof msg);
      u32 hold = msg.m_Hold & PlayerHeldMsg::kKindMask;
      if (hold > 4) {
        // A hold kind no one can have: the grab stays as it was.
        msg.m_Hold = m_HeldMsg.m_Hold;
        msg.m_HeldId = m_HeldMsg.m_HeldId;
        hold = GetHoldKind();
      }
      // The old kind has to be read before m_HeldMsg is replaced below, because the wing flag
      // changes only on entering or leaving kind 4.
      const u32 before = GetHoldKind();
      if (hold == 4 && before != 4) {
        if (m_Puppet) m_Puppet->SetWingFlagB(1);
        // On the owner's machine, picking up kind 4 ends what would let it fly: wings, whirly and
        // jet charges are all taken away.
        if (owner) {
          if (m_State == PS_ThrowPrep) SetState(PS_IdleStand);
          m_StateMsg.m_Air &= u8(~(psm::kWhirlyMask | psm::kWings));
          SetJetCharges(0);
          m_JumpWork.wingsTimer = 0;
          m_JumpWork.whirlyCount = 0;
        }
      } else if (before == 4 && hold != 4 && m_Puppet) {
        m_Puppet->SetWingFlagB(0);
      }
      // The stored record keeps its own head. It holds this node's id and the header used for
      // sending, which the received header must not replace. The other cases that store a record
      // do the same.
      msg.m_Head = m_HeldMsg.m_Head;
      m_HeldMsg = msg;
      return;
    }

    case kPlayerSoulsMsg: {
      if (!TakeSequence(netLog, &m_SoulsMsgLastSeq, &m_SoulsMsgReceived, seq)) return;
      PlayerSoulsMsg msg;
      std::memcpy(&msg, record, sizeof msg);
      // The count is limited before the record is stored, so code that later walks the list by
      // m_Count stays within kMaxSouls.
      msg.m_Count = u16(std::min<u32>(msg.m_Count, PlayerSoulsMsg::kMaxSouls));
      // A claimed 200 is counted as 4. The cap applies to the statistic alone; the record is
      // stored as received.
      const u32 delta = std::min<u32>(msg.m_Taken, kMaxSoulsPerRecord);
      msg.m_Head = m_SoulsMsg.m_Head;
      m_SoulsMsg = msg;
      if (owner && delta != 0 && g_SaveDataManager) g_SaveDataManager->AddStat(kStatSoulTaken, slot, delta);
      return;
    }

    case kPlayerGoldMsg: {
      if (!TakeSequence(netLog, &m_GoldMsgLastSeq, &m_GoldMsgReceived, seq)) return;
      PlayerGoldMsg msg;
      std::memcpy(&msg, record, sizeof msg);
      // Every machine stores the gold record, but the statistics are added on the owner's, where
      // the save data of this player is kept.
      if (owner && g_SaveDataManager) {
        if (msg.m_Taken) g_SaveDataManager->AddStat(kStatCoinTaken, slot, std::min<u32>(msg.m_Taken, kMaxCoinsPerRecord));
        if (msg.m_HandedIn)
          g_SaveDataManager->AddStat(kStatCoinHandedIn, slot, std::min<u32>(msg.m_HandedIn, kMaxCoinsPerRecord));
      }
      msg.m_Head = m_GoldMsg.m_Head;
      m_GoldMsg = msg;
      return;
    }

    case kPlayerPowerUpMsg: {
      if (!owner) return;
      if (!TakeSequence(netLog, &m_Msg4LastSeq, &m_Msg4Received, seq)) return;
      PlayerPowerUpMsg msg;
      std::memcpy(&msg, record, sizeof msg);
      // The host sends this record several times. An equal counter means the same pickup, which
      // would otherwise refill charges and play its sound again.
      if (msg.m_Counter == m_Msg4.m_Counter) return;
      switch (msg.m_Kind) {
        case 0:
          m_StateMsg.m_Air |= psm::kWings;
          m_JumpWork.wingsTimer = 30;
          if (m_Puppet) m_Puppet->SetWingMode1(true);
          Sound(kSfxWingsPickup);
          break;
        case 1:
          SetJetCharges(3);
          if (m_Puppet) m_Puppet->SetWingMode2(1);
          Sound(kSfxJetPickup);
          break;
        case 2:
          // A player who already has a whirly mode keeps it and only has the count refilled to 2.
          if (GetWhirlyMode() == 0) {
            SetWhirlyMode(1);
            if (m_Puppet) m_Puppet->SetWhirly(1);
          }
          m_JumpWork.whirlyCount = 2;
          Sound(kSfxWhirlyPickup);
          break;
        default:
          // A gem that is already active is left alone, so a second pickup does not restart the
          // status effect.
          if (!(m_StateMsg.m_Back & psm::kFlyingGem)) {
            SetStatusEffect(kStatusFlyingGem, 2.0f);
            m_StateMsg.m_Back |= psm::kFlyingGem;
            if (m_Puppet) m_Puppet->SetWingFlagC(1);
          }
          break;
      }
      msg.m_Head = m_Msg4.m_Head;
      m_Msg4 = msg;
      return;
    }

    case kPlayerTradingMsg:
      if (!TakeSequence(netLog, &m_TradingMsgLastSeq, &m_TradingMsgReceived, seq)) return;
      // The size is passed along because this record has no fixed length; the check above covers
      // just its head.
      if (m_TradingPost) m_TradingPost->ReceiveBlock(record, size);
      return;

    case kPlayerResultsMsg: {
      if (!TakeSequence(netLog, &m_ResultsMsgLastSeq, &m_ResultsMsgReceived, seq)) return;
      PlayerResultsMsg msg;
      std::memcpy(&msg, record, sizeof msg);
      msg.m_Head = m_ResultsMsg.m_Head;
      m_ResultsMsg = msg;
      if (game) {
        // Each level keeps its solo result in bit 0 and the result of the other modes in bit 8:
        // 0x0100 sets the flag in a shared campaign but not in a solo one. Flags are set here and
        // never cleared.
        const u32 shift = game->GetCampaignPlayerMode() == kProgressSolo ? 0 : 8;
        for (u32 level = 0; level < kLevelResults; ++level)
          if ((m_ResultsMsg.m_Results[level] >> shift) & 1) game->SetLevelFlag(level);
      }
      return;
    }

    case kPlayerLevelFlagsMsg: {
      PlayerLevelFlagsMsg msg;
      std::memcpy(&msg, record, sizeof msg);
      if (owner) {
        if (!TakeSequence(netLog, &m_LevelFlagsMsgLastSeq, &m_LevelFlagsMsgReceived, seq)) return;
        // The exclusive or keeps the bits that differ: 0110 stored and 0011 received gives 0101,
        // and that difference is what goes to the save data. It must be taken before m_Flags is
        // overwritten below.
        const u16 changed = u16(m_LevelFlagsMsg.m_Flags ^ msg.m_Flags);
        if (changed && g_SaveDataManager && game)
          g_SaveDataManager->SetLevelFlags(slot, changed, game->GetCampaignPlayerMode(), game->IsCoopCampaign() ? 1 : 0,
                                           game->GetSettingsHub());
      }
      m_LevelFlagsMsg.m_Flags = msg.m_Flags;
      return;
    }

    case kPlayerLoadoutMsg: {
      if (owner) return;
      PlayerLoadoutMsg msg;
      std::memcpy(&msg, record, sizeof msg);
      msg.m_Head = m_LoadoutMsg.m_Head;
      m_LoadoutMsg = msg;
      // Tells the rest of the class that the loadout holds the owner's data and not this copy's
      // initial values.
      m_LoadoutMsgReceived = 1;
      return;
    }

    case kPlayerPurchaseMsg: {
      if (owner) return;
      PlayerPurchaseMsg msg;
      std::memcpy(&msg, record, sizeof msg);
      // Stores 0 to 3 sell heads, 4 and 5 are the two hands of the weapon pad. The limit for the
      // item depends on this, and store 5 becomes hand 1 in the call below.
      const bool head = msg.m_Spot < 4;
      if (msg.m_Spot >= kPurchaseStores || msg.m_Price > kMaxPrice ||
          msg.m_Item >= (head ? kMaxHeadIndex : kWeaponCount)) {
        netLog.Debug("LivePlayerNode: a purchase record of store %u, item %u, price %u is out of range\n",
                     u32(msg.m_Spot), u32(msg.m_Item), u32(msg.m_Price));
        // Returning here keeps an out-of-range store or item from reaching the map calls and the
        // effect below.
        return;
      }
      SpawnEffect(Effect::CashRegister, f32(msg.m_Spot), f32(msg.m_Item), f32(msg.m_Price), 0, GetTeamColor());
      if (MapNode* map = m_Context.map) {
        if (head)
          map->QueueStoreTask(msg.m_Spot, msg.m_Item, GetTeamColor());
        else
          map->ShowStoreWeaponChoice(msg.m_Spot - 4u, msg.m_Item);
      }
      GameMarkStoreChanged();
      return;
    }

    case kPlayerStatMsg: {
      if (!owner) return;
      PlayerStatMsg msg;
      std::memcpy(&msg, record, sizeof msg);
      // The amount is capped at 100 per record, so 250 is added as 100. An amount of 0 does not
      // touch the save data.
      if (msg.m_Amount && g_SaveDataManager)
        g_SaveDataManager->AddStat(kStatSectionPending, slot, std::min<u32>(msg.m_Amount, kMaxSectionStatPerRecord));
      return;
    }

    default:
      return;
  }
}

void LivePlayerNode::ReceiveStateMsg(const u8* record, u32 size) {
  GameNode* game = m_Context.game;
  MapNode* map = m_Context.map;
  SessionNode* session = m_Context.session;
  PlayerStateMsg msg;
  if (!ReadPeerStateMsg(record, size, m_StateMsg, &msg)) return;
  // m_StateMsg keeps the previous record until step 16. Helpers called before then see the old
  // fields, and steps that need the new ones must read msg.
  const PlayerStateMsg old = m_StateMsg;
  // 1. The owner's player is still there.
  SessionKeepAlive(NetObjectPeer(Id()), msg.m_Slot & psm::kSlotMask);
  // 2. Newer than the last one.
  if (!IsNewerSequence(m_StateMsgLastSeq, msg.m_Head.m_Header.m_Sequence)) {
    // The keep-alive above has already run, so a late record still shows that the owner is
    // connected although its content is dropped.
    RecordLog(game).Debug("Out of order Player Message!!\n");
    return;
  }
  m_StateMsgLastSeq = msg.m_Head.m_Header.m_Sequence;
  // The controller slot never changes after the copy was made.
  msg.m_Slot = u8((msg.m_Slot & ~psm::kSlotMask) | (old.m_Slot & psm::kSlotMask));

  // 3. The position, when the sender is in this machine's section and the point lies in the map.
  const f32 x = f32(msg.m_X) / 256.0f, y = f32(msg.m_Y) / 256.0f;
  const bool inMap = map && x >= 0 && y >= 0 && x <= f32(map->GetWidth()) && y <= f32(map->GetHeight());
  // Both sides are compared as signed bytes, matching how the level was cut when it was sent. If
  // the test fails, position and velocity both keep their last values, so the two never come from
  // different records.
  if (msg.m_Level == i8(MapLevelId()) && inMap) {
    m_CurX = x;
    m_CurY = y;
    m_VelX = f32(msg.m_VelX) / 32767.0f;
    m_VelY = f32(msg.m_VelY) / 32767.0f;
  }
  // 4.-6. Look, weapon and prompts.
  const u32 newFamily = msg.m_Kit & psm::kHeadFamilyMask, newIndex = msg.m_Look & psm::kHeadIndexMask;
  // The change is noted here but acted on in step 17, after the new record has been stored.
  const bool headChanged =
      newFamily != u32(old.m_Kit & psm::kHeadFamilyMask) || newIndex != u32(old.m_Look & psm::kHeadIndexMask);
  const u32 newWeapon = u32(msg.m_Kit >> psm::kWeaponShift);
  if (newWeapon != u32(old.m_Kit >> psm::kWeaponShift) && m_Puppet) m_Puppet->SetWeaponChoice(newWeapon);
  const u8 look = msg.m_Back & psm::kWingCarryMask;
  if (look != (old.m_Back & psm::kWingCarryMask) && m_Puppet) m_Puppet->SetWingCarryMode(look);
  const bool gem = (msg.m_Back & psm::kFlyingGem) != 0;
  if (gem != ((old.m_Back & psm::kFlyingGem) != 0)) {
    if (m_Puppet) m_Puppet->SetWingFlagC(gem ? 1 : 0);
    if (gem) SetStatusEffect(kStatusFlyingGem, 2.0f);
  }
  // A set bit that was clear before marks the beginning, so the sound plays once and not with
  // every record sent during the trade.
  if ((msg.m_Status & psm::kTrading) && !(old.m_Status & psm::kTrading)) Sound(kSfxTradeEnter);
  if ((msg.m_Life & psm::kWeaponSwapShown) && !(old.m_Life & psm::kWeaponSwapShown) && m_ButtonPiece)
    m_ButtonPiece->SetButtonType(9);
  if (msg.m_Status & psm::kAirplaneRecall) ReleasePaperAirplanes();

  const u32 newState = msg.m_State;
  // The sender clears this bit after each send, so it marks an event. Unlike a comparison of the
  // two states, it also catches a state that was entered again from itself.
  const bool stateChanged = (msg.m_Status & psm::kStateChanged) != 0;
  const bool down = (msg.m_Door & psm::kDown) != 0, grabTried = (msg.m_Door & psm::kGrabTried) != 0;

  // 7. The host decides the grabs.
  if (IsHost()) {
    const u32 hold = GetHoldKind();
    if (hold == 4 && stateChanged) {
      ReleaseBallOnState(newState);
    } else if (hold == 0 && !down) {
      GameObjNode* ball = nullptr;
      if (FindBallInReach(&ball) && TryPickUpBall(ball) && m_Puppet) m_Puppet->SetWingFlagB(1);
    }
    // The hold kind is asked again because the ball pickup just above may have filled the hands. A
    // weight block in front takes precedence over a rock.
    if (grabTried && GetHoldKind() == 0 && !down) {
      u32 cell = 0;
      GameObjNode* rock = nullptr;
      if (FindWeightBlockInFront(&cell))
        TryPickUpBlock(cell);
      else if (FindRockInFront(&rock))
        TryGrabRock(rock);
    } else if (!grabTried && (GetHoldKind() == 1 || GetHoldKind() == 2)) {
      // The owner has let go while the host still records a side hold, so that hold is checked
      // again.
      ValidateGrabHold();
    }
  }

  // 8. A finished section.
  const u8 finishedOld = old.m_Finish & psm::kFinishedMask, finishedNew = msg.m_Finish & psm::kFinishedMask;
  const i32 finished = psm::Signed5(msg.m_Finish);
  const i32 level = MapLevelId();
  // A section counts as finished only when the number has changed and names the level this player
  // was last in, so repeated records do not report it again.
  if (finishedNew != finishedOld && finished == i32(m_LastLevelId) && game) {
    game->SetPlayerProgress(Id(), i8(finished), i8(psm::Signed5(msg.m_Door)), 1, (msg.m_Kit & psm::kTeam) ? 1 : 0);
    const GameSetup* setup = game->GetSetup();
    // The range 0 to 14 keeps negative levels such as the hub and the store out of the shift,
    // which would be undefined for them.
    if (level != kLevelHub && finished >= 0 && finished <= 14 && setup && setup->m_GameType != kGameTypeMainStory)
      m_VisitedLevels |= 1u << finished;
  }
  // 9. A door chosen in the hub.
  const i32 chosen = psm::Signed5(msg.m_Door);
  if ((msg.m_Door & psm::kDoorMask) != (old.m_Door & psm::kDoorMask) && level == kLevelHub && chosen != kLevelHub && map)
    map->OpenDoor(chosen);

  // 10. A death.
  const u32 cause = msg.m_Life & psm::kKillCauseMask;
  const u32 team = (msg.m_Kit & psm::kTeam) ? 1 : 0;
  // A death shows as a changed counter, whatever the state says, so it is noticed even if the
  // record that first carried it was lost. If the finished section changes in the same record, the
  // death is not scored.
  if ((msg.m_Effects & psm::kDeathCounterMask) != (old.m_Effects & psm::kDeathCounterMask) &&
      finishedNew == finishedOld && game) {
    const u32 mode = MapGameMode();
    if ((mode == kGameModeStory || mode == kGameModeChallenge) && game->IsCampaignPlay() && !IsMainCampaign() &&
        level != kLevelHub && level != kLevelStore && m_LevelReentry == 1) {
      // Clearing the flag makes this run once; further deaths skip the block until the flag is 1
      // again.
      m_LevelReentry = 0;
      GameOnCampaignDeath();
      if (m_Context.camera) m_Context.camera->RemoveTarget(this);
    }
    LivePlayerNode* attacker = msg.m_Attacker != kNoId ? AsPlayer(game->FindObjectById(msg.m_Attacker)) : nullptr;
    // A player who caused its own death has no attacker, so it earns no kill statistic and the
    // scoring below treats it as an accident.
    if (attacker == this) attacker = nullptr;
    if (mode == kGameModeMuckle) {
      // A kill by the other team earns the attacker's side 20. An accident or a kill by a teammate
      // gives the opposing team 10, where team ^ 1 turns 0 into 1 and 1 into 0.
      if (attacker && attacker->GetTeam() != team) {
        attacker->SpawnEffect(Effect::PlusOne, attacker->m_CurX, attacker->m_CurY - 0.8f, 0, 0, 20);
        game->AddTeamScore(attacker->Id(), 20);
      } else {
        SpawnEffect(Effect::PlusOne, m_CurX, m_CurY - 0.8f, 0, 0, 10);
        game->AddToTeamScore(team ^ 1, 10);
      }
    }
    // Kill statistics are counted on the attacker's own machine, so that several machines seeing
    // one death do not each add it.
    const bool localAttacker = attacker && attacker->IsLocal();
    if (localAttacker) {
      attacker->Stat(kStatKillOther);
      if (attacker->GetTeam() == team) attacker->Stat(kStatKillTeammate);
    }
    switch (cause) {
      case 1:
        Sound(kSfxBounce);
        if (localAttacker) game->AddPlayerPoints8(attacker->Id());
        break;
      case 2:
      case 3:
      case 4:
      case 5:
      case 11:
      case 14:
        SpawnEffect(Effect::Shrapnel, m_CurX, m_CurY, 0, 0, GetTeamColor());
        break;
      case 7:
        SpawnEffect(Effect::AcidBubble, m_CurX, m_CurY - 1.0f, m_VelX, m_VelY);
        SpawnEffect(Effect::ShrapnelMoving, m_CurX, m_CurY, m_VelX, m_VelY, GetTeamColor());
        Sound(kSfxAcid);
        break;
      case 10:
        SpawnDeathEffects();
        break;
      case 13:
        SpawnEffect(Effect::SawShrapnel, m_CurX, m_CurY, 0, 0, GetTeamColor());
        break;
      default:
        break;
    }
    // Causes without an entry, such as 10 or 13, return 0 and add no statistic.
    if (localAttacker && KillerStat(cause)) attacker->Stat(KillerStat(cause));
  }

  // 11. and 12. The state's entry and the old state's exit, when the owner changed state.
  const u32 current = old.m_State;
  if (stateChanged) {
    switch (newState) {
      case PS_LevelEnd:
      case PS_GoldenExit: Sound(kSfxExit); break;
      case PS_DblJump:
      case PS_Jump:
      case PS_JumpBlock:
      case PS_Jump2: Sound(kSfxJump); break;
      case PS_Duck: Sound(kSfxDuck); break;
      case PS_ZapIn:
      case PS_WallIdleIn:
      case PS_CageClimb:
      case PS_WalkIn:
        // The light is put straight onto the body with no speed left, so it does not travel over
        // from where the player was before.
        m_LightX = m_CurX, m_LightY = m_CurY, m_LightVelX = m_LightVelY = 0;
        Sound(kSfxSpawn);
        m_Step.clock = 0;
        break;
      case PS_WaitingToSpawn:
        m_LightX = m_CurX, m_LightY = m_CurY, m_LightVelX = m_LightVelY = 0;
        break;
      case PS_IdleStand:
      case PS_Walk:
      case PS_Rider:
      case PS_RiderIdle:
        // The sound belongs to the landing: it plays when one of these states follows a jump, not
        // when the player merely starts or stops walking.
        if (current == PS_DblJump || current == PS_Jump || current == PS_JumpBlock || current == PS_Jump2)
          Sound(kSfxMountHorse);
        break;
      case PS_Dieing: Sound(kSfxDie); break;
      case PS_Drowning:
        Sound(kSfxDrown);
        SpawnEffect(Effect::WaterSplash, m_CurX, m_CurY);
        break;
      case PS_HandHang: m_HangCell = kNoId; break;
      case PS_Suicide: Sound(kSfxSuicide); break;
      case PS_Shove: Sound(kSfxShove); break;
      case PS_FrisbeeBlock: Sound(kSfxRecoil); break;
      case PS_Clunk:
      case PS_StunMove:
      case PS_StunMove2: Sound(kSfxClunk); break;
      case PS_WingFlap:
        Sound(kSfxWingFlap);
        if (m_Puppet) m_Puppet->SetWingTimer(false);
        break;
      case PS_ZapWiggle: SpawnZapFX(m_CurX, m_CurY); break;
      case PS_SpinAway:
      case PS_DoorWalk: Sound(kSfxDoor); break;
      case PS_CrazySpin:
      case PS_RagDoll:
      case PS_TripKicked:
      case PS_TripKicked2:
      case PS_FlyingSmashed: Sound(kSfxHit); break;
      case PS_IceBlock: Sound(kSfxIceball); break;
      case PS_IceBounce: Sound(kSfxIceHop); break;
      case PS_WallPlace:
      case PS_WallPlace2:
        if (m_Puppet) m_Puppet->SetWallFacing((msg.m_Look & psm::kFacingRight) ? 1 : 0);
        Sound(newWeapon == kWeaponBlower ? kSfxFanLaunch : kSfxVacuumLaunch);
        break;
      case PS_Slider: Sound(kSfxSlideTackle); break;
      case PS_ThrowYou:
      case PS_JudoFront: Sound(kSfxThrowYou); break;
      case PS_SOS:
        if (m_Puppet) m_Puppet->SetHelpMirrorFrame((msg.m_Look & psm::kFacingRight) ? 1 : 0);
        SpawnEffect(Effect::HudHelp, m_CurX, m_CurY);
        // The looping sound starts only if none is running. Its handle stays in m_LoopSfx and is
        // needed below to stop it when the state is left.
        if (g_AudioNode && g_AudioNode->IsSoundEnabled() && m_LoopSfx == -1)
          m_LoopSfx = g_AudioNode->PlaySfx(kSfxHelp, 1.0f, true);
        break;
      case PS_TossGem2: SpawnEffect(Effect::GemThrow, m_CurX, m_CurY, 0, 0, (msg.m_Look & psm::kFacingRight) ? 1 : 0); break;
      case PS_YarnPass: Sound(kSfxStoreBuy); break;
      case PS_UpAttack: Sound(kSfxUpAttack); break;
      case PS_ProjectileGuy: SpawnEffect(Effect::Smack, m_CurX, m_CurY); break;
      case PS_FrisbeeToss:
      case PS_Karate:
      case PS_FireToss:
      case PS_UpperCut:
      case PS_Dart:
      case PS_TripKick:
      case PS_ForceBall:
      case PS_FlyingSmash:
        m_WeaponFlags[1] = 1;
        m_WeaponTimer = 1;
        break;
      case PS_IceGun:
        m_WeaponFlags[1] = 1;
        m_WeaponTimer = 2;
        break;
      case PS_HorseKick:
      case PS_HorseRear:
        Sound(kSfxHorseKick);
        m_WeaponTimer = 1;
        break;
      default:
        break;
    }
    const bool carrying = newState == PS_Carry || newState == PS_RockIdle;
    // Moving between PS_Carry and PS_RockIdle keeps the rock. Any other next state releases it,
    // and that state is passed on to the release.
    if ((current == PS_Carry || current == PS_RockIdle) && !carrying) ReleaseCarriedRock(newState);
    if ((current == PS_IceBlock || current == PS_IceBounce) && newState != PS_IceBlock && newState != PS_IceBounce)
      SpawnEffect(Effect::IceBreak, m_CurX, m_CurY);
    if (current == PS_JetPackLoop && newState != PS_JetPackLoop && (msg.m_Effects & psm::kJetMask) == 0 && m_Puppet)
      m_Puppet->SetWingMode2(0);
    if ((current == PS_JetPackLoop || current == PS_SOS) && newState != current && m_LoopSfx != -1) {
      if (g_AudioNode) g_AudioNode->StopSfx(m_LoopSfx);
      m_LoopSfx = -1;
    }
    // This catches a hold of kind 3 that is still there although the new state is not a carrying
    // one, whatever state came before.
    if (GetHoldKind() == 3 && !carrying) ReleaseCarriedRock(PS_RockDrop);
    DropCarriedOnState(newState, (msg.m_Look & psm::kFacingRight) ? 1 : 0);
  }

  // 13. Liquid, launcher and horse.
  if ((msg.m_Slot & psm::kLiquidContact) && !(old.m_Slot & psm::kLiquidContact)) {
    Sound(kSfxLava);
    m_JumpWork.bounceTimer = 16;
  }
  if (!(msg.m_Slot & psm::kOnLauncher) && (old.m_Slot & psm::kOnLauncher)) {
    GameObjNode* launcher = (game && m_LauncherId != kNoId) ? game->FindObjectById(m_LauncherId) : nullptr;
    if (launcher) LauncherForgetRider(launcher, Id());
    // The id is cleared even if the launcher no longer exists, so nothing later looks for it.
    m_LauncherId = kNoId;
  }
  if (!(msg.m_Finish & psm::kOnHorse) && (old.m_Finish & psm::kOnHorse) && IsHost() && game) {
    u32 cursor = 0;
    GameObjNode* horse = nullptr;
    while (game->NextObject(&cursor, &horse, kHorseNodeType) == 0) {
      // All horses are walked because the rider is recorded on the horse. The matching one is
      // first placed near the copy's position and then released.
      if (HorseRiderId(horse) != Id()) continue;
      HorsePlaceUnder(horse, m_CurX - 0.5f, m_CurY - 0.25f, (msg.m_Look & psm::kFacingRight) ? 1 : 0);
      HorseReleaseRider(horse, this, (old.m_Slot & psm::kOnLauncher) ? 1 : 0);
    }
    m_HorseId = kNoId;
  }

  // 14. Wings, jet pack and whirly.
  const bool wings = (msg.m_Air & psm::kWings) != 0;
  if (wings != ((old.m_Air & psm::kWings) != 0)) {
    if (m_Puppet) m_Puppet->SetWingMode1(wings);
    m_JumpWork.wingsTimer = 0;
    if (wings) Sound(kSfxWingsPickup);
  }
  // The charges are compared as numbers. From 0 to 3 is a pickup; from 3 to 2 in PS_JetPackLoop is
  // a burst; from 1 to 0 outside that state switches the look off. Using up the last charge inside
  // the state leaves the look on until the state is left, which step 12 handles.
  const u32 jetOld = (old.m_Effects & psm::kJetMask) >> psm::kJetShift, jetNew = (msg.m_Effects & psm::kJetMask) >> psm::kJetShift;
  if (jetNew > jetOld) {
    if (m_Puppet) m_Puppet->SetWingMode2(1);
    Sound(kSfxJetPickup);
    if (newState == PS_JetPackLoop && jetOld == 0) Sound(kSfxJetBurst);
  } else if (jetNew < jetOld) {
    if (newState == PS_JetPackLoop)
      Sound(kSfxJetBurst);
    else if (jetNew == 0 && m_Puppet)
      m_Puppet->SetWingMode2(0);
  }
  const u32 whirlyNew = (msg.m_Air & psm::kWhirlyMask) >> psm::kWhirlyShift;
  if (whirlyNew != ((old.m_Air & psm::kWhirlyMask) >> psm::kWhirlyShift)) {
    if (m_Puppet) m_Puppet->SetWhirly(i32(whirlyNew));
    if (whirlyNew == 1) Sound(kSfxWhirlyPickup);
    // Any change to a mode of 2 or higher restarts the spin time, including one from 2 to 3.
    if (whirlyNew >= 2) {
      m_JumpWork.whirlyTime = 0;
      Sound(kSfxWhirlySpin);
    }
  }

  // 15. Teleport, out of play, the head bump and the level signal.
  const bool teleporting = (msg.m_Life & psm::kTeleporting) != 0;
  if (teleporting != ((old.m_Life & psm::kTeleporting) != 0)) {
    f32 tx = m_CurX, ty = m_CurY;
    // The cell index is checked against the size of the map before it is converted. If it is
    // 0xFFFF or too large, the effect appears at the body instead.
    if (map && msg.m_Teleport != 0xFFFF && msg.m_Teleport < map->GetWidth() * map->GetHeight()) {
      u32 column = 0, row = 0;
      map->IndexToCell(msg.m_Teleport, &column, &row);
      tx = f32(column), ty = f32(row);
    }
    SpawnEffect(Effect::Teleport, tx, ty, 0, 0, msg.m_Teleport);
    Sound(teleporting ? kSfxTeleportIn : kSfxTeleportOut);
  }
  const bool out = (msg.m_Life & psm::kOutOfPlay) != 0;
  // Leaving play always takes the player off the camera, but coming back adds it again only in
  // challenge mode or a story game.
  if (out != ((old.m_Life & psm::kOutOfPlay) != 0) && m_Context.camera) {
    if (out)
      m_Context.camera->RemoveTarget(this);
    else if (MapGameMode() == kGameModeChallenge || (game && game->IsStoryGame()))
      m_Context.camera->AddTarget(this);
  }
  const u32 bump = (msg.m_Effects & psm::kBumpMask) >> psm::kBumpShift;
  // No comparison with the old record is needed, because the sender clears these bits after each
  // send.
  if (bump != 0) {
    // The row is 1.2 tiles above the feet, rounded down: feet at 10 give 8.8 and so row 8.
    MapBumpBlocksAbove(m_CurX - 0.25f, m_CurX + 0.25f, i32(m_CurY - 1.2f));
    SpawnEffect(Effect::HitHead, m_CurX, m_CurY - 0.8f, 0, 0, bump);
  }
  if ((msg.m_Status & psm::kSpecialExit) && !(old.m_Status & psm::kSpecialExit)) MapStartSignalPieces();

  // 16. The record is the copy's own from now on; its id and header stay this node's.
  msg.m_Head = m_StateMsg.m_Head;
  // FillPlayback reads kSnap from m_StateMsg, so the new record has to be stored before it is
  // called.
  m_StateMsg = msg;

  // 17. A new head.
  if (headChanged) {
    if (session) session->SetPlayerHead(m_PlayerNumber, u8(newFamily), u8(newIndex));
    // For a user's own face the index from the record is not used. The puppet gets a slot derived
    // from the player number, so remote faces do not share one.
    if (m_Puppet) m_Puppet->SetHead(newFamily, newFamily == kHeadFamilyUserFace ? m_PlayerNumber + PlayerPiece::kRemoteFaceSlot : newIndex);
    if (game) game->SetPlayerRecordHead(Id(), u8(newFamily), u8(newIndex));
  }

  // 18. The playback buffer.
  u32 frames = msg.m_Air & psm::kSendGapMask;
  // FillPlayback divides by this number, so a gap of 0 must become 1.
  if (frames == 0) frames = 1;
  FillPlayback(x, y, frames, msg.m_State, (msg.m_Look & psm::kFacingRight) ? 1 : 0);
}

void LivePlayerNode::FillPlayback(f32 x, f32 y, u32 n, u8 state, u8 facing) {
  if (m_StateMsg.m_Back & psm::kSnap) {
    // After a snap the whole buffer holds the current position, so playback cannot glide from the
    // old place to the new one.
    for (RenderBuffEntry& entry : m_NetPlayerRenderBuff) entry = {m_CurX, m_CurY, state, facing};
    m_RenderBuffWrite = m_RenderBuffRead = 3;
    m_RenderBuffLow = m_RenderBuffHigh = 0;
    return;
  }
  // The write counter only grows, so it is set back before it can wrap. The read counter and both
  // marks are reset with it to keep them consistent.
  if (m_RenderBuffWrite > 0x7FFFFFF0u) {
    m_RenderBuffWrite = kRenderBuffEntries;
    m_RenderBuffRead = 3;
    m_RenderBuffLow = m_RenderBuffHigh = 0;
  }
  // Entry 0 is the newest position. Going from 10.0 to 10.3 in three frames gives a step of 0.1
  // and the entries 10.3, 10.2 and 10.1, with the former 10.0 moved to index 3.
  f32 xStep = (x - m_NetPlayerRenderBuff[0].x) / f32(n), yStep = (y - m_NetPlayerRenderBuff[0].y) / f32(n);
  // The negated form also catches NaN, which fails every comparison. With a step of 0, all new
  // entries take the latest position and the copy jumps there.
  if (!(yStep >= -10.0f && yStep <= 10.0f)) {
    RecordLog(m_Context.game)
        .Debug(
            "LivePlayerNode::ProcessMsg had invalid yStep, m_CurY %f, m_NetPlayerRenderBuff[0].curY %f  numFrames %d\n",
            double(y), double(m_NetPlayerRenderBuff[0].y), int(n));
    yStep = 0;
  }
  if (!(xStep >= -10.0f && xStep <= 10.0f)) {
    RecordLog(m_Context.game)
        .Debug(
            "LivePlayerNode::ProcessMsg had invalid xStep, m_CurX %f, m_NetPlayerRenderBuff[0].curX %f  numFrames %d\n",
            double(x), double(m_NetPlayerRenderBuff[0].x), int(n));
    xStep = 0;
  }
  // The shift runs from the high end down, so that no entry is overwritten before it has been
  // moved. For gaps longer than six frames the old entries are not shifted.
  if (n <= 6)
    for (i32 i = i32(kRenderBuffEntries) - 1 - i32(n); i >= 0; --i)
      m_NetPlayerRenderBuff[u32(i) + n] = m_NetPlayerRenderBuff[i];
  for (u32 i = 0; i < n && i < kRenderBuffEntries; ++i)
    m_NetPlayerRenderBuff[i] = {x - f32(i) * xStep, y - f32(i) * yStep, state, facing};
  // The counter advances by frames and not by records, so after a longer gap it moves ahead by
  // just as many entries.
  m_RenderBuffWrite += n;
}
