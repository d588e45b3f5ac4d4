/*
 * Simulates a thrown device that falls, crawls along floors, walls and ceilings, and explodes
 * after a warning. On the owner, Move sweeps the body and notes which sides were touched; Fall or
 * Crawl then reads those contacts and sets the velocity for the next update. A mode holds the
 * surface, and adding 4 takes it to the warning stage and 4 more to the explosion. Trigger or a
 * hit event starts the warning, and Blast deals the damage once. Copies take position and mode
 * from records but run the blast and the animation themselves.
 */
#include "Nodes/GameNodes/Objects/Mechanisms/WallHuggerNode.h"

#include <cmath>
#include <cstring>

#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/MissileRobotNode.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Objects/ThrownWeaponPieces.h"

using mechanism::PackCoord;
using mechanism::UnpackCoord;

namespace {
constexpr i32 kPriority = 6;
constexpr u32 kSendInterval = 2;
constexpr f32 kHalfWidth = 0.45f, kHeight = 0.95f, kHalfFeet = 0.4f;
constexpr u32 kFallMask = 121, kCrawlMask = 81, kWallMask = 209, kBodyMask = 3;
constexpr f32 kFanReach = 4.0f;

WallHuggerPiece* MakePiece() { return g_AssetFactory ? g_AssetFactory->CreateWallHuggerPiece() : nullptr; }

// What sets it off while it crawls: knocks, a laser beam, melee strikes, thrown weapons and crushes.
bool IsTrigger(int id) {
  switch (id) {
    case EV_40:
    case EV_KNOCK:
    case EV_43:
    case EV_44:
    case EV_TILE_50:
    case EV_MELEE_1:
    case EV_MELEE_2:
    case EV_MELEE_3:
    case EV_HIT_FRISBEE:
    case EV_HIT_GRENADE:
    case EV_HIT_BOOMERANG:
    case EV_HIT_DODGEBALL:
    case EV_HIT_FIRE:
    case EV_HIT_ICEBALL:
    case EV_HIT_BALL:
    case EV_HIT_DART:
    case EV_HIT_PAPERPLANE:
    case EV_ROCK_CRUSH:
    case EV_BOAT_CRUSH:
    case EV_HORSE_CRUSH: return true;
    default: return false;
  }
}
}  // namespace

WallHuggerNode::WallHuggerNode(const ObjectContext& context, u32 throwerId, f32 x, f32 y, bool facingRight)
    : m_X(x), m_Y(y) {
  if (!m_Net.StartOwner(context, &m_Record, sizeof m_Record, kWallHuggerNodeType)) return;
  m_Record.m_Flags = facingRight ? kFacingRight : 0;
  m_Record.m_X = PackCoord(x);
  m_Record.m_Y = PackCoord(y);
  m_Record.m_ThrowerId = throwerId;
  // The lookup fills in the team and the colour. The drop sound plays only if it gave a team of 0
  // or more.
  projectile::LookUpThrower(context, throwerId, &m_ThrowerTeam, &m_Colour);
  if (m_ThrowerTeam >= 0) projectile::PlaySound(context, x, y, kSoundDrop);
  m_Piece = MakePiece();
  if (m_Piece) m_Piece->SetOrientFrame(kFloor);
  m_Net.Register(this, kPriority, kPriority);
}

WallHuggerNode::WallHuggerNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, &m_Record, sizeof m_Record, kWallHuggerNodeType, record, size)) return;
  m_X = UnpackCoord(m_Record.m_X);
  m_Y = UnpackCoord(m_Record.m_Y);
  m_Falling = false;
  projectile::LookUpThrower(context, m_Record.m_ThrowerId, &m_ThrowerTeam, &m_Colour);
  if (m_ThrowerTeam >= 0) projectile::PlaySound(context, m_X, m_Y, kSoundDrop);
  m_Piece = MakePiece();
  // The record may already be in any mode, so the picture starts from that mode and not from the
  // floor.
  if (m_Piece) m_Piece->SetOrientFrame(GetMode());
  m_Net.Register(this, kPriority, kPriority);
}

WallHuggerNode::~WallHuggerNode() {
  m_Entry.Remove(m_Net.Context().map);
  m_Net.Release(this);
  delete m_Piece;
}

// Stores the mode in the upper five bits of the flags byte and keeps the lower three; mode 5 is
// stored as 40. Restarting the mode timer matters to Crawl, which allows no further turn until
// kTurnTime has passed.
void WallHuggerNode::SetMode(u32 mode) {
  m_Record.m_Flags = u8((m_Record.m_Flags & 0x07) | ((mode & 0x1F) << 3));
  m_ModeTimer = 0;
  if (m_Piece) m_Piece->SetOrientFrame(mode);
}

// True once the blast has been dealt and its animation has ended. Without a piece the blast alone
// is enough.
bool WallHuggerNode::ExplosionDone() const {
  return GetMode() >= kExploding && !m_BlastPending && (!m_Piece || m_Piece->IsExplodeDone());
}

bool WallHuggerNode::Passable(f32 x, f32 y) const {
  const MapNode* map = m_Net.Context().map;
  return map && map->IsPassable(i32(x), i32(y), false);
}

int WallHuggerNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  if (m_Net.IsOwner()) {
    // Checked before anything else is done, and followed by an immediate return, because the node
    // no longer exists after the delete.
    if (ExplosionDone()) {
      delete this;
      return 0;
    }
    m_Drawn = false;
    if (g_GameFrozen) {
      if (ctx.game && ctx.game->GetLevelClock() < 0) {
        m_Record.m_X = PackCoord(m_X);
        m_Record.m_Y = PackCoord(m_Y);
        m_Net.SendIfDue(this, kSendInterval);
      }
    } else {
      // The tar mark lasts for one update only. An EV_TILE_13_Y event has to set it again before
      // Tar runs at the end.
      m_Record.m_Flags &= u8(~kTar);
      m_ModeTimer += dt;
      m_Age += dt;
      const u32 mode = GetMode();
      // Moving comes first because Fall and Crawl decide from the contacts that Move has just
      // found.
      if (mode < kExploding) Move();
      if (m_Falling) Fall();
      else if (mode < kWarning) Crawl();
      else if (mode < kExploding) {
        // The warning lasts as long as its animation, or ends on the next update if there is no
        // piece.
        if (!m_Piece || m_Piece->IsWarningDone()) SetMode(mode + 4);
      } else {
        Blast();
      }
      if (m_Piece) m_Piece->Update(dt);
      MarkChanged();
      m_Record.m_X = PackCoord(m_X);
      m_Record.m_Y = PackCoord(m_Y);
      m_Net.SendIfDue(this, kSendInterval);
      Tar();
    }
  } else {
    m_Drawn = false;
    if (ExplosionDone()) {
      // A copy removes itself after its explosion has been over for more than kCopyLinger updates.
      // Each accepted record sets the count back to zero.
      if (++m_Linger > kCopyLinger) {
        delete this;
        return 0;
      }
    }
    if (!g_GameFrozen) {
      if (GetMode() >= kExploding) Blast();
      if (m_Piece) m_Piece->Update(dt);
      Tar();
    }
  }
  // The position is at the feet, so the depth is taken one cell higher.
  if (ctx.map) m_Entry.Put(ctx.map, this, i32(m_X), i32(m_Y), ctx.map->GetDepthAt(m_X, m_Y - 1.0f));
  return 0;
}

// Leaves a tar trail on the first marked update and then waits a random 10 to 20 marked updates
// before the next one.
void WallHuggerNode::Tar() {
  if (!(m_Record.m_Flags & kTar)) return;
  const ObjectContext& ctx = m_Net.Context();
  if (m_TarCountdown == 0) {
    mechanism::ShowTarTrail(ctx, m_X, m_Y);
    m_TarCountdown = ctx.game ? u32(ctx.game->RandInt(10, 20)) : 10;
  } else {
    --m_TarCountdown;
  }
}

void WallHuggerNode::Move() {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  // Contacts hold for one update. Without a map or a game they all stay false.
  m_Left = m_Right = m_Ceiling = m_Floor = false;
  if (!map || !game) return;
  f32 fx = 0, fy = 0;
  // The wind is sampled at half the body's height. Only its horizontal part is added to the motion
  // below.
  map->GetWindForce(m_X, m_Y - 0.475f, kFanReach, &fx, &fy, 1.0f);

  const bool down = m_VY > 0;
  // The sweep starts from the edge that leads: the feet when moving down, otherwise the top of the
  // body. The velocity is a distance per update and is not scaled by dt.
  const f32 start = down ? m_Y : m_Y - kHeight;
  f32 target = start + m_VY;
  bool stopped = map->SweepVertical(m_X - kHalfFeet, m_X + kHalfFeet, start, &target, down, this, kFallMask, -1) != 0;
  // Objects are swept along what the block sweep left of the path, and not at all if nothing is
  // left. The earlier result stands last in the expression so that it cannot skip the sweep.
  if (target != start)
    stopped = game->SweepObjectsVertical(m_X - kHalfFeet, m_X + kHalfFeet, start, &target, down, this, kBodyMask) || stopped;
  if (stopped) (down ? m_Floor : m_Ceiling) = true;
  // Turns the leading edge back into the feet position. Moving up, a top edge stopped at 4.0 gives
  // y 4.95.
  m_Y = down ? target : target + kHeight;

  const f32 h = m_VX + fx;
  const bool right = h > 0;
  const f32 front = right ? m_X + kHalfWidth : m_X - kHalfWidth;
  f32 to = front + h;
  const u32 mode = GetMode();
  // On a wall the horizontal sweep uses its own block mask, because there it is the press against
  // the surface and not the crawl along it.
  const u32 mask = (mode == kUpWall || mode == kDownWall) ? kWallMask : kCrawlMask;
  // The band ends 0.02 inside the body at the top and bottom, so a surface that the feet or the
  // top just touch does not count as a side contact.
  stopped = map->SweepHorizontal(m_Y - 0.93f, m_Y - 0.02f, front, &to, right, this, mask, -1) != 0;
  if (to != front) stopped = game->SweepObjectsHorizontal(m_Y - 0.93f, m_Y - 0.02f, front, &to, right, this, kBodyMask) || stopped;
  m_X = right ? to - kHalfWidth : to + kHalfWidth;
  if (stopped) (right ? m_Right : m_Left) = true;

  map->ApplyBlockContact(m_X, m_Y - 0.475f, this);
}

void WallHuggerNode::Fall() {
  if (m_Floor) {
    m_Falling = false;
    return;
  }
  // Sideways speed fades by a tenth on each update, while the fall gains kGrip per update up to
  // kMaxFall.
  m_VX *= 0.9f;
  if (m_VY < kMaxFall) m_VY = std::fmin(m_VY + kGrip, kMaxFall);
}

// Chooses the next surface from the contacts. The velocity has one part along the surface and one
// that presses against it, and losing the pressed contact means that the surface has ended. Both
// time limits count from the last change of mode: turns wait for kTurnTime, so that the new
// contact can form, and the press waits for kPressTime. On a wall, the facing tells which side the
// wall is on.
void WallHuggerNode::Crawl() {
  const f32 t = m_ModeTimer;
  const bool right = IsFacingRight();
  const bool ahead = right ? m_Right : m_Left;
  const bool turnTime = t > kTurnTime, pressTime = t > kPressTime;
  const MapNode* map = m_Net.Context().map;
  switch (GetMode()) {
    case kFloor:
      if (turnTime && !m_Floor) {
        // The floor has ended, so the cell behind and below is tested. Facing right at x 6.4 with
        // the feet at 8.0, that is column 5, row 8. If it is open there is no ledge to climb down,
        // and the device falls.
        if (Passable(right ? m_X - 1 : m_X + 1, m_Y + 0.8f)) {
          m_Falling = true;
        } else {
          // Down the face of the ledge.
          SetMode(kDownWall);
          Turn();
          m_VX = 0, m_VY = kGrip;
        }
      } else if (turnTime && ahead) {
        // Blocked ahead on the floor, it starts to climb and keeps its facing, which now points at
        // the wall.
        SetMode(kUpWall);
        m_VX = 0, m_VY = -kGrip;
      } else {
        m_VX = Ahead();
        if (pressTime) m_VY = kGrip;
      }
      break;
    case kUpWall:
      if (turnTime && m_Ceiling) {
        // Where the wall meets a ceiling it turns round, so that it crawls away from the wall.
        SetMode(kCeiling);
        Turn();
        m_VX = Ahead(), m_VY = 0;
      } else if (right) {
        if (turnTime && !m_Right) {
          // The wall on the right has ended, so it has reached the top and moves on to the right
          // as on a floor.
          SetMode(kFloor);
          m_VX = kCrawl, m_VY = 0;
        } else {
          if (pressTime) m_VX = kCrawl;
          m_VY = -kGrip;
        }
      } else if (turnTime && !m_Left) {
        SetMode(kFloor);
        // Past the top of a wall on the left, the cell one to the left and one below must be solid
        // to crawl on to; if it is open the device falls.
        if (!Passable(m_X - 1, m_Y + 1)) m_VX = -kCrawl, m_VY = 0;
        else m_Falling = true;
      } else {
        if (pressTime) m_VX = -kCrawl;
        m_VY = -kGrip;
      }
      break;
    case kCeiling:
      if (turnTime && !m_Ceiling) {
        // The ceiling has ended. A solid cell behind and above offers a side face to climb,
        // otherwise the device drops. Facing right at x 6.4 and y 4.95, the cell tested is column
        // 5, row 3.
        if (!Passable(right ? m_X - 1 : m_X + 1, m_Y - 1)) {
          SetMode(kUpWall);
          Turn();
          m_VX = 0, m_VY = -kGrip;
        } else {
          SetMode(kFloor);
          m_Falling = true;
        }
      } else if (turnTime && ahead) {
        SetMode(kDownWall);
        m_VX = 0, m_VY = kGrip;
      } else {
        m_VX = Ahead();
        if (pressTime) m_VY = -kGrip;
      }
      break;
    default:  // down a wall
      if (turnTime && m_Floor) {
        // At the foot of the wall it turns round and crawls away across the floor.
        SetMode(kFloor);
        Turn();
        m_VX = Ahead(), m_VY = 0;
      } else if (right) {
        if (turnTime && !m_Right) {
          // The wall on the right has ended below, so it passes under the edge and goes on as on a
          // ceiling.
          SetMode(kCeiling);
          m_VX = kCrawl, m_VY = 0;
        } else {
          if (pressTime) m_VX = kCrawl;
          m_VY = kGrip;
        }
      } else if (!turnTime || m_Left || (map && map->GetBlock(i32(m_X - 1), i32(m_Y)) == 20)) {
        // Block 20 on the left counts as more wall even without a contact, so the descent goes on
        // past it.
        if (pressTime) m_VX = -kCrawl;
        m_VY = kGrip;
      } else if (Passable(m_X - 1, m_Y - 1)) {
        // With the cell to the left and above open there is no underside to crawl on, so it falls.
        SetMode(kFloor);
        m_Falling = true;
      } else {
        SetMode(kCeiling);
        m_VX = -kCrawl, m_VY = 0;
      }
      break;
  }
  Trigger();
}

// Starts the warning when the fuse runs out or a character comes close. It does nothing once a
// warning has begun.
void WallHuggerNode::Trigger() {
  if (GetMode() >= kWarning) return;
  if (m_Age > kFuse) {
    StartWarning();
    return;
  }
  const ObjectContext& ctx = m_Net.Context();
  if (!ctx.game) return;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (ctx.game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
    if (!projectile::IsCharacterType(object->GetType())) continue;
    // During the first kThrowerGrace of its age the thrower does not set it off, since it starts
    // out close to them.
    if (m_Age < kThrowerGrace && object->NetId() == m_Record.m_ThrowerId) continue;
    f32 x0, x1, y0, y1;
    // This call also fills in the box used below. A character that currently reports a class other
    // than 1 is passed over.
    if (object->GetBounds(&x0, &x1, &y0, &y1, true) != 1) continue;
    // The boxes must truly overlap; touching edges do not count. At (5, 8) the reach is x 4 to 6
    // and y 7 to 9.
    if (x0 < m_X + 1 && m_X - 1 < x1 && y0 < m_Y + 1 && m_Y - 1 < y1) {
      StartWarning();
      return;
    }
  }
}

void WallHuggerNode::StartWarning() {
  projectile::PlaySound(m_Net.Context(), m_X, m_Y, kSoundInflate);
  const u32 mode = GetMode();
  if (mode < kWarning) SetMode(mode + 4);
  m_VX = m_VY = 0;
}

void WallHuggerNode::Blast() {
  // Update calls this on each unfrozen update of the explosion, and this test lets the sound and
  // the damage happen once.
  if (!m_BlastPending) return;
  m_VX = m_VY = 0;
  const ObjectContext& ctx = m_Net.Context();
  projectile::PlaySound(ctx, m_X, m_Y, kSoundExplode);
  // Cleared before the check for a game, so that ExplosionDone can become true without one.
  m_BlastPending = false;
  GameNode* game = ctx.game;
  if (!game) return;
  const u32 thrower = m_Record.m_ThrowerId;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
    switch (object->GetType()) {
      case kLivePlayerNodeType:
        if (LivePlayerNode* player = projectile::AsPlayer(object)) {
          // The hit is tried on players of either team. Points are given only if it lands, the
          // thrower has a team and the player is on another one.
          if (player->HitByBlast(m_X, m_Y - 0.5f, thrower, kWeapon, 1) && i32(player->GetTeam()) != m_ThrowerTeam &&
              m_ThrowerTeam >= 0)
            game->AddPlayerPoints8(thrower);
        }
        break;
      case kAIFighterNodeType:
      case kPDAGuyNodeType:
      case kGemCatNodeType: projectile::CharacterBlast(object, m_X, m_Y, thrower, kWeapon, 1); break;
      case kAISandwichNodeType: projectile::CreatureBlast(object, m_X, m_Y); break;
      case kMissileRobotNodeType:
        if (auto* robot = dynamic_cast<MissileRobotNode*>(object)) robot->ApplyBlast(m_X, m_Y);
        break;
      default: break;
    }
  }
}

int WallHuggerNode::OnEvent(int id, u64 param) {
  (void)param;
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) {
    delete this;
    return 0;
  }
  if (id == EV_PICKUP_GEM || id == EV_PICKUP_5 || id == EV_PICKUP_6) return 1;
  // Only the owner acts on the events below; copies learn of the result from the next record.
  if (!m_Net.IsOwner()) return 0;
  if (IsTrigger(id)) {
    const u32 mode = GetMode();
    if (mode < kWarning) {
      SetMode(mode + 4);
      m_VX = m_VY = 0;
      // Update tests falling before the mode, so if this stayed set, Fall would run in place of
      // the warning and the explosion would be held up.
      m_Falling = false;
    }
  } else if (id == EV_TILE_13_Y && m_VX != 0) {
    // Tar counts only while there is sideways velocity.
    m_Record.m_Flags |= kTar;
  }
  return 0;
}

void WallHuggerNode::ProcessMsg(const u8* data, u32 size) {
  if (!m_Net.Accept(data, size)) return;
  WallHuggerRecord r;
  std::memcpy(&r, data, sizeof r);
  m_Linger = 0;
  const f32 oldX = m_X, oldY = m_Y;
  // The position comes from the record before this one, so a copy runs one record behind. The
  // velocity is half the distance between the two positions, as records are two updates apart:
  // from 5.0 to 5.1 gives 0.05.
  m_X = UnpackCoord(m_Record.m_X);
  m_Y = UnpackCoord(m_Record.m_Y);
  m_VX = (m_X - oldX) * 0.5f;
  m_VY = (m_Y - oldY) * 0.5f;
  const u32 mode = u32(r.m_Flags >> 3);
  if (mode != GetMode()) {
    if (m_Piece) m_Piece->SetOrientFrame(mode);
    // A copy plays the inflate sound when a record first shows a warning mode. The explosion sound
    // comes from Blast, which Update calls.
    if (mode >= kWarning && mode < kExploding) projectile::PlaySound(m_Net.Context(), m_X, m_Y, kSoundInflate);
  }
  m_Record = r;
}

int WallHuggerNode::Render(int pass, f32 value) {
  if (ExplosionDone()) return 0;
  // Draws in whichever of passes 2 and 3 comes first. Update clears the mark, so later passes
  // before the next update draw nothing.
  if ((pass != 2 && pass != 3) || m_Drawn) return 1;
  m_Drawn = true;
  const ObjectContext& ctx = m_Net.Context();
  if (!m_Piece || !ctx.map || !ctx.camera) return 0;
  const f32 x = ctx.map->MapToWorldX(m_X), y = ctx.map->MapToWorldY(m_Y);
  if (!ctx.camera->IsBoxInView(x, y, 0.1f, 0.1f)) return 0;
  m_Piece->DrawAt(x, y, ctx.camera, !IsFacingRight(), value, ctx.map->ScaleColor(m_Colour), 0, 0);
  return 0;
}

u32 WallHuggerNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  projectile::BoxToUnits(m_Net.Context(), m_X - kHalfWidth, m_X + kHalfWidth, m_Y - kHeight, m_Y, mapUnits, x0, x1, y0,
                         y1);
  // Once it explodes it reports class 0, although the box is still filled in.
  return GetMode() >= kExploding ? 0 : 1;
}
