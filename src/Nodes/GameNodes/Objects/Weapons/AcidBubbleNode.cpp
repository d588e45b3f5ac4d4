/*
 * Flies a bubble whose speed is pulled towards a random drift, and settles what it meets. The
 * owner runs the motion in Move, pops the bubble and sends its record; a copy follows those
 * records and only probes for contacts. Both ways lead to TouchObject, whose true result ends the
 * step. A pop is a flag in the record, not a deletion: the object stays until its age passes a
 * removal limit. The owner's age restarts with the pop and its clip, a copy's with every accepted
 * record.
 */
#include "Nodes/GameNodes/Objects/Weapons/AcidBubbleNode.h"

#include <cmath>

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/World/AcidBubblePieces.h"

using namespace projectile;

namespace {

constexpr f32 kLaunchX = 0.025f, kLaunchY = -0.001f;
constexpr f32 kHalfWidth = 0.3f, kHeight = 0.6f;
constexpr f32 kCentreAbove = 0.3f;
constexpr f32 kFanRange = 5, kFanScale = 0.1f;
constexpr f32 kRelax = 0.9f;
constexpr TeleportExits kExits{-0.01f, 0.75f, 0.35f};

constexpr i32 kSoundPop = 180;
constexpr u32 kMvpPoints = 8;

AcidBubblePiece* MakePiece() { return g_AssetFactory ? g_AssetFactory->CreateAcidBubblePiece() : nullptr; }

}  // namespace

AcidBubbleNode::AcidBubbleNode(const ObjectContext& context, u32 throwerId, f32 x, f32 y, bool facingRight)
    : m_X(x), m_Y(y) {
  if (!m_Net.StartOwner(context, kAcidBubbleNodeType, throwerId, x, y, 0)) return;
  LookUpThrower(context, throwerId, &m_ThrowerTeam, &m_Colour);
  m_VX = facingRight ? kLaunchX : -kLaunchX;
  m_VY = kLaunchY;
  m_FacingRight = facingRight ? 1 : 0;
  PickDrift();
  if (!m_Net.Register(this)) return;
  m_Piece = MakePiece();
}

AcidBubbleNode::AcidBubbleNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, kAcidBubbleNodeType, record, size)) return;
  const ProjectileRecord& r = m_Net.Record();
  m_X = UnpackCoord(r.m_X);
  m_Y = UnpackCoord(r.m_Y);
  if (!m_Net.Register(this)) return;
  LookUpThrower(context, r.m_OtherId, &m_ThrowerTeam, &m_Colour);
  m_Piece = MakePiece();
  if (m_Net.Has(kPopped)) {
    if (m_Net.Has(kSwallowed)) {
      if (m_Piece) m_Piece->FinishPop();
    } else {
      if (m_Piece) m_Piece->SetMainFrameTo1();
      PlaySound(context, m_X, m_Y, kSoundPop);
    }
  }
}

AcidBubbleNode::~AcidBubbleNode() {
  m_Net.Release(this);
  delete m_Piece;
}

void AcidBubbleNode::PickDrift() {
  GameNode* game = m_Net.Context().game;
  if (!game) return;
  const f32 sideways = game->RandFloat(0.01f, 0.055f) / m_DriftScale;
  m_DriftVx = m_FacingRight ? sideways : -sideways;
  m_DriftVy = game->RandFloat(-0.04f, -0.0001f);
}

void AcidBubbleNode::Pop(i32 sound) {
  m_Net.Set(kPopped);
  // The owner's removal counts from the end of the pop clip; the clip restarts the count while it
  // plays, and without art it has ended at once.
  if (m_Net.IsOwner()) m_Age = 0;
  if (m_Piece) m_Piece->SetMainFrameTo1();
  PlaySound(m_Net.Context(), m_X, m_Y, sound);
}

int AcidBubbleNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  if (!g_GameFrozen) {
    m_Age += dt;
    if (m_Net.IsOwner()) {
      if (m_Net.Has(kPopped)) {
        ++m_SpentFrames;
        if (m_Piece && !m_Piece->IsPopDone()) {
          MarkChanged();
          m_Age = 0;
        } else if (m_Age > kOwnerRemoval) {
          // No member may be touched after this, hence the return past the send and the map call.
          delete this;
          return 0;
        }
      } else {
        MarkChanged();
        if (m_Age > kLifetime) {
          Pop(kSoundPop);
        } else {
          m_DriftTimer += dt;
          if (m_DriftTimer > kDriftRedraw) PickDrift();
          Move(dt * 60.0f);
        }
      }
      if (m_Piece) m_Piece->Update(dt);
      // The flag is cleared only after a record carrying it went out, so a jump between two sends
      // is still reported.
      if (m_Net.SendIfDue(this, m_X, m_Y)) m_Net.Clear(kTeleported);
    } else {
      if (m_Net.Has(kPopped)) ++m_SpentFrames;
      if (m_Age > kCopyRemoval) {
        delete this;
        return 0;
      }
      if (m_SpentFrames <= kCopyContactFrames && !m_Net.Has(kTeleported)) ProbeContacts(dt * 60.0f);
      if (m_Piece) m_Piece->Update(dt);
      // Moves on by one step at the last known speed and then waits for the next record, so a copy
      // without news does not wander off.
      if (m_Net.FramesSinceRecord() == 1 && !m_Net.Has(kTeleported)) {
        m_X += m_VX;
        m_Y += m_VY;
      }
      ++m_Net.FramesSinceRecord();
    }
  }
  if (!m_Net.Has(kPopped) && ctx.map) ctx.map->TouchSecretPaths(m_X, m_Y - 0.05f, 0.25f, 0.25f, 0.55f);
  return 0;
}

void AcidBubbleNode::Move(f32 frames) {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  // The sweeps below can raise a teleport event on this object, and OnEvent then stores the cell
  // here. The jump waits for the end of the step, since the sweep results would overwrite the new
  // position.
  m_TeleportCell = -1;
  if (!map || !game) return;
  f32 ax = 0, ay = 0;
  map->GetWindForce(m_X, m_Y, kFanRange, &ax, &ay, kFanScale);
  ax *= frames;
  ay *= frames;

  // What it floats into is touched (a touch that pops it ends the step); only blocks stop it.
  const AxisStrike touch = [this](GameObjNode* object, u32 side) { return TouchObject(object, side); };
  // Vertical first.
  {
    const f32 dy = frames * (m_VY + ay);
    const AxisStop stop = StepUpDown(ctx, this, m_X - 0.25f, m_X + 0.25f, m_Y, kHeight, 0, dy, dy >= 0, m_VX, touch);
    if (stop.ended) return;
    if (stop.block) {
      // The drift is turned along with the speed; otherwise the pull below would press the bubble
      // back against the block.
      m_VY = -0.4f * (m_VY + ay);
      m_DriftVy = -0.4f * m_DriftVy;
    } else {
      m_VY = m_VY + ay;
    }
    m_Y = stop.to;
    // Closes a tenth of the gap between speed and drift: a speed of -0.001 with a drift of -0.021
    // becomes -0.003.
    m_VY = (m_VY - m_DriftVy) * kRelax + m_DriftVy;
  }

  // Horizontal, from the new height.
  const f32 dx = (m_VX + ax) * frames;
  if (dx >= -kDeadZone && dx <= kDeadZone) {
    m_VX = 0;
  } else {
    const AxisStop stop = StepSideways(ctx, this, m_Y - 0.55f, m_Y - 0.05f, kHalfWidth, m_X, dx, m_VY, touch);
    if (stop.ended) return;
    if (stop.block) {
      // Each wall turns the drift back and makes it slower.
      m_VX = 0;
      // A drift of 0.04 becomes -0.02, and the pull below starts the bubble off at -0.002. The
      // higher scale and the turned facing make later draws slower and aimed away from the wall.
      m_DriftVx = -0.5f * m_DriftVx;
      m_DriftScale += 1;
      m_FacingRight = m_FacingRight ? 0 : 1;
    } else {
      m_VX = m_VX + ax;
    }
    m_X = stop.to;
    m_VX = (m_VX - m_DriftVx) * kRelax + m_DriftVx;
  }
  if (m_TeleportCell >= 0) TakeTeleport();
}

// Sweeps the path of one step with the same wind and box as Move, but stores neither speed nor
// position; the owner's records supply those.
void AcidBubbleNode::ProbeContacts(f32 frames) {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  if (!map || !game) return;
  f32 ax = 0, ay = 0;
  map->GetWindForce(m_X, m_Y, kFanRange, &ax, &ay, kFanScale);
  ax *= frames;
  ay *= frames;
  {
    const f32 dy = frames * (m_VY + ay);
    const bool down = dy >= 0;
    const f32 front = down ? m_Y : m_Y - kHeight;
    f32 target = front + dy;
    GameObjNode* hit = game->SweepObjectsVertical(m_X - 0.25f, m_X + 0.25f, front, &target, down, this, kObjectMask);
    if (hit && TouchObject(hit, VerticalSide(down, m_VX))) return;
  }
  const f32 dx = (m_VX + ax) * frames;
  const bool right = dx > 0;
  const f32 front = right ? m_X + kHalfWidth : m_X - kHalfWidth;
  f32 target = front + dx;
  GameObjNode* hit = game->SweepObjectsHorizontal(m_Y - 0.55f, m_Y - 0.05f, front, &target, right, this, kObjectMask);
  if (hit) TouchObject(hit, HorizontalSide(right, m_VY));
}

// Settles one contact, from the owner's sweeps or a copy's probe. Flags set here on a copy change
// only its own record, until the next accepted one replaces them.
bool AcidBubbleNode::TouchObject(GameObjNode* object, u32 side) {
  const ObjectContext& ctx = m_Net.Context();
  GameNode* game = ctx.game;
  const u32 type = object->GetType();
  const bool popped = m_Net.Has(kPopped);
  const u32 throwerId = m_Net.Record().m_OtherId;
  const f32 cy = m_Y - kCentreAbove;
  if (LivePlayerNode* player = AsPlayer(object)) {
    // The owner's bubble stops touching players as soon as it pops. A copy goes on for six frames,
    // so a player here can still be caught when the pop arrives first.
    if (m_Net.IsOwner() ? popped : m_SpentFrames > kCopyContactFrames) return false;
    switch (player->HitByAcid(side, m_X, cy, throwerId)) {
      case 1:
        // The acid killed him; the bubble floats on.
        if (m_ThrowerTeam != i32(player->GetTeam())) game->AddPlayerPoints(throwerId, kMvpPoints);
        return false;
      case 2:
        m_Net.Set(kPopped | kSwallowed);
        if (m_Piece) m_Piece->FinishPop();
        PlaySound(ctx, m_X, m_Y, kSoundVacuumSuck);
        return true;
      case 3:
        // Landed on: the bubble pops under him.
        Pop(kSoundPop);
        return true;
      default: return false;
    }
  }
  if (type == kAIFighterNodeType || type == kGemCatNodeType || type == kPDAGuyNodeType) {
    if (popped) return false;
    const u32 result = CharacterAcidTouch(object, side, m_X, cy, throwerId);
    // Results 1 and 3 pop the bubble yet return false, so the step goes on; only a swallow ends
    // it.
    if (result == 1 || result == 3) {
      Pop(kSoundVacuumSuck);
    } else if (result == 2 && type == kPDAGuyNodeType) {
      m_Net.Set(kPopped | kSwallowed);
      if (m_Piece) m_Piece->FinishPop();
      PlaySound(ctx, m_X, m_Y, kSoundVacuumSuck);
      return true;
    }
    return false;
  }
  if (popped) return true;
  // Both owner and copy tell the object of the hit, but only the owner pops the bubble; a copy
  // waits for the record that says so.
  object->OnEvent(EV_HIT_ACID, side);
  if (m_Net.IsOwner()) Pop(kSoundPop);
  return true;
}

void AcidBubbleNode::TakeTeleport() {
  if (!m_Net.IsOwner() || m_Net.Has(kPopped)) return;
  if (projectile::TakeTeleport(m_Net.Context(), m_TeleportCell, kExits, &m_X, &m_Y, &m_VX, &m_VY))
    m_Net.Set(kTeleported);
}

int AcidBubbleNode::OnEvent(int id, u64 param) {
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) {
    delete this;
    return 0;
  }
  if (!m_Net.IsOwner() || m_Net.Has(kPopped) || id < EV_TELEPORT_DOWN || id > EV_HIT_PAPERPLANE) return 1;
  if (TakeTeleportEvent(m_Net.Context(), id, param, m_X, m_Y, &m_TeleportCell)) return 0;
  if (id == EV_MELEE_2 || id == EV_MELEE_3 || id == EV_MELEE_4) {
    GameObjNode* attacker = EventObject<GameObjNode>(param);
    if (!attacker) return 1;
    f32 ax = 0, ay = 0;
    ObjectPosition(attacker, &ax, &ay);
    // The least sideways speed and the fixed vertical speed of each blow, negative being up. A
    // bubble moving at 0.03 and struck by EV_MELEE_2 from its left leaves at 0.08 and -0.13; a
    // faster one keeps its sideways speed.
    const f32 least = id == EV_MELEE_2 ? 0.08f : id == EV_MELEE_3 ? 0.18f : 0.1f;
    const f32 vy = id == EV_MELEE_2 ? -0.13f : id == EV_MELEE_3 ? -0.06f : 0.16f;
    if (m_X > ax) {
      m_VX = std::fmax(std::fabs(m_VX), least);
      m_FacingRight = 1;
    } else {
      m_VX = std::fmin(-std::fabs(m_VX), -least);
      m_FacingRight = 0;
    }
    m_VY = vy;
    // The drift takes the same velocity, or the pull in Move would brake the blow. The next
    // PickDrift replaces it but keeps the sideways direction.
    m_DriftVx = m_VX;
    m_DriftVy = m_VY;
    return 1;
  }
  // The second range is open here; the test at the top of the method bounds it at
  // EV_HIT_PAPERPLANE.
  if ((id >= EV_HIT_FRISBEE && id <= EV_HIT_FIRE) || id >= EV_HIT_ICEBALL) {
    Pop(kSoundPop);
    return 0;
  }
  return 1;
}

void AcidBubbleNode::ProcessMsg(const u8* data, u32 size) {
  if (m_Net.IsOwner()) return;
  ProjectileRecord r;
  if (!m_Net.TakeRecord(data, size, &r)) return;
  const ObjectContext& ctx = m_Net.Context();
  FollowRecord(ctx, r, (r.m_Flags & kTeleported) != 0, &m_X, &m_Y, &m_VX, &m_VY);
  // The held record still has the old flags, so the pop is shown once, and not again when this
  // copy already popped on a contact of its own.
  if ((r.m_Flags & kPopped) && !m_Net.Has(kPopped)) {
    if (r.m_Flags & kSwallowed) {
      if (m_Piece) m_Piece->FinishPop();
      PlaySound(ctx, m_X, m_Y, kSoundVacuumSuck);
    } else {
      if (m_Piece) m_Piece->SetMainFrameTo1();
      PlaySound(ctx, m_X, m_Y, kSoundPop);
    }
  }
  m_Net.Replace(r);
  m_Age = 0;
}

int AcidBubbleNode::Render(int pass, f32 value) {
  (void)value;
  if (pass != 0) return 1;
  const ObjectContext& ctx = m_Net.Context();
  DrawPieceAt(ctx, m_Piece, m_X, m_Y, false, kFlightDepth, MapScaleColor(ctx, m_Colour));
  return 0;
}

u32 AcidBubbleNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  BoxToUnits(m_Net.Context(), m_X - kHalfWidth, m_X + kHalfWidth, m_Y - kHeight, m_Y, mapUnits, x0, x1, y0, y1);
  if (!m_Net.Has(kPopped)) return 8;
  // Counts 0 to 6 pass, the same frames in which TouchObject still lets a popped copy touch
  // players.
  return (!m_Net.IsOwner() && m_SpentFrames < 7) ? 8 : 0;
}
