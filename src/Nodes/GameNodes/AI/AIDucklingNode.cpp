/*
 * Runs one duckling as a state machine whose state, facing and caught player live in the record
 * sent over the network. On the owner, a frame counts the state's age, moves the body against map
 * and objects, then lets the current state read the contacts of that move and choose the velocity
 * for the next one. Copies do not step their position: they take it from received records, but
 * play the clips and the blast themselves. m_StateFrames times most transitions, so a state change
 * has to restart it.
 */
#include "Nodes/GameNodes/AI/AIDucklingNode.h"

#include <cmath>
#include <cstring>

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/MissileRobotNode.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Creatures/AIDucklingPiece.h"

using namespace creature;

namespace {

constexpr i32 kPriority = 6;
constexpr u32 kSendInterval = 2;
constexpr u32 kMapMask = 1;     // stops at solids
constexpr u32 kObjectMask = 3;  // solid bodies and platforms
// The vertical sweep is narrower than the body, so a wall touched at 0.45 from the centre does not
// count as floor or ceiling.
constexpr f32 kHalfWidth = 0.45f, kSweepHalfWidth = 0.4f, kHeight = 0.95f;
constexpr f32 kWindRange = 4;
// Contacts are found only along an axis with movement, so standing states keep at least this
// downward speed to go on touching the floor.
constexpr f32 kMinStandSpeed = 0.03f;
// After a state change, contacts are ignored for the first 10 frames and the pull toward the
// surface starts at frame 6, which gives the body time to round a corner.
constexpr u32 kContactFrames = 10, kSettleFrames = 5;

AIDucklingPiece* MakePiece() { return g_AssetFactory ? g_AssetFactory->CreateAIDucklingPiece() : nullptr; }

f32 Frac(f32 v) { return v - std::floor(v); }

// Tests id ranges, so it depends on the order of the event enum: an event inserted inside a range
// counts as a projectile hit.
bool IsProjectileHit(int id) {
  return (id >= EV_HIT_FRISBEE && id <= EV_HIT_FIRE) || (id >= EV_HIT_ICEBALL && id <= EV_HIT_DART) ||
         id == EV_HIT_PAPERPLANE;
}

}  // namespace

// Each early return leaves the node unregistered and without a piece; IsRegistered tells the
// caller.
AIDucklingNode::AIDucklingNode(const ObjectContext& context, i32 column, i32 row, u32 launch, u32 facing) {
  if (!m_Link.StartOwner(context, kAIDucklingNodeType, &m_Record.m_Head, sizeof m_Record)) return;
  // Centres the body in the cell with its feet on the cell's lower edge: cell (3, 7) gives (3.5,
  // 8.0). The explosion later returns it to this point.
  m_X = m_SpawnX = f32(column) + 0.5f;
  m_Y = m_SpawnY = f32(row) + 1.0f;
  m_SpawnFacing = u8(facing & 1);
  Face(m_SpawnFacing != 0);
  if (launch == 4 || launch == 8) {
    m_VX = launch == 4 ? -0.2f : 0.2f;
    m_VY = -0.1f;
    m_Thrown = 1;
  } else {
    m_VY = 0.03f;
  }
  m_Record.m_Flags = (m_Record.m_Flags & ~kStateMask) | (kEgg << kStateShift);
  m_BlastPending = 1;
  if (!m_Link.Register(this, kPriority, kPriority)) return;
  m_Piece = MakePiece();
  if (m_Piece) m_Piece->SetState(kEgg);
}

// Builds a copy from a received record. Its sequence number becomes the starting point for judging
// later records, and a player already inside is swallowed here because ProcessMsg reacts only to a
// change of the caught id.
AIDucklingNode::AIDucklingNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Link.StartCopy(context, kAIDucklingNodeType, &m_Record.m_Head, sizeof m_Record, record, size)) return;
  m_LastSequence = m_Record.m_Head.m_Header.m_Sequence;
  m_X = UnpackCoord(m_Record.m_X);
  m_Y = UnpackCoord(m_Record.m_Y);
  m_VY = 0.03f;
  m_BlastPending = 1;
  if (!m_Link.Register(this, kPriority, kPriority)) return;
  m_Piece = MakePiece();
  if (m_Piece) m_Piece->SetState(GetState());
  if (m_Record.m_Caught != kNoId) Swallow(m_Record.m_Caught);
}

AIDucklingNode::~AIDucklingNode() {
  // The render entry is a member of this node, so it has to leave the list before the node's
  // memory goes.
  RemoveRenderEntry(m_Link.Context(), &m_Entry);
  m_Link.Release(this);
  delete m_Piece;
}

// Restarts the frame count and the clip even when the state is unchanged. The mask keeps facing
// and tar bits intact: kJaw (10) while facing right gives 10 << 2 | 1 = 0x29.
void AIDucklingNode::SetState(u32 state) {
  m_Record.m_Flags = (m_Record.m_Flags & ~kStateMask) | ((state << kStateShift) & kStateMask);
  m_StateFrames = 0;
  if (m_Piece) m_Piece->SetState(state);
}

// Takes the clip to ask about as a member pointer, so one fallback on the frame count serves all
// clips.
bool AIDucklingNode::ClipDone(bool (AIDucklingPiece::*query)() const) const {
  if (m_Piece) return (m_Piece->*query)();
  return m_StateFrames >= kStandInClipFrames;
}

bool AIDucklingNode::ShowsBlastFrame() const {
  if (GetState() != kExplode) return false;
  if (m_Piece) return m_Piece->HasDuckExplodePassedFrame5();
  return m_StateFrames > 5;
}

// Does not look at the state, unlike ShowsBlastFrame, so it means something only while in kFart.
bool AIDucklingNode::ShowsBlowFrame() const {
  if (m_Piece) return m_Piece->HasFartReachedFrame12();
  return m_StateFrames >= 12;
}

// Gives null for kNoId, without a game, or when the id finds no player, so callers need just one
// check.
LivePlayerNode* AIDucklingNode::FindPlayer(u32 id) const {
  GameNode* game = m_Link.Context().game;
  return id == kNoId || !game ? nullptr : AsPlayer(game->FindObjectById(id));
}

// Without a map every cell counts as closed.
bool AIDucklingNode::CellOpen(i32 column, i32 row) const {
  const MapNode* map = m_Link.Context().map;
  return map && map->IsPassable(column, row, false);
}

// Players are left out, so the duckling pushes against a player in its way instead of climbing him
// like a wall.
bool AIDucklingNode::BlockedAhead() const {
  return IsFacingRight() ? m_Contacts.right && !m_Contacts.playerRight : m_Contacts.left && !m_Contacts.playerLeft;
}

// ---- the frame ----

int AIDucklingNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Link.Context();
  // Allows one draw per update; Render sets it again on the first pass it accepts.
  m_Drawn = 0;
  if (!g_GameFrozen) {
    if (!m_Link.IsOwner()) {
      ++m_StateFrames;
      if (GetState() == kExplode) Explode();
      if (m_Piece) m_Piece->Update(dt);
    } else {
      StepOwner(dt);
    }
    // The flag travels in the record, so copies drip too, each with its own random gaps. A
    // countdown of 10 puts the next drip 11 frames later; at 0 a new trail drips at once.
    if (m_Record.m_Flags & kTarTrail) {
      if (m_TarCountdown == 0) {
        MakeTarDrip(ctx, m_X, m_Y);
        m_TarCountdown = ctx.game ? u32(ctx.game->RandInt(10, 20)) : 10;
      } else {
        --m_TarCountdown;
      }
    }
  } else if (m_Link.IsOwner() && ctx.game && ctx.game->GetLevelClock() < 0 && ShouldSendUpdate(kSendInterval)) {
    m_Link.Send(&m_Record, sizeof m_Record);
  }
  // Done in frozen frames as well, so the duckling stays visible while the game stands still.
  InsertRenderEntry(ctx, &m_Entry, this, m_X, m_Y, m_Y - 1.0f);
  return 0;
}

void AIDucklingNode::StepOwner(f32 dt) {
  // The trail lasts only as long as tar events keep setting the flag again.
  m_Record.m_Flags &= ~kTarTrail;
  ++m_StateFrames;
  if (m_Thrown && IsEgg() && ++m_ThrownFrames >= kThrownHatchFrames) {
    // Hatches where it is, in the air too.
    m_Thrown = 0;
    SetState(kHatch);
  }
  // The body stays put once the blast shows. Speeds are per 1/60 second, so at 60 frames a second
  // the step is 1 and walking covers 0.04 a frame.
  if (!ShowsBlastFrame()) Move(dt * 60.0f);
  const u32 state = GetState();
  if (m_InAir) {
    InAir();
  } else {
    switch (state) {
      case kWalkFloor:
      case kWalkUpWall:
      case kWalkCeiling:
      case kWalkDownWall: Walk(state); break;
      case kLook: Look(); break;
      case kEgg:
      case kEggRollRight:
      case kEggRollLeft: Egg(state); break;
      case kHatch:
        // Played once per node: hatching again after an explosion is silent.
        if (!m_HatchSoundPlayed) {
          m_HatchSoundPlayed = 1;
          PlaySound(m_Link.Context(), m_X, m_Y, kSoundHatch);
        }
        m_VX = 0;
        if (m_VY < kMinStandSpeed) m_VY = kMinStandSpeed;
        if (ClipDone(&AIDucklingPiece::IsEggBreakDone)) SetState(kWalkFloor);
        break;
      case kExplode: Explode(); break;
      case kJaw:
        m_VX = 0;
        if (m_VY < kMinStandSpeed) m_VY = kMinStandSpeed;
        if (m_Record.m_Caught == kNoId && ClipDone(&AIDucklingPiece::IsJawDone)) {
          SetState(kLook);
          m_NextState = kLook;
        }
        break;
      case kFart:
        m_VX = 0;
        if (m_VY < kMinStandSpeed) m_VY = kMinStandSpeed;
        // The player leaves in the middle of the clip, and the state waits for its end. The caught
        // id must be cleared first, since the test below needs it empty.
        if (m_Record.m_Caught != kNoId && ShowsBlowFrame()) {
          LetOut(m_Record.m_Caught);
          m_Record.m_Caught = kNoId;
          m_HasCaught = 1;
        }
        if (m_Record.m_Caught == kNoId && ClipDone(&AIDucklingPiece::IsFartDone)) {
          SetState(kLook);
          m_NextState = kLook;
        }
        break;
      case kFootDown:
        m_VX = 0;
        // The foot stays down until the clip is done, then kFootUp leads back to looking.
        if (ClipDone(&AIDucklingPiece::IsFootDownDone) && m_Record.m_Caught == kNoId) SetState(kFootUp);
        break;
      case kFootUp:
        m_VX = 0;
        if (m_VY < kMinStandSpeed) m_VY = kMinStandSpeed;
        if (ClipDone(&AIDucklingPiece::IsFootUpDone)) {
          SetState(kLook);
          m_NextState = kLook;
        }
        break;
      default: break;
    }
  }
  if (m_Piece) m_Piece->Update(dt);
  MarkChanged();
  if (ShouldSendUpdate(kSendInterval)) {
    m_Record.m_X = PackCoord(m_X);
    m_Record.m_Y = PackCoord(m_Y);
    m_Link.Send(&m_Record, sizeof m_Record);
  }
}

void AIDucklingNode::Move(f32 step) {
  const ObjectContext& ctx = m_Link.Context();
  // Contacts describe this move only; the state code that follows in the same frame relies on
  // that.
  m_Contacts = Contacts();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  if (!map || !game) return;
  const u32 state = GetState();
  f32 pushX = 0, pushY = 0;
  // Wind acts on walking ducklings and eggs; looking, hatching, exploding, biting and stomping
  // ones hold their ground.
  if (!(state == kLook || state == kHatch || state == kExplode || state >= kJaw))
    map->GetWindForce(m_X, m_Y - 0.475f, kWindRange, &pushX, &pushY, 1.0f);

  // Vertical, from the feet down or the head up.
  const f32 dy = (m_VY + pushY) * step;
  if (dy != 0) {
    const bool down = dy > 0;
    // y grows downward and m_Y is the feet, so the leading edge is the feet when falling and the
    // head, 0.95 higher, when rising.
    const f32 from = down ? m_Y : m_Y - kHeight;
    f32 to = from + dy;
    const bool mapHit =
        map->SweepVertical(m_X - kSweepHalfWidth, m_X + kSweepHalfWidth, from, &to, down, this, kMapMask, -1) != 0;
    GameObjNode* blocker = nullptr;
    // The map sweep may have shortened the path already, so objects are tested only over what is
    // left, and not at all when nothing is.
    if (to != from)
      blocker = game->SweepObjectsVertical(m_X - kSweepHalfWidth, m_X + kSweepHalfWidth, from, &to, down, this, kObjectMask);
    if (mapHit || blocker) {
      m_Contacts.vertical = 1;
      if (down) m_Contacts.landed = 1;
      if (blocker && blocker->GetType() == kLivePlayerNodeType) {
        m_Contacts.playerVertical = 1;
        if (down) m_Contacts.playerLanded = 1;
      }
    }
    m_Y = down ? to : to + kHeight;
  }

  // Horizontal, over the body's rows.
  const f32 dx = (m_VX + pushX) * step;
  if (dx != 0) {
    const bool right = dx > 0;
    const f32 from = right ? m_X + kHalfWidth : m_X - kHalfWidth;
    f32 to = from + dx;
    // The rows stop just short of head and feet, so the floor underfoot is not taken for a wall:
    // with the feet at 5.0 they span 4.07 to 4.98.
    const f32 top = m_Y - 0.93f, bottom = m_Y - 0.02f;
    const bool mapHit = map->SweepHorizontal(top, bottom, from, &to, right, this, kMapMask, -1) != 0;
    GameObjNode* blocker = nullptr;
    if (to != from) blocker = game->SweepObjectsHorizontal(top, bottom, from, &to, right, this, kObjectMask);
    if (mapHit || blocker) {
      const bool byPlayer = blocker && blocker->GetType() == kLivePlayerNodeType;
      (right ? m_Contacts.right : m_Contacts.left) = 1;
      if (byPlayer) (right ? m_Contacts.playerRight : m_Contacts.playerLeft) = 1;
    }
    m_X = right ? to - kHalfWidth : to + kHalfWidth;
  }
  map->ApplyBlockContact(m_X, m_Y - 0.475f, this);
}

// ---- states ----

void AIDucklingNode::InAir() {
  m_VX *= 0.9f;
  // The cap is tested before adding, so it can be passed by less than one step: 0.14 still gains
  // 0.03 and ends at 0.17.
  if (m_VY < kFallCap) m_VY += kGravity;
  if (GetState() == kHatch && ClipDone(&AIDucklingPiece::IsEggBreakDone)) SetState(kWalkFloor);
  if (!m_Contacts.landed) return;
  m_InAir = 0;
  // An egg that was merely dropped hatches on landing. A thrown one rests as an egg until its 100
  // frames are over.
  if (IsEgg()) {
    if (m_Thrown) {
      SetState(kEgg);
    } else {
      SetState(kHatch);
    }
  }
}

// Follows surfaces by pressing into them while moving along them. On walls the facing bit names
// the side the wall is on, not the direction of travel. Inside a room, a duckling walking right
// climbs the right wall, turns to cross the ceiling leftward, comes down the left wall, and turns
// to walk right again.
void AIDucklingNode::Walk(u32 state) {
  const f32 W = kWalkSpeed, g = kSurfacePull;
  const u32 T = m_StateFrames;
  const bool test = T > kContactFrames;
  const Contacts& c = m_Contacts;
  const i32 cx = i32(std::floor(m_X));
  switch (state) {
    case kWalkFloor:
      if (test && !c.landed) {
        // Looks at the cell just left behind. Walking right off a ledge that ends at x = 5,
        // contact is lost near x = 5.4, so column 5 - 1 = 4 is tested; with the feet at 10,
        // floor(10.8) gives row 10, the ledge itself. If solid, the duckling turns to face it and
        // climbs down its side; if open, it falls.
        const i32 column = IsFacingRight() ? cx - 1 : cx + 1;
        if (CellOpen(column, i32(std::floor(m_Y + 0.8f)))) {
          m_InAir = 1;
        } else {
          SetState(kWalkDownWall);
          Face(!IsFacingRight());
          m_VX = 0;
          m_VY = g;
        }
      } else if (test && c.landed && BlockedAhead()) {
        SetState(kWalkUpWall);
        m_VX = 0;
        m_VY = -g;
      } else {
        // Forward motion starts at once but the downward pull waits, so a duckling coming over the
        // top of a wall gets onto the ledge before it is pressed down.
        m_VX = W * Dir();
        if (T > kSettleFrames) m_VY = g;
      }
      break;
    case kWalkUpWall:
      // While climbing, a vertical contact means the head met a ceiling. Turning round leads away
      // from the wall just climbed.
      if (test && c.vertical) {
        SetState(kWalkCeiling);
        Face(!IsFacingRight());
        m_VX = W * Dir();
        m_VY = 0;
      } else if (test && !IsFacingRight() && !c.left) {
        SetState(kWalkFloor);
        // The wall ended on the left: the duckling steps onto its top if there is a block to stand
        // on, and otherwise falls as a floor walker.
        if (CellOpen(cx - 1, i32(std::floor(m_Y)) + 1)) {
          m_InAir = 1;
        } else {
          m_VX = -W;
          m_VY = 0;
        }
      } else if (test && IsFacingRight() && !c.right) {
        SetState(kWalkFloor);
        m_VX = W;
        m_VY = 0;
      } else {
        m_VY = -g;
        if (T > kSettleFrames) m_VX = W * Dir();
      }
      break;
    case kWalkCeiling:
      if (test && !c.vertical) {
        // The ceiling ended, so the block just passed is tested. Under a ceiling at y = 4 the feet
        // are at 4.95, and floor(4.95) - 1 = 3 is its row. If solid, the duckling goes up its far
        // side.
        const i32 column = IsFacingRight() ? cx - 1 : cx + 1;
        if (CellOpen(column, i32(std::floor(m_Y)) - 1)) {
          SetState(kWalkFloor);
          m_InAir = 1;
        } else {
          SetState(kWalkUpWall);
          Face(!IsFacingRight());
          m_VX = 0;
          m_VY = -g;
        }
      } else if (test && BlockedAhead()) {
        SetState(kWalkDownWall);
        m_VX = 0;
        m_VY = g;
      } else {
        m_VX = W * Dir();
        if (T > kSettleFrames) m_VY = -g;
      }
      break;
    case kWalkDownWall:
      if (test && c.landed) {
        SetState(kWalkFloor);
        Face(!IsFacingRight());
        m_VX = W * Dir();
        m_VY = 0;
      } else if (test && !IsFacingRight() && !c.left) {
        // The wall's lower end was passed. A solid block up and to the left offers an underside to
        // walk on; without one the duckling drops.
        if (CellOpen(cx - 1, i32(std::floor(m_Y)) - 1)) {
          SetState(kWalkFloor);
          m_InAir = 1;
        } else {
          SetState(kWalkCeiling);
          m_VX = -W;
          m_VY = 0;
        }
      } else if (test && IsFacingRight() && !c.right) {
        SetState(kWalkCeiling);
        m_VX = W;
        m_VY = 0;
      } else {
        m_VY = g;
        if (T > kSettleFrames) m_VX = W * Dir();
      }
      break;
    default: break;
  }
  // A state change above restarted the count; the checks look at the state walked this frame.
  if (GetState() == state) SurfaceChecks();
}

// Reacts to special blocks near the middle of a cell. Each state change gives 10 frames of rest,
// about 0.4 of a cell, so after looking the duckling has left the window and does not stop again
// at the same block.
void AIDucklingNode::SurfaceChecks() {
  if (m_StateFrames <= kContactFrames) return;
  const MapNode* map = m_Link.Context().map;
  if (!map) return;
  const f32 f = Frac(m_X);
  // The window is 0.14 wide and a walking step is 0.04, so it cannot be stepped over at normal
  // speed.
  if (!(f > 0.43f && f < 0.57f)) return;
  const i32 cx = i32(std::floor(m_X));
  const u8 below = map->GetBlock(cx, i32(std::floor(m_Y + 0.5f)));
  const u8 own = map->GetBlock(cx, i32(std::floor(m_Y - 0.5f)));
  const u32 state = GetState();
  if (state == kWalkFloor && m_Contacts.landed) {
    if (below == 33 || below == 34 || below == 196 || below == 197 || below == 226 || below == 227 || own == 155) {
      // Remembers the walking direction, which Look restores when it ends unless a player has
      // drawn attention to the other side.
      m_LookSide = IsFacingRight() ? 1 : 0;
      SetState(kLook);
      m_NextState = kLook;
      m_HasCaught = 0;
    } else if (own == 156 || below == 156) {
      SetState(kExplode);
      PlaySound(m_Link.Context(), m_X, m_Y, kSoundExplode);
    }
  } else if (state == kWalkCeiling && m_Contacts.vertical) {
    if (own == 156 || below == 156) {
      SetState(kExplode);
      PlaySound(m_Link.Context(), m_X, m_Y, kSoundExplode);
    }
  }
}

// Picks an attack in one frame and starts it in the next: m_NextState other than kLook marks one
// as chosen, and the timer is 0 in both cases. The first fitting player in registry order is
// taken, not the nearest.
void AIDucklingNode::Look() {
  m_VX = 0;
  if (m_VY < kMinStandSpeed) m_VY += kMinStandSpeed;
  if (m_Record.m_Caught != kNoId) return;
  if (m_NextState != kLook) {
    if (m_LookTimer > 0) --m_LookTimer;
    if (m_LookTimer == 0) {
      const u32 next = m_NextState;
      Face(m_LookSide != 0);
      SetState(next);
      m_NextState = kLook;
    }
    return;
  }
  const ObjectContext& ctx = m_Link.Context();
  if (ctx.game) {
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (ctx.game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
      LivePlayerNode* player = AsPlayer(object);
      if (!player || !player->CanBeHit() || player->IsBot()) continue;
      f32 px, py;
      player->GetPosition(&px, &py);
      const f32 dx = m_X - px, dy = m_Y - py;
      // Mostly vertical offsets lead to a stomp, others to a bite. From (10, 5), a player at (11,
      // 9) gives dx = -1, dy = -4: below and to the right, so it stomps right. One at (8.5, 5)
      // gives dx = 1.5, dy = 0, so it bites left.
      if (std::fabs(dx) <= std::fabs(dy)) {
        if (dy > -8 && dy < 0 && std::fabs(dx) <= 4) {
          const bool right = px > m_X;
          const i32 column = i32(std::floor(m_X)) + (right ? 1 : -1);
          // The foot needs room, so the neighbouring cell at floor level has to be passable.
          if (ctx.map && ctx.map->IsPassable(column, i32(std::floor(m_Y + 0.5f)), true)) {
            m_NextState = kFootDown;
            m_LookTimer = 0;
            m_LookSide = right ? 1 : 0;
            return;
          }
        }
      } else if (std::fabs(dx) <= 2 && std::fabs(dy) <= 3) {
        m_NextState = kJaw;
        m_LookTimer = 0;
        m_LookSide = dx >= 0 ? 0 : 1;
        return;
      }
    }
  }
  // The wait is shorter once a player was let out, 150 frames instead of 600.
  if (m_StateFrames > (m_HasCaught ? kLookFramesAfterCatch : kLookFrames)) {
    Face(m_LookSide != 0);
    SetState(kWalkFloor);
  }
}

void AIDucklingNode::Egg(u32 state) {
  // The first frames are skipped because a new egg may not have touched the floor yet.
  if (m_StateFrames > kSettleFrames && !m_Contacts.landed) {
    m_InAir = 1;
    return;
  }
  if (m_VY < kMinStandSpeed) m_VY = kMinStandSpeed;
  if (state == kEgg) {
    m_VX *= 0.7f;
    return;
  }
  // A push of 0.1 drops below 0.01 after 22 frames and carries the egg about 0.9 of a cell, if the
  // clip lasts that long.
  m_VX *= 0.9f;
  if (std::fabs(m_VX) < 0.01f) m_VX = 0;
  if (ClipDone(&AIDucklingPiece::IsEggRollDone)) SetState(kEgg);
}

// Runs every frame of the state, on owner and copies alike; the pending flag keeps the blast to a
// single frame.
void AIDucklingNode::Explode() {
  m_VX = m_VY = 0;
  const ObjectContext& ctx = m_Link.Context();
  if (m_BlastPending && ShowsBlastFrame()) {
    m_BlastPending = 0;
    Tell(Cue::Blast, m_X, m_Y, 0);
    if (GameNode* game = ctx.game) {
      // The blast may delete what it reaches, so the registry is walked by position.
      u32 cursor = 0;
      GameObjNode* object = nullptr;
      while (game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
        switch (object->GetType()) {
          case kLivePlayerNodeType: static_cast<LivePlayerNode*>(object)->HitByBlast(m_X, m_Y, kNoId, -1, 1); break;
          case kAIFighterNodeType:
          case kPDAGuyNodeType:
          case kGemCatNodeType: projectile::CharacterBlast(object, m_X, m_Y, kNoId, -1, 1); break;
          case kAISandwichNodeType: projectile::CreatureBlast(object, m_X, m_Y); break;
          case kMissileRobotNodeType:
            if (auto* robot = dynamic_cast<MissileRobotNode*>(object)) robot->ApplyBlast(m_X, m_Y);
            break;
          default: break;
        }
      }
    }
  }
  // Only the owner goes back to the spawn point. Copies stay in kExplode until a record brings the
  // new state.
  if (m_Link.IsOwner() && ClipDone(&AIDucklingPiece::IsDuckExplodeDone)) {
    m_X = m_SpawnX;
    m_Y = m_SpawnY;
    Face(m_SpawnFacing != 0);
    m_InAir = 0;
    SetState(kHatch);
  }
}

// ---- players inside ----

bool AIDucklingNode::TryCatchPlayer(LivePlayerNode* player, bool toRight) {
  if (!m_Link.IsOwner() || !player || GetState() != kJaw || m_Record.m_Caught != kNoId) return false;
  if (player->IsOnHorse()) return false;
  // A player moving toward larger x comes from the left: the mouth must face left.
  if (toRight == IsFacingRight()) return false;
  // The id in the record is what makes the copies swallow the player too. Entering kFart restarts
  // the count, so the blow comes 12 frames from here when there is no piece.
  m_Record.m_Caught = player->NetId();
  player->EnterInDuck(this);
  SetState(kFart);
  PlaySound(m_Link.Context(), m_X, m_Y, kSoundSwallow);
  return true;
}

void AIDucklingNode::Swallow(u32 id) {
  if (LivePlayerNode* player = FindPlayer(id)) player->EnterInDuck(this);
}

void AIDucklingNode::LetOut(u32 id) {
  // Puts the player behind the duckling: at (10, 5) facing right he comes out at (9.6, 4.7).
  if (LivePlayerNode* player = FindPlayer(id))
    player->ExitDuck(IsFacingRight() ? 1 : 0, IsFacingRight() ? m_X - 0.4f : m_X + 0.4f, m_Y - 0.3f);
}

u32 AIDucklingNode::GetKickDirection() const {
  const u32 s = GetState();
  return s == kFootDown || s == kFootUp ? (IsFacingRight() ? 2u : 1u) : 0u;
}

// ---- events and records ----

int AIDucklingNode::OnEvent(int id, u64 param) {
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) {
    // Nothing of the node may be touched after this, hence the immediate return.
    delete this;
    return 0;
  }
  if (id == EV_PICKUP_GEM || id == EV_PICKUP_5 || id == EV_PICKUP_6) return 1;
  if (!m_Link.IsOwner()) return 0;
  const u32 state = GetState();
  // Free means able to be turned by a hit: nobody inside, and not an egg, hatching, exploding or
  // in kFart.
  const bool free = m_Record.m_Caught == kNoId &&
                    (IsWalking() || state == kLook || state == kJaw || state == kFootDown || state == kFootUp);
  switch (id) {
    case EV_38:
      if (state != kFootUp) {
        SetState(kFootUp);
        // Shortens the next look as if a player had been caught.
        m_HasCaught = 1;
      }
      return 0;
    case EV_40:
    case EV_ROCK_CRUSH:
    case EV_BOAT_CRUSH:
    case EV_HORSE_CRUSH:
      if (IsEgg()) SetState(kHatch);
      return 0;
    case EV_KNOCK:
    case EV_MELEE_1:
    case EV_MELEE_2:
    case EV_MELEE_3:
    case EV_MELEE_4:
    case EV_MELEE_5:
      if (state == kHatch) return 1;
      if (free) {
        // Faces away from the source. Without one, sx stays equal to m_X, the comparison is false
        // and the duckling faces left.
        f32 sx = m_X, sy = m_Y;
        if (GameObjNode* source = EventObject<GameObjNode>(param)) Feet(source, &sx, &sy);
        Face(m_X > sx);
        SetState(kWalkFloor);
      } else if (IsEgg()) {
        SetState(kHatch);
      }
      return 0;
    case EV_43:
    case EV_44:
      if (free) {
        Face(id == EV_43);
        SetState(kWalkFloor);
      } else if (IsEgg()) {
        m_VX = id == EV_43 ? 0.1f : -0.1f;
        SetState(id == EV_43 ? kEggRollRight : kEggRollLeft);
      }
      return 0;
    case EV_TILE_13_Y:
      if (m_VX != 0) m_Record.m_Flags |= kTarTrail;
      return 0;
    default:
      if (IsProjectileHit(id)) {
        // Only on floor and ceiling does facing mean direction of travel; on a wall, turning would
        // point it away from the surface it clings to.
        if (state == kWalkFloor || state == kWalkCeiling) {
          if (param == 4) Face(true);
          else if (param == 8) Face(false);
        } else if (IsEgg()) {
          SetState(kHatch);
        }
      }
      return 0;
  }
}

void AIDucklingNode::ProcessMsg(const u8* data, u32 size) {
  if (m_Link.IsOwner()) return;
  if (!m_Link.Accept(data, size, 0, sizeof m_Record, true, &m_LastSequence)) return;
  DucklingRecord r;
  std::memcpy(&r, data, sizeof r);
  const f32 oldX = m_X, oldY = m_Y;
  m_X = UnpackCoord(r.m_X);
  m_Y = UnpackCoord(r.m_Y);
  // Half the distance between two records as speed per frame, matching the send interval of 2:
  // 10.00 to 10.08 gives 0.04. It serves GetVelocity, as copies do not move by it.
  m_VX = (m_X - oldX) * 0.5f;
  m_VY = (m_Y - oldY) * 0.5f;
  // Must come before the record is replaced, which still holds the old id. LetOut therefore uses
  // the old facing with the new position.
  if (r.m_Caught != m_Record.m_Caught) {
    if (m_Record.m_Caught != kNoId) LetOut(m_Record.m_Caught);
    if (r.m_Caught != kNoId) Swallow(r.m_Caught);
  }
  // Read before the overwrite below; afterwards both states would be equal and no clip or sound
  // would start.
  const u32 oldState = GetState();
  const u32 newState = (r.m_Flags & kStateMask) >> kStateShift;
  m_Record = r;
  if (newState != oldState) {
    m_StateFrames = 0;
    if (m_Piece) m_Piece->SetState(newState);
    const ObjectContext& ctx = m_Link.Context();
    if (newState == kHatch && !m_HatchSoundPlayed) {
      m_HatchSoundPlayed = 1;
      PlaySound(ctx, m_X, m_Y, kSoundHatch);
    } else if (newState == kExplode) {
      PlaySound(ctx, m_X, m_Y, kSoundExplode);
    } else if (newState == kFart) {
      PlaySound(ctx, m_X, m_Y, kSoundSwallow);
    }
  }
}

int AIDucklingNode::Render(int pass, f32 value) {
  if ((pass != 2 && pass != 3) || m_Drawn) return 1;
  m_Drawn = 1;
  // Once the explosion clip is over nothing is drawn, which hides a copy still waiting for the
  // respawn.
  if (GetState() == kExplode && ClipDone(&AIDucklingPiece::IsDuckExplodeDone)) return 0;
  DrawAt(m_Link.Context(), m_Piece, m_X, m_Y, !IsFacingRight(), value);
  return 0;
}

u32 AIDucklingNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  BoxToUnits(m_Link.Context(), m_X - kHalfWidth, m_X + kHalfWidth, m_Y - kHeight, m_Y, mapUnits, x0, x1, y0, y1);
  // The box is filled in either way; 0 tells the caller it is not solid during the blast.
  return ShowsBlastFrame() ? 0 : 1;
}
