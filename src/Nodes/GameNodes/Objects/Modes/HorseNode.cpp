/*
 * Runs a rideable horse: it grazes and wanders on its own, runs to a player who calls, carries a
 * rider and, ridden by the other team, earns points until it is captured at that team's stable. On
 * the owning machine Update picks one step per state; the riderless steps go through Move, whose
 * sweeps report contacts back through OnEvent. The record is then sent, and copies take position,
 * state and rider from it in ProcessMsg. StepShared runs on both sides and makes sounds, trails
 * and the map's render entry from the flags. Positions are the bottom centre, with y growing
 * downward.
 */
#include "Nodes/GameNodes/Objects/Modes/HorseNode.h"

#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Objects/Effects/ClipEffects.h"
#include "Nodes/GameNodes/Objects/Modes/ModeScoring.h"
#include "Nodes/GameNodes/Objects/Effects/MovingEffects.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"
#include "Nodes/GameNodes/Objects/Effects/TrailEffects.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Objects/HorsePieces.h"
#include "Pieces/Player/PlayerState.h"

namespace {
constexpr f32 kHalfWidth = 0.4f, kHeight = 0.75f;
constexpr u32 kVerticalMask = 105, kSideMask = 65, kObjectMask = 3;
constexpr i32 kSoundGallop = 96, kSoundWater = 77;
constexpr u32 kNoHomeColour = 0xD0ABFFFFu;
// Team 0's stable is block 194 and team 1's is 195.
constexpr u8 kStableBlock = 194;  // + team
}  // namespace

// The arguments name a cell; adding 0.5 and 1 puts the horse at its bottom centre, so cell (5, 9)
// gives (5.5, 10).
HorseNode::HorseNode(const ObjectContext& context, f32 x, f32 y) : m_X(x + 0.5f), m_Y(y + 1.0f) {
  if (!m_Net.StartOwner(context, kHorseNodeType)) return;
  HorseStateMsg& r = m_Net.Rec();
  Face(context.game->RandBool() != 0);
  r.m_X = projectile::PackCoord(m_X);
  r.m_Y = projectile::PackCoord(m_Y);
  m_Piece = g_AssetFactory ? g_AssetFactory->CreateHorsePiece() : nullptr;
  m_Net.Register(this, 6, 6);
}

HorseNode::HorseNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, kHorseNodeType, record, size)) return;
  m_X = projectile::UnpackCoord(m_Net.Rec().m_X);
  m_Y = projectile::UnpackCoord(m_Net.Rec().m_Y);
  m_Piece = g_AssetFactory ? g_AssetFactory->CreateHorsePiece() : nullptr;
  // ProcessMsg changes the animation only when the state changes, so a copy made in mid-run has to
  // start the run animation here.
  if (State() == kWalking || State() == kRunningToCaller) ShowRun();
  m_Net.Register(this, 6, 6);
}

HorseNode::~HorseNode() {
  // The map is handed a pointer to m_Entry each frame, so the entry must leave the map's list
  // before this object's memory goes.
  UnlistMapEntry(m_Net.Context(), &m_Entry);
  m_Net.Release(this);
  delete m_Piece;
}

u32 HorseNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  projectile::BoxToUnits(m_Net.Context(), m_X - kHalfWidth, m_X + kHalfWidth, m_Y - kHeight, m_Y, mapUnits, x0, x1, y0,
                         y1);
  // The class is 1 only while the horse can be mounted; with a rider, or when not rideable, it is
  // 0.
  return !HasRider() && IsRideable() ? 1u : 0u;
}

void HorseNode::SetHomeTeam(u32 team) {
  if (!m_Net.IsOwner()) return;
  HorseStateMsg& r = m_Net.Rec();
  // The high four bits hold the home team and the low four the rider's team. Setting home 1 on
  // 0x02 gives 0x12, so the rider's half survives.
  r.m_Teams = u8((r.m_Teams & 0x0F) | ((team & 0x0F) << 4));
}

void HorseNode::ShowIdle() {
  if (m_Piece) m_Piece->ShowIdle(0);
}
void HorseNode::ShowRun() {
  if (m_Piece) m_Piece->ShowRun(0);
}
void HorseNode::Stop() {
  SetState(kStanding);
  ShowIdle();
  // Restarting the timer makes StepStanding wait its full 120 frames before the horse wanders off
  // again.
  m_StateTimer = 0;
}

void HorseNode::SetRiderAnim(u32 anim, u32 frame) {
  if (!m_Piece) return;
  switch (anim) {
    case 0: m_Piece->ShowIdle(frame); break;
    case 1: m_Piece->ShowRun(frame); break;
    case 2: m_Piece->ShowHorseKick(frame); break;
    case 3: m_Piece->ShowHorseRear(frame); break;
    default: break;
  }
}

// Leaves the state and the rider's team alone; the caller must choose the state that follows.
void HorseNode::ClearRider() {
  HorseStateMsg& r = m_Net.Rec();
  r.m_Rider = kNone;
  r.m_MountCount = 0;
  m_StateTimer = 0;
}

// Acts only for the player the record names as rider. A captured horse keeps its state, because
// StepRidden sets kCaptured before it dismounts the rider, and a release must not turn that back
// into standing or walking. With a jump the horse is lifted by its own height and walks on alone.
void HorseNode::ReleaseRider(LivePlayerNode* player, bool jump) {
  if (!m_Net.IsOwner() || !player || player->NetId() != RiderId()) return;
  ClearRider();
  const bool captured = State() == kCaptured;
  if (jump) {
    if (!captured) SetState(kWalking);
    m_Y -= 0.75f;
    ShowRun();
  } else {
    if (!captured) SetState(kStanding);
    ShowIdle();
  }
}

// Only the first home stable in row order that spans the horse's position counts, and the horse
// must be in the cell above it: for a stable at column 5, row 10, x from 5 to 6 and y from 9 to
// 10.
bool HorseNode::IsNearStable() const {
  MapNode* map = m_Net.Context().map;
  if (!map) return false;
  const u8 block = u8(kStableBlock + (HomeTeam() & 1));
  for (u32 row = 0; row < map->GetHeight(); ++row)
    for (u32 column = 0; column < map->GetWidth(); ++column)
      if (map->GetBlock(i32(column), i32(row)) == block)
        return f32(row) - 1 <= m_Y && m_Y <= f32(row) && f32(column) <= m_X && m_X <= f32(column) + 1;
  return false;
}

// Takes the first player in object order who is calling, not the nearest. On success it has
// already switched the state and restarted the timer, so callers must not set a state of their own
// afterwards. In the horse game mode calls are ignored.
bool HorseNode::CheckForCaller() {
  const ObjectContext& ctx = m_Net.Context();
  GameNode* game = ctx.game;
  if (!game || (ctx.map && ctx.map->GetGameMode() == kGameModeHorse)) return false;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    LivePlayerNode* player = projectile::AsPlayer(object);
    if (!player || !player->CanBeHit() || player->GetStateMsg().m_State != PS_SOS) continue;
    f32 px = 0, py = 0;
    player->GetPosition(&px, &py);
    const f32 dx = m_X - px, dy = m_Y - py;
    // The caller must be less than 4 rows above or below, and not already beside the horse: within
    // 1 column and 0.4 rows there is nowhere to run.
    if (!(m_Y - 4 < py && py < m_Y + 4) || !(dx > 1 || dx < -1 || dy > 0.4f || dy < -0.4f)) continue;
    m_CallerId = player->NetId();
    SetState(kRunningToCaller);
    m_Jumping = 0;
    ShowRun();
    m_StateTimer = 0;
    m_BlockedLeftCount = m_BlockedRightCount = 0;
    // A horse at x 10 with the caller at 7 faces left; at equal x it faces right.
    Face(!(m_X > px));
    return true;
  }
  return false;
}

// Moves the horse one frame, vertically first and then sideways. Water, the blocked sides, the
// ground and the teleporter cell are reset at the start because the sweeps set them afresh; the
// steps read them after this call or in the next frame.
void HorseNode::Move() {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  if (!map || !game) return;
  // The push gathered by the contacts of the last move drives this one, then starts again.
  const f32 push = m_Push;
  m_Push = 0;
  m_TeleportCell = -1;
  // m_VY counts upward, against y, so gravity lowers it until the fall reaches about 0.2 cells a
  // frame. On the ground it restarts from 0 and becomes -0.01, which is enough to test the floor
  // again.
  if (m_VY > -0.2f) m_VY -= 0.01f;
  Clear(kInWater);
  m_BlockedLeft = m_BlockedRight = m_OnGround = 0;

  const bool down = m_VY <= 0;
  // The leading edge is the feet when falling and the head when rising; the height is added back
  // once the sweep has shortened the path.
  const f32 frontY = down ? m_Y : m_Y - kHeight;
  f32 targetY = frontY - m_VY;
  bool hit = map->SweepVertical(m_X - 0.3f, m_X + 0.3f, frontY, &targetY, down, this, kVerticalMask, -1) != 0;
  // If the map allows no movement at all, there is no path left on which to strike an object.
  if (targetY != frontY) {
    if (GameObjNode* struck = game->SweepObjectsVertical(m_X - 0.3f, m_X + 0.3f, frontY, &targetY, down, this, kObjectMask)) {
      hit = true;
      struck->OnEvent(EV_HORSE_CRUSH, EventParam(this));
      // The platform's direction is fed through the horse's own event so that it obeys the same
      // limit as conveyors. It lands in m_Push and so acts on the next move.
      if (down && struck->GetType() == kSideFloaterNodeType)
        OnEvent(EV_ON_PLATFORM, projectile::SideFloaterPushDirection(struck));
    }
  }
  m_Y = down ? targetY : targetY + kHeight;
  if (hit) {
    m_VY = 0;
    // Landing also ends the sideways speed left by a teleporter; walking speed is added separately
    // below.
    m_VX = 0;
    m_OnGround = down ? 1 : 0;
  }

  f32 u = push + m_VX;
  if (State() == kWalking || State() == kRunningToCaller) u += IsFacingRight() ? 0.05f : -0.05f;
  m_Struck = nullptr;
  if (u != 0) {
    const bool right = u > 0;
    // The two sides reach unequally far, 0.4 to the right and 0.55 to the left, so the same
    // offsets must be used when the result is turned back into m_X.
    const f32 front = right ? m_X + 0.4f : m_X - 0.55f;
    f32 target = front + u;
    bool side = map->SweepHorizontal(m_Y - 0.95f, m_Y - 0.05f, front, &target, right, this, kSideMask, -1) != 0;
    if (target != front) {
      m_Struck = game->SweepObjectsHorizontal(m_Y - 0.95f, m_Y - 0.05f, front, &target, right, this, kObjectMask);
      side = side || m_Struck;
    }
    m_X = right ? target - 0.4f : target + 0.55f;
    if (side) {
      (right ? m_BlockedRight : m_BlockedLeft) = 1;
      m_VX = 0;
    }
  }
  // Done after both sweeps, since they would otherwise overwrite the exit position.
  if (m_TeleportCell >= 0) TakeTeleport();
}

void HorseNode::TakeTeleport() {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  const i32 cell = m_TeleportCell;
  m_TeleportCell = -1;
  if (!map || !game || cell < 0) return;
  u32 side = 0;
  f32 ex = 0, ey = 0;
  i32 exitCell = -1;
  if (!map->FindTeleportTarget(cell, &side, &ex, &ey, &exitCell)) return;
  MakeEffect<TeleportFXNode>(MemTag::Default, ctx, u32(cell));
  // The horse's vertical speed counts upward.
  switch (side) {
    case 1: m_X = ex, m_Y = ey - 0.01f, m_VX = game->RandFloat(-0.07f, 0.07f), m_VY = 0.1f; break;
    case 2: m_X = ex, m_Y = ey + 0.75f, m_VX = game->RandFloat(-0.07f, 0.07f), m_VY = -0.05f; break;
    case 4: m_X = ex - 0.4f, m_Y = ey + 0.25f, m_VX = -0.07f, m_VY = game->RandFloat(-0.07f, 0); break;
    case 8: m_X = ex + 0.4f, m_Y = ey + 0.25f, m_VX = 0.07f, m_VY = game->RandFloat(-0.07f, 0); break;
    default: break;
  }
  Face(m_VX >= 0);
  // Stays set until a record has been sent, so that copies show the effect at both ends.
  Set(kTeleported);
  if (exitCell >= 0) MakeEffect<TeleportFXNode>(MemTag::Default, ctx, u32(exitCell));
}

void HorseNode::StepStanding() {
  GameNode* game = m_Net.Context().game;
  MapNode* map = m_Net.Context().map;
  if (!CheckForCaller()) {
    ++m_StateTimer;
    // After 120 frames a rare draw lets the horse act. On grass it stays and may turn round; with
    // grass ahead it walks; with grass only behind it turns, and walks after a later draw. With
    // none on either side, chance decides between turning and walking.
    if (m_StateTimer > 120 && game->RandInt(0, 64) == 0 && map) {
      const i32 c = i32(m_X), r = i32(m_Y);
      const bool right = IsFacingRight();
      auto ahead = [&](bool toRight) {
        // Looks 10 columns ahead and 2 rows up and down: from column 20 facing right, columns 21
        // to 30.
        return toRight ? map->HasGrassInRect(c + 1, c + 10, r - 2, r + 2) : map->HasGrassInRect(c - 10, c - 1, r - 2, r + 2);
      };
      if (map->HasGrassInRect(c, c, r, r)) {
        if (game->RandBool()) Face(!right);
      } else if (ahead(right)) {
        SetState(kWalking);
        ShowRun();
      } else if (ahead(!right) || !game->RandBool()) {
        Face(!right);
      } else {
        SetState(kWalking);
        ShowRun();
      }
      m_StateTimer = 0;
    }
  }
  // Called even at rest, so that gravity, conveyors and platforms still act on the horse.
  Move();
  Clear(kMoving);
}

void HorseNode::StepWalking() {
  GameNode* game = m_Net.Context().game;
  MapNode* map = m_Net.Context().map;
  ++m_StateTimer;
  // The run animation must be past frame 9 before the one-in-eight chance to stop applies. After
  // Stop the state is standing, so Move adds no walking speed.
  if (m_StateTimer > 30 && m_Piece && m_Piece->GetRunFrame() > 9 && (game->Rand() & 7) == 0) Stop();
  Move();
  const i32 c = i32(m_X), r = i32(m_Y);
  // Judged after the move, on the fresh blocked flags and the new cell: a wall or grass ends the
  // walk.
  if (!m_BlockedLeft && !m_BlockedRight && !(map && map->HasGrassInRect(c, c, r, r))) {
    Set(kMoving);
  } else {
    Stop();
    Clear(kMoving);
  }
}

void HorseNode::StepRunning() {
  MapNode* map = m_Net.Context().map;
  ++m_StateTimer;
  // After 120 frames the call must still stand. If a caller is found, CheckForCaller restarts the
  // timer and aims the horse again; otherwise the horse stops.
  if (m_StateTimer > 120 && (!m_Piece || m_Piece->GetRunFrame() >= 10) && !CheckForCaller()) {
    Stop();
    return;
  }
  // While airborne the horse takes no new decision; the jump ends only once it is on the ground
  // and no longer rising.
  if (m_Jumping) {
    if (m_VY <= 0 && m_OnGround) m_Jumping = 0;
    Set(kMoving);
    Move();
    return;
  }
  const bool right = IsFacingRight();
  // The column ahead. Facing right, x 5.9 gives 7, because the look-ahead moves on a cell once x
  // passes 0.8 of a column; facing left it gives 4.
  const i32 c = right ? i32(m_X + 0.2f) + 1 : i32(m_X) - 1;
  (right ? m_BlockedLeftCount : m_BlockedRightCount) = 0;
  u32& blockedCount = right ? m_BlockedRightCount : m_BlockedLeftCount;
  // These flags come from the previous frame's Move, as this frame's has not run yet.
  const bool blocked = right ? m_BlockedRight : m_BlockedLeft;
  bool jump = false;
  // Returns true when the thing in the way is the caller, in which case the horse has stopped and
  // the step is finished. Otherwise it counts blocked frames and asks for a jump on the 11th; they
  // need not be consecutive, but turning round clears the count.
  auto blockedRule = [&]() {
    GameObjNode* caller = m_Net.Context().game ? m_Net.Context().game->FindObjectById(m_CallerId) : nullptr;
    if (m_Struck && m_Struck == caller) {
      Stop();
      Set(kMoving);
      Move();
      return true;
    }
    if (++blockedCount > 10) {
      blockedCount = 0;
      jump = true;
    }
    return false;
  };
  if (map) {
    if (!(Flags() & kInWater)) {
      const i32 rb = i32(m_Y - 0.6f);
      const u8 b = map->GetBlock(c, rb);
      const bool facingTeleporter = right ? (b == 67 || b == 68) : (b == 69 || b == 70);
      // A single solid block ahead is jumped; if the cell above it is solid too, no jump is tried.
      // The teleporter blocks that face the horse are left out, so it runs into them instead of
      // over them.
      if (map->IsSolidCell(c, rb) && !facingTeleporter) {
        if (!map->IsSolidCell(c, rb - 1)) jump = true;
      } else if (!map->IsSolidCell(c, rb) && blocked) {
        if (blockedRule()) return;
      }
    } else {
      const i32 rf = i32(m_Y);
      // In water the horse jumps where the water ends ahead and the cell above is open, which
      // takes it over the bank.
      if (!map->IsWater(c, rf) && !map->IsSolidCell(c, rf - 1)) jump = true;
      else if (blocked && blockedRule()) return;
    }
  }
  if (jump) {
    Set(kMoving);
    // Move takes off 0.01 before the first step, so the rise is 0.14 + 0.13 + ... + 0.01 = 1.05
    // cells, just enough for one block.
    m_VY = 0.15f;
    m_Jumping = 1;
    Move();
    return;
  }
  Set(kMoving);
  Move();
}

void HorseNode::StepRidden() {
  const ObjectContext& ctx = m_Net.Context();
  GameNode* game = ctx.game;
  MapNode* map = ctx.map;
  HorseStateMsg& r = m_Net.Rec();
  LivePlayerNode* rider = projectile::FindPlayer(ctx, r.m_Rider);
  if (!rider) {
    ClearRider();
    SetState(kStanding);
    return;
  }
  if (!rider->IsOnHorse()) {
    // A rider named in the record who is not on the horse gets 25 frames; on the 26th the ride is
    // ended for both.
    if (++m_StateTimer > 25) {
      rider->DismountHorse(true);
      ClearRider();
      SetState(kStanding);
    }
    return;
  }
  m_StateTimer = 0;
  rider->IsMovingHorizontally() ? Set(kMoving) : Clear(kMoving);
  const u32 mode = map ? map->GetGameMode() : 0;
  const u32 riderTeam = r.m_Teams & 0x0F;
  // Points and captures exist only outside the story and challenge modes, and only for a rider
  // whose team is not the horse's home team.
  if (mode == kGameModeStory || mode == kGameModeChallenge || riderTeam == HomeTeam()) return;
  if (r.m_MountCount >= kFirstPoint) {
    MakeEffect<PlusOneFXNode>(MemTag::Default, ctx, m_X, m_Y - 1, game->GetTeamColor(riderTeam), 1);
    game->AddTeamPoint(r.m_Rider);
    Set(kStealPoint);
    // Restarting from kPointAgain instead of 0 gives later points their own interval.
    r.m_MountCount = kPointAgain;
  }
  const i32 c = i32(m_X), row = i32(m_Y);
  const u8 below = map->GetBlock(c, row + 1);
  // The feet must be within 0.1 above the rider's own stable: at y 9.95 the row is 9, the block
  // looked at is in row 10 and the gap is 0.05.
  if (f32(row + 1) - m_Y < 0.1f && below == kStableBlock + riderTeam && riderTeam != HomeTeam() &&
      (below == kStableBlock || below == kStableBlock + 1)) {
    MakeEffect<HorseCaptureFXNode>(MemTag::Default, ctx, m_X, m_Y, game->GetTeamColor(riderTeam));
    game->AddTeamScore(r.m_Rider, 25);
    modescore::PlayArenaScoreQuip(game);
    // Must come before the dismount, so that ReleaseRider finds the horse captured and leaves its
    // state alone.
    SetState(kCaptured);
    rider->DismountHorse(true);
    Clear(kStealPoint);
    r.m_Rider = kNone;
    // 2 in the rider's half stands for neither team.
    r.m_Teams = u8((r.m_Teams & 0xF0) | 2);
    r.m_MountCount = 0;
    m_CapturedTime = 0;
  }
}

void HorseNode::StepReturning() {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  Clear(kMoving);
  if (!map || !game) return;
  const u8 block = u8(kStableBlock + (HomeTeam() & 1));
  for (u32 row = 0; row < map->GetHeight(); ++row) {
    for (u32 column = 0; column < map->GetWidth(); ++column) {
      if (map->GetBlock(i32(column), i32(row)) != block) continue;
      const i32 sc = i32(column), sr = i32(row);
      const i32 cells[6][2] = {{sc, sr - 1}, {sc - 1, sr - 1}, {sc + 1, sr - 1},
                               {sc, sr - 2}, {sc + 1, sr - 2}, {sc - 1, sr - 2}};
      // Tries the cell above the stable, then its neighbours, then the row above those. Each must
      // be an empty block and free of objects. If none is, the state stays kReturning and the
      // search runs again next frame, with the horse still undrawn.
      for (const auto& cell : cells) {
        if (map->GetBlock(cell[0], cell[1]) != 0 || !game->IsCellFreeOfObjects(cell[0], cell[1], 1)) continue;
        m_X = f32(cell[0]) + 0.5f;
        m_Y = f32(cell[1]) + 1.0f;
        SetState(kStanding);
        ShowRun();
        return;
      }
      return;  // the first stable of the team is the home stable
    }
  }
}

void HorseNode::SendIfDue() {
  HorseStateMsg& r = m_Net.Rec();
  r.m_X = projectile::PackCoord(m_X);
  r.m_Y = projectile::PackCoord(m_Y);
  // The one-time flags are cleared only when a record has gone out; clearing them earlier would
  // lose the event for the copies.
  if (m_Net.SendIfDue(this, 2)) Clear(kTeleported | kStealPoint);
}

void HorseNode::StepShared() {
  const ObjectContext& ctx = m_Net.Context();
  GameNode* game = ctx.game;
  MapNode* map = ctx.map;
  const bool moving = (Flags() & kMoving) != 0;
  if (moving && (Flags() & kInWater) && m_DrawnThisFrame) {
    // While the horse moves through water on screen, the sound repeats every 21 frames; any break
    // resets the count, so it plays at once next time.
    if (m_WaterSoundCount == 0 || m_WaterSoundCount > 20) {
      projectile::PlaySound(ctx, m_X, m_Y, kSoundWater);
      m_WaterSoundCount = 0;
    }
    ++m_WaterSoundCount;
  } else {
    m_WaterSoundCount = 0;
  }
  if ((Flags() & kTarred) && moving) {
    if (m_TarTimer == 0) {
      MakeEffect<TarTrailNode>(MemTag::Default, ctx, m_X, m_Y);
      m_TarTimer = game ? u32(game->RandInt(10, 20)) : 15;
    } else {
      --m_TarTimer;
    }
  }
  bool gallop = State() == kWalking || State() == kRunningToCaller;
  if (State() == kRidden) {
    LivePlayerNode* rider = projectile::FindPlayer(ctx, RiderId());
    gallop = rider && rider->IsOnHorse() && rider->GetState() == PS_Rider;
  }
  if (gallop) {
    if (m_GallopTimer == 0) {
      projectile::PlaySound(ctx, m_X, m_Y, kSoundGallop);
      m_GallopTimer = game ? u32(game->RandInt(30, 40)) : 35;
    } else {
      --m_GallopTimer;
    }
  }
  if (map) {
    map->TouchSecretPaths(m_X, m_Y, 0.35f, 0.35f, 0.6f);
    m_Entry.column = i32(m_X);
    m_Entry.row = i32(m_Y);
    m_Entry.depth = map->GetDepthAt(m_X, m_Y);
    m_Entry.thisPiece = this;
    map->InsertRenderPiece(&m_Entry);
  }
  // Cleared after the water sound has read it; Render sets it again before the next step.
  m_DrawnThisFrame = 0;
}

int HorseNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  GameNode* game = ctx.game;
  MapNode* map = ctx.map;
  if (g_GameFrozen) {
    // Once the level's time has run out the owner keeps sending, although nothing moves any more.
    if (m_Net.IsOwner() && game && game->GetLevelEndTime() - game->GetLevelClock() < 0) SendIfDue();
    if (map) {
      m_Entry.column = i32(m_X);
      m_Entry.row = i32(m_Y);
      m_Entry.depth = map->GetDepthAt(m_X, m_Y);
      m_Entry.thisPiece = this;
      map->InsertRenderPiece(&m_Entry);
    }
    m_DrawnThisFrame = 0;
    return 0;
  }
  if (!m_Net.IsOwner()) {
    // While ridden, the piece is not advanced here; SetRiderAnim gives it its frames. The test
    // relies on the three riderless moving and standing states being numbered below kRidden.
    if (m_Piece && State() < kRidden) m_Piece->Update(dt);
    StepShared();
    return 0;
  }
  HorseStateMsg& r = m_Net.Rec();
  // Stops at 255, since wrapping to 0 would start the rider's wait for a point again.
  if (r.m_MountCount != 255) ++r.m_MountCount;
  // Cleared before the step so that tar touched during its sweeps is still marked when the record
  // is sent.
  Clear(kTarred);
  switch (State()) {
    case kStanding: StepStanding(); break;
    case kWalking: StepWalking(); break;
    case kRunningToCaller: StepRunning(); break;
    case kRidden: StepRidden(); break;
    case kCaptured:
      Clear(kMoving);
      if (++m_CapturedTime > 30) SetState(kReturning);
      break;
    case kReturning: StepReturning(); break;
    default: break;
  }
  if (!HasRider()) {
    if (m_Piece) m_Piece->Update(dt);
    MarkChanged();
  }
  SendIfDue();
  StepShared();
  return 0;
}

int HorseNode::OnEvent(int id, u64 param) {
  const ObjectContext& ctx = m_Net.Context();
  const bool owner = m_Net.IsOwner();
  switch (id) {
    case EV_LEVEL_CLEAR:
    // Nothing of the object may be touched after this, hence the immediate return.
    case EV_DELETE: delete this; return 0;
    case EV_WATER:
      if (owner) Set(kInWater);
      return 0;
    case EV_TELEPORT_DOWN:
    case EV_TELEPORT_UP:
    case EV_TELEPORT_LEFT:
    case EV_TELEPORT_RIGHT: {
      if (!owner || HasRider() || !ctx.map) return 0;
      u32 column = 0, row = 0;
      ctx.map->IndexToCell(u32(param), &column, &row);
      // Relies on the down and up events being numbered before left and right.
      const bool vertical = id <= EV_TELEPORT_UP;
      const f32 offset = vertical ? m_X - f32(column) : m_Y - f32(row);
      // The horse must be well inside the opening: for a cell at column 5, row 9, x from 5.2 to
      // 5.8, or y from 9.6 to 10.1 for the sideways ones. The cell is only noted here; Move makes
      // the jump when its sweeps are done.
      if (vertical ? (offset >= 0.2f && offset <= 0.8f) : (offset >= 0.6f && offset <= 1.1f)) m_TeleportCell = i32(param);
      return 0;
    }
    case EV_CONVEYOR:
    case EV_ON_PLATFORM:
      // Several contacts in one direction count once, and opposite ones cancel: 4, 4, 8 gives
      // -0.03, -0.03, 0.
      if (param == 4 && !(m_Push < 0)) m_Push -= 0.03f;
      if (param == 8 && !(m_Push > 0)) m_Push += 0.03f;
      return 0;
    case EV_43:
    case EV_44: {
      if (State() == kRunningToCaller) return 0;
      const bool toRight = id == EV_43;
      // A horse facing the other way turns and stands; a second event of the same kind then sets
      // it walking. A horse running to a caller is not disturbed.
      if (IsFacingRight() != toRight) {
        Face(toRight);
        Stop();
      } else if (State() == kStanding) {
        SetState(kWalking);
        ShowRun();
        m_StateTimer = 0;
      }
      return 0;
    }
    case EV_46: {
      LivePlayerNode* player = projectile::AsPlayer(EventObject<GameObjNode>(param));
      if (!owner || !player || HasRider() || !IsRideable()) return 1;
      // The player is asked first, so a refusal leaves the record unchanged. 1 means not mounted,
      // 0 mounted.
      if (!player->MountHorse(this)) return 1;
      HorseStateMsg& r = m_Net.Rec();
      r.m_Rider = player->NetId();
      r.m_Teams = u8((r.m_Teams & 0xF0) | (player->GetTeam() & 1));
      Clear(kStealPoint);
      r.m_MountCount = 0;
      SetState(kRidden);
      m_StateTimer = 0;
      return 0;
    }
    case EV_GOAL:
    case EV_SAW: return 1;
    case EV_TILE_13_Y:
      if (owner) Set(kTarred);
      return 0;
    default: return 0;
  }
}

void HorseNode::ProcessMsg(const u8* data, u32 size) {
  HorseStateMsg r;
  if (m_Net.IsOwner() || !m_Net.TakeRecord(data, size, &r)) return;
  const ObjectContext& ctx = m_Net.Context();
  GameNode* game = ctx.game;
  const f32 oldX = m_X, oldY = m_Y;
  m_X = projectile::UnpackCoord(r.m_X);
  m_Y = projectile::UnpackCoord(r.m_Y);
  // The old record stays in place until the end, because state, rider and team colour are compared
  // with it.
  const HorseStateMsg old = m_Net.Rec();
  if (r.m_State != old.m_State) {
    if (r.m_State == kStanding) ShowIdle();
    else if (r.m_State == kWalking || r.m_State == kRunningToCaller) ShowRun();
    else if (r.m_State == kCaptured) {
      // The new record already has 2 as the rider's team, so the capturing team's colour comes
      // from the old one.
      const u32 colour = game ? game->GetTeamColor(old.m_Teams & 0x0F) : 0xFFFFFFFFu;
      MakeEffect<HorseCaptureFXNode>(MemTag::Default, ctx, m_X, m_Y, colour);
      modescore::PlayArenaScoreQuip(game);
    }
  }
  if (r.m_Flags & kTeleported) projectile::ShowTeleportEnds(ctx, oldX, oldY, m_X, m_Y);
  if (r.m_Rider != old.m_Rider) {
    // The old rider gets off before the new one mounts, so the horse never has two.
    if (LivePlayerNode* was = projectile::FindPlayer(ctx, old.m_Rider)) was->DismountHorse(true);
    if (LivePlayerNode* now = projectile::FindPlayer(ctx, r.m_Rider)) now->MountHorse(this);
  } else if (r.m_Flags & kStealPoint) {
    const u32 colour = game ? game->GetTeamColor(r.m_Teams & 0x0F) : 0xFFFFFFFFu;
    MakeEffect<PlusOneFXNode>(MemTag::Default, ctx, m_X, m_Y - 1, colour, 1);
  }
  m_Net.Rec() = r;
}

int HorseNode::Render(int pass, f32 value) {
  if (State() == kCaptured || State() == kReturning) return 0;
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameCameraNode* view = ctx.camera;
  if (pass == 3) m_DrawnThisFrame = 1;
  // Pass 3 is the normal drawing; pass 2 draws only if no pass 3 call has come since the last
  // update.
  if (!map || !view || !m_Piece || (pass != 2 && pass != 3)) return 0;
  f32 x = m_X, y = m_Y;
  bool right = IsFacingRight();
  // With a rider the horse is drawn from the rider's position and facing rather than its own
  // record, which keeps the two together on copies between records.
  if (LivePlayerNode* rider = projectile::FindPlayer(ctx, RiderId()); rider && rider->IsOnHorse()) {
    if (rider->IsTeleporting()) return 0;
    rider->GetPosition(&x, &y);
    right = rider->IsFacingRight();
    y += 0.75f;
    if (rider->GetState() == PS_RiderIdle) m_Piece->ShowIdle(0);
  }
  const f32 wx = map->MapToWorldX(right ? x - 0.5f : x + 0.5f), wy = map->MapToWorldY(y - 1);
  const u32 home = HomeTeam();
  // A home value above 1 belongs to no team and gets the neutral colour.
  u32 colour = home <= 1 && ctx.game ? ctx.game->GetTeamColor(home) : kNoHomeColour;
  colour = map->ScaleColor(colour);
  if (!view->IsBoxInView(wx, wy, 0.1f, 0.1f)) return 0;
  if (pass == 3) {
    m_Piece->DrawAt(wx, wy, view, !right, value, colour, 0, 0);
  } else if (!m_DrawnThisFrame) {
    m_Piece->DrawAt(wx, wy, view, !right, map->GetDepthAt(x, y - 1), colour, 0, 0);
  }
  return 0;
}
