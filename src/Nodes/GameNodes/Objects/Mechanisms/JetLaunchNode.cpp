/*
 * Runs a platform that rises on a jet and falls back, and replays its height on copies. On the
 * owner, Update calls OwnerStep, which moves m_Y and ends in SendStep; on a copy, ProcessMsg
 * spreads each record over m_History and Update lets Pick choose the entry. Height() hides that
 * difference from drawing, bounds, seat and map entry. Rows grow downward, so rising lowers m_Y,
 * and the owner never moves it past m_Rest. Rider ids live in the record, where AddRider, the
 * timeout in OwnerStep and RidersHaveHeadroom change them.
 */
#include "Nodes/GameNodes/Objects/Mechanisms/JetLaunchNode.h"

#include <algorithm>
#include <cstring>

#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/World/JetPieces.h"

namespace {
constexpr i32 kUpdatePriority = 7, kRenderPriority = 6;
constexpr u32 kSendInterval = 2;
constexpr u32 kRiseMask = 33, kFallMask = 37, kBodyMask = 3;
constexpr f32 kSpanIn = 0.15f, kSpanOut = 0.85f;
constexpr f32 kHeadroom = 0.08f;
JetFlamePiece* MakeFlame() { return g_AssetFactory ? g_AssetFactory->CreateJetFlamePiece() : nullptr; }

// Picks the kinds IsBlockedOverhead looks at. The launcher's own type is not among them, so it
// cannot block itself.
bool IsOverheadType(u8 type) {
  switch (type) {
    case kAIFighterNodeType:
    case kPDAGuyNodeType:
    case kGemCatNodeType:
    case kAISandwichNodeType:
    case kRollingRockNodeType:
    case kBoatNodeType:
    case kMissileRobotNodeType:
    case kSideFloaterNodeType:
    case kHorseNodeType:
    case kAIMonsterNodeType:
    case kAISawbladeNodeType:
    case kAIDucklingNodeType: return true;
    default: return false;
  }
}
}  // namespace

JetLaunchNode::JetLaunchNode(const ObjectContext& context, f32 x, f32 y, i32 switchNumber) : m_Switch(switchNumber) {
  if (!m_Net.StartOwner(context, &m_Record, sizeof m_Record, kJetLaunchNodeType)) return;
  m_Record.m_Column = u8(i32(x));
  // Starts 0.05 above the rest height: a y of 7.6 gives m_Y 7.2 and m_Rest 7.25, and the fall
  // branch of OwnerStep lets it settle.
  m_Y = f32(i32(y)) + 0.2f;
  m_Rest = m_Y + 0.05f;
  m_Record.m_Y = m_Y;
  m_Flame = MakeFlame();
  m_Net.Register(this, kUpdatePriority, kRenderPriority);
}

JetLaunchNode::JetLaunchNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, &m_Record, sizeof m_Record, kJetLaunchNodeType, record, size)) return;
  m_Y = m_Record.m_Y;
  m_Rest = m_Y;
  // The whole buffer gets the first height, so Height() is valid before a second record comes.
  // Write 9 and read 4 make the first Pick, after Update's increment, return 4, the middle of the
  // buffer.
  for (Entry& e : m_History) e = {0, m_Record.m_Y};
  m_Write = kHistory;
  m_Read = 4;
  m_Flame = MakeFlame();
  m_Net.Register(this, kUpdatePriority, kRenderPriority);
}

JetLaunchNode::~JetLaunchNode() {
  m_Entry.Remove(m_Net.Context().map);
  m_Net.Release(this);
  delete m_Flame;
}

void JetLaunchNode::SetColourVariant(bool on) {
  m_Record.m_Flags = u8(on ? (m_Record.m_Flags | kColourVariant) : (m_Record.m_Flags & ~kColourVariant));
}

// A player already seated is accepted on copies too and has its timer reset. seatY is filled even
// when the seat is refused.
bool JetLaunchNode::AddRider(u32 playerId, f32* seatY) {
  if (seatY) *seatY = GetSeatY();
  for (u32 i = 0; i < 2; ++i) {
    if (m_Record.m_Riders[i] == playerId) {
      m_RiderTimers[i] = 0;
      return true;
    }
  }
  if (!m_Net.IsOwner()) return false;
  for (u32 i = 0; i < 2; ++i) {
    if (m_Record.m_Riders[i] == mechanism::kNoId) {
      m_Record.m_Riders[i] = playerId;
      m_RiderTimers[i] = 0;
      return true;
    }
  }
  return false;
}

void JetLaunchNode::ForgetRider(u32 playerId) {
  for (u32& rider : m_Record.m_Riders)
    if (rider == playerId) rider = mechanism::kNoId;
}

bool JetLaunchNode::IsActive() const {
  if (m_Switch >= 0) {
    const MapNode* map = m_Net.Context().map;
    return map && map->IsTeamTriggerActive(u32(m_Switch));
  }
  return m_Record.m_Riders[0] != mechanism::kNoId || m_Record.m_Riders[1] != mechanism::kNoId;
}

// Goes through both seats even after one fails, because it also frees the seats of players that
// cannot be found.
bool JetLaunchNode::RidersHaveHeadroom() {
  const ObjectContext& ctx = m_Net.Context();
  bool room = true;
  for (u32& rider : m_Record.m_Riders) {
    if (rider == mechanism::kNoId) continue;
    LivePlayerNode* player = projectile::FindPlayer(ctx, rider);
    if (!player) {
      rider = mechanism::kNoId;
      continue;
    }
    // The player's head-room test takes rows, so a lift is negative.
    if (!player->HasHeadroom(-kHeadroom)) room = false;
  }
  return room;
}

bool JetLaunchNode::IsBlockedOverhead(f32 x0, f32 x1, f32 target) const {
  const ObjectContext& ctx = m_Net.Context();
  if (!ctx.game) return false;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (ctx.game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
    if (!IsOverheadType(object->GetType())) continue;
    f32 bx0, bx1, by0, by1;
    if (!(object->GetBounds(&bx0, &bx1, &by0, &by1, true) & kBodyMask)) continue;
    // The target top itself must lie inside the body; bodies wholly above or below that height do
    // not count. For column 12 the callers' span is 12.15 to 12.85.
    if (bx0 < x1 && x0 < bx1 && by0 < target && target < by1) return true;
  }
  return false;
}

void JetLaunchNode::Exhaust() {
  const ObjectContext& ctx = m_Net.Context();
  // Counts calls, not time: a countdown of 5 puts the next puff on the sixth call. A copy calls
  // this once per thrusting record, not once per frame.
  if (m_PuffCountdown == 0) {
    const f32 jitter = ctx.game ? 0.3f * ctx.game->RandFloat01() : 0;
    mechanism::ShowJetThruster(ctx, f32(m_Record.m_Column) + 0.5f + jitter, Height() - 0.3f);
    m_PuffCountdown = ctx.game ? u32(ctx.game->RandInt(5, 12)) : 5;
  } else {
    --m_PuffCountdown;
  }
}

void JetLaunchNode::EngineSound() {
  const ObjectContext& ctx = m_Net.Context();
  if (m_SoundCountdown == 0) {
    projectile::PlaySound(ctx, m_Record.m_Column, Height(), kSoundRising);
    m_SoundCountdown = ctx.game ? u32(ctx.game->RandInt(37, 50)) : 37;
  } else {
    --m_SoundCountdown;
  }
}

void JetLaunchNode::SendStep() {
  // Capped so that the gap fits the record's u8. kFallHit is dropped only after a send, so a hit
  // that falls between two sends still reaches the copies.
  m_SinceSend = std::min(m_SinceSend + 1, 255u);
  m_Record.m_SendGap = u8(m_SinceSend);
  m_Record.m_Y = m_Y;
  if (m_Net.SendIfDue(this, kSendInterval)) {
    m_Record.m_Flags &= u8(~kFallHit);
    m_SinceSend = 0;
  }
}

void JetLaunchNode::OwnerStep(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  const f32 k = dt * 60.0f;
  const bool wasThrusting = IsThrusting();
  m_Record.m_Flags &= u8(~kThrusting);

  // Fuel comes back only near the rest height.
  if (m_Y >= m_Rest - 0.3f) {
    m_OutOfFuel = false;
    m_Flight = 0;
  } else {
    // Flight time runs whenever the platform is more than 0.3 above rest, under thrust or not.
    // Thrust ends at 300, so that stretch allows at most about 300 * 0.04 = 12 cells of climb.
    // Past 310 the flag also lets an active launcher fall while a bump is pending.
    m_Flight += k;
    if (m_Flight > kFuelOut) m_OutOfFuel = true;
  }

  for (u32 i = 0; i < 2; ++i) {
    if (m_Record.m_Riders[i] == mechanism::kNoId) continue;
    // AddRider resets this timer, so it runs out after 1.5 seconds without a call. The seat is
    // then kept only if the player still reports riding this object.
    m_RiderTimers[i] += dt;
    if (m_RiderTimers[i] <= kRiderCheck) continue;
    LivePlayerNode* player = projectile::FindPlayer(ctx, m_Record.m_Riders[i]);
    if (player && player->IsRidingObject(m_Record.m_NetId)) m_RiderTimers[i] = 0;
    else m_Record.m_Riders[i] = mechanism::kNoId;
  }

  const bool active = IsActive();
  const f32 column = m_Record.m_Column;
  const f32 x0 = column + kSpanIn, x1 = column + kSpanOut;
  if (active && !m_OutOfFuel && m_Flight < kFlightLimit) {
    m_RiseSpeed = kRise;
    m_Record.m_Flags |= kThrusting;
    const f32 top = m_Y - kSeat;
    const f32 wanted = top - kRise * k;
    f32 target = wanted;
    const bool stopped = map && map->SweepVertical(x0, x1, top, &target, 0, this, kRiseMask, -1);
    const bool blocked = IsBlockedOverhead(x0, x1, wanted);
    const bool room = RidersHaveHeadroom();
    // All or nothing: a block, a body overhead or a rider without room cancels the whole step,
    // though the thrust flag stays on. In the free case m_Y 7.00 gives top 6.78, target 6.74 and
    // m_Y 6.96.
    if (!stopped && !blocked && room) m_Y = std::min(target + kSeat, m_Rest);
    MarkChanged();
    Exhaust();
    EngineSound();
  } else if (m_Bump > 0 && !active) {
    // The hop after a bump: 40 frames at 0.04, up to 1.6 cells, without flame or sound. Unlike
    // thrust, it moves as far as the sweeps allow.
    m_RiseSpeed = kRise;
    const f32 top = m_Y - kSeat;
    f32 target = top - kRise * k;
    if (map) map->SweepVertical(x0, x1, top, &target, 0, this, kRiseMask, -1);
    if (target != top && game) game->SweepObjectsVertical(x0, x1, top, &target, false, this, kBodyMask);
    m_Y = std::min(target + kSeat, m_Rest);
    MarkChanged();
    m_Bump -= k;
  } else if (m_OutOfFuel || m_Bump <= 0) {
    // A fall after a rise starts from speed 0 and gains 0.002 a frame, so the limit of about 0.05
    // is reached in some 25 frames.
    if (m_RiseSpeed > 0) m_RiseSpeed = 0;
    if (m_RiseSpeed > -0.05f) m_RiseSpeed -= 0.002f * k;
    f32 target = m_Y - m_RiseSpeed * k;
    f32 span0 = x0, span1 = x1;
    // The span is widened to the riders' bodies, so a ledge under an overhanging rider stops the
    // fall as well.
    for (u32 rider : m_Record.m_Riders) {
      if (rider == mechanism::kNoId || !game) continue;
      if (GameObjNode* object = game->FindObjectById(rider)) {
        f32 bx0, bx1, by0, by1;
        object->GetBounds(&bx0, &bx1, &by0, &by1, true);
        span0 = std::min(span0, bx0);
        span1 = std::max(span1, bx1);
      }
    }
    if (map) map->SweepVertical(span0, span1, m_Y, &target, 1, this, kFallMask, -1);
    if (target != m_Y && game) {
      if (GameObjNode* object = game->SweepObjectsVertical(span0, span1, m_Y, &target, true, this, kBodyMask)) {
        // The object landed on gets the event here, and kFallHit makes the copies repeat it for
        // players nearby. The bump lets an inactive launcher hop up again on the next step.
        if (object->OnEvent(EV_JET_HIT, EventParam(this)) != 0) m_Record.m_Flags |= kFallHit;
        m_Bump = kBumpFrames;
      }
    }
    m_Y = std::min(target, m_Rest);
    MarkChanged();
  }

  const bool thrusting = IsThrusting();
  if (thrusting && !wasThrusting) projectile::PlaySound(ctx, column, m_Y, kSoundStart);
  if (!thrusting && wasThrusting) projectile::PlaySound(ctx, column, m_Y, kSoundSputter);
  SendStep();
}

// Returns the gap between write and read, which is also the index into m_History: 0 is the newest
// entry, 8 the oldest. At a gap of 10 the read side skips one extra frame and 8 is shown. Gaps 2
// to 6 leave m_Starve and m_Lag alone, so both counters survive a short return to the middle.
u32 JetLaunchNode::Pick() {
  i32 d = i32(m_Write) - i32(m_Read);
  if (d < 0) {
    ++m_Write;
    d = 0;
  } else if (d >= i32(kHistory)) {
    ++m_Read;
    d = 8;
  }
  if (d == 0) {
    // Starving: the newest entry is shown; after 10 frames it holds back one frame.
    if (++m_Starve > 10) {
      ++m_Write;
      m_Starve = 0;
    }
    m_Lag = 0;
  } else if (d == 1) {
    m_Lag = 0;
  } else if (d == 7) {
    m_Starve = 0;
  } else if (d == 8) {
    // Lagging on the oldest entry: after 10 frames it skips one ahead.
    m_Starve = 0;
    if (++m_Lag > 10) {
      ++m_Read;
      m_Lag = 0;
    }
  }
  return u32(d);
}

int JetLaunchNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  if (!g_GameFrozen && m_Flame) m_Flame->Update(dt);
  if (m_Net.IsOwner()) {
    if (!g_GameFrozen) {
      OwnerStep(dt);
    } else {
      if (ctx.game && ctx.game->GetLevelClock() < 0) SendStep();
      if (IsActive() && !m_OutOfFuel && m_Flight < kFlightLimit) {
        m_Record.m_Flags |= kThrusting;
        Exhaust();
      }
    }
  } else if (!g_GameFrozen) {
    // The answer is dropped, but the call still frees the seats of riders that cannot be found.
    RidersHaveHeadroom();
    ++m_Read;
    m_Current = Pick();
  }
  if (ctx.map) {
    const f32 h = Height();
    m_Entry.Put(ctx.map, this, i32(f32(m_Record.m_Column) + 0.5f), i32(h - 0.1f), ctx.map->GetDepthAt(m_Record.m_Column, h));
  }
  return 0;
}

void JetLaunchNode::ProcessMsg(const u8* data, u32 size) {
  if (!m_Net.Accept(data, size)) return;
  JetLaunchRecord r;
  std::memcpy(&r, data, sizeof r);
  const ObjectContext& ctx = m_Net.Context();
  // Compared before m_Record is replaced, or the start and end of thrust would go unnoticed.
  const bool was = IsThrusting(), now = (r.m_Flags & kThrusting) != 0;
  if (!now && was) projectile::PlaySound(ctx, r.m_Column, r.m_Y, kSoundSputter);
  if (now) {
    Exhaust();
    if (!was) {
      projectile::PlaySound(ctx, r.m_Column, r.m_Y, kSoundStart);
      m_SoundCountdown = ctx.game ? u32(ctx.game->RandInt(37, 50)) : 37;
    } else {
      EngineSound();
    }
  }
  m_Record = r;
  m_Y = r.m_Y;

  if ((r.m_Flags & kFallHit) && ctx.game) {
    const f32 column = r.m_Column;
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (ctx.game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
      f32 x0, x1, y0, y1;
      object->GetBounds(&x0, &x1, &y0, &y1, true);
      // Takes players close to the platform, judged by their top edge: for column 12 and height 8,
      // a body reaching into x 11.7 to 13.3 with its top between 7.7 and 8.3.
      if (x0 < column + 1.3f && column - 0.3f < x1 && y0 > r.m_Y - 0.3f && y0 < r.m_Y + 0.3f)
        object->OnEvent(EV_JET_HIT, EventParam(this));
    }
  }

  // The history: the heights between the last record and this one, one a frame. A peer's gap of 0
  // counts as 1.
  const u32 n = std::clamp<u32>(r.m_SendGap, 1, 8);
  // Uses the old newest height, so it has to come before the shift. A gap of 2 from 7.00 to 6.92
  // gives a step of -0.04 and the entries 6.92, 6.96 and then the old 7.00. The limit of 8 keeps
  // that old entry within the 9 slots after a long gap. The shift runs from the end down so that
  // no entry is overwritten before it is copied.
  const f32 step = (r.m_Y - m_History[0].height) / f32(n);
  for (i32 i = i32(kHistory) - 1; i >= i32(n); --i) m_History[i] = m_History[i - n];
  for (u32 i = 0; i < n; ++i) m_History[i] = {m_Write - i - 1 + n, r.m_Y - f32(i) * step};
  m_Write += n;
}

int JetLaunchNode::OnEvent(int id, u64 param) {
  (void)param;
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) {
    delete this;
    return 1;
  }
  if (id == EV_BUMPED_BELOW) {
    if (!m_Net.IsOwner()) return 1;
    m_Bump = kBumpFrames;
    return 0;
  }
  // BulletNode::Move reads 0 as a hit taken, so bullets end here with no other effect on the
  // launcher.
  if (id == EV_BULLET_HIT || id == EV_MISSILE_HIT) return 0;
  return 1;
}

int JetLaunchNode::Render(int pass, f32 value) {
  (void)value;
  if (pass != 2) return 1;
  const ObjectContext& ctx = m_Net.Context();
  if (!ctx.map || !ctx.camera) return 0;
  const f32 h = Height();
  const f32 x = ctx.map->MapToWorldX(m_Record.m_Column), y = ctx.map->MapToWorldY(h - 1.0f);
  if (!ctx.camera->IsBoxInView(x, y, 0.1f, 0.1f)) return 0;
  const f32 depth = ctx.map->GetDepthAt(f32(m_Record.m_Column) + 0.5f, h);
  // The plain kind is drawn in the map's tint (a colour of 0 would draw it transparent).
  const u32 colour = (m_Record.m_Flags & kColourVariant) ? ctx.map->ScaleColor(ctx.map->GetColor1())
                                                         : ctx.map->GetTintValue();
  if (g_AssetFactory) {
    if (JetTopPiece* top = g_AssetFactory->GetJetTopPiece()) top->DrawAt(x, y, ctx.camera, false, depth, colour, 0, 0);
  }
  // On a copy the flag comes from the latest record but the height from the buffer, so the flame
  // can change a few frames before the motion does.
  if (IsThrusting() && m_Flame) m_Flame->DrawAt(x, y, ctx.camera, false, depth + 200.0f, 0xFFFFFFFFu, 0, 0);
  return 0;
}

u32 JetLaunchNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  const f32 c = m_Record.m_Column, h = Height();
  projectile::BoxToUnits(m_Net.Context(), c, c + 1, h - kSeat, h + 0.44f, mapUnits, x0, x1, y0, y1);
  return 3;
}
