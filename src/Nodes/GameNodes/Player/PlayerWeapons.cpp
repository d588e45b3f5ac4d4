// The weapon a player carries: the press that picks a throw, a punch or the wall stance; the throw
// that plays its clip and, at the clip's release frame, has the host make the projectile; and the
// wall stance of the fan and the vacuum, held while the weapon action stays down.
#include <cmath>

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Online/SaveDataManager.h"
#include "Pieces/Player/PlayerPiece.h"

namespace {

constexpr u32 kMaxPunchTargets = 4;
constexpr f32 kThrowCooldown = 90, kRecoilCooldown = 20;
constexpr f32 kWallCooldownSeconds = 0.3f;
constexpr f32 kWallStanceFrames = 60;
constexpr f32 kWallTimeoutCooldown = 60, kWallReleaseCooldown = 20;
constexpr u32 kStatVacuum = 67, kStatFan = 68;

// What each weapon's throw does: the object it makes, when its sound plays and when it is released,
// where it starts (in front of the feet by facing; a second height on a boat), and what the thrower
// counts.
struct ThrowRule {
  u32 state;        // the use state
  u32 type;         // GameObjType of the projectile, 0 for none
  i32 sound;        // -1: none
  u32 soundFrame;
  u32 releaseFrame;
  f32 ahead;        // x +/- ahead
  f32 rise;         // y - rise
  f32 boatRise;     // y - boatRise on a boat
  bool upward;      // direction bits up and toward the facing side instead of the facing
  u32 stat;
};

constexpr ThrowRule kThrows[kWeaponCount] = {
    {PS_FrisbeeToss, kFrisbeeNodeType, kSfxFrisbeeToss, 4, 7, 0.7f, 0.52f, 1.02f, false, 57},
    {PS_FrisbeeToss, kGrenadeNodeType, kSfxGrenadeToss, 3, 7, 0.7f, 0.52f, 0.52f, true, 58},
    {PS_FrisbeeToss, kBoomerangNodeType, -1, 4, 7, 0.7f, 0.3f, 0.6f, false, 63},
    {PS_FrisbeeToss, kDodgeballNodeType, kSfxFrisbeeToss, 4, 7, 0.7f, 0.52f, 0.52f, false, 64},
    {PS_FireToss, kFireballNodeType, kSfxFireball, 8, 10, 0.5f, 0.0f, 0.0f, false, 56},
    {PS_IceGun, kIceballNodeType, kSfxIceGun, 8, 10, 0.5f, 0.5f, 0.5f, false, 62},
    {PS_WallPlace, 0, -1, 0, 0, 0, 0, 0, false, 0},
    {PS_WallPlace, 0, -1, 0, 0, 0, 0, 0, false, 0},
    {PS_Dart, kDartNodeType, kSfxDartShot, 5, 7, 1.0f, 0.45f, 0.95f, false, 65},
    {PS_ForceBall, kForceballNodeType, kSfxForceballThrow, 7, 9, 0.5f, 0.2f, 0.2f, false, 61},
    {PS_FrisbeeToss, kPaperAirplaneNodeType, kSfxFrisbeeToss, 4, 7, 0.7f, 0.52f, 0.52f, true, 66},
    {PS_FrisbeeToss, kWallHuggerNodeType, kSfxFrogThrow, 3, 7, 0.7f, 0.05f, 0.05f, false, 59},
    {PS_Dart, kAcidBubbleNodeType, kSfxBubbleGun, 5, 7, 0.85f, 0.3f, 0.8f, false, 60},
};
constexpr u32 kSecondIceballFrame = 16;

bool IsThrowOrPunchState(u32 state) {
  return state == PS_FrisbeeToss || state == PS_FireToss || state == PS_IceGun || state == PS_Dart ||
         state == PS_ForceBall || state == PS_Karate || state == PS_UpperCut;
}

}  // namespace

void LivePlayerNode::UseWeapon(f32 dt) {
  // 1.-4.
  if (IsCarryingBlock()) {
    SetState(PS_TossGem);
    return;
  }
  const u32 hold = GetHoldKind();
  if (hold == 4) {
    SetState(PS_Pass);
    return;
  }
  if (hold != 0 || (m_StateMsg.m_Life & psm::kWeaponSwapShown)) return;
  if (m_WeaponFlags[0]) {
    ReleasePaperAirplanes();
    return;
  }
  const u32 weapon = GetWeapon();
  const bool stance = weapon == kWeaponBlower || weapon == kWeaponFan;
  auto upperCut = [this] {
    SetState(PS_UpperCut);
    m_WeaponFlags[1] = 1;
    m_WeaponTimer = 1;
    m_WeaponFlags[0] = 0;
  };
  auto punchIfInReach = [this, dt] {
    GameObjNode* targets[kMaxPunchTargets] = {};
    if (FindStrikeTargets(targets, kMaxPunchTargets) == 0) return false;
    SetState(PS_Karate);
    m_WeaponFlags[1] = 1;
    m_WeaponTimer = 1;
    UpdatePunch(dt);
    return true;
  };

  // 5. The fan and the vacuum plant a wall stance.
  if (stance) {
    if (IsOnBoat()) return;
    if (IsActionHeld(kActionDown)) {
      upperCut();
      return;
    }
    if (punchIfInReach() || m_WallWork[1] > 0) return;
    if (m_Puppet) m_Puppet->SetWeaponChoice(weapon);
    SetState(IsFacingRight() ? PS_WallPlace : PS_WallPlace2);
    m_WallWork[2] = 0;
    if (m_Puppet) m_Puppet->SetWallFacing(IsFacingRight() ? 1 : 0);
    Stat(weapon == kWeaponBlower ? kStatFan : kStatVacuum);
    Sound(weapon == kWeaponBlower ? kSfxFanLaunch : kSfxVacuumLaunch);
    m_WallWork[1] = kWallCooldownSeconds;
    return;
  }
  // 6. and 7.
  if (IsThrowOrPunchState(m_State)) return;
  if (IsOnBoat()) {
    if (!m_Boat) return;
    const u32 seat = BoatFindSeat(m_Boat, this);
    if (seat != (IsFacingRight() ? 1u : 0u)) return;
  }
  // 8.-11.
  m_StateMsg.m_Door &= u8(~psm::kGrabTried);
  if (weapon == 10) m_WeaponFlags[0] = 1;
  if (!IsOnBoat() && IsActionHeld(kActionDown)) {
    upperCut();
    return;
  }
  if (punchIfInReach() || m_WallWork[0] > 0) return;
  // 12. The throw.
  const ThrowRule& rule = kThrows[weapon < kWeaponCount ? weapon : 0];
  SetState(rule.state);
  m_WeaponFlags[1] = 1;
  m_WeaponTimer = rule.state == PS_IceGun ? 2 : 1;
  if (m_Puppet) m_Puppet->SetWeaponChoice(weapon);
  m_WallWork[0] = kThrowCooldown;
  UpdateThrow(dt);
}

void LivePlayerNode::UpdateThrow(f32 dt) {
  MapNode* map = m_Context.map;
  // 1. Motion.
  if (m_IsLocal) {
    SetWalkInput(false);
    if (!IsOnBoat()) {
      f32 accel = 0.052f;
      const u32 wing = GetWhirlyMode();
      if (wing == 2 || wing == 3) {
        if (IsActionHeld(kActionLeft)) {
          SetWalkInput(true);
          SetFacingRight(false);
        }
        if (IsActionHeld(kActionRight)) {
          SetWalkInput(true);
          SetFacingRight(true);
        }
        if (UpdateWhirlyFlight(dt)) accel = 0.06f;
      }
      MoveAndCollide(dt, accel);
    } else {
      ClearContacts();
    }
    if (ClipDone()) {
      if (!IsOnGround() && !IsOnBoat())
        EnterJump();
      else
        SetState(PS_IdleStand);
    }
  } else if (IsHost() && !IsOnBoat()) {
    MoveAndCollide(dt, 0.052f);
  }

  // 2. The release at the clip's frame.
  const u32 weapon = GetWeapon();
  if (weapon >= kWeaponCount || weapon == kWeaponBlower || weapon == kWeaponFan) return;
  const ThrowRule& rule = kThrows[weapon];
  const u32 frame = ClipFrame();
  if (frame >= rule.soundFrame && m_WeaponFlags[1]) {
    if (rule.sound >= 0) Sound(rule.sound);
    m_WeaponFlags[1] = 0;
  }
  const bool ice = rule.state == PS_IceGun;
  const bool release = ice ? ((frame >= rule.releaseFrame && m_WeaponTimer >= 2) ||
                              (frame >= kSecondIceballFrame && m_WeaponTimer == 1))
                           : (frame >= rule.releaseFrame && m_WeaponTimer > 0);
  if (!release) return;
  if (SwingHeldWeapon()) {
    if (IsHost()) {
      const bool right = IsFacingRight();
      const f32 side = right ? 1.0f : -1.0f;
      f32 x = m_CurX + side * rule.ahead;
      const f32 y = m_CurY - (IsOnBoat() ? rule.boatRise : rule.rise);
      if (rule.type == kForceballNodeType && map) {
        // Against a wall the ball starts just in front of the player.
        const i32 c = i32(x), r = i32(y);
        if (!map->IsPassable(c, r, false) && map->GetBlock(c, r) != 20) x = m_CurX + side * 0.2f;
      }
      const u32 direction = rule.upward ? (right ? 9u : 5u) : (right ? 1u : 0u);
      SpawnThrown(rule.type, x, y, direction, rule.type == kForceballNodeType ? 1 : 0);
    }
    if (m_IsLocal) Stat(rule.stat);
  } else if (m_IsLocal && !IsDown() && m_State == rule.state) {
    SetState(PS_FrisbeeBlock);
    Sound(kSfxRecoil);
    m_WallWork[0] = kRecoilCooldown;
  }
  if (ice)
    --m_WeaponTimer;
  else
    m_WeaponTimer = 0;
}

void LivePlayerNode::UpdateWallPlace(f32 dt) {
  if (!m_IsLocal) {
    if (IsHost() && !IsOnBoat()) MoveAndCollide(dt, 0.052f);
    return;
  }
  // 1. and 2. The stance's time limit and its release.
  f32& timer = m_WallWork[2];
  timer += dt * 60.0f;
  m_WallWork[1] = kWallCooldownSeconds;
  const bool timedOut = timer > kWallStanceFrames;
  if (timedOut || !IsActionHeld(kActionWeapon)) {
    m_WallWork[0] = timedOut ? kWallTimeoutCooldown : kWallReleaseCooldown;
    EnterIfNot(PS_IdleStand);
    UpdateLocalControl(dt);
    return;
  }
  // 3. The input: both sides held count as +x.
  SetWalkInput(false);
  const bool right = IsFacingRight();
  const i32 dir = IsActionHeld(kActionRight) ? 1 : IsActionHeld(kActionLeft) ? -1 : 0;
  const i32 facing = right ? 1 : -1;
  auto enter = [this](u32 state) {
    if (m_State == state) return;
    SetState(state);
    if (state == PS_WallPush || state == PS_WallPull) SetWalkInput(true);
  };
  // 4. The tool is planted.
  if ((m_State == PS_WallPlace || m_State == PS_WallPlace2) && ClipDone())
    enter(dir == 0 ? PS_FanBlow : dir == facing ? PS_WallPush : PS_WallPull);
  // 5. By the state now.
  switch (m_State) {
    case PS_WallPlace:
    case PS_WallPlace2:
      if (dir == facing) SetWalkInput(true);
      break;
    case PS_FanBlow:
      if (dir != 0) enter(dir == facing ? PS_WallPush : PS_WallPull);
      break;
    case PS_WallPush:
      if (dir == facing)
        SetWalkInput(true);
      else
        enter(dir == 0 ? PS_FanBlow : PS_WallPull);
      break;
    case PS_WallPull:
      if (dir == -facing)
        SetWalkInput(true);
      else
        enter(dir == 0 ? PS_FanBlow : PS_WallPush);
      break;
    default:
      break;
  }
  // 6. The move: pulling walks backward while the tool keeps pointing the same way.
  if (IsOnBoat()) {
    ClearContacts();
    return;
  }
  const bool pulling = m_State == PS_WallPull;
  if (pulling) SetFacingRight(!right);
  f32 accel = 0.026f;
  const u32 wing = GetWhirlyMode();
  if ((wing == 2 || wing == 3) && UpdateWhirlyFlight(dt)) accel = 0.03f;
  MoveAndCollide(dt, accel);
  if (pulling) SetFacingRight(right);
}
