// The AI fighter's answers to what hits it: the reactions weapons and players call, the events it
// takes, being grabbed and thrown, its deaths, the defeat credit and its records.
#include <cmath>
#include <cstring>

#include "Core/Log.h"
#include "Nodes/GameNodes/AI/AIFighterNode.h"
#include "Nodes/GameNodes/AI/GemCatNode.h"
#include "Nodes/GameNodes/AI/PDAGuyNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Online/SaveDataManager.h"
#include "Core/Math.h"
#include "Pieces/Creatures/AISpammerPiece.h"

using namespace creature;
using namespace fighter;

namespace {
// In map cells. m_Y is the feet and y grows downward, so the body's box runs from m_Y - 0.95 to
// m_Y and 0.45 to each side of m_X.
constexpr f32 kHalfWidth = 0.45f, kHeight = 0.95f;
// The spike's side value (1, 2, 4 or 8); 0 while the spike has none of its own.
u32 SpikeSide(GameObjNode* spike) {
  (void)spike;
  return 0;
}
}  // namespace

// Tries a player, then either fighter body, then the PDA guy. When it returns false, *flag is
// untouched, so callers set it to 0 first and an unknown attacker counts as facing left.
template <u8 kBodyType>
bool FighterBody<kBodyType>::FacingFlagOf(GameObjNode* object, u32* flag) {
  if (!object) return false;
  if (LivePlayerNode* player = AsPlayer(object)) {
    *flag = player->IsFacingRight() ? 1 : 0;
    return true;
  }
  if (WithFighterBody(object, [flag](auto& body) { *flag = body.GetFacingFlag(); })) return true;
  if (auto* guy = dynamic_cast<PDAGuyNode*>(object)) {
    *flag = guy->GetFacingFlag();
    return true;
  }
  return false;
}

// ---- hits and credit ----

template <u8 kBodyType>
void FighterBody<kBodyType>::CountHit(GameObjNode* attacker) {
  // The count rises for any source, null included. A hit by something other than a player leaves
  // the earlier m_Attacker in place, and once m_NoCredit is set the name no longer changes.
  ++m_HitCount;
  // The player whose hit comes last is the one whose hit defeats it.
  if (!m_NoCredit && AsPlayer(attacker)) m_Attacker = attacker->NetId();
}

template <u8 kBodyType>
void FighterBody<kBodyType>::CountHitById(u32 attacker) {
  GameNode* game = m_Link.Context().game;
  // An unknown id or a missing game still counts as a hit, only without a new attacker.
  CountHit(attacker == kNoId || !game ? nullptr : game->FindObjectById(attacker));
}

template <u8 kBodyType>
void FighterBody<kBodyType>::Credit(u32 playerId, u8 cause) {
  // Only the owner credits, so a defeat is not counted once on every machine. A local player's
  // statistics are added at once; for a remote player the credit record is filled and marked
  // pending.
  if (!m_Link.IsOwner()) return;
  LivePlayerNode* player = FindPlayer(playerId);
  if (!player) return;
  if (player->IsLocal()) {
    AddDefeatStats(player, CauseStat(cause));
    return;
  }
  m_CreditMsg.m_Player = playerId;
  m_CreditMsg.m_Cause = cause;
  m_CreditPending = 1;
}

template <u8 kBodyType>
void FighterBody<kBodyType>::Die() {
  SetState(m_OnGround ? kSmashDead : kKnockedOut);
  m_BurnTime = 0;
  // A weapon that has already claimed the defeat has set m_NoCredit, so the last hitter gets
  // nothing on top of it. Setting the flag here also keeps a second Die from crediting again.
  if (!m_NoCredit && m_Attacker != kNoId) {
    m_NoCredit = 1;
    Credit(m_Attacker, kCauseHits);
  }
}

template <u8 kBodyType>
void FighterBody<kBodyType>::Shatter() {
  // The flag travels in the state record, where ProcessMsg uses it to choose between saw debris
  // and plain debris. It must be cleared so copies show the plain kind.
  Clear(kSawDeath);
  MakeDebris(m_Link.Context(), m_X, m_Y, 1, kDebrisColour);
  SetState(kHeadBounce);
  // The debris is made at the feet before this. What flies on starts 0.8 higher, with its angle at
  // 0 because Render turns it by m_Angle in this state.
  m_Y -= 0.8f;
  m_Angle = 0;
  GameNode* game = m_Link.Context().game;
  if (game) {
    const f32 speed = game->RandFloat(0.06f, 0.13f);
    m_VelX = game->RandBool() ? speed : -speed;
    m_VelY = game->RandFloat(-0.17f, -0.08f);
    const f32 spin = game->RandFloat(0.1f, 0.3f);
    m_Spin = game->RandBool() ? spin : -spin;
  }
  m_BurnTime = 0;
}

template <u8 kBodyType>
void FighterBody<kBodyType>::SawShatter(GameObjNode* saw) {
  // Marks the death for the copies, which enter the same kHeadBounce state as after Shatter and
  // could not otherwise tell the two apart. Here the throw is to the left in every case.
  Set(kSawDeath);
  MakeSawDebris(m_Link.Context(), m_X, m_Y, 0, kDebrisColour, saw);
  SetState(kHeadBounce);
  m_Y -= 0.4f;
  m_Angle = 0;
  if (GameNode* game = m_Link.Context().game) {
    m_VelX = game->RandFloat(-0.2f, -0.14f);
    m_VelY = game->RandFloat(-0.18f, -0.14f);
    const f32 spin = game->RandFloat(0.1f, 0.3f);
    m_Spin = game->RandBool() ? spin : -spin;
  }
  m_BurnTime = 0;
}

template <u8 kBodyType>
void FighterBody<kBodyType>::Dissolve() {
  // The debris takes the full velocity, so it is made before m_VelY is cut. Unlike the shatters,
  // the remains keep their own motion: m_VelX is unchanged and a fall of 0.18 becomes 0.12.
  MakeAcidDebris(m_Link.Context(), m_X, m_Y, m_VelX, m_VelY, kDebrisColour);
  SetState(kSkullBounce);
  m_Y -= 0.8f;
  m_Angle = 0;
  m_VelY /= 1.5f;
  if (GameNode* game = m_Link.Context().game) {
    const f32 spin = game->RandFloat(0.03f, 0.1f);
    m_Spin = game->RandBool() ? spin : -spin;
  }
  PlaySound(m_Link.Context(), m_X, m_Y, kSoundDissolve);
}

template <u8 kBodyType>
void FighterBody<kBodyType>::SpreadFire(GameObjNode* object) {
  if (!object) return;
  if (LivePlayerNode* player = AsPlayer(object)) {
    // The direction bits are the ones OnSideHit reads: 8 pushes right, 4 pushes left. The fire
    // pushes the player the way this body faces.
    player->TakeHit(NetId(), kNoId, FacingRight() ? 8 : 4);
    return;
  }
  const u32 type = object->GetType();
  // kNoId travels as the burn's player, so the burning creature has no player to credit for it.
  if (type == kAIFighterNodeType || type == kPDAGuyNodeType || type == kGemCatNodeType) object->OnEvent(EV_BURN, kNoId);
}

template <u8 kBodyType>
bool FighterBody<kBodyType>::HasHeadRoom() const {
  const MapNode* map = m_Link.Context().map;
  if (!map) return false;
  const i32 column = i32(m_X), row = i32(m_Y) - 1;
  if (!map->IsPassable(column, row, true)) return false;
  // The body is 0.45 wide on each side, so off the middle of its cell it also reaches under a
  // neighbour. At m_X = 7.3 it spans 6.85 to 7.75, and column 6 must be passable as well as column
  // 7.
  const f32 frac = m_X - std::floor(m_X);
  if (frac < 0.45f && !map->IsPassable(column - 1, row, true)) return false;
  if (frac > 0.55f && !map->IsPassable(column + 1, row, true)) return false;
  return true;
}

// Lets a grabbing player or creature throw this body when it walks or slides into it. Only the
// owner decides, and only on the ground.
template <u8 kBodyType>
void FighterBody<kBodyType>::CheckThrown(GameObjNode* object) {
  const u32 s = m_StateMsg.m_State;
  if (!m_Link.IsOwner() || !m_OnGround || (s != kWalk && s != kSlide) || !object) return;
  // The object is asked first: a fighter body answers 0 only while it grabs or throws, and this
  // event is what turns its grab into a throw. Any other answer ends the attempt.
  if (object->OnEvent(EV_39, EventParam(this)) != 0) return;
  const bool free = HasHeadRoom();
  u32 phase = 0, facing = 0;
  if (LivePlayerNode* player = AsPlayer(object)) {
    phase = player->GetGrabThrowSide(m_X);
    facing = player->IsFacingRight() ? 1 : 0;
  } else if (!WithFighterBody(object, [&](auto& body) {
               phase = body.GetGrabThrowPhase(m_X);
               facing = body.GetFacingFlag();
             })) {
    return;
  }
  const f32 d = facing ? 1.0f : -1.0f;
  // Phase 1 throws the way the grabber faces, or straight up when there is no head room. Phase 2
  // throws the opposite way whatever the room. With any other phase the body stays as it was.
  if (phase == 1) m_VelX = free ? 0.25f * d : 0;
  else if (phase == 2) m_VelX = -0.25f * d;
  else return;
  m_VelY = -0.22f;
  SetState(kJump);
  m_ThrownTime = 15;
  m_Jumps = 1;
  ResetTarget();
}

template <u8 kBodyType>
void FighterBody<kBodyType>::BlowBack(f32 dx) {
  SetState(kBlownBack);
  ResetTarget();
  // dx is the body's x minus the blast's, so the body faces and flies away from the blast. A blast
  // exactly level with it (dx = 0) sends it left.
  Face(dx > 0);
  m_VelX = dx > 0 ? 0.04f : -0.04f;
}

// ---- reactions ----

template <u8 kBodyType>
u32 FighterBody<kBodyType>::ForcePush(f32 x, f32 y, u32 thrower) {
  if (IsDead() || !m_Link.IsOwner()) return 0;
  // Measured from the source to the top of the head, with dx pointing toward the source. The
  // negative factor below turns that into a push away.
  const f32 dx = x - m_X, dy = y - (m_Y - 0.95f), d2 = dx * dx + dy * dy;
  if (!(d2 < 8)) return 0;
  // The push fades with the squared distance and reaches 0 at 8. A source 2 cells to the right at
  // head height gives d2 = 4, k = -0.15 and m_VelX = -0.3.
  const f32 k = (8 - d2) / 8 * -0.3f;
  m_VelX = k * dx;
  m_VelY = k * dy;
  SetState(kRagDoll);
  ResetTarget();
  if (thrower != NetId() && m_Link.Context().game) m_Link.Context().game->AddPlayerPoints1(thrower);
  return 1;
}

template <u8 kBodyType>
void FighterBody<kBodyType>::ApplyBlast(f32 x, f32 y, u32 attacker, i32 weapon, u8 kill) {
  if (IsDead() || !m_Link.IsOwner()) return;
  const f32 dx = m_X - x, dy = (m_Y - 0.5f) - y, d2 = dx * dx + dy * dy;
  // Distances are squared and taken from the middle of the body: death within about 1.4 cells, a
  // blow back within about 2.2. A blast without kill blows the body back even in the inner ring,
  // unless it burns.
  if (kill && d2 < 2) {
    Shatter();
    // A negative weapon shatters the body without a credit and leaves m_NoCredit as it was.
    if (weapon >= 0) {
      const u8 cause = weapon == 0 ? kCauseFrisbee : weapon == 1 ? kCauseGrenade : weapon == 10 ? kCausePaperAirplane
                       : weapon == 11 ? kCauseWallHugger : kCauseOther;
      m_NoCredit = 1;
      Credit(attacker, cause);
    }
    ResetTarget();
  } else if (d2 < 5 && !Has(kBurning)) {
    BlowBack(dx);
  }
}

template <u8 kBodyType>
void FighterBody<kBodyType>::OnPlayerBlast(f32 x, f32 y, u32 attacker) {
  if (IsDead() || !m_Link.IsOwner()) return;
  const f32 dx = m_X - x, dy = (m_Y - 0.5f) - y, d2 = dx * dx + dy * dy;
  // The same two rings as ApplyBlast, but the inner one always kills and the credit always names
  // the player's blast.
  if (d2 < 2) {
    Shatter();
    m_NoCredit = 1;
    Credit(attacker, kCausePlayerBlast);
    ResetTarget();
  } else if (d2 < 5 && !Has(kBurning)) {
    BlowBack(dx);
  }
}

template <u8 kBodyType>
u32 FighterBody<kBodyType>::OnAcidBubbleTouch(f32 x, f32 y, u32 thrower) {
  if (IsDead()) return 0;
  // A bubble more than 0.1 below the feet is a springboard, not a hit. The answers are 3 for a
  // bounce, 1 for a dissolved body and 0 for no contact; copies answer the same but change
  // nothing.
  if (y > m_Y + 0.1f) {
    if (m_Link.IsOwner()) {
      // Upward speed is negative, so the minimum never slows a faster rise: 0.1 becomes -0.18,
      // while -0.25 stays.
      m_VelY = std::min(m_VelY, -0.18f);
      m_Jumps = 1;
    }
    return 3;
  }
  const f32 dx = m_X - x, dy = m_Y - 0.5f - y;
  if (dx * dx + dy * dy < 0.75f) {
    if (m_Link.IsOwner()) {
      Dissolve();
      m_NoCredit = 1;
      Credit(thrower, kCauseAcid);
    }
    return 1;
  }
  return 0;
}

template <u8 kBodyType>
u32 FighterBody<kBodyType>::Freeze() {
  if (IsDead()) return 0;
  // A copy also answers 1, but its state changes only when the owner's record arrives.
  if (m_Link.IsOwner()) {
    SetState(kIceBlock, false);
    PlaySound(m_Link.Context(), m_X, m_Y, kSoundFreeze);
    ResetTarget();
    m_IceTime = 0;
  }
  return 1;
}

template <u8 kBodyType>
u32 FighterBody<kBodyType>::OnClunkHit(f32 x, f32 y, bool fromRight, u32 attacker) {
  (void)x, (void)y;
  if (IsBusy() || IsDead()) return 0;
  if (m_Link.IsOwner()) {
    m_FramesSinceTurn = 0;
    // A hit from the right turns the body left and pushes it left, so it faces the way it is
    // driven.
    Face(!fromRight);
    m_VelX = fromRight ? -0.05f : 0.05f;
    SetState(kClunked);
    CountHitById(attacker);
  }
  return 1;
}

template <u8 kBodyType>
u32 FighterBody<kBodyType>::OnSideHit(u32 direction, int kind, u32 attacker) {
  if (IsBusy() || IsDead()) return 0;
  // Bit 8 drives the body right and bit 4 left; with both set, right wins. A direction with
  // neither bit is refused before anything changes.
  if (!(direction & 12)) return 0;
  if (!m_Link.IsOwner()) return 1;
  const bool right = (direction & 8) != 0;
  Face(right);
  m_VelX = right ? 0.05f : -0.05f;
  m_FramesSinceTurn = 0;
  if (kind == EV_HIT_FRISBEE || kind == EV_HIT_GRENADE || kind == EV_HIT_DART) {
    SetState(kClunked);
  } else if (kind == EV_HIT_BOOMERANG || kind == EV_HIT_DODGEBALL) {
    // These two stun for 60 frames and halve the push set above. A kind in neither group keeps the
    // current state but still pushes, drops the target and counts as a hit.
    SetState(kStunMove);
    if (StunSound() >= 0) PlaySound(m_Link.Context(), m_X, m_Y, StunSound());
    m_VelX = right ? 0.025f : -0.025f;
    m_StunTime = 60;
  }
  ResetTarget();
  CountHitById(attacker);
  return 1;
}

// ---- events ----

template <u8 kBodyType>
void FighterBody<kBodyType>::PlayHitSound(int event) {
  const i32 sound = HitSound(event);
  if (sound >= 0) PlaySound(m_Link.Context(), m_X, m_Y, sound);
}

// For most hits 0 means taken and 1 means refused, and the sender acts on that. Copies mostly give
// the same answer as the owner, but state and velocity changes are left to the owner.
template <u8 kBodyType>
int FighterBody<kBodyType>::OnEvent(int id, u64 param) {
  const bool owner = m_Link.IsOwner();
  const bool dead = IsDead(), busy = IsBusy();
  // param is an object only for some events; for others it is a column, direction bits or a player
  // id. Use source only in cases whose sender passes an object.
  GameObjNode* source = EventObject<GameObjNode>(param);
  const ObjectContext& ctx = m_Link.Context();
  // Without a source this gives the body's own x, so the tests below see a source level with the
  // body and push it left.
  auto sourceX = [&](f32* x) {
    f32 y = 0;
    *x = m_X;
    if (source) Feet(source, x, &y);
  };
  switch (id) {
    case EV_LEVEL_CLEAR:
    // The object is gone after this, so the case must return without touching a member.
    case EV_DELETE: delete this; return 0;
    case EV_PICKUP_GEM:
    case EV_PICKUP_5:
    case EV_PICKUP_6:
    case EV_GOAL: return 1;
    case EV_BULLET_HIT:
    case EV_MISSILE_HIT:
      // Only a live busy body refuses the shot. A dead one still shatters.
      if (busy && !dead) return 1;
      if (owner) {
        Shatter();
        ResetTarget();
      }
      return 0;
    case EV_ROCK_CRUSH:
    case EV_BOAT_CRUSH:
    case EV_HORSE_CRUSH:
      if (busy && !dead) return 1;
      if (owner && !dead) {
        if (m_OnGround) {
          SetState(kCrushed);
          PlaySound(ctx, m_X, m_Y, kSoundCrush);
        } else {
          SetState(kKnockedOut);
        }
        ResetTarget();
      }
      return 0;
    case EV_SPIKE_TOUCH:
      if (owner && !dead && source && source->OnEvent(EV_SPIKE_TOUCH, EventParam(this)) == 0) {
        const u32 side = SpikeSide(source);
        switch (side) {
          case 1: SetState(kSmashDead); break;
          case 2: SetState(kSpikeTop); break;
          case 4: SetState(kWallSpikeRight); Face(false); break;
          case 8: SetState(kWallSpikeLeft); Face(true); break;
          default: break;
        }
        m_VelX = 0;
        ResetTarget();
      }
      return 0;
    case EV_LAVA_TILE:
      if (!dead) m_LavaContact = 1;
      return 0;
    case EV_WATER: {
      if (IsGone() || !owner) return 0;
      // Water puts a burning body out instead of drowning it, and sets the same contact flag as a
      // lava tile.
      if (Has(kBurning)) {
        m_BurnTime = 0;
        Clear(kBurning);
        m_AuraDelay = 0;
        m_LavaContact = 1;
        return 0;
      }
      const i32 column = i32(i64(param));
      const MapNode* map = ctx.map;
      auto isWater = [&](i32 c) { return map && (map->GetBlock(c, i32(m_Y)) == 11 || map->GetBlock(c, i32(m_Y)) == 12); };
      // Pulls the body into the water cell when the cell on its side is dry, so it does not drown
      // over the bank. For column 5, an x of 4.8 becomes 5.0 and 6.2 becomes 5.95.
      if (f32(column) > m_X && !isWater(column - 1)) m_X = f32(column);
      else if (f32(column + 1) < m_X && !isWater(column + 1)) m_X = f32(column) + 0.95f;
      PathFollower::Reset();
      MakeSplash(ctx, m_X, m_Y);
      SetState(kDrowning);
      PlaySound(ctx, m_X, m_Y, kSoundDrown);
      return 0;
    }
    case EV_CONVEYOR:
    case EV_ON_PLATFORM:
      // The limit keeps several tiles touched together from adding up: a second push left at -0.03
      // does nothing. Opposite pushes cancel to 0.
      if (param == 4 && m_Drift > -0.03f) m_Drift -= 0.03f;
      else if (param == 8 && m_Drift < 0.03f) m_Drift += 0.03f;
      return 0;
    case EV_39: {
      if (dead) return 0;
      const u32 s = m_StateMsg.m_State;
      // Only a body that is grabbing or already throwing answers 0. A source at exactly the same x
      // is refused because it is on neither side.
      if (s != kGrab && s != kThrownBy && s != kJudoThrown) return 1;
      f32 gx;
      sourceX(&gx);
      if (gx == m_X) return 1;
      if (owner && s == kGrab) {
        // A source behind the grabber starts kThrownBy, one in front kJudoThrown. Later events
        // during the throw still answer 0 but do not restart it.
        const bool behind = FacingRight() ? gx < m_X : gx > m_X;
        SetState(behind ? kThrownBy : kJudoThrown);
        PlaySound(ctx, m_X, m_Y, kSoundThrown);
      }
      return 0;
    }
    case EV_KNOCK: {
      if (busy && !dead) return 1;
      // Comes before the owner test, so a burning copy passes the fire on too.
      if (Has(kBurning)) SpreadFire(source);
      if (owner && !dead) {
        f32 kx;
        sourceX(&kx);
        Face(kx < m_X);
        m_VelX = kx >= m_X ? -0.14f : 0.14f;
        m_VelY = -0.17f;
        SetState(kKnockedBack);
        ResetTarget();
      }
      return 0;
    }
    case EV_43:
    case EV_44:
      if (busy || dead) return 1;
      if (Has(kBurning)) SpreadFire(source);
      if (owner) {
        // EV_43 drives the body right and EV_44 left, along the ground with no lift of its own.
        Face(id == EV_43);
        m_VelX = id == EV_43 ? 0.09f : -0.09f;
        m_FramesSinceTurn = 0;
        SetState(kKnockedBack);
        ResetTarget();
      }
      return 0;
    case EV_TILE_21: m_Slippery = 1; return 0;
    case EV_TILE_50:
      if (owner && !dead) {
        SetState(kZapped);
        m_VelX = 0;
        MakeZap(ctx, m_X, m_Y);
        PlaySound(ctx, m_X, m_Y, kSoundZap);
        ResetTarget();
      }
      return 0;
    case EV_MELEE_1: {
      if (busy || dead) return 1;
      if (Has(kBurning)) SpreadFire(source);
      if (owner) {
        u32 facing = 0;
        FacingFlagOf(source, &facing);
        // The throw follows the attacker's facing, not its position, so the body may fly past an
        // attacker that stands behind its own blow.
        m_VelX = facing ? 0.12f : -0.12f;
        m_VelY = -0.07f;
        m_FramesSinceTurn = 0;
        PlayHitSound(id);
        SetState(kCrazySpin);
        ResetTarget();
        CountHit(source);
      }
      return 0;
    }
    case EV_MELEE_2:
    case EV_MELEE_5: {
      if (busy || dead) return 1;
      if (Has(kBurning)) SpreadFire(source);
      if (owner) {
        f32 ax;
        sourceX(&ax);
        Face(ax < m_X);
        // Here the attacker's position decides: the body flies away from it, with the strongest
        // lift of all these events.
        m_VelX = ax >= m_X ? -0.15f : 0.15f;
        m_VelY = -0.36f;
        SetState(kRagDoll);
        PlayHitSound(id);
        ResetTarget();
        CountHit(source);
      }
      return 0;
    }
    case EV_MELEE_3:
      if (busy || dead) return 1;
      if (Has(kBurning)) SpreadFire(source);
      if (owner) {
        m_VelX = 0;
        m_FramesSinceTurn = 0;
        SetState(kTripped2);
        PlayHitSound(id);
        ResetTarget();
        CountHit(source);
      }
      return 0;
    case EV_MELEE_4: {
      // Unlike the other melee hits this one also lands on a busy body. It drives the body
      // downward, and the sound plays on copies as well.
      if (dead) return 1;
      u32 facing = 0;
      FacingFlagOf(source, &facing);
      PlayHitSound(id);
      if (owner) {
        m_VelX = facing ? 0.05f : -0.05f;
        m_VelY = 0.15f;
        SetState(kFlyingSmashed);
        ResetTarget();
        CountHit(source);
      }
      return 0;
    }
    case EV_BURN:
      if (owner && !dead && !Has(kBurning)) {
        m_BurnTime = 150;
        Set(kBurning);
        // The defeat is credited when the fire starts, not when the body dies. m_NoCredit then
        // keeps Die from crediting the last hitter too.
        m_NoCredit = 1;
        Credit(u32(param), kCauseFireball);
      }
      return 0;
    case EV_HIT_BALL:
      if (busy || dead) return 1;
      if (owner) {
        // With neither bit set, the facing and speed stay as they are. This hit is not added to
        // the hit count.
        if (param & 8) {
          Face(true);
          m_VelX = 0.05f;
        } else if (param & 4) {
          Face(false);
          m_VelX = -0.05f;
        }
        m_FramesSinceTurn = 0;
        SetState(kClunked);
        ResetTarget();
      }
      return 0;
    case EV_72:
      if (!owner || dead) return 1;
      m_BiterId = source ? source->NetId() : kNoId;
      Set(kBitten);
      ResetTarget();
      return 0;
    case EV_TILE_13_Y:
      // Tar sticks only to a body that moves sideways.
      if (m_VelX != 0) Set(kTarred);
      return 0;
    case EV_SAW:
      if (owner && !dead) {
        SawShatter(source);
        ResetTarget();
      }
      return 0;
    case EV_PLAYER_STRIKE_A: {
      if (busy || dead) return 1;
      if (owner) {
        u32 facing = 0;
        FacingFlagOf(source, &facing);
        Face(!facing);
        // The body is thrown against the attacker's facing: an attacker that faces right sends it
        // left, and it faces left as it flies.
        m_VelX = facing ? -0.18f : 0.18f;
        m_VelY = -0.22f;
        SetState(kRagDoll);
        PlayHitSound(id);
        ResetTarget();
        CountHit(source);
      }
      return 0;
    }
    case EV_PLAYER_STRIKE_B: {
      const u32 s = m_StateMsg.m_State;
      if (busy || dead || s == kSlide || s == kTripKick) return 1;
      if (owner) {
        u32 facing = 0;
        FacingFlagOf(source, &facing);
        // The body is pushed along the attacker's facing but turned toward the attacker, so it
        // slides backward.
        Face(!facing);
        m_VelX = facing ? 0.04f : -0.04f;
        m_VelY = 0;
        SetState(kClunked);
        PlayHitSound(id);
        ResetTarget();
        CountHit(source);
      }
      return 0;
    }
    default: return 0;
  }
}

// ---- records ----

template <u8 kBodyType>
void FighterBody<kBodyType>::ProcessMsg(const u8* data, u32 size) {
  NetMsgHeader head;
  if (m_Link.IsOwner() || !ReadNetMsgHeader(data, size, &head)) return;
  const ObjectContext& ctx = m_Link.Context();
  if (head.Kind() == 1) {
    // A defeat credited to a player of this machine: taken only from the machine that owns the
    // fighter, in sequence.
    if (!m_Link.Accept(data, size, 1, sizeof m_CreditMsg, true, &m_LastCreditSeq, m_HasCredit != 0)) return;
    m_HasCredit = 1;
    FighterCreditMsg credit;
    std::memcpy(&credit, data, sizeof credit);
    AddDefeatStats(FindPlayer(credit.m_Player), CauseStat(credit.m_Cause));
    return;
  }
  if (!m_Link.Accept(data, size, 0, sizeof m_StateMsg, true, &m_LastSeq)) return;
  FighterStateMsg r;
  std::memcpy(&r, data, sizeof r);
  // Must come before any flag is read, since a derived class may lay its flags out differently on
  // the wire.
  FromWire(&r);
  m_RemoteSteps = 0;
  // The copy lags one record: it moves to the position of the record before this one.
  const f32 oldX = m_X, oldY = m_Y;
  m_X = UnpackCoord(m_StateMsg.m_X);
  m_Y = UnpackCoord(m_StateMsg.m_Y);
  // Half the distance covered since the old place. From 10.0 to a stored 2688, which is 10.5, the
  // speed is 0.25.
  m_VelX = (m_X - oldX) * 0.5f;
  m_VelY = (m_Y - oldY) * 0.5f;
  if ((r.m_Flags & kBurning) && !Has(kBurning)) m_BurnTime = 150;
  if (r.m_Flags & kStateChanged) {
    const u32 old = m_StateMsg.m_State, s = r.m_State;
    // The ice breaks only on leaving both ice states; going from the block to the bounce keeps it
    // whole.
    if ((old == kIceBlock || old == kIceBounce) && s != kIceBlock && s != kIceBounce) MakeIceBreak(ctx, m_X, m_Y);
    // A record can carry the changed flag with the same state. The clip is then shown again, but
    // the frame count runs on.
    if (s != old) m_StateFrames = 0;
    PieceShow(s);
    const i32 sound = CopyStateSound(s);
    if (sound >= 0) PlaySound(ctx, m_X, m_Y, sound);
    switch (s) {
      case kKarate:
      case kTripKick:
      case kUppercut:
      case kFlyingSmash: m_HitPending = 1; break;
      case kHeadBounce:
        if (r.m_Flags & kSawDeath) MakeSawDebris(ctx, m_X, m_Y, 0, kDebrisColour, nullptr);
        else MakeDebris(ctx, m_X, m_Y, 1, kDebrisColour);
        break;
      case kSkullBounce: MakeAcidDebris(ctx, m_X, m_Y, m_VelX, m_VelY, kDebrisColour); break;
      default: break;
    }
  }
  if ((r.m_Flags & kLavaBurn) && !Has(kLavaBurn)) {
    m_BurnTrailTime = 15;
    PlaySound(ctx, m_X, m_Y, kSoundLava);
  }
  // Must stay last: the position, the old state and the tests for a fire that has just started all
  // read the previous record from m_StateMsg.
  m_StateMsg = r;
}

template <u8 kBodyType>
i32 FighterBody<kBodyType>::CopyStateSound(u32 state) const {
  switch (state) {
    case kCrushed: return kSoundCrush;
    case kDrowning: return kSoundDrown;
    case kZapped: return kSoundZap;
    case kKarate:
    case kTripKick: return kSoundChop;
    case kUppercut: return kSoundUppercut;
    case kCrazySpin:
    case kRagDoll:
    case kTripped1:
    case kTripped2:
    case kFlyingSmashed: return kSoundHit;
    case kStunMove:
    case 46: return kSoundStun;
    case kIceBlock: return kSoundFreeze;
    case kIceBounce: return kSoundIceHop;
    case kSlide: return kSoundSlide;
    case kThrownBy:
    case kJudoThrown: return kSoundThrown;
    case kSkullBounce: return kSoundDissolve;
    default: return -1;
  }
}

template <u8 kBodyType>
u32 FighterBody<kBodyType>::BodyTint(u32 tint) const {
  // Colours sit in the top three bytes with alpha lowest. Division truncates, so 0xFFFFFFFF
  // becomes 0xFEFEFEFF.
  const u32 r = ((tint >> 24) & 0xFF) * 255 / 256, g = ((tint >> 16) & 0xFF) * 255 / 256,
            b = ((tint >> 8) & 0xFF) * 255 / 256;
  return (r << 24) | (g << 16) | (b << 8) | (tint & 0xFF);
}

template <u8 kBodyType>
int FighterBody<kBodyType>::Render(int pass, f32 value) {
  if (IsGone() || (pass != 2 && pass != 3) || m_Drawn) return 0;
  const ObjectContext& ctx = m_Link.Context();
  BasePiece* piece = PieceBase();
  if (!piece || !ctx.map || !ctx.camera) return 0;
  const f32 sx = ctx.map->MapToWorldX(m_X), sy = ctx.map->MapToWorldY(m_Y);
  if (!ctx.camera->IsBoxInView(sx, sy, 0.1f, 0.1f)) return 0;
  const u32 s = m_StateMsg.m_State;
  // Returns before m_Drawn is set, so a drowning body is left for pass 3. Any other visible body
  // is drawn by the first of the two passes to arrive.
  if (pass == 2 && s == kDrowning) return 0;
  m_Drawn = 1;
  u32 tint = ctx.map->GetTintValue();
  // Each colour channel scaled by 255/256, and by a further 3/8 while burning; alpha kept.
  auto scale = [&](u32 c, u32 num, u32 den) {
    const u32 r = ((c >> 24) & 0xFF) * num / den, g = ((c >> 16) & 0xFF) * num / den, b = ((c >> 8) & 0xFF) * num / den;
    return (r << 24) | (g << 16) | (b << 8) | (c & 0xFF);
  };
  tint = BodyTint(tint);
  if (Has(kBurning)) tint = scale(tint, 3, 8);
  f32 depth = value;
  if (s == kBitten1 || s == kBitten2) depth -= 8000;
  if (pass == 2 && (s == kHeadBounce || s == kSkullBounce)) {
    Matrix world, move;
    Vector4 axis;
    axis.Set(0, 0, 1, 0);
    world.SetRotationAxis(axis, m_Angle);
    move.SetTranslation(sx, sy, 0);
    // The turn comes first and the move second, so the remains spin about their own origin and not
    // about the world's.
    world.MultiplyInPlace(move);
    piece->Draw(world, ctx.camera, !FacingRight(), s == kHeadBounce ? -740000.0f : -700000.0f, tint, 0, 0);
    return 0;
  }
  piece->DrawAt(sx, sy, ctx.camera, !FacingRight(), depth, tint, 0, 0);
  return 0;
}

template <u8 kBodyType>
u32 FighterBody<kBodyType>::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  // The box is worked out in every state, even when the answer is 0. The cases shrink it for
  // bodies that sink or hang on a spike: at x = 5, kWallSpikeLeft leaves only 4.55 to 4.85.
  f32 left = m_X - kHalfWidth, right = m_X + kHalfWidth, top = m_Y - kHeight, bottom = m_Y;
  const u32 s = m_StateMsg.m_State, frame = ClipFrame();
  switch (s) {
    case kDrowning:
      // The top sinks with the clip: 0.7 above the feet at first, 0.4 at frame 20 and 0.1 from
      // frame 40 on.
      top = m_Y - (frame < 4 ? 0.7f : frame < 12 ? 0.6f : frame < 18 ? 0.5f : frame < 26 ? 0.4f : frame < 32 ? 0.3f
                   : frame < 40 ? 0.2f : 0.1f);
      break;
    case kWallSpikeLeft: right = left + 0.3f; break;
    case kWallSpikeRight: left = right - 0.3f; break;
    case kSpikeTop: bottom = top + 0.3f; break;
    case kSpikeDeath: top = m_Y - 0.3f; break;
    default: break;
  }
  BoxToUnits(m_Link.Context(), left, right, top, bottom, mapUnits, x0, x1, y0, y1);
  // A live body answers 1. Of the dead states only the drowned and spiked ones still do, up to
  // frame 50 of their clip.
  if (!IsDeadState(s)) return 1;
  if (s == kDrowning || s == kWallSpikeLeft || s == kWallSpikeRight || s == kSpikeTop || s == kSpikeDeath)
    return frame < 51 ? 1 : 0;
  return 0;
}

// The member definitions are in source files, so other files can link only to the bodies made
// here. A further body type needs its own line here and in the header.
template class FighterBody<kAIFighterNodeType>;
template class FighterBody<kGemCatNodeType>;
