/*
 * Runs a networked ground monster that sleeps, wakes, chases the nearest target and bites it. The
 * owner's Update goes through StepOwner to a handler for the current state, which calls Move and
 * then picks the next state; SetState restarts the clip and frame count on each change. State,
 * effects, target and bite result live in m_Record, which is sent to the copies, while a copy only
 * animates and takes its place from ProcessMsg. A bite on a player is decided where that player is
 * local, so a copy may send the result back in m_Answer.
 */
#include "Nodes/GameNodes/AI/AIMonsterNode.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Creatures/AIMonsterPiece.h"

using namespace creature;

namespace {

constexpr i32 kUpdatePriority = 3, kRenderPriority = 6;
constexpr u32 kSendInterval = 2;
constexpr u32 kMapMask = 1;
constexpr u32 kObjectMask = 3;
// Lengths are in map cells and y grows downwards. m_Y is the feet, so the top of the body is m_Y
// minus the height.
constexpr f32 kHeight = 1.35f, kSleepHeight = 0.99f;
// Speeds are cells per 1/60 second. kFallSpeed is also the speed kept while standing, so each
// vertical sweep still presses down and finds the floor.
constexpr f32 kFallSpeed = 0.05f, kGravity = 0.008f;
constexpr f32 kStartSpeed = 0.013f;
constexpr f32 kMaxSpeed = 0.05f;
constexpr u32 kLavaTrailFrames[] = {1, 4, 6, 7, 9, 10, 13, 15, 18, 20};

AIMonsterPiece* MakePiece() { return g_AssetFactory ? g_AssetFactory->CreateAIMonsterPiece() : nullptr; }

// The ranges depend on the order of the event ids: an id added between two ends would wake the
// monster too.
bool Wakes(int id) {
  return id == EV_40 || (id >= EV_HIT_FRISBEE && id <= EV_HIT_FIRE) || (id >= EV_HIT_ICEBALL && id <= EV_HIT_DART) ||
         id == EV_HIT_PAPERPLANE;
}

}  // namespace

// Starts the owner asleep, centred in the cell with its feet on the cell's lower edge: column 4,
// row 7 gives x 4.5, y 8.0.
AIMonsterNode::AIMonsterNode(const ObjectContext& context, i32 column, i32 row) {
  if (!m_Link.StartOwner(context, kAIMonsterNodeType, &m_Record.m_Head, sizeof m_Record)) return;
  Face(context.game && context.game->RandBool());
  m_Record.m_Flags = u8((m_Record.m_Flags & 7u) | (kAsleep << kStateShift));
  m_X = f32(column) + 0.5f;
  m_Y = f32(row) + 1.0f;
  m_VY = kFallSpeed;
  if (!m_Link.Register(this, kUpdatePriority, kRenderPriority)) return;
  m_Piece = MakePiece();
  if (m_Piece) m_Piece->SetState(kAsleep, 0);
}

// Builds a copy from a received record, restoring its position, state and clip frame so that it
// joins in the middle of whatever the owner is doing.
AIMonsterNode::AIMonsterNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Link.StartCopy(context, kAIMonsterNodeType, &m_Record.m_Head, sizeof m_Record, record, size)) return;
  m_LastSequence = m_Record.m_Head.m_Header.m_Sequence;
  m_Answer.m_Head.m_Header.Set(sizeof m_Answer, 1, kAIMonsterNodeType);
  m_Answer.m_Head.m_NetId = m_Record.m_Head.m_NetId;
  m_X = UnpackCoord(m_Record.m_X);
  m_Y = UnpackCoord(m_Record.m_Y);
  // A copy born from a dead record needs its own countdown, because Update deletes the node only
  // when the count steps down to zero.
  if (IsDead()) m_DeadCountdown = kDeadFrames;
  if (!m_Link.Register(this, kUpdatePriority, kRenderPriority)) return;
  m_Piece = MakePiece();
  if (m_Piece) {
    m_Piece->SetState(GetState(), m_Record.m_ClipFrame);
    m_Piece->SetSleepFrame((m_Record.m_Flags & kSleepFrame) != 0);
  }
}

AIMonsterNode::~AIMonsterNode() {
  // The entry is a member of this node, so it has to leave the render list before the node's
  // memory goes.
  RemoveRenderEntry(m_Link.Context(), &m_Entry);
  m_Link.Release(this);
  delete m_Piece;
}

// Replaces the state bits and keeps the low three flag bits. The clip and m_StateFrames restart
// even if the state is the same, so calling this every frame would keep ClipDone from being
// reached.
void AIMonsterNode::SetState(u32 state) {
  m_Record.m_Flags = u8((m_Record.m_Flags & 7u) | (state << kStateShift));
  m_StateFrames = 0;
  if (m_Piece) m_Piece->SetState(state, 0);
}

// Without a piece there is no clip to ask, so a fixed number of frames stands in and the state
// machine still moves on.
bool AIMonsterNode::ClipDone(bool (AIMonsterPiece::*query)() const) const {
  if (m_Piece) return (m_Piece->*query)();
  return m_StateFrames >= kStandInClipFrames;
}

// ---- the frame ----

int AIMonsterNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Link.Context();
  m_Drawn = 0;
  // A frozen game stops movement, timers and sending, but the render entry below is still
  // inserted.
  if (!g_GameFrozen) {
    if (IsDead() && m_DeadCountdown > 0 && --m_DeadCountdown == 0) {
      // The node no longer exists after this, so Update must return without touching a member.
      delete this;
      return 0;
    }
    ++m_StateFrames;
    if (!m_Link.IsOwner()) {
      if (m_Piece) m_Piece->Update(dt);
      // The answer is repeated on successive updates, so the owner can still learn the result if
      // one message is lost.
      if (m_AnswerFrames > 0) {
        --m_AnswerFrames;
        m_Link.Send(&m_Answer, sizeof m_Answer);
      }
    } else {
      StepOwner(dt);
    }
    if (IsBurning() && m_LavaTimer > 0) {
      const u32 t = u32(m_LavaTimer);
      for (u32 f : kLavaTrailFrames)
        if (t == f) MakeLavaDrip(ctx, m_X, m_Y);
      m_LavaTimer -= dt * 60.0f;
      // Only the owner clears the flag. On a copy the drips stop with the timer, and the flag
      // stays until a record without it arrives.
      if (m_LavaTimer <= 0 && m_Link.IsOwner()) m_Record.m_Effects &= ~kBurning;
    }
    if (m_Record.m_Effects & kTar) {
      if (m_TarCountdown == 0) {
        MakeTarDrip(ctx, m_X, m_Y);
        m_TarCountdown = ctx.game ? u32(ctx.game->RandInt(10, 20)) : 10;
      } else {
        --m_TarCountdown;
      }
    }
    const u32 s = GetState();
    if (s == kRun || s == kTurn || s == kJump || s == kPant) {
      if (m_SoundCountdown == 0) {
        if (!IsDead()) PlaySound(ctx, m_X, m_Y, kSoundGrowl);
        m_SoundCountdown = ctx.game ? u32(ctx.game->RandInt(26, 38)) : 30;
      } else {
        --m_SoundCountdown;
      }
    }
  }
  InsertRenderEntry(ctx, &m_Entry, this, m_X, m_Y, m_Y - 1.0f);
  return 0;
}

void AIMonsterNode::StepOwner(f32 dt) {
  m_StunTimer -= dt;
  // Cleared before the step, so tar lasts only while EV_TILE_13_Y keeps arriving to set it again.
  m_Record.m_Effects &= ~kTar;
  if (!IsDead()) {
    switch (GetState()) {
      case kAsleep: Asleep(dt); break;
      case kRun: Run(dt); break;
      case kAwaken:
        Move(dt, false);
        // PickTarget sets kRun or kTurn itself when it succeeds, so here and in the cases below a
        // state is chosen only when it fails.
        if (ClipDone(&AIMonsterPiece::IsAwakenDone) && !PickTarget()) SetState(OnSomething() ? kFallAsleep : kFall);
        break;
      case kTurn:
        m_VX = 0;
        Move(dt, false);
        if (ClipDone(&AIMonsterPiece::IsMonsterTurnDone)) {
          // The facing flips only when the turn clip ends, and before the speed is set, since
          // Dir() has to give the new direction.
          Face(!IsFacingRight());
          m_VX = kStartSpeed * Dir();
          SetState(kRun);
          m_RepickCountdown = kRepickFrames;
        }
        break;
      case kFall:
        if (Move(dt, false) && !PickTarget()) SetState(kPant);
        break;
      case kEat:
        m_VX *= 0.9f;
        Move(dt, false);
        if (ClipDone(&AIMonsterPiece::IsEatenDone)) {
          // The result comes from ResolveBite on the owner or from a copy's answer. If none has
          // arrived by the end of the clip, the bite counts as a miss.
          if (BiteResult() == kBiteEaten) {
            SetState(kEat2);
            m_StunTimer = kStunSeconds;
            // IsTargetable passes over this player while m_StunTimer is above zero, so the same
            // victim is not bitten again at once.
            m_StunnedVictim = m_Record.m_Target;
          } else {
            SetState(OnSomething() ? kPant : kFall);
          }
        }
        break;
      case kEat2:
        m_VX *= 0.9f;
        Move(dt, false);
        if (ClipDone(&AIMonsterPiece::IsEaten2Done)) {
          SetState(kRun);
          DropTarget();
          m_RepickCountdown = kRepickFrames;
        }
        break;
      case kJump: {
        const bool landed = Move(dt, false);
        f32 tx, ty;
        // The bite is tested before the landing, so a jump can end in a bite in mid-air.
        if (TargetPosition(m_Record.m_Target, &tx, &ty) && InBiteRange(tx, ty)) StartBite();
        else if (landed) SetState(kRun);
        break;
      }
      case kFallAsleep:
        Move(dt, false);
        if (PickTarget()) break;
        if (ClipDone(&AIMonsterPiece::IsAwakeSleepDone)) SetState(kAsleep);
        break;
      case kPant:
        m_VX = 0;
        m_VY = kFallSpeed;
        if (!Move(dt, false)) {
          SetState(kFall);
        } else if (ClipDone(&AIMonsterPiece::IsPantDone) && !PickTarget()) {
          if (m_TouchedLava) {
            SetState(kRun);
            StartBurning();
          } else {
            SetState(kFallAsleep);
          }
        }
        break;
      case kStunned: {
        const bool on = Move(dt, false);
        if (ClipDone(&AIMonsterPiece::IsStunnedDone)) {
          if (!on) SetState(kFall);
          else if (!PickTarget()) SetState(kPant);
        }
        break;
      }
      default: Move(dt, false); break;
    }
    MarkChanged();
  }
  if (m_Piece) {
    // The piece advances first, so the record carries the clip frame now showing. This also runs
    // when dead, which keeps records going out until the countdown ends.
    m_Piece->Update(dt);
    m_Record.m_ClipFrame = u8(m_Piece->GetStateClipFrame());
  }
  if (ShouldSendUpdate(kSendInterval)) {
    m_Record.m_X = PackCoord(m_X);
    m_Record.m_Y = PackCoord(m_Y);
    m_Link.Send(&m_Record, sizeof m_Record);
  }
}

// ---- moving ----

bool AIMonsterNode::Move(f32 dt, bool mayJump) {
  // Moves vertically and then horizontally, sweeping the map first and then objects over whatever
  // distance is left. Returns true only if a downward move met something, so hitting a ceiling
  // gives false.
  const ObjectContext& ctx = m_Link.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  if (!map || !game) return false;
  // The number of 1/60 second ticks in this frame: a dt of 1/30 gives 2.
  const f32 k = dt * 60.0f;
  // Both are cleared before the sweeps because OnEvent sets them while the move is under way, and
  // they must describe this move only.
  m_TouchedLava = 0;
  m_PlatformPush = 0;
  bool onSomething = false;

  // Vertical.
  const f32 dy = m_VY * k;
  const bool down = dy >= 0;
  // The sweep starts from the leading edge, the feet when falling and the head when rising: with
  // m_Y at 8, a rise starts at 6.65.
  const f32 from = down ? m_Y : m_Y - kHeight;
  f32 to = from + dy;
  const bool mapHit = map->SweepVertical(m_X - 0.69f, m_X + 0.69f, from, &to, down, this, kMapMask, -1) != 0;
  GameObjNode* blocker = nullptr;
  if (!IsDead() && to != from) blocker = game->SweepObjectsVertical(m_X - 0.69f, m_X + 0.69f, from, &to, down, this, kObjectMask);
  // An event raised during a sweep can reach Die, so death is checked again before the position is
  // written.
  if (IsDead()) return false;
  m_Y = down ? to : to + kHeight;
  if (!mapHit && !blocker) {
    m_GroundFrames = 0;
    m_AirFrames += k;
    m_VY += kGravity * k;
  } else {
    m_GroundFrames += k;
    m_AirFrames = 0;
    // Contact overhead resets the speed too, so after a bumped head the monster starts to fall at
    // once.
    m_VY = kFallSpeed;
    onSomething = down;
    if (m_TouchedLava) {
      // Gives the bounce at least 0.05 forwards: a speed of 0.02 while facing left becomes -0.05.
      if (std::fabs(m_VX) < 0.05f || (m_VX > 0) != IsFacingRight()) m_VX = 0.05f * Dir();
      m_VY = -0.27f;
      SetState(kJump);
      StartBurning();
    }
    if (blocker && blocker->GetType() == kAISawbladeNodeType) {
      Die(blocker);
      return false;
    }
    // OnEvent turns the direction into m_PlatformPush, which the horizontal part adds to the
    // speed, so this has to come first.
    if (blocker && down && blocker->GetType() == kSideFloaterNodeType)
      OnEvent(EV_ON_PLATFORM, projectile::SideFloaterPushDirection(blocker));
  }
  // Runs before the horizontal part so that a new m_VX counts in this frame. The upward speed
  // takes effect in the next one.
  if (mayJump) GapPlanner();

  // Horizontal.
  const f32 dx = (m_VX + m_PlatformPush) * k;
  if (dx != 0) {
    const bool right = dx > 0;
    // The sides reach 0.7 but the vertical sweeps only 0.69, so a wall flush with the body is not
    // taken for a floor. The sweep's height likewise stops short of feet and head.
    const f32 hFrom = right ? m_X + 0.7f : m_X - 0.7f;
    f32 hTo = hFrom + dx;
    const bool lavaBefore = m_TouchedLava != 0;
    const bool hMap = map->SweepHorizontal(m_Y - 1.28f, m_Y - 0.07f, hFrom, &hTo, right, this, kMapMask, -1) != 0;
    GameObjNode* hBlocker = nullptr;
    if (hTo != hFrom) hBlocker = game->SweepObjectsHorizontal(m_Y - 1.28f, m_Y - 0.07f, hFrom, &hTo, right, this, kObjectMask);
    m_X = right ? hTo - 0.7f : hTo + 0.7f;
    if (hBlocker && hBlocker->GetType() == kAISawbladeNodeType) {
      Die(hBlocker);
      return false;
    }
    // Only lava first touched by the sideways sweep throws the monster back; lava underfoot has
    // already been dealt with above.
    if ((hMap || hBlocker) && m_TouchedLava && !lavaBefore) {
      m_VX = right ? -0.24f : 0.24f;
      StartBurning();
    }
  }
  // Needs the final m_X. It cannot override a gap jump, because both planners require m_VY above
  // zero and that jump has made it negative.
  if (mayJump) StepPlanner();
  return onSomething;
}

bool AIMonsterNode::Solid(i32 column, i32 row) const {
  const MapNode* map = m_Link.Context().map;
  bool onJet = false, onLava = false;
  return map && map->ProbeCell(column, row, &onJet, &onLava, true, false);
}

bool AIMonsterNode::Clear(i32 c1, i32 c2, i32 row) const {
  // The planners count columns in the facing direction, so to the left the ends arrive in
  // descending order.
  const i32 lo = std::min(c1, c2), hi = std::max(c1, c2);
  for (i32 c = lo; c <= hi; ++c)
    if (Solid(c, row)) return false;
  return true;
}

void AIMonsterNode::Jump(f32 vx, f32 vy, bool run) {
  m_VX = vx;
  m_VY = vy;
  // Pushes a running jump past the 64-tick acceleration stage in Run, even from zero. Three jumps
  // make 207, past the 192 limit as well.
  if (run) m_RunFrames += 69;
  SetState(kJump);
}

// Looks for missing floor just ahead and picks a jump by where the ground resumes. It acts only
// after more than two ticks on the ground.
void AIMonsterNode::GapPlanner() {
  if (!(m_GroundFrames > 2 && m_VY > 0)) return;
  const i32 d = IsFacingRight() ? 1 : -1;
  const f32 fd = f32(d);
  // Facing right at x 4.8, y 8.0 gives column 5 and row 8, the row whose top the feet rest on.
  const i32 a = i32(std::floor(m_X + 0.25f * fd)), r = i32(std::floor(m_Y + 0.9f));
  if (Solid(a, r)) return;
  // Each helper tests the cell k columns ahead: g in the floor row, b one row lower, c two rows
  // lower.
  auto g = [&](i32 k) { return Solid(a + k * d, r); };
  auto b = [&](i32 k) { return Solid(a + k * d, r + 1); };
  auto c = [&](i32 k) { return Solid(a + k * d, r + 2); };
  auto noneB = [&](i32 to) {
    for (i32 k = 0; k <= to; ++k)
      if (b(k)) return false;
    return true;
  };
  auto allC = [&](i32 from, i32 to) {
    for (i32 k = from; k <= to; ++k)
      if (!c(k)) return false;
    return true;
  };
  // One missing cell takes a low hop; two missing cells, in the next branch, take a faster and
  // higher one.
  if (g(1) && g(2) && g(3)) {
    Jump(0.08f * fd, -0.04f, true);
  } else if (!g(1) && g(2) && g(3) && g(4)) {
    Jump(0.1f * fd, -0.12f, true);
  } else if (!g(1) && !g(2)) {
    // The ground drops away here. A three-cell landing one or two rows lower is enough for a small
    // lift at the present speed; the next two branches look for it one and two cells further on.
    if ((b(0) && b(1) && b(2)) || (noneB(2) && allC(0, 2))) {
      Jump(m_VX, -0.04f, false);
    } else if (!g(3) && ((b(1) && b(2) && b(3)) || (noneB(3) && allC(1, 3)))) {
      Jump(m_VX, -0.04f, false);
    } else if (!g(3) && !g(4) && ((b(2) && b(3) && b(4)) || (noneB(4) && allC(2, 4)))) {
      Jump(0.1f * fd, -0.12f, true);
    } else {
      // With no landing found it brakes on each step, 0.05 to 0.02 to about 0.008, until Run sees
      // a speed of 0.01 or less and gives up the chase.
      m_VX *= 0.4f;
    }
  } else {
    m_VX *= 0.4f;
  }
}

// Jumps up onto ledges one or two cells high, provided the landing is several cells long and there
// are two clear rows above it for the body.
void AIMonsterNode::StepPlanner() {
  if (!(m_GroundFrames > 2 && m_VY > 0)) return;
  const bool right = IsFacingRight();
  const i32 d = right ? 1 : -1;
  const f32 fd = f32(d);
  const i32 r = i32(std::floor(m_Y - 0.05f));
  // The checks below reach up to row r - 3, which must not go above row 0.
  if (r < 3) return;
  i32 a = i32(std::floor(right ? m_X + 1.0f : m_X - 0.4f));
  auto at = [&](i32 k) { return a + k * d; };
  if (Solid(a, r)) {
    // With feet in row 7, this wants three solid cells in row 7 and clear cells in rows 6 and 5.
    // Row 5 is checked from one column earlier, for the head during take-off.
    if (Solid(at(1), r) && Solid(at(2), r) && Clear(a, at(2), r - 1) && Clear(a - d, at(2), r - 2))
      Jump(0.08f * fd, -0.155f, true);
    else if (Solid(at(1), r - 1) && Solid(at(2), r - 1) && Clear(a, at(2), r - 2) && Clear(a - d, at(2), r - 3))
      Jump(0.08f * fd, -0.19f, true);
    return;
  }
  if (Solid(at(1), r) && Solid(at(2), r) && Solid(at(3), r) && Clear(a, at(3), r - 1) && Clear(a - d, at(3), r - 2)) {
    Jump(0.08f * fd, -0.155f, true);
    return;
  }
  a = i32(std::floor(right ? m_X + 1.3f : m_X - 1.2f));
  if (r >= 4 && Solid(at(1), r - 1) && Solid(at(2), r - 1) && Solid(at(3), r - 1) && Clear(a - d, at(3), r - 2) &&
      Clear(a - d, at(3), r - 3))
    Jump(0.08f * fd, -0.19f, true);
}

// ---- targets ----

bool AIMonsterNode::IsTargetable(GameObjNode* object) const {
  if (LivePlayerNode* player = AsPlayer(object)) {
    if (!player->CanBeHit() || player->IsOnHorse()) return false;
    return !(m_StunTimer > 0 && player->NetId() == m_StunnedVictim);
  }
  const u32 type = object->GetType();
  if (type == kAIFighterNodeType || type == kGemCatNodeType || type == kPDAGuyNodeType) {
    // A character out of play has no box to bite.
    f32 x0, x1, y0, y1;
    return object->GetBounds(&x0, &x1, &y0, &y1, true) != 0;
  }
  return false;
}

// Looks the target up by id each time instead of keeping a pointer, so a target that has gone
// simply gives false and leaves x and y unwritten.
bool AIMonsterNode::TargetPosition(u32 id, f32* x, f32* y) const {
  GameNode* game = m_Link.Context().game;
  GameObjNode* object = id == kNoId || !game ? nullptr : game->FindObjectById(id);
  if (!object) return false;
  Feet(object, x, y);
  return true;
}

bool AIMonsterNode::InChaseBox(f32 tx, f32 ty) const {
  return ty > m_Y - 4.5f && ty < m_Y + 3.0f && tx > m_X - 8.0f && tx < m_X + 8.0f;
}

bool AIMonsterNode::InBiteRange(f32 tx, f32 ty) const {
  const bool ahead = IsFacingRight() ? tx > m_X && tx < m_X + 1.3f : tx < m_X && tx > m_X - 1.3f;
  return ahead && ty > m_Y - 1.5f && ty < m_Y + 1.2f;
}

// Picks the nearest target in the chase box. On success it stores the target and leaves the state
// at kRun or kTurn; on failure state and target stay as they were, but m_RunFrames is cleared
// either way.
bool AIMonsterNode::PickTarget() {
  m_RunFrames = 0;
  GameNode* game = m_Link.Context().game;
  if (!game) return false;
  GameObjNode* best = nullptr;
  f32 bestD = 0, bx = 0;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
    const u32 type = object->GetType();
    // A quick filter by id range, which relies on the order of the node type ids; IsTargetable
    // makes the real choice.
    if (type < kLivePlayerNodeType || type > kGemCatNodeType || !IsTargetable(object)) continue;
    f32 tx, ty;
    Feet(object, &tx, &ty);
    if (!InChaseBox(tx, ty)) continue;
    const f32 d = (tx - m_X) * (tx - m_X) + (ty - m_Y) * (ty - m_Y);
    if (!best || d < bestD) {
      best = object;
      bestD = d;
      bx = tx;
    }
  }
  if (!best) return false;
  const bool facing = (bx >= m_X) == IsFacingRight();
  if (facing) {
    // A monster already running keeps its speed and clip, so a repick does not make it stumble.
    if (GetState() != kRun) {
      SetState(kRun);
      m_VX = kStartSpeed * Dir();
    }
    m_RepickCountdown = kRepickFrames;
  } else {
    SetState(kTurn);
  }
  m_Record.m_Target = best->NetId();
  return true;
}

// Returns 0 when this machine is not the one to decide. A player's bite is settled where the
// player is local, another character's by the owner, and the target agrees by returning 0 from
// OnEvent.
u32 AIMonsterNode::ResolveBite() {
  GameNode* game = m_Link.Context().game;
  GameObjNode* target = m_Record.m_Target == kNoId || !game ? nullptr : game->FindObjectById(m_Record.m_Target);
  if (!target) return 0;
  if (LivePlayerNode* player = AsPlayer(target)) {
    if (!player->IsLocal()) return 0;
  } else if (!m_Link.IsOwner()) {
    return 0;
  }
  return target->OnEvent(EV_72, EventParam(this)) == 0 ? kBiteEaten : kBiteRefused;
}

void AIMonsterNode::StartBite() {
  const u32 result = ResolveBite();
  m_Record.m_Bite = result;
  // A refusal leaves the state alone, so the caller carries on. An undecided 0 still enters kEat,
  // and that state in the record is what prompts the copies to resolve the bite.
  if (result == kBiteRefused) return;
  SetState(kEat);
  PlaySound(m_Link.Context(), m_X, m_Y, kSoundBite);
}

void AIMonsterNode::StartBurning() {
  m_Record.m_Effects |= kBurning;
  m_LavaTimer = kLavaFrames;
  PlaySound(m_Link.Context(), m_X, m_Y, kSoundBurn);
}

void AIMonsterNode::Die(GameObjNode* saw) {
  // A monster in the middle of eating cannot be killed.
  if (IsDead() || GetState() == kEat || GetState() == kEat2) return;
  m_Record.m_Effects = 0;
  DropTarget();
  m_Record.m_Flags |= kDead;
  // The owner keeps its record going long enough for the copies to learn of the death.
  m_DeadCountdown = kDeadFrames;
  f32 sx = m_X, sy = m_Y;
  if (saw) Feet(saw, &sx, &sy);
  MakeSawDebris(m_Link.Context(), sx, sy, 2, kPlainDebris, saw);
  MarkChanged();
}

// ---- states ----

void AIMonsterNode::Asleep(f32 dt) {
  const bool on = Move(dt, false);
  // More than three ticks without a floor wakes it, so a brief loss of contact does not.
  if (!on && m_AirFrames > 3) {
    SetState(kAwaken);
    PlaySound(m_Link.Context(), m_X, m_Y, kSoundWake);
    return;
  }
  m_SleepTimer += dt * 60.0f;
  if (m_SleepTimer > 45 && (m_Record.m_Flags & kSleepFrame)) {
    m_Record.m_Flags &= u8(~kSleepFrame);
    m_SleepTimer = 0;
    if (m_Piece) m_Piece->SetSleepFrame(false);
  }
  GameNode* game = m_Link.Context().game;
  if (!game) return;
  bool stir = false;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    LivePlayerNode* player = AsPlayer(object);
    if (!player || !player->CanBeHit() || player->IsOnHorse()) continue;
    f32 px, py;
    player->GetPosition(&px, &py);
    if (!(py > m_Y - 3.5f && py < m_Y + 2.1f)) continue;
    const f32 dx = std::fabs(px - m_X);
    if (dx < 5.5f) {
      SetState(kAwaken);
      m_Record.m_Flags &= u8(~kSleepFrame);
      PlaySound(m_Link.Context(), m_X, m_Y, kSoundWake);
      return;
    }
    // The loop goes on after this, since a later player may be close enough to wake the monster.
    if (dx < 7.0f) stir = true;
  }
  // The timer is not reset here. With a player staying between 5.5 and 7 cells away, the frame
  // turns on just after tick 30 and off just after tick 45, when the count starts again.
  if (stir && m_SleepTimer > 30 && !(m_Record.m_Flags & kSleepFrame)) {
    m_Record.m_Flags |= kSleepFrame;
    if (m_Piece) m_Piece->SetSleepFrame(true);
  }
}

void AIMonsterNode::Run(f32 dt) {
  // Dropping the target first forces a fresh choice, so the chase can switch to someone nearer.
  // PickTarget may start a turn, which ends this step.
  if (m_RepickCountdown > 0 && --m_RepickCountdown == 0) {
    DropTarget();
    PickTarget();
    if (GetState() != kRun) return;
  }
  f32 tx = 0, ty = 0;
  const bool has = TargetPosition(m_Record.m_Target, &tx, &ty) && InChaseBox(tx, ty);
  if (!has) DropTarget();
  bool mayJump = true;
  if (has) {
    const f32 ahead = (tx - m_X) * Dir();
    // No planned jumps with the target 1.25 to 2.55 cells ahead, where a leap could carry the
    // monster past it. Facing left at x 10 with the target at 8, ahead is 2, so it stays down.
    mayJump = !(ahead >= 1.25f && ahead <= 2.55f);
  }
  const bool on = Move(dt, mayJump);
  // Move may have started a jump or killed the monster, and neither must be overwritten below.
  if (IsDead() || GetState() != kRun) return;
  if (!has) {
    if (on) {
      SetState(kPant);
    } else {
      if (m_VY < 0) m_VY = kFallSpeed;
      SetState(kFall);
    }
    return;
  }
  if ((tx - m_X) * Dir() < 0) {
    SetState(kTurn);
    return;
  }
  if (InBiteRange(tx, ty)) {
    StartBite();
    if (GetState() != kRun) return;
  }
  const f32 d = Dir();
  // From 0.013 this reaches the 0.05 cap in about 42 updates. After 64 ticks the speed falls by
  // 0.0005 an update, so the monster tires unless PickTarget resets m_RunFrames.
  if (m_RunFrames < 64) {
    m_VX += 0.0009f * d;
  } else if (m_RunFrames < 192) {
    const f32 speed = std::max(0.0f, std::fabs(m_VX) - 0.0005f);
    m_VX = std::copysign(speed, m_VX);
  } else {
    m_VX *= 0.1f;
  }
  if (const MapNode* map = m_Link.Context().map) {
    const u8 block = map->GetBlock(i32(std::floor(m_X + 1.1f * d)), i32(std::floor(m_Y - 0.5f)));
    if (block >= 27 && block <= 32) m_VX *= 0.1f;
  }
  m_RunFrames += dt * 60.0f;
  if (m_RunFrames > 10 && std::fabs(m_VX) <= 0.01f) {
    SetState(on ? kPant : kFall);
    return;
  }
  // Burning lifts the cap; otherwise the 0.24 rebound from lava would be cut to 0.05 here.
  if (!IsBurning()) m_VX = std::clamp(m_VX, -kMaxSpeed, kMaxSpeed);
}

// ---- queries, events and records ----

void AIMonsterNode::GetBiteState(u32 out[6]) const {
  const u32 s = GetState();
  out[0] = s == kEat ? 1 : s == kEat2 ? 2 : 0;
  out[1] = m_Record.m_ClipFrame;
  out[2] = IsFacingRight() ? 1 : 0;
  // The position is passed as raw float bits, so the reader has to cast it back and not convert it
  // as a number.
  out[3] = std::bit_cast<u32>(m_X);
  out[4] = std::bit_cast<u32>(m_Y);
  out[5] = m_Record.m_Target;
}

void AIMonsterNode::ForcePush(f32 x, f32 y) {
  if (!m_Link.IsOwner() || IsDead() || GetState() != kAsleep) return;
  // Measured from the middle of the body, half of kHeight above the feet. The limit is a squared
  // distance, so the reach is about 2.83 cells.
  const f32 dx = x - m_X, dy = y - (m_Y - 0.675f);
  if (dx * dx + dy * dy < 8.0f) {
    SetState(kAwaken);
    PlaySound(m_Link.Context(), m_X, m_Y, kSoundWake);
  }
}

int AIMonsterNode::OnEvent(int id, u64 param) {
  switch (id) {
    case EV_LEVEL_CLEAR:
    case EV_DELETE: delete this; return 0;
    case EV_PICKUP_GEM:
    case EV_PICKUP_5:
    case EV_PICKUP_6:
    case EV_GOAL: return 1;
    case EV_LAVA_TILE: m_TouchedLava = 1; return 0;
    case EV_CONVEYOR:
    case EV_ON_PLATFORM:
      // Pushes add up but are held to 0.03 either way: two the same way count once, and two
      // opposite ones cancel.
      if (param == 4) m_PlatformPush = std::max(-0.03f, m_PlatformPush - 0.03f);
      else if (param == 8) m_PlatformPush = std::min(0.03f, m_PlatformPush + 0.03f);
      return 0;
    default: break;
  }
  // Events above this line also act on copies. Those below change the shared record, which is the
  // owner's to write.
  if (!m_Link.IsOwner()) return 0;
  if (Wakes(id)) {
    if (!IsDead() && GetState() == kAsleep) {
      SetState(kAwaken);
      PlaySound(m_Link.Context(), m_X, m_Y, kSoundWake);
    }
    return 0;
  }
  if (id == EV_TILE_13_Y) {
    if (m_VX != 0) {
      m_Record.m_Effects |= kTar;
      m_Record.m_Effects &= ~kBurning;
    }
    return 0;
  }
  if (id == EV_SAW) Die(EventObject<GameObjNode>(param));
  return 0;
}

// Kind 1 messages are bite answers and matter only to the owner; other messages are taken as
// records and matter only to copies.
void AIMonsterNode::ProcessMsg(const u8* data, u32 size) {
  NetMsgHeader head;
  if (!ReadNetMsgHeader(data, size, &head)) return;
  if (head.Kind() == 1) {
    // A copy's answer to a bite it resolved for its own player.
    if (!m_Link.IsOwner()) return;
    if (!m_Link.Accept(data, size, 1, sizeof(MonsterAnswerRecord), false, &m_LastAnswerSequence, m_HasAnswer != 0))
      return;
    m_HasAnswer = 1;
    MonsterAnswerRecord answer;
    std::memcpy(&answer, data, sizeof answer);
    // The target must match, so a late answer about an earlier victim cannot decide the present
    // bite.
    if (answer.m_Target == m_Record.m_Target && m_Record.m_Target != kNoId) m_Record.m_Bite = answer.m_Bite & 3u;
    return;
  }
  if (m_Link.IsOwner()) return;
  if (!m_Link.Accept(data, size, 0, sizeof m_Record, true, &m_LastSequence)) return;
  MonsterRecord r;
  std::memcpy(&r, data, sizeof r);
  const ObjectContext& ctx = m_Link.Context();
  // The old values are read before m_Record is overwritten, so that sounds and debris come once
  // per change and not with every record.
  const u32 oldState = GetState();
  const bool wasDead = IsDead(), wasBurning = IsBurning();
  m_X = UnpackCoord(r.m_X);
  m_Y = UnpackCoord(r.m_Y);
  m_Record = r;
  if (IsDead() && !wasDead) {
    m_DeadCountdown = kDeadFrames;
    f32 sx = m_X, sy = m_Y;
    GameObjNode* saw = ctx.game ? ctx.game->FindNearestSawblade(m_X, m_Y) : nullptr;
    if (saw) Feet(saw, &sx, &sy);
    MakeSawDebris(ctx, sx, sy, 2, kPlainDebris, saw);
  }
  if (IsBurning() && !wasBurning) {
    m_LavaTimer = kLavaFrames;
    PlaySound(ctx, m_X, m_Y, kSoundBurn);
  }
  const u32 state = GetState();
  if (state != oldState) {
    m_StateFrames = 0;
    if (state == kAwaken) PlaySound(ctx, m_X, m_Y, kSoundWake);
    else if (state == kEat) PlaySound(ctx, m_X, m_Y, kSoundBite);
  }
  if (state != kEat) {
    // Leaving kEat forgets the resolved target, so a later bite on the same one is resolved
    // afresh.
    m_ResolvedTarget = kNoId;
  } else if (m_ResolvedTarget == m_Record.m_Target) {
    // The owner has not yet taken in the answer, so its record has just wiped the local result. It
    // is put back without sending the target the bite event again.
    if (BiteResult() == 0) m_Record.m_Bite = m_Answer.m_Bite;
  } else if (BiteResult() == 0) {
    const u32 result = ResolveBite();
    if (result != 0) {
      m_ResolvedTarget = m_Record.m_Target;
      m_Record.m_Bite = result;
      m_Answer.m_Target = m_Record.m_Target;
      m_Answer.m_Bite = result;
      m_AnswerFrames = kAnswerFrames;
    }
  }
  if (m_Piece) {
    m_Piece->SetState(state, r.m_ClipFrame);
    m_Piece->SetSleepFrame((r.m_Flags & kSleepFrame) != 0);
  }
}

int AIMonsterNode::Render(int pass, f32 value) {
  // Returns 1 when nothing is drawn. m_Drawn limits drawing to one of the two passes per update.
  if ((pass != 2 && pass != 3) || m_Drawn || IsDead()) return 1;
  m_Drawn = 1;
  DrawAt(m_Link.Context(), m_Piece, m_X, m_Y, !IsFacingRight(), value);
  return 0;
}

u32 AIMonsterNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  // The box is lower while asleep. It is filled in even for a dead monster, so callers must go by
  // the returned 0.
  const f32 top = m_Y - (GetState() == kAsleep ? kSleepHeight : kHeight);
  BoxToUnits(m_Link.Context(), m_X - 0.8f, m_X + 0.8f, top, m_Y, mapUnits, x0, x1, y0, y1);
  return IsDead() ? 0 : 1;
}
