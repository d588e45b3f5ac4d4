/*
 * Runs the body shared by two creatures, the fighter and the gem cat: the owner chases players,
 * moves, fights and dies, while a copy starts from a received record and follows along. An owner
 * frame goes from Update to StepOwner, which runs the timers, then the path or target search using
 * the contacts of the previous physics pass, then Physics, then one of bite, combat or state
 * handling, and at last sends the record. SetState is the common gate for state changes, since it
 * also restarts the clip count and arms strikes. Whether the body fights, follows a path or
 * searches is decided by m_CombatTime, m_NodeCount and m_RepathDelay together, so the methods that
 * end a chase reset them as a group.
 */
#include "Nodes/GameNodes/AI/AIFighterNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Core/Log.h"
#include "Nodes/GameNodes/AI/AIMonsterNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Online/SaveDataManager.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Creatures/AISpammerPiece.h"

using namespace creature;
using namespace fighter;

namespace fighter {

// Turns a cause of death into a statistic number; a cause without its own entry gives 0.
u32 CauseStat(u8 cause) {
  switch (cause) {
    case kCauseFrisbee: return 18;
    case kCauseGrenade: return 19;
    case kCauseWallHugger: return 20;
    case kCausePaperAirplane: return 21;
    case kCauseFireball: return 17;
    case kCauseAcid: return 23;
    default: return 0;
  }
}

bool IsDeadState(u32 s) {
  switch (s) {
    case 12: case 15: case 37: case 39: case 42: case 59: case 60: case 61: case 79: case 80: case 83: case 92:
    case 105: case 116: return true;
    default: return false;
  }
}

// A subset of the numbers in IsDeadState. IsGone never reports these bodies as gone, however long
// ago their clip ended, so a state added here must be in the dead list too.
bool IsLastingDeadState(u32 s) { return s == 37 || s == 59 || s == 60 || s == 79 || s == 80 || s == 83; }

bool IsBusyState(u32 s) { return s == 31 || s == 44 || s == 45 || s == 63 || s == 82; }

}  // namespace fighter

namespace {

constexpr i32 kPriority = 6;
constexpr u32 kSendInterval = 2;
constexpr u32 kObjectMask = 3;
// The vertical sweeps use the narrower 0.4 and the horizontal ones the full 0.45. A body pressed
// against a wall therefore keeps 0.05 clear on that side when it falls or rises, and the wall is
// not taken for a floor or ceiling.
constexpr f32 kHalfWidth = 0.45f, kSweepHalfWidth = 0.4f, kHeight = 0.95f;
// Values of the whole part of m_BurnTrailTime at which Update lets a drip fall. A bounce starts
// the time at 16, so at a frame scale of 1 the drips come at 15, 13, 10, 9, 7, 6, 4 and 1.
constexpr u32 kLavaTrailFrames[] = {1, 4, 6, 7, 9, 10, 13, 15, 18, 20};

// Gives null when there is no asset factory. The body still runs then, because ClipDone and
// ClipFrame fall back to counting frames.
AISpammerPiece* MakePiece() { return g_AssetFactory ? g_AssetFactory->CreateAISpammerPiece() : nullptr; }

}  // namespace

// ---- construction ----

AIFighterNode::AIFighterNode(const ObjectContext& context, i32 column, i32 row) {
  // A failed start leaves the node without a piece and unregistered. The 1.0 puts the feet on the
  // lower edge of the cell, since m_Y grows downward and marks the feet.
  if (!InitOwner(context, column, row, 1.0f)) return;
  m_Piece = MakePiece();
  PieceShow(kIdle);
  m_Link.Register(this, kPriority, kPriority);
}

AIFighterNode::AIFighterNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!InitCopy(context, record, size)) return;
  m_Piece = MakePiece();
  // A copy shows the state that came with the record, so a fighter already in the middle of
  // something does not appear idle first.
  PieceShow(m_StateMsg.m_State);
  m_Link.Register(this, kPriority, kPriority);
}

// Sets up a body that this side simulates. Column 7, row 4 with feet 1.0 gives x 7.5, the middle
// of the cell, and y 5.0. Returns false before touching the other fields when the link refuses to
// start.
template <u8 kBodyType>
bool FighterBody<kBodyType>::InitOwner(const ObjectContext& context, i32 column, i32 row, f32 feet) {
  if (!m_Link.StartOwner(context, kBodyType, &m_StateMsg.m_Head, sizeof m_StateMsg)) return false;
  // The idle mark leaves the first search to IdleHandler, as the countdown in StepOwner skips it.
  m_RepathDelay = IdleRepath();
  m_CreditMsg.m_Head.m_Header.Set(sizeof m_CreditMsg, 1, kBodyType);
  m_CreditMsg.m_Head.m_NetId = m_StateMsg.m_Head.m_NetId;
  m_X = f32(column) + 0.5f;
  m_Y = f32(row) + feet;
  // A small downward speed makes the first physics pass sweep down, which is how the ground under
  // the body is found.
  m_VelY = 0.05f;
  m_StateMsg.m_State = kIdle;
  // This assigns the whole flag word, so the random facing has to be set after it.
  m_StateMsg.m_Flags = kStateChanged;
  if (context.game && context.game->RandBool()) Set(kFacingRight);
  return true;
}

template <u8 kBodyType>
bool FighterBody<kBodyType>::InitCopy(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Link.StartCopy(context, kBodyType, &m_StateMsg.m_Head, sizeof m_StateMsg, record, size)) return false;
  m_RepathDelay = IdleRepath();
  // The conversion from wire form comes before the net id, sequence and coordinates are read out
  // of the message below.
  FromWire(&m_StateMsg);
  m_CreditMsg.m_Head.m_Header.Set(sizeof m_CreditMsg, 1, kBodyType);
  m_CreditMsg.m_Head.m_NetId = m_StateMsg.m_Head.m_NetId;
  m_LastSeq = m_StateMsg.m_Head.m_Header.m_Sequence;
  m_X = UnpackCoord(m_StateMsg.m_X);
  m_Y = UnpackCoord(m_StateMsg.m_Y);
  m_VelY = 0.05f;
  return true;
}

template <u8 kBodyType>
bool FighterBody<kBodyType>::Register() { return m_Link.Register(this, kPriority, kPriority); }

// Sends a converted copy, so m_StateMsg itself stays in host form for the game code. The packed
// coordinates are written to both.
template <u8 kBodyType>
void FighterBody<kBodyType>::SendState() {
  FighterStateMsg wire = m_StateMsg;
  wire.m_X = m_StateMsg.m_X = PackCoord(m_X);
  wire.m_Y = m_StateMsg.m_Y = PackCoord(m_Y);
  ToWire(&wire);
  m_Link.Send(&wire, sizeof wire);
  // The session numbers the record it sends.
  m_StateMsg.m_Head.m_Header.m_Sequence = wire.m_Head.m_Header.m_Sequence;
  // Cleared only after the send, so the record that went out still carries the flag.
  Clear(kStateChanged);
  // A waiting credit message follows the state record and goes out once.
  if (m_CreditPending) {
    m_Link.Send(&m_CreditMsg, sizeof m_CreditMsg);
    m_CreditPending = 0;
  }
}

template <u8 kBodyType>
void FighterBody<kBodyType>::PieceShow(u32 state) {
  if (m_Piece) m_Piece->SetPlayerState(state);
}
// Needs a piece: m_Piece is used without a test here and in PieceFrame, so callers go through
// ClipDone and ClipFrame, which check PieceBase first.
template <u8 kBodyType>
bool FighterBody<kBodyType>::PieceDone() const { return m_Piece->IsCurrentClipDone(); }
template <u8 kBodyType>
u32 FighterBody<kBodyType>::PieceFrame() const { return m_Piece->GetCurrentClipFrame(); }
template <u8 kBodyType>
void FighterBody<kBodyType>::PieceUpdate(f32 dt) {
  if (m_Piece) m_Piece->Update(dt);
}
template <u8 kBodyType>
BasePiece* FighterBody<kBodyType>::PieceBase() const { return m_Piece; }

// The render entry is removed while the link still holds its context, the link is released next,
// and the piece, owned by this body, is deleted last.
template <u8 kBodyType>
FighterBody<kBodyType>::~FighterBody() {
  RemoveRenderEntry(m_Link.Context(), &m_RenderEntry);
  m_Link.Release(this);
  delete m_Piece;
}

// ---- small helpers ----

template <u8 kBodyType>
bool FighterBody<kBodyType>::ClipDone() const {
  if (PieceBase()) return PieceDone();
  return m_StateFrames >= kStandInClipFrames;
}

template <u8 kBodyType>
u32 FighterBody<kBodyType>::ClipFrame() const {
  if (PieceBase()) return PieceFrame();
  return std::min(m_StateFrames, kStandInClipFrames - 1);
}

// True once a dead body has played its clip and may vanish: Update then stops at once and no
// longer draws it. Lasting dead states, the two bouncing states and kKnockedOut are kept out
// because those bodies stay visible or still have moving to do.
template <u8 kBodyType>
bool FighterBody<kBodyType>::IsGone() const {
  const u32 s = m_StateMsg.m_State;
  return IsDeadState(s) && !IsLastingDeadState(s) && s != kHeadBounce && s != kSkullBounce && s != kKnockedOut &&
         ClipDone();
}

template <u8 kBodyType>
void FighterBody<kBodyType>::Face(bool right) {
  if (right) Set(kFacingRight);
  else Clear(kFacingRight);
}

template <u8 kBodyType>
LivePlayerNode* FighterBody<kBodyType>::FindPlayer(u32 id) const {
  GameNode* game = m_Link.Context().game;
  return id == kNoId || !game ? nullptr : AsPlayer(game->FindObjectById(id));
}

// Enters a state and restarts its frame count, even if the state is the same as before. Pass
// iceCheck as false for a change that must not shatter the ice. The state is stored in 8 bits, so
// its number has to stay below 256.
template <u8 kBodyType>
void FighterBody<kBodyType>::SetState(u32 state, bool iceCheck) {
  const u32 old = m_StateMsg.m_State;
  if (iceCheck && (old == kIceBlock || old == kIceBounce) && state != kIceBlock && state != kIceBounce)
    MakeIceBreak(m_Link.Context(), m_X, m_Y);  // the ice shatters
  Set(kStateChanged);
  m_StateMsg.m_State = u8(state);
  m_StateFrames = 0;
  PieceShow(state);
  if (state == kIdle) m_IdleTime = 0;
  // Arms the strike. MeleeStep and FlyingSmashStep do nothing without this mark and clear it when
  // the blow falls, so one entry into the state gives one blow.
  if (state == kKarate || state == kUppercut || state == kTripKick || state == kFlyingSmash) m_HitPending = 1;
}

template <u8 kBodyType>
void FighterBody<kBodyType>::Recover() { SetState(m_OnGround ? kIdle : kJump); }

// Ends a hurt state: with m_HitCount at 1 or 2 the body gets up and may search again after a delay
// of 12, at 3 it dies.
template <u8 kBodyType>
void FighterBody<kBodyType>::RecoverOrDie() {
  if (m_HitCount > 2) {
    Die();
    m_RepathDelay = IdleRepath();
  } else {
    Recover();
    m_RepathDelay = 12;
  }
}

// Carries the body on with 98 percent of its speed per frame while it has momentum or stands on
// slippery ground, and stops it dead otherwise.
template <u8 kBodyType>
void FighterBody<kBodyType>::Glide() {
  if (m_MomentumTime > 0 || m_Slippery) m_VelX *= 0.98f;
  else m_VelX = 0;
}

// Drops the chase but leaves a delay that counts down, so StepOwner calls FindTarget again after
// about 12 frames. ResetTarget differs in that it parks the delay at the idle mark.
template <u8 kBodyType>
void FighterBody<kBodyType>::ClearChase() {
  ResetPath();
  m_CombatTime = 0;
  m_TargetSide = 0;
  m_TargetId = kNoId;
  m_RepathDelay = 12;
}

// Drops the chase and parks m_RepathDelay at the idle mark, which StepOwner neither counts down
// nor acts on. A caller that wants a timed new search must set the delay after this call, as the
// end of combat in StepOwner does.
template <u8 kBodyType>
void FighterBody<kBodyType>::ResetTarget() {
  m_CombatTime = 0;
  m_NodeCount = 0;
  m_TargetSide = 0;
  m_RepathDelay = IdleRepath();
  m_TargetId = kNoId;
}

// ---- the frame ----

template <u8 kBodyType>
int FighterBody<kBodyType>::Update(f32 dt) {
  const ObjectContext& ctx = m_Link.Context();
  m_Drawn = 0;
  if (IsGone()) return 0;
  const f32 f = FrameScale(dt);
  // While the game is frozen nothing moves and no timer runs, but the body is still entered for
  // drawing. The owner keeps sending only while the level clock is below zero.
  if (g_GameFrozen) {
    if (m_Link.IsOwner() && ctx.game && ctx.game->GetLevelClock() < 0 && ShouldSendUpdate(kSendInterval)) SendState();
    InsertRenderEntry(ctx, &m_RenderEntry, this, m_X, m_Y, m_Y - 1.0f);
    return 0;
  }
  ++m_FramesSinceTurn;
  ++m_StateFrames;
  if (m_ThrownTime > 0) m_ThrownTime -= f;
  if (Has(kBurning)) {
    // One aura each seventh frame: it is made at 0, the delay becomes 6, and six frames count it
    // back down.
    if (m_AuraDelay == 0) {
      MakeFlameAura(m_Link.Context(), m_X, m_Y);
      m_AuraDelay = 6;
    } else {
      --m_AuraDelay;
    }
  }
  if (Has(kLavaBurn)) {
    // The time is read before it is lowered below, so the value set by a bounce is itself checked
    // on the next frame.
    const u32 t = u32(m_BurnTrailTime);
    for (u32 frame : kLavaTrailFrames)
      if (t == frame) MakeLavaDrip(m_Link.Context(), m_X, m_Y);
  }
  if (m_BurnTrailTime != 0) {
    m_BurnTrailTime -= f;
    if (m_BurnTrailTime <= 0) {
      m_BurnTrailTime = 0;
      // Only the owner may end the burn flag. A copy whose time runs out while the flag is still
      // set goes back to 3 and keeps dripping, once per round at the value 1, until the flag is
      // gone.
      if (m_Link.IsOwner()) Clear(kLavaBurn);
      else if (Has(kLavaBurn)) m_BurnTrailTime = 3;
    }
  }
  if (!m_Link.IsOwner()) {
    const u32 s = m_StateMsg.m_State;
    // A copy moves by itself only while burning or sliding, the cases where contact with other
    // objects matters between records.
    if ((Has(kBurning) && s != kSmashDead) || s == kSlide) RemoteStep(f);
    PieceUpdate(dt);
    // Copies test strikes as well as the owner, which does so from StateHandler.
    if (s == kKarate || s == kUppercut || s == kTripKick) MeleeStep();
    else if (s == kFlyingSmash) FlyingSmashStep();
  } else {
    StepOwner(dt, f);
  }
  if (Has(kTarred)) {
    if (m_TarTrailDelay == 0) {
      MakeTarDrip(ctx, m_X, m_Y);
      m_TarTrailDelay = ctx.game ? u32(ctx.game->RandInt(10, 20)) : 10;
    } else {
      --m_TarTrailDelay;
    }
  }
  if (!IsGone()) InsertRenderEntry(ctx, &m_RenderEntry, this, m_X, m_Y, m_Y - 1.0f);
  return 0;
}

// One frame for the owner. Decisions come before Physics and so use the contacts of the previous
// pass; the state handlers come after it and see the new ones. The record is sent last, when state
// and position belong together.
template <u8 kBodyType>
void FighterBody<kBodyType>::StepOwner(f32 dt, f32 f) {
  if (m_OnGround) m_Jumps = 0;
  if (m_AttackCooldown > 0) m_AttackCooldown -= f;
  if (m_BurnTime > 0) m_BurnTime -= f;
  if (m_MomentumTime > 0) m_MomentumTime -= f;
  // The idle mark (the fighter's 100, the gem cat's -1) never counts down: only the idle search
  // starts a new path then.
  const f32 idleMark = IdleRepath();
  if (m_RepathDelay > 0 && m_RepathDelay != idleMark) m_RepathDelay -= f;
  const bool dead = IsDead();
  // A burning body goes on chasing only while m_BurnTime lasts. After that it makes no more
  // decisions and waits for the ground, where the check further down kills it.
  if ((!Has(kBurning) || m_BurnTime > 0) && !dead && (StepsWhenBusy() || !IsBusy())) {
    if (m_CombatTime <= 0) {
      if (m_NodeCount == 0) {
        if (m_RepathDelay <= 0 && m_RepathDelay != idleMark) FindTarget();
      } else {
        PathStep();
      }
    } else {
      m_CombatTime -= f;
      // Combat ran out without an attack. ResetTarget parks the delay at the idle mark, so the 12
      // has to be written after it to allow a timed new search.
      if (m_CombatTime <= 0) {
        ResetTarget();
        m_RepathDelay = 12;
        SetState(kIdle);
      }
    }
  }
  if (Has(kBurning) && m_BurnTime <= 0 && m_OnGround && m_StateMsg.m_State != kSmashDead) {
    SetState(kSmashDead);
    ResetTarget();
  }
  // Dead bodies are left where they are, except a knocked out one, which must still fall because
  // its handler waits for m_OnGround.
  if (!IsDead() || m_StateMsg.m_State == kKnockedOut) Physics(f);
  // Only one of these runs per frame. During combat StateHandler is skipped, which is why Combat
  // swaps walk and jump itself and sets m_CombatTime to 0 when it attacks: the attack state needs
  // its handler on the next frame.
  if (Has(kBitten)) BiteStep();
  else if (m_CombatTime > 0) Decide();
  else StateHandler(dt, f);
  PieceUpdate(dt);
  MarkChanged();
  if (ShouldSendUpdate(kSendInterval)) SendState();
}

// Moves the body one frame, first vertically, then horizontally, and collects what it touched.
// Both axes sweep the map first and then the objects over the distance the map left, so the
// nearest obstacle wins. The sweeps get this body as an argument, and the contact fields cleared
// at the top are filled while they run.
template <u8 kBodyType>
void FighterBody<kBodyType>::Physics(f32 f) {
  const ObjectContext& ctx = m_Link.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  if (!map || !game) return;
  Clear(kTarred);
  m_Drift = 0;
  m_HoldOnConveyor = 0;
  m_WallLeft = m_WallRight = m_HeadBump = m_OnGround = 0;
  m_LavaContact = 0;
  m_Slippery = 0;
  bool bounced = false;
  f32 px = 0, py = 0;
  map->GetWindForce(m_X, m_Y - 0.475f, 4, &px, &py, 1.0f);
  px *= f;
  py *= f;
  if (IsDead()) py = 0;
  // Gravity adds 0.01 per frame until the fall speed reaches about 0.2.
  if (m_VelY < 0.2f) m_VelY += 0.01f * f;

  // Vertical.
  const f32 d = (py + m_VelY) * f;
  const bool down = d > 0;
  // The leading edge: the feet when moving down, the head when moving up. The new m_Y is worked
  // back from the same edge at the end of the sweep.
  const f32 edge = down ? m_Y : m_Y - kHeight;
  f32 target = edge + d;
  const bool mapHit = map->SweepVertical(m_X - kSweepHalfWidth, m_X + kSweepHalfWidth, edge, &target, down, this, 125, -1) != 0;
  // Kept in a field because Combat later asks whether the body stands on another fighter.
  m_SweepHit = nullptr;
  if (target != edge)
    m_SweepHit = game->SweepObjectsVertical(m_X - kSweepHalfWidth, m_X + kSweepHalfWidth, edge, &target, down, this, kObjectMask);
  GameObjNode* met = m_SweepHit;
  if (!mapHit && !met) {
    // Free movement takes the wind into the speed, so a steady draught builds up from frame to
    // frame.
    if (f != 0) m_VelY = d / f;
  } else {
    if (down) {
      m_OnGround = 1;
      // The speed stays positive on the ground, so the next pass sweeps down again and sets
      // m_OnGround anew.
      m_VelY = std::min(d, 0.2f);
      m_LavaBounced = m_LavaContact;
    } else {
      m_VelY = 0;
      m_HeadBump = 1;
      m_LavaBounced = 0;
    }
    if (m_LavaContact) {
      // Lava throws the body back up at 0.35 from a floor, or down at 0.175 from a ceiling, as
      // long as m_HitCount is below 3. With three hits it is the end.
      if (m_HitCount < 3) {
        m_VelY = down ? -0.35f : 0.175f;
        SetState(kJump);
        m_BurnTrailTime = 16;
        Set(kLavaBurn);
        bounced = true;
        PlaySound(ctx, m_X, m_Y, kSoundLava);
      } else {
        SetState(kSmashDead);
      }
    }
    if (met) {
      const u32 type = met->GetType();
      // Directions are bits here: 1 up, 2 down, 4 left, 8 right.
      if (Has(kBurning)) FireContact(met, down ? 2 : 1);
      if (type == kJetLaunchNodeType && !down) met->OnEvent(EV_BUMPED_BELOW, 0);
      else if (type == kSideFloaterNodeType && down) OnEvent(EV_ON_PLATFORM, projectile::SideFloaterPushDirection(met));
      else if (type == kAISawbladeNodeType) OnEvent(EV_SAW, EventParam(met));
    }
  }
  m_Y = down ? target : target + kHeight;
  // Forgets the vertical contact, so that a contact seen below can only come from the horizontal
  // sweep. The vertical bounce is remembered in the local flag.
  m_LavaContact = 0;
  if (Has(kTarred)) m_VelX = std::clamp(m_VelX, -0.03f, 0.03f);

  // Horizontal: held by a conveyor against its facing, only the air pushes it.
  const f32 dx = m_HoldOnConveyor ? px * f : (m_VelX + px + m_Drift) * f;
  if (dx != 0) {
    const bool right = dx > 0;
    const f32 hEdge = right ? m_X + kHalfWidth : m_X - kHalfWidth;
    f32 hTarget = hEdge + dx;
    // The span is 0.02 short at head and feet, so the floor the body stands on is not met as a
    // wall.
    const bool hMap = map->SweepHorizontal(m_Y - kHeight + 0.02f, m_Y - 0.02f, hEdge, &hTarget, right, this, 85, -1) != 0;
    GameObjNode* hMet = nullptr;
    if (hTarget != hEdge)
      hMet = game->SweepObjectsHorizontal(m_Y - kHeight + 0.02f, m_Y - 0.02f, hEdge, &hTarget, right, this, kObjectMask);
    m_X = right ? hTarget - kHalfWidth : hTarget + kHalfWidth;
    if (!hMap && !hMet) {
      // On slippery ground wind and drift stay in the speed; elsewhere they move the body for this
      // frame only.
      if (m_Slippery && f != 0) m_VelX = dx / f;
    } else {
      (right ? m_WallRight : m_WallLeft) = 1;
      m_VelX = 0;
      // Side lava throws the body away from the wall and upward. The momentum time of 15 keeps the
      // handlers from stopping that flight at once.
      if (m_LavaContact) {
        m_VelX = right ? -0.35f : 0.35f;
        Set(kLavaBurn);
        m_VelY = -0.18f;
        m_MomentumTime = 15;
        m_BurnTrailTime = 16;
        bounced = true;
        PlaySound(ctx, m_X, m_Y, kSoundLava);
      }
      if (hMet) {
        if (hMet->GetType() == kAISawbladeNodeType && (SawCutsWhileBurning() || !Has(kBurning)))
          OnEvent(EV_SAW, EventParam(hMet));
        if (!Has(kBurning)) {
          // A sliding fighter knocks whatever it runs into, and the throw check follows only if
          // the object accepted the knock. In other states just a player is checked.
          if (m_StateMsg.m_State == kSlide) {
            if (hMet->OnEvent(EV_KNOCK, EventParam(this)) != 0) CheckThrown(hMet);
          } else if (AsPlayer(hMet)) {
            CheckThrown(hMet);
          }
        } else {
          FireContact(hMet, right ? 8 : 4);
        }
      }
    }
  }
  map->ApplyBlockContact(m_X, m_Y - 0.475f, this);
  // From here on the field means that lava threw the body this frame; Approach reads it in that
  // sense.
  m_LavaContact = bounced ? 1 : 0;
}

// Passes fire on by touch: a player takes a hit credited to nobody, the other creatures named here
// catch fire, and other objects get a fire hit with the direction bit.
template <u8 kBodyType>
void FighterBody<kBodyType>::FireContact(GameObjNode* object, u32 direction) {
  if (LivePlayerNode* player = AsPlayer(object)) {
    player->TakeHit(kNoId, kNoId, direction);
    return;
  }
  const u32 type = object->GetType();
  if (type == kAIFighterNodeType || type == kPDAGuyNodeType || type == kGemCatNodeType) object->OnEvent(EV_BURN, kNoId);
  else object->OnEvent(EV_HIT_FIRE, direction);
}

// Carries a copy on with its last known speed, without adding gravity and without setting ground
// or wall contacts itself. It stops after three steps, which limits how far a copy can run ahead
// of its records.
template <u8 kBodyType>
void FighterBody<kBodyType>::RemoteStep(f32 f) {
  const ObjectContext& ctx = m_Link.Context();
  if (!ctx.map || !ctx.game || m_RemoteSteps >= 3) return;
  const f32 d = m_VelY * f;
  if (d != 0) {
    const bool down = d > 0;
    const f32 edge = down ? m_Y : m_Y - kHeight;
    f32 target = edge + d;
    ctx.map->SweepVertical(m_X - kSweepHalfWidth, m_X + kSweepHalfWidth, edge, &target, down, this, 105, -1);
    m_SweepHit = nullptr;
    if (target != edge)
      m_SweepHit = ctx.game->SweepObjectsVertical(m_X - kSweepHalfWidth, m_X + kSweepHalfWidth, edge, &target, down, this, kObjectMask);
    if (m_SweepHit && Has(kBurning)) FireContact(m_SweepHit, down ? 2 : 1);
    m_Y = down ? target : target + kHeight;
  }
  const f32 dx = m_VelX * f;
  if (dx != 0) {
    const bool right = dx > 0;
    const f32 edge = right ? m_X + kHalfWidth : m_X - kHalfWidth;
    f32 target = edge + dx;
    ctx.map->SweepHorizontal(m_Y - 0.93f, m_Y - 0.02f, edge, &target, right, this, 65, -1);
    GameObjNode* met = nullptr;
    if (target != edge) met = ctx.game->SweepObjectsHorizontal(m_Y - 0.93f, m_Y - 0.02f, edge, &target, right, this, kObjectMask);
    m_X = right ? target - kHalfWidth : target + kHalfWidth;
    if (met) {
      if (Has(kBurning)) {
        FireContact(met, right ? 8 : 4);
        ++m_RemoteSteps;
        return;
      }
      if (m_StateMsg.m_State == kSlide) met->OnEvent(EV_KNOCK, EventParam(this));
    }
  }
  ++m_RemoteSteps;
}

// Runs the handler of the current state after Physics. Timed states end when their clip does, and
// most of them leave through Recover or RecoverOrDie, so m_OnGround decides between standing and
// falling.
template <u8 kBodyType>
void FighterBody<kBodyType>::StateHandler(f32 dt, f32 f) {
  const u32 s = m_StateMsg.m_State;
  switch (s) {
    case kIdle: IdleHandler(dt); break;
    case kWalk: WalkHandler(); break;
    case kJump: JumpHandler(); break;
    case kClimbRight:
    case kClimbLeft: ClimbHandler(); break;
    case kKnockedOut:
      if (m_OnGround) SetState(kSmashDead);
      break;
    case kZapped: ZapHandler(); break;
    case kWallSpikeLeft:
    case kWallSpikeRight:
    case kSpikeTop:
      // In the air the body becomes kKnockedOut first, as that dead state still falls; on landing
      // it turns into kSmashDead.
      if (ClipDone()) SetState(m_OnGround ? kSmashDead : kKnockedOut);
      break;
    case kBlownBack:
    case kSmashed:
      if (ClipDone()) {
        Recover();
        m_RepathDelay = 12;
      }
      break;
    case kClunked:
    case kStunMove:
      if (!ClipDone()) {
        if (m_MomentumTime > 0 || m_Slippery) {
          m_VelX *= 0.98f;
        } else if (s == kClunked) {
          m_VelX *= 0.75f;
        } else if (m_StunTime > 0) {
          const f32 before = m_StunTime;
          m_StunTime -= f;
          // The stunned body turns round as the time passes 40 and again at 20. Comparing the
          // values before and after catches each mark once at uneven frame lengths: from 41.5 to
          // 39.5 still counts as passing 40.
          if ((before > 40 && m_StunTime <= 40) || (before > 20 && m_StunTime <= 20)) m_VelX = -m_VelX;
        }
      } else {
        RecoverOrDie();
      }
      break;
    case kCrazySpin:
      if (!ClipDone()) {
        if (m_MomentumTime > 0 || ClipFrame() < 20) m_VelX *= 0.98f;
        else m_VelX = 0;
      } else if (m_HitCount > 2) {
        Die();
        m_RepathDelay = IdleRepath();
      } else {
        m_VelX = 0;
        SetState(m_OnGround ? u32(kSmashed) : CrazySpinEndInAir());
        m_RepathDelay = 12;
      }
      break;
    case kIceBlock:
    case kIceBounce:
      // Runs on each ice frame before a hop may set a speed, so the sideways 0.03 of a hop lasts
      // for a single physics pass.
      m_VelX = 0;
      m_IceTime += f;
      if (m_IceTime <= 140) {
        GameNode* game = m_Link.Context().game;
        if (m_OnGround && game && game->RandInt(0, 24) == 0) {
          SetState(kIceBounce, false);
          PlaySound(m_Link.Context(), m_X, m_Y, kSoundIceHop);
          m_VelY = -0.06f;
          m_VelX = m_MomentumTime > 0 ? 0 : (FacingRight() ? 0.03f : -0.03f);
        }
      } else {
        Recover();
      }
      break;
    case kSlide:
      if (ClipDone()) {
        Recover();
        ClearChase();
      } else if (m_MomentumTime > 0) {
        m_VelX *= 0.98f;
      } else {
        m_VelX = FacingRight() ? 0.06f : -0.06f;
      }
      break;
    case kGrab:
    case kThrownBy:
    case kJudoThrown:
      Glide();
      if (!m_OnGround) {
        // A hold needs ground under it; losing the floor breaks it off.
        SetState(kJump);
      } else if (m_AttackCooldown <= 0 || (s != kGrab && ClipDone())) {
        SetState(kIdle);
        ClearChase();
      }
      break;
    case kKnockedBack:
      if (!ClipDone()) {
        if (m_MomentumTime > 0) {
          m_VelX *= 0.98f;
        } else if (ClipFrame() < 15) {
          const f32 d = FacingRight() ? 1.0f : -1.0f;
          // Keeps at least 0.04 in the facing direction during the first 15 clip frames. Facing
          // left with a speed of 0.02, the product is -0.02, so the speed becomes -0.04 and, after
          // damping, -0.0392.
          if (m_VelX * d < 0.04f) m_VelX = 0.04f * d;
          m_VelX *= 0.98f;
        }
      } else {
        RecoverOrDie();
      }
      break;
    case kRagDoll:
      m_VelX *= 0.98f;
      // Landing ends the flight at once. In the air both the clip and the throw time must have run
      // out.
      if (m_OnGround || (ClipDone() && m_ThrownTime <= 0)) {
        Face(!FacingRight());
        m_VelX = 0;
        RecoverOrDie();
      }
      break;
    case kTripped1:
    case kTripped2:
      if (ClipDone()) RecoverOrDie();
      break;
    case kHeadBounce:
    case kSkullBounce: HeadBounce(); break;
    case kKarate:
    case kUppercut:
    case kTripKick:
      // Called before the clip test, so a blow still pending on the last frame is struck before
      // the state changes.
      MeleeStep();
      if (ClipDone()) {
        Recover();
        ClearChase();
      }
      break;
    case kFlyingSmash:
      FlyingSmashStep();
      if (ClipDone()) {
        Recover();
        m_RepathDelay = 12;
      } else if (ClipFrame() < 10) {
        m_VelY = std::min(m_VelY, 0.01f);
        m_VelX = FacingRight() ? 0.01f : -0.01f;
      }
      break;
    case kFlyingSmashed:
      if (!ClipDone()) {
        if (m_OnGround) {
          if (m_HitCount < 3) {
            m_VelX = 0;
            SetState(kSmashed);
          } else {
            SetState(kSmashDead);
          }
        }
      } else {
        Recover();
        m_RepathDelay = 12;
      }
      break;
    default: break;
  }
}

// Strikes once when the clip reaches the hit frame; the test is for at least that frame, so a
// skipped one does no harm. The blow reaches 0.9 ahead at a height that depends on the move:
// karate from x 5.0, y 8.0 facing right covers x 5.0 to 5.9 and y 7.0 to 7.5. All players
// overlapping that box are hit.
template <u8 kBodyType>
void FighterBody<kBodyType>::MeleeStep() {
  const u32 s = m_StateMsg.m_State;
  const u32 hitFrame = s == kKarate ? 3 : s == kUppercut ? 8 : 7;
  const int event = s == kKarate ? EV_MELEE_1 : s == kUppercut ? EV_MELEE_2 : EV_MELEE_3;
  if (!m_HitPending || ClipFrame() < hitFrame) return;
  const i32 strike = StrikeSound(s);
  if (strike >= 0) PlaySound(m_Link.Context(), m_X, m_Y, strike);
  const f32 top = s == kKarate ? m_Y - 1.0f : s == kUppercut ? m_Y - 1.5f : m_Y - 0.5f;
  const f32 bottom = s == kTripKick ? m_Y + 0.1f : m_Y - 0.5f;
  const f32 x0 = FacingRight() ? m_X : m_X - 0.9f, x1 = FacingRight() ? m_X + 0.9f : m_X;
  if (GameNode* game = m_Link.Context().game) {
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
      f32 bx0, bx1, by0, by1;
      if (object->GetBounds(&bx0, &bx1, &by0, &by1, true) == 0) continue;
      if (!(bx0 < x1 && bx1 > x0 && by0 < bottom && by1 > top)) continue;
      if (!Has(kBurning)) object->OnEvent(event, EventParam(this));
      else static_cast<LivePlayerNode*>(object)->TakeHit(kNoId, kNoId, FacingRight() ? 4 : 8);
    }
  }
  // Cleared even if nobody was in reach, so a missed blow is not tried again on later frames.
  m_HitPending = 0;
  Glide();
}

// Works like MeleeStep with a longer box, 1.5 ahead, and leaves the speed alone because the
// fighter is in the air.
template <u8 kBodyType>
void FighterBody<kBodyType>::FlyingSmashStep() {
  if (!m_HitPending || ClipFrame() < 6) return;
  PlaySound(m_Link.Context(), m_X, m_Y, FlyingSmashSound());
  const f32 x0 = FacingRight() ? m_X : m_X - 1.5f, x1 = FacingRight() ? m_X + 1.5f : m_X;
  const f32 top = m_Y - 0.8f, bottom = m_Y + 0.1f;
  if (GameNode* game = m_Link.Context().game) {
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
      f32 bx0, bx1, by0, by1;
      if (object->GetBounds(&bx0, &bx1, &by0, &by1, true) == 0) continue;
      if (bx0 < x1 && bx1 > x0 && by0 < bottom && by1 > top) object->OnEvent(EV_MELEE_4, EventParam(this));
    }
  }
  m_HitPending = 0;
}

template <u8 kBodyType>
void FighterBody<kBodyType>::HeadBounce() {
  MapNode* map = m_Link.Context().map;
  if (!map) return;
  m_Angle += m_Spin;
  m_Spin *= 0.975f;
  m_VelY += 0.004f;
  {
    const bool down = m_VelY >= 0;
    f32 target = m_Y + m_VelY + (down ? 0.25f : -0.25f);
    const f32 edge = m_Y + (down ? 0.25f : -0.25f);
    if (map->SweepVertical(m_X - 0.24f, m_X + 0.24f, edge, &target, down, nullptr, 1, -1)) {
      if (down && m_VelY < 0.01f) {
        m_VelY = 0;
        m_Spin = 0;
      } else {
        m_VelY *= -0.65f;
      }
      m_VelX *= 0.9f;
    }
    m_Y = down ? target - 0.25f : target + 0.25f;
  }
  {
    const bool right = m_VelX >= 0;
    const f32 edge = m_X + (right ? 0.25f : -0.25f);
    f32 target = edge + m_VelX;
    if (map->SweepHorizontal(m_Y - 0.24f, m_Y + 0.24f, edge, &target, right, nullptr, 1, -1)) m_VelX *= -0.8f;
    else m_VelX *= 0.98f;
    m_X = right ? target - 0.25f : target + 0.25f;
  }
}

// While bitten the body follows the monster. Word 0 is the phase: 0 ends the bite and leaves the
// body eaten, 1 waits until word 1 reaches 6. Word 2 gives the facing, and words 3 and 4 hold the
// position as float bits, hence the memcpy. That position replaces what Physics worked out earlier
// in the frame.
template <u8 kBodyType>
void FighterBody<kBodyType>::BiteStep() {
  GameNode* game = m_Link.Context().game;
  auto* monster = dynamic_cast<AIMonsterNode*>(game ? game->FindObjectById(m_BiterId) : nullptr);
  if (!monster) return;
  u32 bite[6] = {};
  monster->GetBiteState(bite);
  if (bite[0] == 0) {
    SetState(kEaten);
    Clear(kBitten);
    return;
  }
  if (bite[0] == 1 && bite[1] < 6) return;
  std::memcpy(&m_X, &bite[3], sizeof m_X);
  std::memcpy(&m_Y, &bite[4], sizeof m_Y);
  Face(bite[2] != 0);
  const u32 state = bite[0] == 1 ? kBitten1 : kBitten2;
  // Only a real change goes through SetState, or the clip would restart on each frame.
  if (m_StateMsg.m_State != state) SetState(state);
}

// ---- decisions ----

// The path step: one frame of the follower along the path, with the body's contacts of the last
// physics step. A climb the follower no longer holds lets go of the wall. On the way to a side
// floater a walker the follower pressed neither way stands and waits for the floater to come,
// instead of walking on into the gap the floater crosses.
template <u8 kBodyType>
void FighterBody<kBodyType>::PathStep() {
  // Both marks are cleared before the follower runs. HoldGrab and the two Press methods set them,
  // which is how the checks below tell what was asked of the body.
  m_Grabbed = 0;
  m_Steered = 0;
  const u32 before = m_StateMsg.m_State;
  PathMoverStatus status;
  status.x = m_X;
  status.y = m_Y;
  status.map = m_Link.Context().map;
  // More patience on slippery ground, where the Press methods add only 0.001 of speed per frame.
  status.stuckLimit = m_Slippery ? 100 : 50;
  status.wallLeft = m_WallLeft;
  status.wallRight = m_WallRight;
  status.onGround = m_OnGround;
  FollowStep(status);
  const u32 s = m_StateMsg.m_State;
  if ((before == kClimbRight || before == kClimbLeft) && !m_Grabbed && (s == kClimbRight || s == kClimbLeft))
    SetState(kJump);
  if (!m_Steered && m_OnGround && s == kWalk && m_NodeCount != 0 && (m_Path[m_CurNode].flags & kPathOnFloater)) {
    Glide();
    SetState(kIdle);
  }
}

// Looks for a player to attack and starts the approach. True means the body is close enough to
// fight or has a path; callers in the walk and jump states go idle on false. A body with three
// hits does not search any more.
template <u8 kBodyType>
bool FighterBody<kBodyType>::FindTarget() {
  const ObjectContext& ctx = m_Link.Context();
  if (m_HitCount > 2 || IsDead() || !ctx.game) return false;
  // A fighter that is not walking sometimes skips the search. The 24 is not the idle mark, so it
  // counts down and leads to another try.
  if (m_StateMsg.m_State != kWalk && ctx.game->RandInt(0, 4) == 0) {
    m_RepathDelay = 24;
    return false;
  }
  f32 bx = 0, by = 0;
  LivePlayerNode* best = NearestTarget(&bx, &by);
  if (!best) return false;
  const u32 side = ChooseSide(best->NetId(), m_X - bx);
  if (side == 0) return false;
  return Approach(best, bx, by, side);
}

// Picks the nearest player that can be hit, is no bot and has a clear way to it. Distances stay
// squared, as they are only compared, and the way is tested only for a player nearer than the best
// so far. The outputs are written only when a player is found.
template <u8 kBodyType>
LivePlayerNode* FighterBody<kBodyType>::NearestTarget(f32* px, f32* py) {
  GameNode* game = m_Link.Context().game;
  if (!game) return nullptr;
  LivePlayerNode* best = nullptr;
  f32 bestD = 0;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    LivePlayerNode* player = AsPlayer(object);
    if (!player || !player->CanBeHit() || player->IsBot()) continue;
    f32 x, y;
    player->GetPosition(&x, &y);
    const f32 d = (m_X - x) * (m_X - x) + (m_Y - y) * (m_Y - y);
    if ((!best || d < bestD) && IsPathClearTo(x, y)) {
      best = player;
      bestD = d;
      *px = x;
      *py = y;
    }
  }
  return best;
}

// Goes for a spot 0.75 beside the player: right of it for side 1, left for side 2. Within 1.2 on
// both axes the body skips the path and fights for up to 40 frames.
template <u8 kBodyType>
bool FighterBody<kBodyType>::Approach(LivePlayerNode* best, f32 bx, f32 by, u32 side) {
  // After 3, 6, 9 and so on failed requests the goal moves to the other side of the player, in
  // case that one can be reached. The side handed to combat is not changed.
  bool flip = m_FailedRequests >= 3 && m_FailedRequests % 3 == 0;
  const bool right = (side == 1) != flip;
  const f32 gx = right ? bx + 0.75f : bx - 0.75f, gy = by;
  m_GoalX = gx;
  m_GoalY = gy;
  if (gx - m_X > -1.2f && gx - m_X < 1.2f && gy - m_Y > -1.2f && gy - m_Y < 1.2f) {
    m_TargetSide = side;
    m_CombatTime = 40;
    m_TargetId = best->NetId();
    return true;
  }
  // A plain walker's search (all mover words 0), from the cell the body stands in to the one beside
  // the target.
  RequestPath(i32(m_X), BodyRow(m_Y), kPathLimit, i32(gx), BodyRow(gy), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  // Thrown by lava and without a path, the body at least steers its flight toward the goal.
  if (m_NodeCount == 0 && m_LavaContact) {
    m_VelX = gx > m_X ? 0.06f : -0.06f;
    return false;
  }
  return m_NodeCount != 0;
}

// Spreads the fighters around a player: 1 is the right side, 2 the left, 0 means both are held by
// others. The nearer side comes first: at x 10 with the player at 8, dx is 2 and side 1 is chosen
// unless another fighter has it.
template <u8 kBodyType>
u32 FighterBody<kBodyType>::ChooseSide(u32 targetId, f32 dx) const {
  GameNode* game = m_Link.Context().game;
  bool taken1 = false, taken2 = false;
  if (game) {
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, kAIFighterNodeType) == 0) {
      if (object == this) continue;
      auto* other = dynamic_cast<AIFighterNode*>(object);
      const u32 side = other ? other->GetTargetSide(targetId) : 0;
      if (side == 1) taken1 = true;
      if (side == 2) taken2 = true;
    }
  }
  if (taken1 && taken2) return 0;
  if (dx >= 0) return taken1 ? 2 : 1;
  return taken2 ? 1 : 2;
}

template <u8 kBodyType>
bool FighterBody<kBodyType>::IsPathClearTo(f32 x, f32 y) {
  MapNode* map = m_Link.Context().map;
  if (!map) return false;
  // Taking 0.5 off the feet gives the row the body occupies: feet at 5.0 are in row 4. The
  // first-check depth applies until a way has been found clear once.
  const bool clear = map->IsPathClear(i32(m_X), i32(m_Y - 0.5f), i32(x), i32(y - 0.5f), LineOfWayDepth(m_FirstCheck != 0));
  if (clear) m_FirstCheck = 0;
  return clear;
}

template <u8 kBodyType>
void FighterBody<kBodyType>::Decide() { Combat({true, kSoundChop, kSoundUppercut, kSoundChop, kSoundSlide}); }

// One frame of close fighting: get to the spot 0.8 beside the target, settle height and side, turn
// to the target, then attack once. The steps return early, so an attack needs position, facing and
// cooldown to be right in the same frame.
template <u8 kBodyType>
void FighterBody<kBodyType>::Combat(const CombatRules& rules) {
  GameNode* game = m_Link.Context().game;
  LivePlayerNode* target = FindPlayer(m_TargetId);
  auto endChase = [&] {
    m_NodeCount = 0;
    m_TargetSide = 0;
    m_TargetId = kNoId;
    m_CombatTime = 0;
    m_RepathDelay = IdleRepath();
  };
  if (!target || !target->CanBeHit() || IsDead()) {
    endChase();
    return;
  }
  const u32 s = m_StateMsg.m_State;
  // StateHandler does not run during combat, so the change between walking and jumping is made
  // here.
  if (!m_OnGround && s == kWalk) SetState(kJump, false);
  else if (m_OnGround && s == kJump) {
    SetState(kWalk, false);
    m_Jumps = 0;
  }
  f32 tx, ty;
  target->GetPosition(&tx, &ty);
  const f32 ax = m_TargetSide == 1 ? tx + 0.8f : tx - 0.8f;
  const f32 dx = m_X - ax, dy = m_Y - ty;
  // Out of reach ends the chase. The 1.8 leaves room for a change of sides: the two spots lie 1.6
  // apart, and being up to 0.1 off still gives only 1.7.
  if (dx > 1.8f || dx < -1.8f || dy > 1.5f || dy < -1.5f) {
    endChase();
    return;
  }
  const bool inPosition = !(dx > 0.1f) && !(dx < -0.1f);
  if (dx > 0.1f) PressLeft();
  else if (dx < -0.1f) PressRight();
  // Rows grow downward, so a large dy means the target is above.
  if (dy > 0.9f) {
    RequestJump(i32(m_X), i32(m_Y), 1);
    return;
  }
  // The body stands higher than its target, perhaps on another fighter. Taking the other side
  // makes it walk across and come down there.
  if (dy < -0.2f && m_OnGround) {
    if (!inPosition || !rules.sidesAbove) return;
    const u32 other = m_TargetSide == 1 ? 2 : 1;
    auto* below = m_SweepHit && m_SweepHit->GetType() == kAIFighterNodeType ? dynamic_cast<AIFighterNode*>(m_SweepHit) : nullptr;
    if (!below) {
      bool held = false;
      if (game) {
        u32 cursor = 0;
        GameObjNode* object = nullptr;
        while (game->NextObject(&cursor, &object, kAIFighterNodeType) == 0) {
          auto* f = dynamic_cast<AIFighterNode*>(object);
          if (f && object != this && f->GetTargetSide(m_TargetId) == other) held = true;
        }
      }
      if (!held) m_TargetSide = other;
    } else {
      const u32 belowSide = below->GetTargetSide(m_TargetId);
      // Both fighters hold opposite sides of the same target, so they trade and neither side is
      // claimed twice.
      if ((belowSide == 1 && m_TargetSide == 2) || (belowSide == 2 && m_TargetSide == 1)) {
        below->SetTargetSide(m_TargetId, m_TargetSide);
        m_TargetSide = belowSide;
      }
    }
    return;
  }
  if (!inPosition) return;
  // On the left side the target is to the right, and the other way round. The turn takes the
  // frame, and resetting the count keeps the Press methods from turning back for 20 frames.
  if (!FacingRight() && m_TargetSide == 2) {
    Face(true);
    m_FramesSinceTurn = 0;
    return;
  }
  if (FacingRight() && m_TargetSide == 1) {
    Face(false);
    m_FramesSinceTurn = 0;
    return;
  }
  if (m_AttackCooldown > 0 || !game) return;
  const ObjectContext& ctx = m_Link.Context();
  auto sound = [&](i32 id) {
    if (id >= 0) PlaySound(ctx, m_X, m_Y, id);
  };
  if (target->IsWalkingToward(FacingRight() ? 4 : 8) && game->RandInt(0, 4) == 0) {
    SetState(kGrab);
  } else if (target->GetState() == 2) {
    SetState(kTripKick);
    m_HitPending = 1;
    sound(rules.trip);
  } else {
    const i32 r = game->RandInt(0, 4);
    if (r <= 1) {
      SetState(kKarate);
      sound(rules.chop);
    } else if (r <= 3) {
      SetState(kUppercut);
      m_HitPending = 1;
      sound(rules.uppercut);
    } else {
      SetState(kSlide);
      sound(rules.slide);
    }
  }
  // The chase ends with the blow. The delay stays at the idle mark until the attack state finishes
  // and ClearChase or its own handler allows a new search.
  ResetTarget();
  m_AttackCooldown = 100;
  m_CombatTime = 0;
}

// Starts a flying smash if a player will soon be in reach. The own box is stretched by two frames
// of movement and the player's by three: at x 5 with speed 0.06 it covers 5 to 6.12. True means
// the state has changed and the speed should be left alone.
template <u8 kBodyType>
bool FighterBody<kBodyType>::TryFlyingSmash() {
  GameNode* game = m_Link.Context().game;
  if (m_AttackCooldown > 0 || !game) return false;
  const f32 x0 = m_VelX <= 0 ? m_X + 2 * m_VelX - 1 : m_X, x1 = m_VelX <= 0 ? m_X : m_X + 2 * m_VelX + 1;
  const f32 y0 = m_VelY <= 0 ? m_Y - 1 + 2 * m_VelY : m_Y - 1, y1 = m_VelY <= 0 ? m_Y + 0.25f : m_Y + 0.25f + 2 * m_VelY;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    LivePlayerNode* player = AsPlayer(object);
    if (!player || !player->CanBeHit()) continue;
    f32 bx0, bx1, by0, by1, vx, vy;
    player->GetBounds(&bx0, &bx1, &by0, &by1, true);
    player->GetVelocity(&vx, &vy);
    if (vx > 0) bx1 += 3 * vx;
    else bx0 += 3 * vx;
    if (vy > 0) by1 += 3 * vy;
    else by0 += 3 * vy;
    if (bx0 <= x1 && bx1 >= x0 && by0 <= y1 && by1 >= y0) {
      SetState(kFlyingSmash);
      m_CombatTime = 0;
      m_HitPending = 1;
      ResetPath();
      m_RepathDelay = IdleRepath();
      m_TargetSide = 0;
      m_AttackCooldown = 100;
      m_TargetId = kNoId;
      return true;
    }
  }
  return false;
}

template <u8 kBodyType>
void FighterBody<kBodyType>::IdleHandler(f32 dt) {
  Glide();
  m_IdleTime += dt;
  if (!m_OnGround) {
    SetState(kJump);
    return;
  }
  // Searches at intervals rather than on each frame. This is the search that still runs when the
  // delay is parked at the idle mark.
  if (m_IdleTime > 0.4f) {
    FindTarget();
    m_IdleTime = 0;
  }
}

template <u8 kBodyType>
void FighterBody<kBodyType>::WalkHandler() {
  if (!m_OnGround) {
    SetState(kJump);
    return;
  }
  // At the end of a path the next search follows at once, so a chase can go on without an idle
  // frame between.
  if (m_NodeCount == 0 && m_CombatTime <= 0 && !FindTarget()) SetState(kIdle);
}

template <u8 kBodyType>
void FighterBody<kBodyType>::JumpHandler() {
  // After a lava bounce it counts as landed as soon as it falls again.
  const bool landed = (m_OnGround && m_ThrownTime <= 0 && !m_LavaBounced) || (m_LavaBounced && m_VelY > 0);
  if (landed) {
    if (m_NodeCount == 0) {
      if (m_CombatTime <= 0 && !FindTarget()) SetState(kIdle);
    } else if (m_OnGround) {
      SetState(kWalk);
    }
    return;
  }
  if (m_MomentumTime <= 0) {
    // The air damping is left out when the smash starts, since that state sets its own speed.
    if (!TryFlyingSmash()) m_VelX *= 0.93f;
  } else {
    m_VelX *= 0.98f;
  }
}

// Keeps climbing only while the body faces a climbable block: numbers 59 and 60 to its right, 57
// and 58 to its left.
template <u8 kBodyType>
void FighterBody<kBodyType>::ClimbHandler() {
  const MapNode* map = m_Link.Context().map;
  const i32 column = i32(m_X), row = i32(m_Y);
  const u32 s = m_StateMsg.m_State;
  bool holds = false;
  if (map) {
    if (s == kClimbRight && FacingRight()) {
      const u8 b = map->GetBlock(column + 1, row);
      holds = b == 59 || b == 60;
    } else if (s == kClimbLeft && !FacingRight()) {
      const u8 b = map->GetBlock(column - 1, row);
      holds = b == 57 || b == 58;
    }
  }
  if (!holds) SetState(kJump);
  // Set after Physics on each climbing frame, so gravity never builds up and the body rises
  // steadily.
  m_VelY = -0.03f;
  if (m_ClimbSoundDelay > 0) {
    --m_ClimbSoundDelay;
  } else if (m_StateMsg.m_State == kClimbRight || m_StateMsg.m_State == kClimbLeft) {
    PlaySound(m_Link.Context(), m_X, m_Y, kSoundClimb);
    m_ClimbSoundDelay = 30;
  }
}

// Steers left for one frame. A turn needs 20 frames since the last one; until then the press has
// no effect and m_Steered stays unset. PressRight is the mirror image.
template <u8 kBodyType>
void FighterBody<kBodyType>::PressLeft() {
  const u32 s = m_StateMsg.m_State;
  if (s == kKnockedBack || s == kRagDoll || s == kFlyingSmashed) return;
  if (FacingRight()) {
    if (m_FramesSinceTurn < 20) return;
    Face(false);
    m_FramesSinceTurn = 0;
  }
  m_Steered = 1;
  if (!m_OnGround) {
    // In the air this only raises the speed to 0.06; a faster flight to the left is kept.
    if (m_VelX > -0.06f) m_VelX = -0.06f;
    if (s != kJump && s != kClimbLeft) SetState(kJump);
  } else {
    // Slippery ground speeds up by 0.001 per frame to at most 0.1, so reaching the normal 0.06
    // from rest takes 60 frames.
    if (m_Slippery) m_VelX = std::max(m_VelX - 0.001f, -0.1f);
    else m_VelX = -0.06f;
    if (s != kWalk) SetState(kWalk);
  }
}

template <u8 kBodyType>
void FighterBody<kBodyType>::PressRight() {
  const u32 s = m_StateMsg.m_State;
  if (s == kKnockedBack || s == kRagDoll || s == kFlyingSmashed) return;
  if (!FacingRight()) {
    if (m_FramesSinceTurn < 20) return;
    Face(true);
    m_FramesSinceTurn = 0;
  }
  m_Steered = 1;
  if (!m_OnGround) {
    if (m_VelX < 0.06f) m_VelX = 0.06f;
    if (s != kJump && s != kClimbRight) SetState(kJump);
  } else {
    if (m_Slippery) m_VelX = std::min(m_VelX + 0.001f, 0.1f);
    else m_VelX = 0.06f;
    if (s != kWalk) SetState(kWalk);
  }
}

// Starts a jump, or a second one in the air, if the body may jump now. Being already on the way up
// refuses it, so the second jump comes only once the first has stopped rising. StepOwner sets
// m_Jumps back to 0 on the ground.
template <u8 kBodyType>
void FighterBody<kBodyType>::RequestJump(i32 column, i32 row, u32 kind) {
  const f32 frac = m_X - std::floor(m_X);
  // From the ground, kind 5 needs the left half of the cell and kind 9 the right half. At x 7.7
  // the fraction is 0.7, so kind 5 has to wait while 9 may go.
  if (m_OnGround && ((kind == 5 && frac > 0.5f) || (kind == 9 && frac < 0.5f))) return;
  const MapNode* map = m_Link.Context().map;
  const u8 below = map ? map->GetBlock(column, row + 1) : 0;
  if (below == 14 || below == 15) return;
  // The node just passed; at index 0 it stays 0, as the unsigned subtraction would wrap.
  const u32 prev = m_CurNode == 0 ? 0 : m_CurNode - 1;
  if (m_NodeCount > 0 && (m_Path[prev].flags & kPathLavaHop)) return;
  const u32 s = m_StateMsg.m_State;
  if (s == kClimbRight || s == kClimbLeft || m_VelY < 0) return;
  if (Has(kTarred)) {
    if (m_Jumps == 0) {
      // In tar the single weak jump uses up both, so no second one follows in the air.
      m_Jumps = 2;
      m_VelY = -0.1f;
    }
    return;
  }
  if (m_Jumps < 2) {
    ++m_Jumps;
    m_VelY = -0.18f;
  }
}

// Takes hold of a climbable wall: 4 is left, 8 is right. Physics must have touched that wall in
// its last pass.
template <u8 kBodyType>
void FighterBody<kBodyType>::HoldGrab(u32 direction) {
  // Set before the checks, because PathStep only wants to know whether the follower still asks for
  // a hold.
  m_Grabbed = 1;
  const MapNode* map = m_Link.Context().map;
  if (!map) return;
  const i32 column = i32(m_X), row = i32(m_Y);
  if (direction == 4) {
    if (!m_WallLeft) return;
    Face(false);
    const u8 b = map->GetBlock(column - 1, row);
    if ((b == 57 || b == 58) && m_StateMsg.m_State != kClimbLeft) {
      SetState(kClimbLeft);
      // A hold gives both jumps back for leaving the wall.
      m_Jumps = 0;
    }
  } else if (direction == 8) {
    if (!m_WallRight) return;
    Face(true);
    const u8 b = map->GetBlock(column + 1, row);
    if ((b == 59 || b == 60) && m_StateMsg.m_State != kClimbRight) {
      SetState(kClimbRight);
      m_Jumps = 0;
    }
  }
}

// Tells which way a throw goes for someone at x: 1 if they are behind the grabbing fighter, 2 if
// in front, 0 if at the same x or no grab is going on. The two thrown states give their number
// whatever x is.
template <u8 kBodyType>
u32 FighterBody<kBodyType>::GetGrabThrowPhase(f32 x) const {
  switch (m_StateMsg.m_State) {
    case kGrab:
      if ((FacingRight() && x < m_X) || (!FacingRight() && x > m_X)) return 1;
      if ((!FacingRight() && x < m_X) || (FacingRight() && x > m_X)) return 2;
      return 0;
    case kThrownBy: return 1;
    case kJudoThrown: return 2;
    default: return 0;
  }
}

// The template's methods are defined in this source file, so each body type used elsewhere must be
// instantiated here or its methods will not link.
template class FighterBody<kAIFighterNodeType>;
template class FighterBody<kGemCatNodeType>;
