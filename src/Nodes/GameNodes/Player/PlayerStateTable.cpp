// The 130 player states: name, the puppet's action clip, the groups each belongs to and the strike
// count entering it arms.
#include "Nodes/GameNodes/Player/PlayerTables.h"

namespace {
// Short names for the group bits, so that a row reads as a set. Rows are found by position: the
// index is the state number, so a new state must take the same place here and in the PS_ values,
// and a row left out would shift those after it. Clips may repeat, as in the six climb states.
// Only rows with Attack arm strikes: one each, but two for kIceGunState. The four SpawnIn rows
// also carry Snap, Out and NoCol, so a player who is still arriving is out of play and cannot be
// collided with.
constexpr u32 SpawnIn = kStateSpawnIn, Snap = kStateSnapOnEntry, Out = kStateOutOfPlay, Carry = kStateCarrying,
              Wall = kStateWallStance, Ride = kStateRiding, Frozen = kStateFrozen, Attack = kStateAttackStart,
              Air = kStateAirborneAtDeath, NoHorse = kStateNoHorse, Ball = kStateBallLost,
              NoSwap = kStateNoWeaponSwap, HoldCool = kStateHoldsHitCooldown, HoldImm = kStateHoldsImmunity,
              NoCol = kStateNotCollidable, Gold = kStateDropsGold, Gold3 = kStateKnockGold,
              Gold3Back = kStateKnockGoldBack, Souls = kStateDropsSouls, Gem = kStateDropsGem;
}  // namespace

// State 103 shows the second grenade clip instead while the wall facing is 1 (the puppet's rule).
const PlayerStateInfo kPlayerStates[PS_Count] = {
    {"kIdleStandState", "kIdleStandClip", 0, 0},  // 0
    {"kWalkState", "kWalkClip", 0, 0},  // 1
    {"kDuckState", "kDuckClip", 0, 0},  // 2
    {"kDblJumpState", "kDblJumpClip", Air, 0},  // 3
    {"kLevelEndState", "kLevelEndClip", Out | NoHorse | Ball | NoSwap | NoCol, 0},  // 4
    {"kJumpState", "kJumpClip", Air, 0},  // 5
    {"kPushState", "kPushClip", 0, 0},  // 6
    {"kConnectPoseState", "kConnectStatesClip", NoSwap, 0},  // 7
    {"kIdleGrabState", "kIdleGrabClip", 0, 0},  // 8
    {"kPullState", "kPullClip", 0, 0},  // 9
    {"kJumpBlockState", "kJumpBlockClip", 0, 0},  // 10
    {"kReachDownState", "kReachDownClip", 0, 0},  // 11
    {"kDieingState", "kDieingClip", Out | Ball | NoSwap | NoCol | Gold | Souls | Gem, 0},  // 12
    {"kTarSlideState", "kTarSlideClip", 0, 0},  // 13
    {"kTarSlide2State", "kTarSlideClip", 0, 0},  // 14
    {"kDrowningState", "kDrowningClip", Out | Ball | NoSwap | Gold | Souls | Gem, 0},  // 15
    {"kHandPullState", "kHandPullClip", 0, 0},  // 16
    {"kHandHangState", "kHandHangClip", Air, 0},  // 17
    {"kWaterReachState", "kWaterReachClip", 0, 0},  // 18
    {"kZapOutState", "kZapOutClip", Out | NoSwap | NoCol | Gold | Souls | Gem, 0},  // 19
    {"kZapInState", "kZapInClip", SpawnIn | Snap | Out | NoCol, 0},  // 20
    {"kSuicideState", "kSuicideClip", NoHorse | Ball | NoSwap | Gold | Gem, 0},  // 21
    {"kBlankLevelEndState", "kBlankLevelEndClip", Out | NoHorse | Ball | NoSwap | NoCol, 0},  // 22
    {"kCarryState", "kCarryClip", Carry | NoHorse, 0},  // 23
    {"kShoveState", "kShoveClip", 0, 0},  // 24
    {"kSlideState", "kSlideClip", NoHorse | Gold3, 0},  // 25
    {"kWaitingToSpawnState", "kWaitingToSpawnClip", Snap | NoCol, 0},  // 26
    {"kTossGemState", "kTossGemClip", 0, 0},  // 27
    {"kShrugState", "kShrugClip", 0, 0},  // 28
    {"kFrisbeeTossState", "kFrisbeeTossClip", Attack | NoSwap, 1},  // 29
    {"kFrisbeeBlockState", "kFrisbeeBlockClip", 0, 0},  // 30
    {"kClunkState", "kClunkClip", NoHorse | Ball | HoldCool | Gold3, 0},  // 31
    {"kHatIsFoundState", "kHatIsFoundClip", Out | NoHorse | Ball | NoSwap | NoCol, 0},  // 32
    {"kRiderState", "kRiderClip", Ride, 0},  // 33
    {"kRiderIdleState", "kRiderIdleClip", Ride, 0},  // 34
    {"kWingFlapState", "kWingFlapClip", Air, 0},  // 35
    {"kTradingPostEnterState", "kTradingPostEnterClip", NoSwap, 0},  // 36
    {"kZapWiggleState", "kZapWiggleClip", Out | Ball | NoSwap | Gold | Souls | Gem, 0},  // 37
    {"kShootState", "kShootClip", 0, 0},  // 38
    {"kKnockedOutState", "kKnockedOutClip", NoHorse | Ball | NoSwap, 0},  // 39
    {"kSmashedState", "kSmashedClip", NoHorse | Ball | NoSwap | HoldImm, 0},  // 40
    {"kSpinAwayState", "kSpinAwayClip", Out | Ball | NoSwap | NoCol, 0},  // 41
    {"kSmashDeadState", "kSmashDeadClip", Out | Ball | NoSwap | NoCol | Gold | Souls | Gem, 0},  // 42
    {"kKarateState", "kKarateClip", Attack, 1},  // 43
    {"kCrazySpinState", "kCrazySpinClip", Ball | Gold3Back, 0},  // 44
    {"kStunMoveState", "kStunMoveClip", NoHorse | Ball | Gold3Back, 0},  // 45
    {"kStunMove2State", "kStunMoveClip", NoHorse | Ball | Gold3Back, 0},  // 46
    {"kIceBlockState", "kIceBlockClip", Frozen | NoHorse | Gold3, 0},  // 47
    {"kIceBounceState", "kIceBounceClip", Frozen | NoHorse, 0},  // 48
    {"kFireTossState", "kFireTossClip", Attack | NoSwap, 1},  // 49
    {"kIceGunState", "kIceGunClip", Attack | NoSwap, 2},  // 50
    {"kJump2State", "kJump2Clip", Air, 0},  // 51
    {"kWallPlaceState", "kWallPlaceClip", 0, 0},  // 52
    {"kFanBlowState", "kFanBlowClip", Wall, 0},  // 53
    {"kWallPushState", "kPushClip", Wall, 0},  // 54
    {"kWallPullState", "kPullClip", Wall, 0},  // 55
    {"kWallPlace2State", "kWallPlace2Clip", 0, 0},  // 56
    {"kSliderState", "kSliderClip", 0, 0},  // 57
    {"kThrowPrepState", "kThrowPrepClip", 0, 0},  // 58
    {"kBittenState", "kBittenClip", Ball, 0},  // 59
    {"kBitten2State", "kBitten2Clip", Ball, 0},  // 60
    {"kBlankDeathState", "kBlankDeathClip", Out | Ball | NoSwap | NoCol | Gold | Souls | Gem, 0},  // 61
    {"kWhirlyLoopState", "kWhirlyLoopClip", Ball, 0},  // 62
    {"kKnockedBackState", "kKnockedBackClip", NoHorse | Ball | Gold3Back, 0},  // 63
    {"kThrowYouState", "kThrowYouClip", 0, 0},  // 64
    {"kGrowingLegsState", "kGrowingLegsClip", NoSwap, 0},  // 65
    {"kIdleStand2State", "kIdleStandClip", NoSwap, 0},  // 66
    {"kClimb1State", "kClimbAnimClip", 0, 0},  // 67
    {"kClimb2State", "kClimbAnimClip", 0, 0},  // 68
    {"kClimb3State", "kClimbAnimClip", 0, 0},  // 69
    {"kClimb4State", "kClimbAnimClip", 0, 0},  // 70
    {"kClimb5State", "kClimbAnimClip", 0, 0},  // 71
    {"kClimb6State", "kClimbAnimClip", 0, 0},  // 72
    {"kClimbStop1State", "kClimbStopClip", 0, 0},  // 73
    {"kClimbStop2State", "kClimbStopClip", 0, 0},  // 74
    {"kClimbStop3State", "kClimbStopClip", 0, 0},  // 75
    {"kClimbStop4State", "kClimbStopClip", 0, 0},  // 76
    {"kClimbStop5State", "kClimbStopClip", 0, 0},  // 77
    {"kClimbStop6State", "kClimbStopClip", 0, 0},  // 78
    {"kWallSpikeState", "kWallSpikeClip", Out | Ball | Gold | Souls | Gem, 0},  // 79
    {"kWallSpike2State", "kWallSpikeClip", Out | Ball | Gold | Souls | Gem, 0},  // 80
    {"kUpperCutState", "kUpperCutClip", Attack, 1},  // 81
    {"kRagDollState", "kRagDollClip", Ball | Gold3Back, 0},  // 82
    {"kSpikeTopState", "kSpikeTopClip", Out | Ball | Gold | Souls | Gem, 0},  // 83
    {"kWantState", "kWantClip", 0, 0},  // 84
    {"kPlayerPayState", "kPlayerPayClip", NoSwap, 0},  // 85
    {"kIdleStand3State", "kIdleStandClip", 0, 0},  // 86
    {"kIdleStand4State", "kIdleStandClip", 0, 0},  // 87
    {"kDartState", "kDartClip", Attack | NoSwap, 1},  // 88
    {"kTripKickState", "kTripKickClip", Attack, 1},  // 89
    {"kTripKickedState", "kTripKickedClip", Ball | Gold3, 0},  // 90
    {"kTripKicked2State", "kTripKicked2Clip", Ball | Gold3, 0},  // 91
    {"kHeadBounceState", "kHeadBounceClip", Out | Ball | NoSwap | NoCol | Gold | Souls | Gem, 0},  // 92
    {"kDoorWalkState", "kWalkClip", Out | Ball | NoSwap | NoCol | Gold | Souls, 0},  // 93
    {"kJudoFrontState", "kJudoFrontClip", 0, 0},  // 94
    {"kThrownSpinState", "kThrownSpinClip", 0, 0},  // 95
    {"kRockIdleState", "kRockIdleClip", Carry | NoHorse, 0},  // 96
    {"kRockDropState", "kRockDropClip", 0, 0},  // 97
    {"kForceBallState", "kForceBallClip", Attack | NoSwap, 1},  // 98
    {"kHeadClunkedState", "kHeadClunkedClip", Ball | HoldCool | Gold3, 0},  // 99
    {"kBreadCaughtState", "kBreadCaughtClip", Ball | Gold3, 0},  // 100
    {"kFlyingSmashState", "kFlyingSmashClip", Attack, 1},  // 101
    {"kFlyingSmashedState", "kFlyingSmashedClip", Ball | Gold3, 0},  // 102
    {"kGrenadeSuckState", "kGrenadeSuck1Clip", Out, 0},  // 103
    {"kDanceState", "kDanceClip", 0, 0},  // 104
    {"kSpikeDeathState", "kSpikeDeathClip", Out | Ball | Gold | Souls | Gem, 0},  // 105
    {"kJetPackLoopState", "kJetPackLoopClip", 0, 0},  // 106
    {"kSOSState", "kSOSClip", 0, 0},  // 107
    {"kWallIdleInState", "kWallIdleInClip", SpawnIn | Snap | Out | NoSwap | NoCol, 0},  // 108
    {"kTossGem2State", "kTossGem2Clip", 0, 0},  // 109
    {"kGumBallState", "kGumBallClip", NoSwap, 0},  // 110
    {"kYarnPassState", "kYarnPassClip", NoSwap, 0},  // 111
    {"kUpAttackState", "kUpAttackClip", 0, 0},  // 112
    {"kProjectileGuyState", "kProjectileGuyClip", 0, 0},  // 113
    {"kInDuckState", "kInDuckClip", NoCol, 0},  // 114
    {"kFlyingFartState", "kFlyingFartClip", 0, 0},  // 115
    {"kSkullBounceState", "kSkullBounceClip", Out | Ball | NoSwap | NoCol | Gold | Souls | Gem, 0},  // 116
    {"kCageClimbState", "kCageClimbClip", SpawnIn | Snap | Out | NoSwap | NoCol, 0},  // 117
    {"kPassState", "kPassClip", 0, 0},  // 118
    {"kBallThrowState", "kBallThrowClip", 0, 0},  // 119
    {"kBallSmashState", "kBallSmashClip", 0, 0},  // 120
    {"kBallKickState", "kBallKickClip", 0, 0},  // 121
    {"kHorseKickState", "kHorseKickClip", Ride, 0},  // 122
    {"kHorseRearState", "kHorseRearClip", Ride, 0},  // 123
    {"kBallDropState", "kBallDropClip", Ball, 0},  // 124
    {"kTradingWaitState", "kTradingWaitClip", NoSwap | NoCol, 0},  // 125
    {"kGoldenExitState", "kGoldenExitClip", Out | NoHorse | Ball | NoSwap | NoCol, 0},  // 126
    {"kWalkInState", "kWalkInClip", SpawnIn | Snap | Out | NoSwap | NoCol, 0},  // 127
    {"kYouMadeItState", "kYouMadeItClip", Out | NoHorse | Ball | NoSwap | NoCol, 0},  // 128
    {"kYouMadeIt2State", "kYouMadeIt2Clip", Out | NoHorse | Ball | NoSwap | NoCol, 0},  // 129
};
