/*
 * Runs a computer-controlled character that, without an item, walks about and strikes nearby
 * players, and with one stands and uses it repeatedly. On the owning machine Update calls Step,
 * which moves the body and advances its state, and Think chooses anew when Step returns true.
 * Other machines take position and state from ProcessMsg and animate them. Hits arrive through
 * OnEvent and the hit methods, where the owner decides the outcome. Defeat marks it out of play
 * until its end clip and a delay have passed. Update and OnEvent can delete the object, so nothing
 * may touch it afterwards unchecked.
 */
#include "Nodes/GameNodes/AI/PDAGuyNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Core/Math.h"
#include "Nodes/GameNodes/AI/AIMonsterNode.h"
#include "Nodes/GameNodes/AI/GemCatNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Creatures/AISpammerPiece.h"

using namespace creature;

namespace {

constexpr i32 kPriority = 6;
constexpr u32 kSendInterval = 2;
constexpr u32 kObjectMask = 3;
// Compared with the burn flash timer cut to a whole number. The timer runs down from 15, so at one
// count per update drips appear at 15, 13, 10, 9, 7, 6, 4 and 1.
constexpr u32 kLavaTrailFrames[] = {1, 4, 6, 7, 9, 10, 13, 15};

// The player's state numbers the PDA guy uses.
enum : u8 {
  kIdle = 0, kWalk = 1, kFall = 5, kStar = 12, kDrowning = 15, kPushed = 25, kToss = 29, kClunk = 31, kZapped = 37,
  kKnockedOut = 39, kSmashed = 40, kSmashDead = 42, kKarate = 43, kSpin = 44, kStun = 45, kIce = 47, kIceHop = 48,
  kFireToss = 49, kIceGun = 50, kWallPlace = 52, kFanBlow = 53, kSlider = 57, kBitten1 = 59, kBitten2 = 60,
  kEaten = 61, kKnockedBack = 63, kSpikeLeft = 79, kSpikeRight = 80, kUppercut = 81, kRagDoll = 82, kSpikeTop = 83,
  kDartToss = 88, kTrip = 89, kSlide1 = 90, kSlide2 = 91, kHeadBounce = 92, kForceToss = 98, kFlyingSmashed = 102,
  kSpikeDeath = 105, kSkullBounce = 116,
};

// The numbers repeat values of the enum above, such as 12 for kStar and 92 for kHeadBounce.
// Renumbering a state means changing this list and the one in Update too.
bool IsOutOfPlayState(u32 s) {
  switch (s) {
    case 12: case 15: case 37: case 39: case 42: case 59: case 60: case 61: case 79: case 80: case 83: case 92:
    case 105: case 116: return true;
    default: return false;
  }
}

// Block numbers that count as floor for CheckWalkAhead. A number left out here reads as a gap, so
// the character will not walk or jump onto it.
bool IsStandableBlock(u8 b) {
  return (b >= 2 && b <= 5) || (b >= 7 && b <= 10) || (b >= 20 && b <= 25) || b == 33 || b == 34 || b == 35 ||
         b == 37 || (b >= 49 && b <= 62) || (b >= 65 && b <= 70) || b == 106 || b == 107 || b == 187 || b == 192 ||
         b == 193 || (b >= 196 && b <= 199) || (b >= 223 && b <= 227);
}

// The item use of each item: its state, release frame and offsets, and the projectile type.
struct ItemUse {
  // The release is a clip frame. The sideways offset is mirrored by facing in ThrowItem, while the
  // vertical one is added to the feet position, so negative values lie above the feet.
  u8 state;
  u32 release;
  f32 dx, dy;
  u8 type;
};
// Indexed by item number, so the order is fixed. Entries 6 and 7 have no projectile; StartItemUse
// gives them no shots, which keeps ThrowItem from reading their zero type.
constexpr ItemUse kItems[13] = {
    {kToss, 11, 0.7f, -0.52f, kFrisbeeNodeType},     {kToss, 11, 0.7f, -0.52f, kGrenadeNodeType},
    {kToss, 11, 0.7f, -0.3f, kBoomerangNodeType},    {kToss, 11, 0.7f, -0.52f, kDodgeballNodeType},
    {kFireToss, 11, 0.7f, 0.0f, kFireballNodeType},  {kIceGun, 10, 0.5f, -0.5f, kIceballNodeType},
    {kWallPlace, 0, 0, 0, 0},                        {kWallPlace, 0, 0, 0, 0},
    {kDartToss, 11, 1.0f, -0.45f, kDartNodeType},    {kForceToss, 11, 0.7f, -0.2f, kForceballNodeType},
    {kToss, 11, 0.7f, -0.52f, kPaperAirplaneNodeType}, {kToss, 11, 0.7f, -0.05f, kWallHuggerNodeType},
    {kDartToss, 11, 0.7f, -0.4f, kAcidBubbleNodeType},
};

// A facing flag read from a player or a character.
bool FacingOf(GameObjNode* object, bool* right) {
  // On failure the output stays untouched, so callers preset it with the facing they want to fall
  // back on.
  if (!object) return false;
  if (LivePlayerNode* p = AsPlayer(object)) {
    *right = p->IsFacingRight();
    return true;
  }
  if (WithFighterBody(object, [right](auto& body) { *right = body.GetFacingFlag() != 0; })) return true;
  if (auto* g = dynamic_cast<PDAGuyNode*>(object)) {
    *right = g->GetFacingFlag() != 0;
    return true;
  }
  return false;
}

}  // namespace

// ---- construction ----

PDAGuyNode::PDAGuyNode(const ObjectContext& context, i32 column, i32 row, i32 item) {
  if (!m_Link.StartOwner(context, kPDAGuyNodeType, &m_Record.m_Head, sizeof m_Record)) return;
  // Kind 1 lets ProcessMsg tell this message from a state record, and the shared net id ties it to
  // the same object.
  m_CreditMsg.m_Head.m_Header.Set(sizeof m_CreditMsg, 1, kPDAGuyNodeType);
  m_CreditMsg.m_Head.m_NetId = m_Record.m_Head.m_NetId;
  // Any number outside 0 to 12 means no item, which selects the walking and striking behaviour in
  // Think.
  const u32 it = item < 0 || item > 12 ? kNoItem : u32(item);
  // Places the feet in the middle of the column and just above the lower edge of the row: column
  // 3, row 7 gives 3.5 and 7.995, which still rounds down to row 7. The wall checks further down
  // read this position, so it has to be set before them.
  m_X = f32(column) + 0.5f;
  m_Y = f32(row) + 0.995f;
  m_Record.m_State = kIdle;
  m_Record.m_Flags = 0;
  m_Record.m_Reserved[0] = u8(it | kStateChanged);
  m_Record.m_Reserved[1] = 0;
  m_VY = 0.01f;
  // The first facing: away from a wall close by, else at random.
  const bool leftFirst = context.game && context.game->RandBool();
  const bool leftOpen = IsOpenAhead(false), rightOpen = IsOpenAhead(true);
  (void)leftFirst;
  // A blocked left side wins: with both sides blocked it still faces right.
  if (!leftOpen) Face(true);
  else if (!rightOpen) Face(false);
  else Face(context.game && context.game->RandBool());
  m_Piece = g_AssetFactory ? g_AssetFactory->CreateAISpammerPiece() : nullptr;
  if (m_Piece) m_Piece->SetPlayerState(kIdle);
  m_Link.Register(this, kPriority, kPriority);
}

PDAGuyNode::PDAGuyNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Link.StartCopy(context, kPDAGuyNodeType, &m_Record.m_Head, sizeof m_Record, record, size)) return;
  m_CreditMsg.m_Head.m_Header.Set(sizeof m_CreditMsg, 1, kPDAGuyNodeType);
  m_CreditMsg.m_Head.m_NetId = m_Record.m_Head.m_NetId;
  // Starts the sequence check from the record this copy was built with.
  m_LastSequence = m_Record.m_Head.m_Header.m_Sequence;
  m_X = UnpackCoord(m_Record.m_X);
  m_Y = UnpackCoord(m_Record.m_Y);
  m_Piece = g_AssetFactory ? g_AssetFactory->CreateAISpammerPiece() : nullptr;
  if (m_Piece) {
    m_Piece->SetPlayerState(m_Record.m_State);
    m_Piece->SetWeaponChoice(Item());
  }
  m_Link.Register(this, kPriority, kPriority);
}

PDAGuyNode::~PDAGuyNode() {
  // The render entry and the link go before the piece, because Render draws through it.
  RemoveRenderEntry(m_Link.Context(), &m_Entry);
  m_Link.Release(this);
  delete m_Piece;
}

// Both tests are needed: a bite state counts as out before the flag is set, while the flag holds
// whatever state follows.
bool PDAGuyNode::IsOutOfPlay() const { return IsOutOfPlayState(m_Record.m_State) || (m_Record.m_Flags & kOutOfPlay); }

bool PDAGuyNode::ClipDone() const {
  if (m_Piece) return m_Piece->IsCurrentClipDone();
  // Without a piece a fixed clip length, counted in updates, stands in, so states that wait for
  // their clip still end.
  return m_StateFrames >= kStandInClipFrames;
}

u32 PDAGuyNode::ClipFrame() const {
  if (m_Piece) return m_Piece->GetCurrentClipFrame();
  return std::min(m_StateFrames, kStandInClipFrames - 1);
}

void PDAGuyNode::SetState(u32 state) {
  const u32 old = m_Record.m_State;
  // Moving between the two ice states keeps the ice whole; leaving them for any other state breaks
  // it.
  if ((old == kIce || old == kIceHop) && state != kIce && state != kIceHop) MakeIceBreak(m_Link.Context(), m_X, m_Y);
  if (m_Piece) m_Piece->SetPlayerState(state);
  m_Record.m_Reserved[0] |= kStateChanged;
  m_Record.m_State = u8(state);
  // Restarts the frame count but not m_StateTimer. Callers that need a fresh wait reset that timer
  // themselves, after or before this call.
  m_StateFrames = 0;
}

void PDAGuyNode::SetDefeatedState(u32 state) {
  SetState(state);
  m_Record.m_Flags |= kOutOfPlay;
  m_StateTimer = 0;
  m_VX = m_VY = 0;
  // A countdown left running would later replace this state with kStar in Update.
  m_BurnCountdown = 0;
}

bool PDAGuyNode::GetFanBlow(f32* x, f32* y, u32* facing, bool* isShield) const {
  // The outputs are written only on success. The height reported is half of the 0.95 body,
  // measured up from the feet.
  if (m_Record.m_State != kFanBlow) return false;
  *x = m_X;
  *y = m_Y - 0.475f;
  *facing = GetFacingFlag();
  *isShield = Item() == 7;
  return true;
}

// ---- the frame ----

int PDAGuyNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Link.Context();
  // Converts the time step into sixtieths of a second, the unit of the timers here: a step of 1/60
  // gives 1, a step of 1/30 gives 2.
  const f32 k = dt * 60.0f;
  m_Drawn = 0;
  if (g_GameFrozen) {
    // During a freeze nothing advances, but while the level clock is below zero the owner goes on
    // sending its record.
    if (m_Link.IsOwner() && ctx.game && ctx.game->GetLevelClock() < 0 && ShouldSendUpdate(kSendInterval))
      m_Link.Send(&m_Record, sizeof m_Record);
    InsertRenderEntry(ctx, &m_Entry, this, m_X, m_Y, m_Y);
    return 0;
  }
  ++m_StateFrames;
  if (m_Invulnerable > 0) m_Invulnerable -= k;
  if (IsBurning() && !IsOutOfPlay()) {
    // The first flame comes at once and the next after seven updates, since the countdown needs
    // six of them to get from 6 back to 0.
    if (m_AuraCountdown == 0) {
      MakeFlameAura(ctx, m_X, m_Y);
      m_AuraCountdown = 6;
    } else {
      --m_AuraCountdown;
    }
  }
  if (m_Record.m_Reserved[1] & kBurnFlash) {
    const u32 t = u32(m_BurnFlashTimer);
    for (u32 f : kLavaTrailFrames)
      if (t == f) MakeLavaDrip(ctx, m_X, m_Y);
  }
  if (m_BurnFlashTimer > 0) {
    m_BurnFlashTimer -= k;
    if (m_BurnFlashTimer <= 0) {
      // The owner ends the flash. A copy whose record still carries the flag extends its timer by
      // 3 at a time until a record clears it.
      if (m_Link.IsOwner()) m_Record.m_Reserved[1] &= u8(~kBurnFlash);
      else if (m_Record.m_Reserved[1] & kBurnFlash) m_BurnFlashTimer = 3;
    }
  }
  if (!m_Link.IsOwner()) {
    if (m_Record.m_Flags & kOutOfPlay) {
      m_StateTimer += k;
      // A copy waits 160 counts from the first record that showed it out of play, longer than the
      // 120 the owner needs, so it normally goes after the owner and still cleans up if no further
      // message arrives.
      if (m_StateTimer > 160) {
        delete this;
        return 0;
      }
    }
    const u32 s = m_Record.m_State;
    // Strikes are tested on copies as well, against the player objects of this machine.
    if (s == kKarate || s == kUppercut || s == kTrip) MeleeStrike();
    if (s == kFireToss || s == kIceGun || s == kDartToss) PlayItemSound();
    if (m_Piece) m_Piece->Update(dt);
  } else if (m_Record.m_Reserved[0] & kHeld) {
    UpdateBite();
  } else {
    m_StateTimer += k;
    m_ItemCooldown += k;
    if (m_BurnCountdown > 0) {
      m_BurnCountdown -= k;
      // The fire has burnt out: 90 counts after EV_BURN, about a second and a half, a burning body
      // is defeated unless something put it out first.
      if (m_BurnCountdown <= 0) SetDefeatedState(kStar);
    }
    if (Step(dt)) Think();
    const u32 s = m_Record.m_State;
    if ((s == 12 || s == 15 || s == 37 || s == 39 || s == 42 || s == 79 || s == 80 || s == 83 || s == 92 || s == 116) &&
        ClipDone() && m_StateTimer > 120) {
      delete this;
      return 0;
    }
    if (m_Piece) m_Piece->Update(dt);
  }
  if (m_Link.IsOwner()) {
    MarkChanged();
    if (ShouldSendUpdate(kSendInterval)) {
      m_Record.m_X = PackCoord(m_X);
      m_Record.m_Y = PackCoord(m_Y);
      m_Link.Send(&m_Record, sizeof m_Record);
      // Cleared only after a send, so a state change that falls between two sends still reaches
      // the copies with the next record.
      m_Record.m_Reserved[0] &= u8(~kStateChanged);
      if (m_CreditPending) {
        m_Link.Send(&m_CreditMsg, sizeof m_CreditMsg);
        m_CreditPending = 0;
      }
    }
  }
  if (ctx.map) ctx.map->TouchSecretPaths(m_X, m_Y, 0.35f, 0.35f, 0.6f);
  InsertRenderEntry(ctx, &m_Entry, this, m_X, m_Y, m_Y);
  return 0;
}

// Moves vertically first and then sideways. The order matters because landing on a side floater
// raises an event that sets m_CarriedVX, which the sideways part adds in. Contacts and carried
// speed are rebuilt on each call.
void PDAGuyNode::Move(f32 dt) {
  const ObjectContext& ctx = m_Link.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  if (!map || !game) return;
  const f32 k = dt * 60.0f;
  m_CarriedVX = 0;
  m_HitCeiling = m_OnGround = m_WallContact = 0;
  m_VelocityFromEvent = 0;
  if (m_VY < 0.2f) m_VY += 0.01f * k;
  f32 fx = 0, fy = 0;
  map->GetWindForce(m_X, m_Y - 0.475f, 4, &fx, &fy, 1.0f);
  fx *= k;
  fy *= k;
  const f32 v = m_VY + fy;
  const bool down = v >= 0;
  const f32 line = down ? m_Y : m_Y - 0.95f;
  f32 target = line + v * k;
  const bool mapHit = map->SweepVertical(m_X - 0.3f, m_X + 0.3f, line, &target, down, this, 125, -1) != 0;
  GameObjNode* blocker = nullptr;
  // Starts with the target the map sweep has already shortened, so the nearer of wall and object
  // stops the body. No distance left means no object test.
  if (target != line) blocker = game->SweepObjectsVertical(m_X - 0.3f, m_X + 0.3f, line, &target, down, this, kObjectMask);
  if (blocker) {
    if (IsBurning()) BurnBlocker(blocker, down ? 2 : 1);
    if (blocker->GetType() == kSideFloaterNodeType && down) OnEvent(EV_ON_PLATFORM, projectile::SideFloaterPushDirection(blocker));
    else if (blocker->GetType() == kAISawbladeNodeType) OnEvent(EV_SAW, EventParam(blocker));
  }
  m_Y = down ? target : target + 0.95f;
  if (mapHit || blocker) (down ? m_OnGround : m_HitCeiling) = 1;
  // An event raised during the sweep, such as a lava tile, may have set a new speed. Writing the
  // older value back would cancel that launch.
  if (!m_VelocityFromEvent) {
    if (m_HitCeiling) m_VY = 0;
    else m_VY = std::min(v, 0.2f), m_VY = m_BurnFlashTimer > 0 ? m_VY : std::max(m_VY, -0.35f);
    // A small downward speed remains on the ground, so the next sweep presses down again and finds
    // the floor.
    if (m_OnGround && m_VY > 0.01f) m_VY = 0.01f;
  }
  const f32 u = m_VX + fx + m_CarriedVX;
  if (u != 0) {
    const bool right = u > 0;
    // The front edge lies 0.4 to the right or 0.45 to the left of the centre; the same figures are
    // taken off again once the sweep is done. The swept height stops 0.01 above the feet, which
    // keeps the floor from counting as a wall.
    const f32 front = right ? m_X + 0.4f : m_X - 0.45f;
    f32 hTarget = front + u * k;
    const bool hMap = map->SweepHorizontal(m_Y - 0.94f, m_Y - 0.01f, front, &hTarget, right, this, 85, -1) != 0;
    GameObjNode* hit = nullptr;
    if (hTarget != front) hit = game->SweepObjectsHorizontal(m_Y - 0.94f, m_Y - 0.01f, front, &hTarget, right, this, kObjectMask);
    if (hit) {
      if (hit->GetType() == kAISawbladeNodeType) OnEvent(EV_SAW, EventParam(hit));
      if (IsBurning()) BurnBlocker(hit, right ? 8 : 4);
      else if (m_Record.m_State == kSlider) hit->OnEvent(EV_KNOCK, EventParam(this));
    }
    m_X = right ? hTarget - 0.4f : hTarget + 0.45f;
    m_WallContact = (hMap || hit) ? 1 : 0;
  }
  map->ApplyBlockContact(m_X, m_Y - 0.475f, this);
}

// Returns true when the current state has run its course and Think may choose the next. The state
// is read once at entry, but Move can change it through events, so cases that depend on the change
// read the record again.
bool PDAGuyNode::Step(f32 dt) {
  const u32 s = m_Record.m_State;
  GameNode* game = m_Link.Context().game;
  const ObjectContext& ctx = m_Link.Context();
  const f32 k = dt * 60.0f;
  auto onGroundOrFall = [&] {
    if (!m_OnGround) {
      SetState(kFall);
      return false;
    }
    return true;
  };
  switch (s) {
    case kIdle:
      m_VX = 0;
      Move(dt);
      if (!m_OnGround) {
        SetState(kFall);
        return false;
      }
      return m_StateTimer > 40;
    case kWalk: {
      m_VX = FacingRight() ? 0.05f : -0.05f;
      Move(dt);
      // An event in Move changed the state. A burning body goes straight back to walking;
      // otherwise the new state is left to run.
      if (m_Record.m_State != kWalk) {
        if (IsBurning()) SetState(kWalk);
        return false;
      }
      // A burning walk skips the checks for ground and path, and now and then turns round at
      // random.
      if (IsBurning()) {
        if (game && game->RandInt(0, 40) == 0) Face(!FacingRight());
        return false;
      }
      if (!onGroundOrFall()) return false;
      bool jump = false;
      // A wall, more than 80 counts of walking or no way ahead asks Think for a new plan. The path
      // test runs last, so jump stays false when one of the others has already decided.
      if (m_WallContact || m_StateTimer > 80 || !CheckWalkAhead(FacingRight(), &jump)) return true;
      // The next Step finds it off the ground and changes to kFall, which keeps the sideways speed
      // and merely damps it, and that carries the body over the step.
      if (jump) m_VY = -0.17f;
      return false;
    }
    case kFall:
      Move(dt);
      if (m_HitCeiling) m_VX *= 0.25f;
      else if (!m_OnGround) m_VX *= 0.97f;
      if (m_OnGround) {
        // An unhurt character with an item comes to rest where it lands; one without an item, or
        // one already hit, walks on. If an event launched it again during this move, the resting
        // case leaves that speed and state alone.
        if (Item() != kNoItem && HitCount() == 0) {
          if (!m_VelocityFromEvent) {
            SetState(kIdle);
            m_VX = 0;
          }
        } else {
          SetState(kWalk);
          m_VX = FacingRight() ? 0.05f : -0.05f;
        }
      }
      return false;
    case kPushed:
    case kSlide1:
    case kSlide2:
      Move(dt);
      if (!m_OnGround) {
        SetState(kFall);
        return false;
      }
      return ClipDone();
    case kClunk:
      m_VX *= 0.95f;
      Move(dt);
      if (ClipDone()) SetState(m_OnGround ? kIdle : kFall);
      return false;
    case kSmashed:
      Move(dt);
      if (ClipDone()) SetState(m_OnGround ? kIdle : kFall);
      return false;
    case kSpin:
      Move(dt);
      if (ClipDone()) {
        m_VX = 0;
        SetState(kSmashed);
      }
      return false;
    case kStun: {
      Move(dt);
      const f32 before = m_StunTimer;
      m_StunTimer -= k;
      // Comparing the timer before and after catches the crossing whatever the step size. From 60,
      // the drift reverses at 40 and again at 20, so it staggers to and fro; the end of the clip,
      // not the timer, ends the state.
      if ((before > 40 && m_StunTimer <= 40) || (before > 20 && m_StunTimer <= 20)) m_VX = -m_VX;
      if (!m_OnGround) {
        SetState(kFall);
        return false;
      }
      return ClipDone();
    }
    case kIce:
    case kIceHop:
      m_VX = 0;
      m_IceTimer += k;
      Move(dt);
      // The timer is reset in Freeze and not by the hops, so hopping does not prolong the 140
      // counts of ice.
      if (m_IceTimer > 140) {
        SetState(m_OnGround ? kIdle : kFall);
      } else if (m_OnGround && game && game->RandInt(0, 24) == 0) {
        SetState(kIceHop);
        m_VY = -0.06f;
        PlaySound(ctx, m_X, m_Y, kSoundIceHop);
        m_VX = FacingRight() ? 0.03f : -0.03f;
      }
      return false;
    case kWallPlace:
    case kFanBlow:
      m_VX = 0;
      Move(dt);
      if (s == kWallPlace) {
        if (ClipDone()) {
          SetState(kFanBlow);
          m_StateTimer = 0;
        }
        return false;
      }
      if (m_StateTimer > 60) {
        // The pause until the next use starts here. At one count per update Think is asked after
        // 41 idle counts, finds the pause still below 45 and idles again, so the next use comes
        // after about 82.
        m_ItemCooldown = 0;
        return true;
      }
      return false;
    case kSlider:
      Move(dt);
      return ClipDone();
    case kKnockedBack:
    case kRagDoll:
    case kFlyingSmashed:
      Move(dt);
      if (s == kRagDoll) m_VX *= m_HitCeiling ? 0.25f : 0.98f;
      if (m_OnGround) {
        if (s == kFlyingSmashed) {
          SetState(kSmashed);
          m_VX = 0;
        } else {
          SetState(kIdle);
        }
      } else if (ClipDone()) {
        SetState(kFall);
      }
      return false;
    case kKarate:
    case kUppercut:
    case kTrip:
      m_VX = 0;
      Move(dt);
      MeleeStrike();
      return ClipDone();
    case kToss:
    case kFireToss:
    case kIceGun:
    case kDartToss:
    case kForceToss:
      // The sound goes before the throw, because for item 4 the owner's sound requires a shot
      // still left and ThrowItem takes it away.
      PlayItemSound();
      ThrowItem();
      m_VX = 0;
      Move(dt);
      if (ClipDone()) {
        m_ItemCooldown = 0;
        return true;
      }
      return false;
    case kKnockedOut:
      Move(dt);
      // Defeated in the air, it falls until it lands and only then takes its final lying state.
      if (m_OnGround) SetDefeatedState(kSmashDead);
      return false;
    case kSpikeLeft:
    case kSpikeRight:
    case kSpikeTop:
      if (ClipDone()) SetDefeatedState(m_OnGround ? kSmashDead : kKnockedOut);
      return false;
    case kHeadBounce:
    case kSkullBounce: HeadBounceStep(); return false;
    default: return false;
  }
}

// Looks for footing in the next column and tells whether a jump is needed to reach it. With the
// feet in row 7, it accepts a floor in row 8, then a drop to a floor in row 9, then a block in row
// 7 with row 6 open over both columns, which needs the jump.
bool PDAGuyNode::CheckWalkAhead(bool toRight, bool* needJump) const {
  *needJump = false;
  const MapNode* map = m_Link.Context().map;
  if (!map) return false;
  const f32 d = toRight ? std::ceil(m_X) - m_X : m_X - std::floor(m_X);
  // Too far from the edge to matter yet: facing right at 3.2 leaves 0.8 and passes, at 3.4 it
  // leaves 0.6 and the cells are tested.
  if (d > 0.7f) return true;
  const i32 column = i32(std::floor(m_X)), c = column + (toRight ? 1 : -1), r = i32(std::floor(m_Y));
  if (map->IsPassable(c, r, false) && IsStandableBlock(map->GetBlock(c, r + 1))) return true;
  if (map->IsPassable(c, r, false) && map->IsPassable(c, r + 1, false) && IsStandableBlock(map->GetBlock(c, r + 2)))
    return true;
  if (map->IsPassable(c, r - 1, false) && map->IsPassable(column, r - 1, false) && IsStandableBlock(map->GetBlock(c, r))) {
    *needJump = true;
    return true;
  }
  return false;
}

bool PDAGuyNode::IsOpenAhead(bool toRight) const {
  const MapNode* map = m_Link.Context().map;
  if (!map) return false;
  // Tests the two cells ahead in the row at mid-body: feet at 7.995 give row 7.
  const i32 column = i32(std::floor(m_X)), row = i32(std::floor(m_Y - 0.5f)), d = toRight ? 1 : -1;
  return map->IsOpenForObject(column + d, row) && map->IsOpenForObject(column + 2 * d, row);
}

LivePlayerNode* PDAGuyNode::FindNearestPlayer(f32* px, f32* py) const {
  GameNode* game = m_Link.Context().game;
  if (!game) return nullptr;
  LivePlayerNode* best = nullptr;
  f32 bestD = 100;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    LivePlayerNode* p = AsPlayer(object);
    if (!p || !p->CanBeHit()) continue;
    f32 x, y;
    p->GetPosition(&x, &y);
    // Only players on about the same level count: feet from 0.8 above its own to 0.1 below. Among
    // those the sideways distance alone decides, and the outputs are written only when one is
    // found.
    if (y < m_Y - 0.8f || y > m_Y + 0.1f) continue;
    const f32 d = std::fabs(x - m_X);
    if (d < bestD) {
      bestD = d;
      best = p;
      *px = x;
      *py = y;
    }
  }
  return best;
}

void PDAGuyNode::Think() {
  if (IsOutOfPlay()) return;
  GameNode* game = m_Link.Context().game;
  const ObjectContext& ctx = m_Link.Context();
  // Defeat is checked before anything else, so a third hit cannot be followed by another walk or
  // attack.
  if (HitCount() > 2) {
    KnockOut();
    return;
  }
  if (IsBurning()) {
    if (m_Record.m_State != kWalk) SetState(kWalk);
    return;
  }
  if (!game) return;
  auto wander = [&] {
    const i32 r = game->RandInt(0, 6);
    bool jump = false;
    if (r == 0 || r == 1) {
      const bool right = r == 1;
      // Drawing the direction it already walks in leads to idling, as that walk has just ended at
      // a wall, a gap or its time limit.
      const bool already = m_Record.m_State == kWalk && FacingRight() == right;
      if (!already && CheckWalkAhead(right, &jump)) {
        Face(right);
        SetState(kWalk);
      } else {
        SetState(kIdle);
      }
    } else {
      SetState(kIdle);
    }
    m_StateTimer = 0;
  };
  if (Item() == kNoItem) {
    f32 px = 0, py = 0;
    LivePlayerNode* target = FindNearestPlayer(&px, &py);
    if (!target) {
      wander();
      return;
    }
    const bool right = px > m_X;
    // Must be read before Face turns it towards the target, or the facing half of the test would
    // be true every time.
    const bool wasWalkingToward = m_Record.m_State == kWalk && FacingRight() == right;
    Face(right);
    const f32 d = std::fabs(px - m_X);
    // The same 0.9 is the reach of the box in MeleeStrike, so an attack starts only when the
    // target's position is within it.
    if (d < 0.9f) {
      if (target->GetState() == 2) {
        SetState(kTrip);
        PlaySound(ctx, m_X, m_Y, kSoundChop);
      } else if (game->RandInt(0, 1) == 0) {
        SetState(kUppercut);
        PlaySound(ctx, m_X, m_Y, kSoundUppercut);
      } else {
        SetState(kKarate);
        PlaySound(ctx, m_X, m_Y, kSoundChop);
      }
      m_StrikeArmed = 1;
      m_StateTimer = 0;
      return;
    }
    // Between 0.9 and 1.5, a character already walking towards the target sometimes slides and
    // otherwise just walks on. The timer is not reset then, so a walk past its 80 counts asks
    // again on the next update.
    if (d < 1.5f && wasWalkingToward) {
      if (game->RandInt(0, 5) == 0) {
        SetState(kSlider);
        PlaySound(ctx, m_X, m_Y, kSoundSlider);
        m_StateTimer = 0;
      }
      return;
    }
    bool jump = false;
    if (CheckWalkAhead(right, &jump)) {
      SetState(kWalk);
      m_StateTimer = 0;
    } else {
      wander();
    }
    return;
  }
  if (m_ItemCooldown > 45) {
    bool right = game->RandBool() != 0;
    // If the random side is blocked the other is tried; with both blocked it idles and draws again
    // later.
    if (!IsOpenAhead(right)) right = !right;
    if (IsOpenAhead(right)) {
      Face(right);
      if (StartItemUse()) return;
    }
  }
  SetState(kIdle);
  m_StateTimer = 0;
}

bool PDAGuyNode::StartItemUse() {
  const u32 item = Item();
  if (item == kNoItem) return false;
  if (m_Piece) m_Piece->SetWeaponChoice(item);
  SetState(kItems[item].state);
  PlaySound(m_Link.Context(), m_X, m_Y, item == 6 ? 170 : item == 7 ? 171 : kSoundThrow);
  // Item 5 fires twice in one use. Items 6 and 7 act through their state and throw nothing; the
  // others release one shot.
  m_ShotsLeft = item == 5 ? 2 : (item == 6 || item == 7) ? 0 : 1;
  m_ItemSoundPending = 1;
  m_StateTimer = 0;
  return true;
}

void PDAGuyNode::ThrowItem() {
  const u32 item = Item();
  // Called on each step of the throwing states, so the shot count is what limits one use to its
  // one or two projectiles.
  if (item > 12 || m_ShotsLeft == 0) return;
  const ItemUse& use = kItems[item];
  // The first shot of item 5 leaves at frame 10 and the second, with one shot left, at frame 16.
  const u32 release = item == 5 && m_ShotsLeft == 1 ? 16 : use.release;
  if (ClipFrame() < release) return;
  if (GameNode* game = m_Link.Context().game) {
    GameNode::ThrowArgs a;
    a.throwerId = NetId();
    // Mirrored by facing: from 4.5, an offset of 0.7 gives 5.2 to the right and 3.8 to the left.
    a.x = FacingRight() ? m_X + use.dx : m_X - use.dx;
    a.y = m_Y + use.dy;
    a.facingRight = FacingRight();
    a.autoArm = use.type == kPaperAirplaneNodeType;
    game->SpawnThrownObject(use.type, a);
  }
  --m_ShotsLeft;
}

void PDAGuyNode::PlayItemSound() {
  if (!m_ItemSoundPending) return;
  const u32 item = Item(), frame = ClipFrame();
  i32 sound = -1;
  // Copies do not run StartItemUse and hold no shot count, so that condition applies to the owner
  // alone.
  if (item == 4 && frame >= 8 && (!m_Link.IsOwner() || m_ShotsLeft > 0)) sound = 155;
  else if (item == 5 && frame >= 8) sound = 166;
  else if (item == 8 && frame >= 5) sound = 148;
  if (sound < 0) return;
  PlaySound(m_Link.Context(), m_X, m_Y, sound);
  m_ItemSoundPending = 0;
}

void PDAGuyNode::MeleeStrike() {
  const u32 s = m_Record.m_State;
  const u32 strikeFrame = s == kKarate ? 5 : s == kUppercut ? 10 : 8;
  // Frames before the contact frame arm the strike, and the first update at or past it uses it up.
  // This gives one test per swing even when the clip skips the exact frame.
  if (ClipFrame() < strikeFrame) {
    m_StrikeArmed = 1;
    return;
  }
  if (!m_StrikeArmed) return;
  m_StrikeArmed = 0;
  // The box reaches 0.9 ahead of the centre. Facing right at 4.5, 7.995, kKarate covers 4.5 to 5.4
  // across and 6.995 to 7.495 down, kUppercut starts half a unit higher, and kTrip covers the
  // lower legs.
  const f32 x0 = FacingRight() ? m_X : m_X - 0.9f, x1 = FacingRight() ? m_X + 0.9f : m_X;
  const f32 top = s == kKarate ? m_Y - 1.0f : s == kUppercut ? m_Y - 1.5f : m_Y - 0.5f;
  const f32 bottom = s == kTrip ? m_Y - 0.1f : m_Y - 0.5f;
  const int event = s == kKarate ? EV_MELEE_1 : s == kUppercut ? EV_MELEE_2 : EV_MELEE_3;
  GameNode* game = m_Link.Context().game;
  if (!game) return;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    f32 bx0, bx1, by0, by1;
    if (object->GetBounds(&bx0, &bx1, &by0, &by1, true) != 1) continue;
    if (bx0 < x1 && bx1 > x0 && by0 < bottom && by1 > top) {
      object->OnEvent(event, EventParam(this));
      // One swing hits one player, the first found whose box overlaps.
      return;
    }
  }
}

// Bounces what is left of the body as a box of about half a unit with m_Y at its centre instead of
// the feet, which is why the methods that start it raise m_Y first. Speeds apply per update and
// are not scaled by the time step.
void PDAGuyNode::HeadBounceStep() {
  MapNode* map = m_Link.Context().map;
  if (!map) return;
  m_SpinAngle += m_SpinSpeed;
  m_SpinSpeed *= 0.975f;
  m_VY += 0.004f;
  const bool down = m_VY >= 0;
  const f32 edge = m_Y + (down ? 0.25f : -0.25f);
  f32 target = edge + m_VY;
  if (map->SweepVertical(m_X - 0.24f, m_X + 0.24f, edge, &target, down, nullptr, 1, -1)) {
    // A landing slower than 0.01 ends the bouncing and the spin; otherwise 65 percent of the speed
    // is returned, so 0.1 down becomes 0.065 up.
    if (down && m_VY < 0.01f) {
      m_VY = 0;
      m_SpinSpeed = 0;
    } else {
      m_VY *= -0.65f;
    }
    m_VX *= 0.9f;
  }
  m_Y = down ? target - 0.25f : target + 0.25f;
  const bool right = m_VX >= 0;
  const f32 hEdge = m_X + (right ? 0.25f : -0.25f);
  f32 hTarget = hEdge + m_VX;
  if (map->SweepHorizontal(m_Y - 0.24f, m_Y + 0.24f, hEdge, &hTarget, right, nullptr, 1, -1)) m_VX *= -0.8f;
  else m_VX *= 0.98f;
  m_X = right ? hTarget - 0.25f : hTarget + 0.25f;
}

void PDAGuyNode::UpdateBite() {
  GameNode* game = m_Link.Context().game;
  auto* monster = dynamic_cast<AIMonsterNode*>(game ? game->FindObjectById(m_BitingMonster) : nullptr);
  if (!monster) return;
  u32 bite[6] = {};
  monster->GetBiteState(bite);
  // Zero in the first word means the monster has finished: the hold ends and the body is out of
  // play for good. With 1, the victim stays as it is until the second word reaches 6.
  if (bite[0] == 0) {
    SetState(kEaten);
    m_Record.m_Reserved[0] &= u8(~kHeld);
    m_BurnCountdown = 0;
    m_Record.m_Flags |= kOutOfPlay;
    return;
  }
  if (bite[0] == 1 && bite[1] < 6) return;
  // The words hold the raw bits of floats, so they are copied; a numeric conversion would give a
  // wrong position.
  std::memcpy(&m_X, &bite[3], sizeof m_X);
  std::memcpy(&m_Y, &bite[4], sizeof m_Y);
  Face(bite[2] != 0);
  const u32 state = bite[0] == 1 ? kBitten1 : kBitten2;
  // Set on a change only, since setting it on each update would restart the frame count.
  if (m_Record.m_State != state) SetState(state);
}

// ---- hits, defeats and credit ----

void PDAGuyNode::KnockOut() {
  // On the ground it ends directly; in the air it takes kKnockedOut, which Step turns into
  // kSmashDead on landing.
  SetState(m_OnGround ? kStar : kKnockedOut);
  m_Record.m_Flags |= kOutOfPlay;
  m_StateTimer = 0;
  m_VX = m_VY = 0;
  m_BurnCountdown = 0;
}

// Counts one hit and opens 25 counts without further damage. The third hit calls KnockOut, which
// replaces state and speed, so callers set their own hit reaction before calling this.
void PDAGuyNode::TakeDamage(GameObjNode* attacker) {
  m_Invulnerable = 25;
  SetHitCount(HitCount() + 1);
  if (HitCount() >= 3) {
    KnockOut();
    if (AsPlayer(attacker)) Credit(attacker->NetId(), fighter::kCauseHits);
  }
}

void PDAGuyNode::DieByBlast() {
  // Copies choose between saw and blast debris by this flag, so it must be right when the state
  // goes out.
  m_Record.m_Reserved[1] &= u8(~kSawDeath);
  MakeDebris(m_Link.Context(), m_X, m_Y, 1, kDebrisColour);
  SetState(kHeadBounce);
  // The debris is made at the feet position first; then m_Y moves up to serve as the centre for
  // HeadBounceStep.
  m_Y -= 0.8f;
  m_SpinAngle = 0;
  if (GameNode* game = m_Link.Context().game) {
    const f32 speed = game->RandFloat(0.06f, 0.13f);
    m_VX = game->RandBool() ? speed : -speed;
    m_VY = game->RandFloat(-0.17f, -0.08f);
    const f32 spin = game->RandFloat(0.1f, 0.3f);
    m_SpinSpeed = game->RandBool() ? spin : -spin;
  }
  m_Record.m_Flags |= kOutOfPlay;
  m_BurnCountdown = 0;
}

void PDAGuyNode::DieBySaw(GameObjNode* blade) {
  m_Record.m_Reserved[1] |= kSawDeath;
  MakeSawDebris(m_Link.Context(), m_X, m_Y, 0, kDebrisColour, blade);
  SetState(kHeadBounce);
  m_Y -= 0.4f;
  m_SpinAngle = 0;
  if (GameNode* game = m_Link.Context().game) {
    m_VX = game->RandFloat(-0.2f, -0.14f);
    m_VY = game->RandFloat(-0.18f, -0.14f);
    const f32 spin = game->RandFloat(0.1f, 0.3f);
    m_SpinSpeed = game->RandBool() ? spin : -spin;
  }
  m_Record.m_Flags |= kOutOfPlay;
  m_BurnCountdown = 0;
}

void PDAGuyNode::Credit(u32 playerId, u8 kind) {
  if (!m_Link.IsOwner()) return;
  GameNode* game = m_Link.Context().game;
  LivePlayerNode* player = playerId == kNoId || !game ? nullptr : AsPlayer(game->FindObjectById(playerId));
  if (!player) return;
  // A player on this machine is credited at once. For another machine's player the credit waits
  // for Update, which sends it right after the next state record.
  if (player->IsLocal()) {
    AddDefeatStats(player, fighter::CauseStat(kind));
    return;
  }
  m_CreditMsg.m_Player = playerId;
  m_CreditMsg.m_Cause = kind;
  m_CreditPending = 1;
}

void PDAGuyNode::BurnTarget(GameObjNode* object) {
  if (!object) return;
  if (LivePlayerNode* p = AsPlayer(object)) {
    p->TakeHit(NetId(), kNoId, FacingRight() ? 8 : 4);
    return;
  }
  const u32 type = object->GetType();
  // The missing id means no player is credited for a fire passed on this way.
  if (type == kAIFighterNodeType || type == kPDAGuyNodeType || type == kGemCatNodeType) object->OnEvent(EV_BURN, kNoId);
}

void PDAGuyNode::BurnBlocker(GameObjNode* object, u32 direction) {
  if (LivePlayerNode* p = AsPlayer(object)) {
    p->TakeHit(kNoId, kNoId, direction);
    return;
  }
  const u32 type = object->GetType();
  // The range test relies on the character type numbers lying next to each other. Anything else
  // that blocks the way gets the fire hit with its direction: 1 up, 2 down, 4 left, 8 right.
  if (type >= kAIFighterNodeType && type <= kGemCatNodeType) object->OnEvent(EV_BURN, kNoId);
  else object->OnEvent(EV_HIT_FIRE, direction);
}

// A hit from that side meets the front of a PDA guy in the wall stance.
bool PDAGuyNode::Shielded(bool fromRight) const {
  const u32 s = m_Record.m_State;
  return (s == kWallPlace || s == kFanBlow) && FacingRight() == fromRight;
}

// Answers 0 when the hit has no effect, 1 when it lands and 2 when the item 7 stance meets it from
// the front. A hit less than 0.2 above the feet misses.
u32 PDAGuyNode::OnClunkHit(f32 x, f32 y, bool fromRight, u32 attacker) {
  (void)x;
  if (m_Y - y < 0.2f || IsOutOfPlay()) return 0;
  if (Shielded(fromRight)) return Item() == 7 ? 2 : 0;
  GameNode* game = m_Link.Context().game;
  GameObjNode* who = attacker == kNoId || !game ? nullptr : game->FindObjectById(attacker);
  if (m_Invulnerable > 0 || IsBurning() || !AsPlayer(who)) return 0;
  if (!m_Link.IsOwner()) {
    // A copy only opens its own pause, so the same object does not strike again here while the
    // owner works out the real result.
    m_Invulnerable = 25;
    return 1;
  }
  // Turns towards the side the hit came from and is pushed the other way.
  Face(fromRight);
  m_VX = fromRight ? -0.025f : 0.025f;
  SetState(kClunk);
  TakeDamage(who);
  return 1;
}

u32 PDAGuyNode::OnBoomerangHit(bool fromRight, u32 attacker) {
  if (IsOutOfPlay()) return 0;
  if (Shielded(fromRight)) return Item() == 7 ? 2 : 0;
  GameNode* game = m_Link.Context().game;
  GameObjNode* who = attacker == kNoId || !game ? nullptr : game->FindObjectById(attacker);
  if (m_Invulnerable > 0 || IsBurning() || !AsPlayer(who)) return 0;
  if (!m_Link.IsOwner()) {
    m_Invulnerable = 25;
    return 1;
  }
  Face(fromRight);
  m_VX = fromRight ? -0.025f : 0.025f;
  SetState(kStun);
  m_StunTimer = 60;
  TakeDamage(who);
  PlaySound(m_Link.Context(), m_X, m_Y, kSoundStun);
  return 1;
}

u32 PDAGuyNode::OnDodgeballHit(GameObjNode* ball, bool fromRight, u32 attacker) {
  if (IsOutOfPlay()) return 0;
  if (Shielded(fromRight)) return Item() == 7 ? 2 : 0;
  f32 bx = m_X, by = m_Y;
  if (ball) Feet(ball, &bx, &by);
  if (by > m_Y + 0.4f) return 0;
  // A slide knocks away a ball in front of it and takes no harm; a ball more than 0.5 above the
  // feet passes over.
  if (m_Record.m_State == kSlider) {
    if (by < m_Y - 0.5f) return 0;
    if (ball && (FacingRight() ? m_X < bx : m_X > bx)) ball->OnEvent(EV_KNOCK, EventParam(this));
    return 0;
  }
  return OnBoomerangHit(fromRight, attacker);
}

u32 PDAGuyNode::OnGrenadeHit(GameObjNode* grenade, bool fromRight) {
  if (IsOutOfPlay()) return 0;
  if (Shielded(fromRight) && Item() == 7) return 2;
  // Contact alone does no damage here. Apart from the item 7 stance and a slide, the touch is
  // simply reported.
  if (m_Record.m_State != kSlider) return 1;
  f32 gx = m_X, gy = m_Y;
  if (grenade) Feet(grenade, &gx, &gy);
  if (gy < m_Y - 0.5f) return 0;
  if (grenade && (FacingRight() ? m_X < gx : m_X > gx)) {
    grenade->OnEvent(EV_KNOCK, EventParam(this));
    return 0;
  }
  return 1;
}

u32 PDAGuyNode::Freeze(u32 direction, u32 attacker) {
  (void)attacker;
  if (IsOutOfPlay()) return 0;
  const bool fromRight = direction == 4;
  if (Shielded(fromRight)) return Item() == 7 ? 2 : 0;
  if (m_Invulnerable > 0) return 0;
  if (!m_Link.IsOwner()) return 1;
  if (IsBurning()) {
    // Ice puts the fire out, and the countdown must stop with it or the burn defeat would still
    // come.
    m_BurnCountdown = 0;
    SetBurning(false);
  }
  m_StateTimer = 0;
  m_IceTimer = 0;
  SetState(kIce);
  PlaySound(m_Link.Context(), m_X, m_Y, kSoundFreeze);
  return 1;
}

u32 PDAGuyNode::OnAcidBubbleTouch(u32 direction, f32 x, f32 y, u32 owner) {
  if (IsOutOfPlay() || IsBurning()) return 0;
  if (Shielded(direction == 4) && Item() == 7) return 2;
  // A bubble below the feet bounces the character upwards and answers 3. Taking the minimum keeps
  // a rise that is already faster.
  if (y > m_Y + 0.1f) {
    if (m_Link.IsOwner()) m_VY = std::min(m_VY, -0.18f);
    return 3;
  }
  const f32 dx = m_X - x, dy = m_Y - 0.5f - y;
  if (dx * dx + dy * dy >= 0.75f) return 0;
  if (!m_Link.IsOwner()) return 1;
  // Uses the speed before it is cut by a third below, so the debris flies with the full motion.
  MakeAcidDebris(m_Link.Context(), m_X, m_Y, m_VX, m_VY, kDebrisColour);
  SetState(kSkullBounce);
  m_Y -= 0.8f;
  m_SpinAngle = 0;
  m_VY /= 1.5f;
  if (GameNode* game = m_Link.Context().game) {
    const f32 spin = game->RandFloat(0.03f, 0.1f);
    m_SpinSpeed = game->RandBool() ? spin : -spin;
  }
  m_Record.m_Flags |= kOutOfPlay;
  PlaySound(m_Link.Context(), m_X, m_Y, kSoundDissolve);
  Credit(owner, fighter::kCauseAcid);
  return 1;
}

u32 PDAGuyNode::CanBePushed(u32 direction) const {
  if (IsOutOfPlay() || IsBurning()) return 0;
  const u32 s = m_Record.m_State;
  if (s != kWallPlace && s != kFanBlow) return 1;
  // From the front, the item 7 stance answers 2 and the item 6 stance 0; from behind, both can be
  // pushed.
  if ((FacingRight() && direction == 4) || (!FacingRight() && direction == 8)) return Item() == 7 ? 2 : 0;
  return 1;
}

bool PDAGuyNode::ForcePush(f32 x, f32 y, u32 owner) {
  if (!m_Link.IsOwner() || IsOutOfPlay()) return false;
  const f32 dx = x - m_X, dy = y - (m_Y - 0.5f);
  // Reaches about 2.83 units from mid-body. Written as a negated comparison, it also turns away a
  // distance that is not a number.
  if (!(dx * dx + dy * dy < 8.0f)) return false;
  if (!IsBurning()) SetState(kPushed);
  const bool right = dx >= 0;
  Face(right);
  m_VX = right ? -0.04f : 0.04f;
  if (owner != NetId() && m_Link.Context().game) m_Link.Context().game->AddPlayerPoints1(owner);
  return true;
}

void PDAGuyNode::ApplyBlast(f32 x, f32 y, u32 attacker, i32 weapon, u8 kill) {
  if (!m_Link.IsOwner() || IsOutOfPlay()) return;
  const f32 dx = x - m_X, dy = y - (m_Y - 0.5f), d = dx * dx + dy * dy;
  // Within about 1.41 units a killing blast defeats it, and a negative weapon number means no
  // credit. Otherwise, up to about 2.24 units, it is pushed away while facing the blast, unless it
  // is burning.
  if (kill && d < 2.0f) {
    DieByBlast();
    if (weapon >= 0) {
      const u8 kind = weapon == 0 ? fighter::kCauseFrisbee : weapon == 1 ? fighter::kCauseGrenade
                      : weapon == 10 ? fighter::kCausePaperAirplane : weapon == 11 ? fighter::kCauseWallHugger
                      : fighter::kCauseOther;
      Credit(attacker, kind);
    }
  } else if (d < 5.0f && !IsBurning()) {
    SetState(kPushed);
    const bool right = dx >= 0;
    Face(right);
    m_VX = right ? -0.04f : 0.04f;
  }
}

void PDAGuyNode::OnPlayerBlast(f32 x, f32 y, u32 attacker) {
  if (!m_Link.IsOwner() || IsOutOfPlay()) return;
  const f32 dx = x - m_X, dy = y - (m_Y - 0.5f), d = dx * dx + dy * dy;
  if (d < 2.0f) {
    DieByBlast();
    Credit(attacker, fighter::kCausePlayerBlast);
  } else if (d < 5.0f && !IsBurning()) {
    SetState(kPushed);
    const bool right = dx >= 0;
    Face(right);
    m_VX = right ? -0.04f : 0.04f;
  }
}

// ---- events ----

int PDAGuyNode::OnEvent(int id, u64 param) {
  const bool owner = m_Link.IsOwner();
  const bool out = IsOutOfPlay();
  // Meaningful only for events whose parameter carries an object. Others pass a direction such as
  // 4 or 8, or a player id for EV_BURN, and must not use it.
  GameObjNode* source = EventObject<GameObjNode>(param);
  const ObjectContext& ctx = m_Link.Context();
  auto remoteHit = [&] {
    if (m_Invulnerable <= 0) m_Invulnerable = 25;
  };
  switch (id) {
    case EV_LEVEL_CLEAR:
    case EV_DELETE: delete this; return 0;
    case EV_PICKUP_GEM:
    case EV_PICKUP_5:
    case EV_PICKUP_6: return 1;
    case EV_BULLET_HIT:
    case EV_MISSILE_HIT:
    case EV_ROCK_CRUSH:
    case EV_BOAT_CRUSH:
    case EV_HORSE_CRUSH:
      if (m_Invulnerable > 0 || out) return 1;
      if (!owner) return 0;
      SetHitCount(3);
      if (id == EV_BULLET_HIT || id == EV_MISSILE_HIT) {
        DieByBlast();
      } else if (m_OnGround) {
        SetDefeatedState(kStar);
        PlaySound(ctx, m_X, m_Y, kSoundCrush);
      } else {
        SetDefeatedState(kKnockedOut);
      }
      return 0;
    case EV_LAVA_TILE:
      // The last test lets one tile act per move; a second tile touched in the same sweep would
      // otherwise launch it again.
      if (!owner || out || IsBurning() || m_VelocityFromEvent) return 0;
      switch (u32(param)) {
        case 1: SetState(kFall); m_VY = -0.35f; break;
        case 2: SetState(kFall); m_VY = 0.35f; break;
        case 4: SetState(kKnockedBack); Face(true); m_VX = -0.22f; m_VY = -0.12f; break;
        case 8: SetState(kKnockedBack); Face(false); m_VX = 0.22f; m_VY = -0.12f; break;
        default: break;
      }
      m_BurnFlashTimer = 15;
      m_Record.m_Reserved[1] |= kBurnFlash;
      m_VelocityFromEvent = 1;
      PlaySound(ctx, m_X, m_Y, kSoundLava);
      return 0;
    case EV_WATER:
      if (!owner || (m_Record.m_Flags & kOutOfPlay)) return 0;
      if (!IsBurning()) {
        SetDefeatedState(kDrowning);
        MakeSplash(ctx, m_X, m_Y);
        PlaySound(ctx, m_X, m_Y, kSoundDrown);
      } else {
        // Water puts a burning character out and throws it upwards, where one that is not burning
        // drowns.
        SetBurning(false);
        m_BurnCountdown = 0;
        SetState(kFall);
        m_VY = -0.35f;
        m_Record.m_Reserved[1] |= kBurnFlash;
        m_BurnFlashTimer = 15;
        m_VelocityFromEvent = 1;
        PlaySound(ctx, m_X, m_Y, kSoundLava);
      }
      return 0;
    case EV_CONVEYOR:
    case EV_ON_PLATFORM:
      // Clamped, so two belts or platforms running the same way still carry it at 0.03 and not
      // 0.06.
      if (param == 4) m_CarriedVX = std::max(-0.03f, m_CarriedVX - 0.03f);
      else if (param == 8) m_CarriedVX = std::min(0.03f, m_CarriedVX + 0.03f);
      return 0;
    case EV_40:
      if (out) return 1;
      if (IsBurning()) {
        BurnTarget(source);
        return 1;
      }
      return 0;
    case EV_KNOCK:
      if (out) return 1;
      if (IsBurning()) {
        BurnTarget(source);
        return 1;
      }
      if (owner && AsPlayer(source)) {
        f32 kx, ky;
        Feet(source, &kx, &ky);
        // Thrown away from the player and turned the way it flies: a player on the left sends it
        // to the right.
        Face(kx < m_X);
        m_VX = kx < m_X ? 0.07f : -0.07f;
        m_VY = -0.2f;
        SetState(kKnockedBack);
      }
      return 0;
    case EV_43:
    case EV_44:
      if (out) return 1;
      if (IsBurning()) {
        BurnTarget(source);
        return 1;
      }
      if (owner) {
        SetState(kPushed);
        Face(id == EV_43);
        m_VX = id == EV_43 ? 0.04f : -0.04f;
      }
      return 0;
    case EV_TILE_50:
      if (owner && !out && !IsBurning()) {
        SetDefeatedState(kZapped);
        MakeZap(ctx, m_X, m_Y);
        PlaySound(ctx, m_X, m_Y, kSoundZap);
      }
      return 0;
    case EV_MELEE_1:
    case EV_MELEE_2:
    case EV_MELEE_5: {
      if (out) return 1;
      if (IsBurning()) {
        BurnTarget(source);
        return 1;
      }
      // These two count only from a player, while EV_MELEE_1 also works between characters.
      if (id != EV_MELEE_1 && !AsPlayer(source)) return 0;
      if (!owner) {
        remoteHit();
        return 0;
      }
      bool right = FacingRight();
      FacingOf(source, &right);
      Face(right);
      if (id == EV_MELEE_1) {
        m_VX = right ? 0.12f : -0.12f;
        m_VY = -0.07f;
        SetState(kSpin);
      } else {
        m_VX = right ? 0.15f : -0.15f;
        m_VY = -0.36f;
        SetState(kRagDoll);
      }
      m_VelocityFromEvent = 1;
      PlaySound(ctx, m_X, m_Y, kSoundHit);
      // The throw happens even during the pause after a hit; just the damage is withheld.
      if (m_Invulnerable <= 0) TakeDamage(source);
      return 0;
    }
    case EV_MELEE_3:
      if (out) return 1;
      if (IsBurning()) {
        BurnTarget(source);
        return 1;
      }
      if (!owner) {
        remoteHit();
        return 0;
      }
      SetState(kSlide2);
      PlaySound(ctx, m_X, m_Y, kSoundHit);
      if (m_Invulnerable <= 0) TakeDamage(source);
      return 0;
    case EV_MELEE_4: {
      if (out) return 1;
      PlaySound(ctx, m_X, m_Y, kSoundHit);
      if (!owner) {
        remoteHit();
        return 0;
      }
      bool right = FacingRight();
      FacingOf(source, &right);
      Face(right);
      m_VX = right ? 0.05f : -0.05f;
      m_VY = 0.15f;
      m_VelocityFromEvent = 1;
      SetState(kFlyingSmashed);
      if (m_Invulnerable <= 0) TakeDamage(source);
      return 0;
    }
    case EV_BURN:
      if (out || IsBurning()) return 1;
      m_BurnCountdown = 90;
      SetBurning(true);
      SetState(kWalk);
      // This event also runs on copies, but Credit returns at once unless this machine is the
      // owner.
      Credit(u32(param), fighter::kCauseFireball);
      return 0;
    case EV_HIT_BALL:
      if (out || IsBurning()) return 1;
      if (!owner) {
        remoteHit();
        return 0;
      }
      Face(param == 4);
      m_VX = param == 4 ? -0.025f : 0.025f;
      SetState(kClunk);
      return 0;
    case EV_HIT_PAPERPLANE: {
      const u32 s = m_Record.m_State;
      if (!out && !IsBurning() && (s == kWallPlace || s == kFanBlow) && Item() == 7 && FacingRight() == (param == 4))
        return 1;
      return 0;
    }
    case EV_72:
      if (!owner || out) return 1;
      m_BitingMonster = source ? source->NetId() : kNoId;
      // From the next update the hold flag sends the owner into UpdateBite instead of Step.
      m_Record.m_Reserved[0] |= kHeld;
      return 0;
    case EV_SAW:
      if (owner && !(m_Record.m_Flags & kOutOfPlay)) DieBySaw(source);
      return 0;
    case EV_PLAYER_STRIKE_A:
    case EV_PLAYER_STRIKE_B: {
      const u32 s = m_Record.m_State;
      if (out || (id == EV_PLAYER_STRIKE_B && (s == kSlider || s == kTrip))) return 1;
      if (!owner) {
        remoteHit();
        return 0;
      }
      LivePlayerNode* p = AsPlayer(source);
      if (id == EV_PLAYER_STRIKE_A) {
        // Strike A throws it against the way the player faces, strike B pushes it along that way
        // and turns it towards the player.
        const bool right = p && !p->IsFacingRight();
        Face(right);
        m_VX = right ? 0.18f : -0.18f;
        m_VY = -0.22f;
        m_VelocityFromEvent = 1;
        SetState(kRagDoll);
      } else {
        const bool left = p && p->IsFacingRight();
        Face(!left);
        m_VX = left ? 0.04f : -0.04f;
        m_VY = 0;
        SetState(kClunk);
      }
      PlaySound(ctx, m_X, m_Y, kSoundHit);
      if (m_Invulnerable <= 0) TakeDamage(source);
      return 0;
    }
    default: return 0;
  }
}

// ---- records ----

void PDAGuyNode::ProcessMsg(const u8* data, u32 size) {
  NetMsgHeader head;
  if (m_Link.IsOwner() || !ReadNetMsgHeader(data, size, &head)) return;
  const ObjectContext& ctx = m_Link.Context();
  if (head.Kind() == 1) {
    // A defeat credited to a player of this machine: only from the owner's machine, in sequence.
    if (!m_Link.Accept(data, size, 1, sizeof m_CreditMsg, true, &m_LastCreditSequence, m_HasCredit != 0)) return;
    m_HasCredit = 1;
    PDAGuyCreditMsg credit;
    std::memcpy(&credit, data, sizeof credit);
    GameNode* game = ctx.game;
    AddDefeatStats(game ? AsPlayer(game->FindObjectById(credit.m_Player)) : nullptr, fighter::CauseStat(credit.m_Cause));
    return;
  }
  if (!m_Link.Accept(data, size, 0, sizeof m_Record, true, &m_LastSequence)) return;
  PDAGuyStateMsg r;
  std::memcpy(&r, data, sizeof r);
  // Starts the copy's removal timer when the first out-of-play record arrives, so this must
  // compare with the old record.
  if ((r.m_Flags & kOutOfPlay) && !(m_Record.m_Flags & kOutOfPlay)) m_StateTimer = 0;
  const f32 oldX = m_X, oldY = m_Y;
  m_X = UnpackCoord(r.m_X);
  m_Y = UnpackCoord(r.m_Y);
  // The effects the owner played when it changed state are repeated here, once per announced
  // change; plain position records skip them.
  if (r.m_Reserved[0] & kStateChanged) {
    const u32 old = m_Record.m_State, s = r.m_State;
    if ((old == kIce || old == kIceHop) && s != kIce && s != kIceHop) MakeIceBreak(ctx, m_X, m_Y);
    if (s != old) m_StateFrames = 0;
    if (m_Piece) m_Piece->SetPlayerState(s);
    switch (s) {
      case kDrowning: MakeSplash(ctx, m_X, m_Y); PlaySound(ctx, m_X, m_Y, kSoundDrown); break;
      case kToss: case kFireToss: case kIceGun: case kDartToss: case kForceToss:
        PlaySound(ctx, m_X, m_Y, kSoundThrow);
        m_ItemSoundPending = 1;
        break;
      case kZapped: MakeZap(ctx, m_X, m_Y); PlaySound(ctx, m_X, m_Y, kSoundZap); break;
      case kKarate: PlaySound(ctx, m_X, m_Y, kSoundChop); break;
      case kStun: case 46: PlaySound(ctx, m_X, m_Y, kSoundStun); break;
      case kIce: PlaySound(ctx, m_X, m_Y, kSoundFreeze); break;
      case kIceHop: PlaySound(ctx, m_X, m_Y, kSoundIceHop); break;
      case kWallPlace: PlaySound(ctx, m_X, m_Y, (r.m_Reserved[0] & kItemMask) == 6 ? 170 : 171); break;
      case kSlider: PlaySound(ctx, m_X, m_Y, kSoundSlider); break;
      case kUppercut: PlaySound(ctx, m_X, m_Y, kSoundUppercut); break;
      case kHeadBounce:
        if (r.m_Reserved[1] & kSawDeath) MakeSawDebris(ctx, m_X, m_Y, 0, kDebrisColour, nullptr);
        else MakeDebris(ctx, m_X, m_Y, 1, kDebrisColour);
        break;
      case kSkullBounce:
        // Records normally go out on every second update, so half the distance between two of them
        // gives the speed per update: 0.2 apart means 0.1.
        MakeAcidDebris(ctx, m_X, m_Y, (m_X - oldX) * 0.5f, (m_Y - oldY) * 0.5f, kDebrisColour);
        PlaySound(ctx, m_X, m_Y, kSoundDissolve);
        break;
      default: break;
    }
  }
  if ((r.m_Reserved[1] & kBurnFlash) && !(m_Record.m_Reserved[1] & kBurnFlash)) {
    m_BurnFlashTimer = 15;
    PlaySound(ctx, m_X, m_Y, kSoundLava);
  }
  // Stored last, because the comparisons above need the previous state and flags.
  m_Record = r;
}

int PDAGuyNode::Render(int pass, f32 value) {
  if ((pass != 2 && pass != 3) || m_Drawn) return 0;
  const ObjectContext& ctx = m_Link.Context();
  const u32 s = m_Record.m_State;
  if ((s == kStar || s == kDrowning || s == kSmashDead) && ClipDone()) return 0;
  if (!m_Piece || !ctx.map || !ctx.camera) return 0;
  const f32 sx = ctx.map->MapToWorldX(m_X), sy = ctx.map->MapToWorldY(m_Y);
  if (!ctx.camera->IsBoxInView(sx, sy, 0.1f, 0.1f)) return 0;
  // A drowning body is left to pass 3. This return comes before m_Drawn is set, as the later pass
  // would otherwise skip it.
  if (pass == 2 && s == kDrowning) return 0;
  m_Drawn = 1;
  u32 tint = ctx.map->GetTintValue();
  // Burning darkens the colour to about three eighths: a channel of 255 becomes 95, against 254
  // without fire. The lowest byte is kept.
  const u32 num = IsBurning() ? 255 * 3 : 255, den = IsBurning() ? 256 * 8 : 256;
  tint = ((((tint >> 24) & 0xFF) * num / den) << 24) | ((((tint >> 16) & 0xFF) * num / den) << 16) |
         ((((tint >> 8) & 0xFF) * num / den) << 8) | (tint & 0xFF);
  if (pass == 2 && (s == kHeadBounce || s == kSkullBounce)) {
    Matrix world, move;
    Vector4 axis;
    axis.Set(0, 0, 1, 0);
    world.SetRotationAxis(axis, m_SpinAngle);
    move.SetTranslation(sx, sy, 0);
    // Rotation first and translation second, so the body spins about its own centre and not about
    // the world's origin.
    world.MultiplyInPlace(move);
    m_Piece->Draw(world, ctx.camera, !FacingRight(), s == kHeadBounce ? -740000.0f : -700000.0f, tint, 0, 0);
    return 0;
  }
  f32 depth = pass == 2 ? ctx.map->GetDepthAt(m_X, m_Y - 1) : value;
  if (pass == 2 && (s == kBitten1 || s == kBitten2)) depth -= 8000;
  m_Piece->DrawAt(sx, sy, ctx.camera, !FacingRight(), depth, tint, 0, 0);
  return 0;
}

u32 PDAGuyNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  f32 left = m_X - 0.4f, right = m_X + 0.4f, top = m_Y - 0.95f, bottom = m_Y;
  const u32 s = m_Record.m_State, frame = ClipFrame();
  switch (s) {
    case kDrowning:
      // The box sinks with the clip, from 0.7 high before frame 4 down to 0.1 from frame 40.
      top = m_Y - (frame < 4 ? 0.7f : frame < 12 ? 0.6f : frame < 18 ? 0.5f : frame < 26 ? 0.4f : frame < 32 ? 0.3f
                   : frame < 40 ? 0.2f : 0.1f);
      break;
    case kSpikeLeft: right = m_X - 0.1f; break;
    case kSpikeRight: left = m_X + 0.1f; break;
    case kSpikeTop: bottom = m_Y - 0.65f; break;
    case kSpikeDeath: top = m_Y - 0.3f; break;
    default: break;
  }
  // The box is filled in before the answer is decided, so callers receive it even with a 0.
  BoxToUnits(m_Link.Context(), left, right, top, bottom, mapUnits, x0, x1, y0, y1);
  if (!IsOutOfPlay()) return 1;
  // Drowned and spiked bodies still count through clip frame 50; the other out-of-play states stop
  // counting at once.
  if (s == kDrowning || s == kSpikeLeft || s == kSpikeRight || s == kSpikeTop || s == kSpikeDeath) return frame < 51 ? 1 : 0;
  return 0;
}
