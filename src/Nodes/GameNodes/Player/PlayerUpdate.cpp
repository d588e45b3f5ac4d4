// The player's frame step as far as this node runs it: the puppet, the timers its reactions set
// (the burn countdown kills when it runs out), the timed status effect, the spawn protection, the
// updates of the waiting, trading-post, eaten and teleporting states, the per-frame helpers, and the
// state record's position; and the state record of a remote player taken in (its sequence, its
// checked fields, the position and the delay buffer). Movement and the other states' updates run
// elsewhere.
#include <cmath>
#include <cstring>

#include "Core/Log.h"
#include "Nodes/GameNodes/GameNode.h"
#include "Nodes/GameNodes/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/Hud/ButtonPiece.h"
#include "Pieces/Player/PlayerPiece.h"

namespace {

void CountDown(f32* timer, f32 frames) {
  if (*timer > 0) *timer -= frames;
}

i16 Pack(f32 value, f32 scale) {
  const f32 v = value * scale;
  return i16(v > 32767.0f ? 32767.0f : v < -32768.0f ? -32768.0f : v);
}

}  // namespace

int LivePlayerNode::Update(f32 dt) {
  const f32 frames = dt * 60.0f;
  if (m_ButtonPiece) m_ButtonPiece->Update(dt);
  if (m_Puppet) m_Puppet->Update(dt);
  if (!m_IsLocal) {
    StepRemoteBuffer();
    return 0;
  }

  if (m_StunTimer > 0 && GetStatusEffect() != kStatusTeleporting) {
    m_StunTimer -= frames;
    if (m_StunTimer <= 0) {
      SetKillCause(kKilledBurned);
      Die();
    }
  }
  CountDown(&m_KnockX, frames);
  CountDown(&m_KnockY, frames);
  CountDown(&m_FlyWork, frames);
  if (m_HitTimer > 0) {
    m_HitTimer -= frames;
    if (m_HitTimer <= 0) m_StateMsg.m_Attacker = kNoId;
  }
  if (m_JumpWork.bounceTimer > 0) {
    m_JumpWork.bounceTimer -= frames;
    if (m_JumpWork.bounceTimer <= 0) m_StateMsg.m_Slot &= u8(~psm::kLiquidContact);
  }
  CountDown(&m_CtrlFlags.thrownSpinTimer, frames);
  CountDown(&m_CtrlFlags.headBumpTimer, frames);
  CountDown(&m_CtrlFlags.ledgeCooldown, frames);
  if (InStateGroup(m_State, kStateHoldsHitCooldown)) m_KnockY = 20;
  if (InStateGroup(m_State, kStateHoldsImmunity)) m_KnockX = 20;

  if (GetStatusEffect() != kStatusNone) {
    if (m_StatusTimer > 0 && m_StatusTimer <= m_StatusTime)
      SetStatusEffect(0, 0);
    else if (!IsOutOfPlay())
      m_StatusTime += dt;
  }

  if (IsEaten()) {
    UpdateBitten();
  } else if (IsTeleporting()) {
    UpdateTeleport(dt);
  } else {
    if (m_SpawnTimer > 0) {
      m_SpawnTimer -= frames;
      if (m_SpawnTimer > 0) {
        SetDown(true);
      } else if (!m_SpawnArmed) {
        SetDown(false);
        m_SpawnArmed = 1;
      }
    }
    if (m_State == PS_WaitingToSpawn)
      UpdateWaitingToSpawn(dt);
    else if (m_State == PS_TradingPostEnter)
      UpdateTradingPostEnter(dt);
  }
  m_InWater = m_State == PS_Drowning ? 1 : 0;

  SpawnGoldTrail();
  SparkleCarriedSouls();
  UpdateIndicator();
  UpdateMapTriggers();
  PlayFootsteps();
  AddPlayerLight();

  m_StateMsg.m_X = Pack(m_CurX, 256.0f);
  m_StateMsg.m_Y = Pack(m_CurY, 256.0f);
  m_StateMsg.m_VelY = Pack(m_VelY, 32767.0f);
  m_StateMsg.m_VelX = Pack(m_VelX, 32767.0f);
  m_StateMsg.m_Level = i8(m_LastLevelId & 0xFF);
  return 0;
}

void LivePlayerNode::ProcessMsg(const u8* record, u32 size) {
  NetMsgHeader head;
  if (!ReadNetMsgHeader(record, size, &head) || head.Kind() != kPlayerStateMsg || m_IsLocal) return;
  PlayerStateMsg msg;
  if (!ReadPeerStateMsg(record, size, m_StateMsg, &msg)) return;
  if (!IsNewerSequence(m_StateMsgLastSeq, msg.m_Head.m_Header.m_Sequence)) {
    LogDebug("Out of order Player Message!!\n");
    return;
  }
  m_StateMsgLastSeq = msg.m_Head.m_Header.m_Sequence;
  const f32 x = f32(msg.m_X) / 256.0f, y = f32(msg.m_Y) / 256.0f;
  if (msg.m_Level == i8(MapLevelId())) {
    m_CurX = x;
    m_CurY = y;
    m_VelX = f32(msg.m_VelX) / 32767.0f;
    m_VelY = f32(msg.m_VelY) / 32767.0f;
  }
  // The record is the copy's own from now on; its id and header stay this node's.
  msg.m_Head = m_StateMsg.m_Head;
  m_StateMsg = msg;

  const u8 facing = (msg.m_Look & psm::kFacingRight) ? 1 : 0;
  if (msg.m_Back & psm::kSnap) {
    for (RenderBuffEntry& entry : m_NetPlayerRenderBuff) entry = {m_CurX, m_CurY, msg.m_State, facing};
    m_RenderBuffWrite = m_RenderBuffRead = 3;
    m_RenderBuffLow = m_RenderBuffHigh = 0;
    return;
  }
  if (m_RenderBuffWrite > 0x7FFFFFF0u) {
    m_RenderBuffWrite = kRenderBuffEntries;
    m_RenderBuffRead = 3;
    m_RenderBuffLow = m_RenderBuffHigh = 0;
  }
  u32 n = msg.m_Air & psm::kSendGapMask;
  if (n == 0) n = 1;
  f32 xStep = (x - m_NetPlayerRenderBuff[0].x) / f32(n), yStep = (y - m_NetPlayerRenderBuff[0].y) / f32(n);
  if (!(yStep >= -10.0f && yStep <= 10.0f)) {
    LogDebug(
        "LivePlayerNode::ProcessMsg had invalid yStep, m_CurY %f, m_NetPlayerRenderBuff[0].curY %f  numFrames %d\n",
        double(y), double(m_NetPlayerRenderBuff[0].y), int(n));
    yStep = 0;
  }
  if (!(xStep >= -10.0f && xStep <= 10.0f)) {
    LogDebug(
        "LivePlayerNode::ProcessMsg had invalid xStep, m_CurX %f, m_NetPlayerRenderBuff[0].curX %f  numFrames %d\n",
        double(x), double(m_NetPlayerRenderBuff[0].x), int(n));
    xStep = 0;
  }
  if (n <= 6)
    for (i32 i = i32(kRenderBuffEntries) - 1 - i32(n); i >= 0; --i)
      m_NetPlayerRenderBuff[u32(i) + n] = m_NetPlayerRenderBuff[i];
  for (u32 i = 0; i < n && i < kRenderBuffEntries; ++i)
    m_NetPlayerRenderBuff[i] = {x - f32(i) * xStep, y - f32(i) * yStep, msg.m_State, facing};
  m_RenderBuffWrite += n;
}
