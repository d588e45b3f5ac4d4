// What the jump button does: on the ground a jump (weaker from block 13, a wall jump while sticking
// to block 13 at the side); in the air a second jump, a wing flap, a jet-pack burst or a whirly
// spin, by the jump phase and the power-ups the player has. Also the choice of the jump state and
// the whirly flight's lift. Velocities are in tiles per 1/60 s, y down.
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/Player/PlayerPiece.h"

namespace {

constexpr f32 kJumpSpeed = -0.18f;
constexpr f32 kFastestJumpStart = -0.15f;  // rising faster than this, the button does nothing
constexpr f32 kWingFlapSpeed = -0.13f;
constexpr f32 kWallJumpSpeedX = 0.15f, kWallJumpSpeedY = -0.15f;
constexpr f32 kBlock13Standing = -0.10f, kBlock13Walking = -0.14f;

}  // namespace

// Held blocks at either side choose the pose before the whirl does. normalJump sets the velocity
// before calling this, so returning early changes only the state shown.
void LivePlayerNode::EnterJump() {
  const u32 hold = GetHoldKind();
  if (hold == 1 || hold == 2) {
    SetState(PS_JumpBlock);
    return;
  }
  if (IsCarryingBlock()) return;
  const u32 whirly = GetWhirlyMode();
  if (whirly == 2 || whirly == 3) {
    SetState(PS_WhirlyLoop);
    return;
  }
  const bool first = m_Context.game ? m_Context.game->RandBool() != 0 : true;
  SetState(first ? PS_Jump : PS_Jump2);
}

// m_AirTime is the jump phase: 0 allows a first jump, 1 and 4 a second, and 2 only power-up moves.
// Wings are tried before the jet pack, and that before whirls.
void LivePlayerNode::UpdateJumpInput() {
  if (m_CtrlFlags.thrownSpinTimer > 0 || IsCarryingBlock()) return;
  const u32 hold = GetHoldKind();
  const bool wings = (m_StateMsg.m_Air & psm::kWings) != 0;
  u32& wingsLeft = m_JumpWork.wingsTimer;
  u32& whirlsLeft = m_JumpWork.whirlyCount;

  auto clearPushed = [this] { m_StateMsg.m_Finish &= u8(~psm::kPushed); };
  auto clearFlung = [this] { m_StateMsg.m_Air &= u8(~psm::kFlung); };
  auto wingFlap = [&] {
    clearPushed();
    m_VelY = kWingFlapSpeed;
    m_AirTime = 1;
    if (wingsLeft > 0) --wingsLeft;
    Sound(kSfxWingFlap);
    // A flap during a flap does not change the state, so kStateChanged marks the repeat in the
    // state record.
    if (m_State == PS_WingFlap) {
      if (m_Puppet) m_Puppet->SetWingTimer(true);
      m_StateMsg.m_Status |= psm::kStateChanged;
    } else {
      SetState(PS_WingFlap);
    }
  };
  auto jetBurst = [&] {
    clearPushed();
    // Callers must check that a charge is left, as nothing here stops the count at zero.
    SetJetCharges(GetJetCharges() - 1);
    m_AirTime = 1;
    SetState(PS_JetPackLoop);
    m_CtrlFlags.jetFuel = 0;
    m_CtrlFlags.jetWork = 0;
    Sound(kSfxJetBurst);
  };
  auto whirlySpin = [&] {
    clearPushed();
    if (whirlsLeft > 0) --whirlsLeft;
    m_JumpWork.whirlyTime = 0;
    // The count is already lowered here: going from 2 to 1 gives mode 2, from 1 to 0 gives mode 3,
    // the last spin.
    const u32 mode = whirlsLeft == 0 ? 3 : 2;
    SetWhirlyMode(mode);
    m_AirTime = 1;
    if (m_Puppet) m_Puppet->SetWhirly(i32(mode));
    SetState(PS_WhirlyLoop);
    if (m_VelY > 0) m_VelY = 0;
    Sound(kSfxWhirlySpin);
  };
  auto normalJump = [&] {
    // Right after a jump at -0.18 the press is ignored; at exactly -0.15 it counts.
    if (m_VelY < kFastestJumpStart) return;
    if (!m_MoveWork.tile13) {
      m_VelY = kJumpSpeed;
      m_AirTime = 1;
    } else {
      m_AirTime = 4;
      m_MoveWork.tile13 = 0;
      m_VelY = (m_PadFlags[0] || m_PadFlags[1]) ? kBlock13Walking : kBlock13Standing;
    }
    clearFlung();
    Sound(kSfxJump);
    EnterJump();
    if (IsOnLauncher()) {
      // The launcher must be told before m_LauncherId is cleared, since the id is what finds it.
      GameObjNode* launcher = m_Context.game ? m_Context.game->FindObjectById(m_LauncherId) : nullptr;
      if (launcher) LauncherForgetRider(launcher, Id());
      m_StateMsg.m_Slot &= u8(~psm::kOnLauncher);
      m_LauncherId = kNoId;
    }
  };
  auto wallJump = [&] {
    // Turn first, because the new facing gives the push its sign: a player facing right leaves at
    // -0.15.
    SetFacingRight(!IsFacingRight());
    m_VelX = IsFacingRight() ? kWallJumpSpeedX : -kWallJumpSpeedX;
    m_VelY = kWallJumpSpeedY;
    SetState(PS_Jump);
    m_JumpWork.bounceTimer = 15;
    m_StateMsg.m_Air |= psm::kFlung;
    m_AirTime = 4;
    Sound(kSfxJump);
  };
  auto secondJump = [&] {
    m_VelY = kJumpSpeed;
    m_AirTime = 2;
    Sound(kSfxJump);
    // With something held, the jump keeps the current state and whirly mode.
    if (hold == 0) {
      const u32 whirly = GetWhirlyMode();
      if (whirly == 2 || whirly == 3) {
        SetWhirlyMode(0);
        if (m_Puppet) m_Puppet->SetWhirly(0);
      }
      SetState(PS_DblJump);
    }
  };

  const bool ground = IsOnGround();
  switch (m_AirTime) {
    case 0:
      if (wings) {
        // normalJump does not test for ground, so in phase 0 it also serves a player in the air.
        if (wingsLeft == 0 || hold != 0 || ground)
          normalJump();
        else
          wingFlap();
      } else if (GetJetCharges() > 0) {
        if (ground || hold != 0)
          normalJump();
        else
          jetBurst();
      } else if (whirlsLeft > 0) {
        if (ground || hold != 0)
          normalJump();
        else
          whirlySpin();
      } else {
        if (m_MoveWork.sidePush != 0)
          wallJump();
        else
          normalJump();
        // Returning here skips clearFlung, which would wipe the kFlung bit wallJump has just set.
        return;
      }
      clearFlung();
      return;
    case 1:
    case 4:
      if (wings && wingsLeft > 0 && hold == 0) {
        wingFlap();
        // wingFlap left phase 1; spending the last flap moves to phase 2, so no ordinary second
        // jump follows.
        if (wingsLeft == 0) m_AirTime = 2;
      } else if (GetJetCharges() > 0 && hold == 0) {
        jetBurst();
        if (GetJetCharges() == 0) m_AirTime = 2;
      } else if (whirlsLeft > 0 && hold == 0) {
        whirlySpin();
        if (whirlsLeft == 0) m_AirTime = 2;
      } else if (m_AirTimeBlock) {
        // The block stops only the ordinary second jump, as the power-ups were tried above.
        return;
      } else {
        secondJump();
      }
      clearFlung();
      return;
    case 2:
      if (hold != 0 || IsCarryingBlock()) return;
      if (wings && wingsLeft > 0) {
        wingFlap();
      } else if (GetJetCharges() > 0) {
        jetBurst();
        // jetBurst sets phase 1, which would give back the second jump already used.
        m_AirTime = 2;
      } else if (whirlsLeft > 0) {
        whirlySpin();
      } else {
        return;
      }
      clearFlung();
      return;
    default:
      return;
  }
}

// Returns false once landed, after leaving mode 1 if spins remain, else 0.
bool LivePlayerNode::UpdateWhirlyFlight(f32 dt) {
  if (IsOnGround()) {
    const u32 mode = m_JumpWork.whirlyCount > 0 ? 1 : 0;
    SetWhirlyMode(mode);
    if (m_Puppet) m_Puppet->SetWhirly(i32(mode));
    SetState((m_StateMsg.m_Look & psm::kMoving) ? PS_Walk : PS_IdleStand);
    return false;
  }
  f32& t = m_JumpWork.whirlyTime;
  t += dt;
  const f32 frames = dt * 60.0f;
  // Lift stops once the rise reaches 0.1, so whirling alone cannot keep speeding the player up.
  if (m_VelY > -0.1f) {
    f32 lift;
    // whirlySpin zeroes this time, so each spin starts at the strongest lift. At t = 1.2 the
    // middle branch gives -0.0083 - 0.0008 * 0.5 = -0.0087; at 1.7 it meets the final value
    // without a step.
    if (t < 0.7f)
      lift = -0.0113f;
    else if (t <= 1.7f)
      lift = -0.0083f - 0.0008f * (1.7f - t);
    else
      lift = -0.0083f;
    m_VelY += lift * frames;
  }
  return true;
}
