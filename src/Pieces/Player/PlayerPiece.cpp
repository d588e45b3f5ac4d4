/*
 * Drives a player's animation by action state: SetPlayerState turns a state number into a clip,
 * remembers it in m_CurrentClip and starts it at frame 0, and the current-clip methods then work
 * on that clip alone. Heads, back items, weapons, wall facing and the connect pop-up are further
 * clips of the same animation, set beside the state. The clip ids are class-wide and hold -1 until
 * the binding table is resolved, so Rebind must come before calls that pass them on. What a piece
 * wears on its back is kept in members, and UpdateWings works out one picture from them. Update
 * advances the clips and then handles the wing timer and the face option.
 */
#include "Pieces/Player/PlayerPiece.h"

#include <cstring>
#include <iterator>

#include "Core/CameraView.h"
#include "Core/Math.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// These ids belong to the class, not to a piece, so binding them again changes the clips that
// every player piece addresses. The binding table below holds their addresses; an id without a
// slot there would keep -1. A new state clip needs its definition here, a slot in the table and
// its name in kStateClipNames.
i32 PlayerPiece::kSphereFaceClip = -1;
i32 PlayerPiece::kTriFaceClip = -1;
i32 PlayerPiece::kBlockFaceClip = -1;
i32 PlayerPiece::kCylinderFaceClip = -1;
i32 PlayerPiece::kSpecialFaceClip = -1;
i32 PlayerPiece::kEnemyFaceClip = -1;
i32 PlayerPiece::kUserFaceClip = -1;
i32 PlayerPiece::kIdleStandClip = -1;
i32 PlayerPiece::kWingFlapClip = -1;
i32 PlayerPiece::kHeadClip = -1;
i32 PlayerPiece::kAcidSkullClip = -1;
i32 PlayerPiece::kZapHeadClip = -1;
i32 PlayerPiece::kWalkClip = -1;
i32 PlayerPiece::kDuckClip = -1;
i32 PlayerPiece::kDblJumpClip = -1;
i32 PlayerPiece::kLevelEndClip = -1;
i32 PlayerPiece::kJumpClip = -1;
i32 PlayerPiece::kPushClip = -1;
i32 PlayerPiece::kConnectStatesClip = -1;
i32 PlayerPiece::kIdleGrabClip = -1;
i32 PlayerPiece::kPullClip = -1;
i32 PlayerPiece::kJumpBlockClip = -1;
i32 PlayerPiece::kReachDownClip = -1;
i32 PlayerPiece::kDieingClip = -1;
i32 PlayerPiece::kStarClip = -1;
i32 PlayerPiece::kTarSlideClip = -1;
i32 PlayerPiece::kDrowningClip = -1;
i32 PlayerPiece::kHandHangClip = -1;
i32 PlayerPiece::kHandPullClip = -1;
i32 PlayerPiece::kWaterReachClip = -1;
i32 PlayerPiece::kZapOutClip = -1;
i32 PlayerPiece::kZapInClip = -1;
i32 PlayerPiece::kSuicideClip = -1;
i32 PlayerPiece::kCarryClip = -1;
i32 PlayerPiece::kShoveClip = -1;
i32 PlayerPiece::kSlideClip = -1;
i32 PlayerPiece::kWaitingToSpawnClip = -1;
i32 PlayerPiece::kTossGemClip = -1;
i32 PlayerPiece::kShrugClip = -1;
i32 PlayerPiece::kFrisbeeTossClip = -1;
i32 PlayerPiece::kFrisbeeBlockClip = -1;
i32 PlayerPiece::kClunkClip = -1;
i32 PlayerPiece::kRiderClip = -1;
i32 PlayerPiece::kRiderIdleClip = -1;
i32 PlayerPiece::kZapWiggleClip = -1;
i32 PlayerPiece::kShootClip = -1;
i32 PlayerPiece::kKnockedOutClip = -1;
i32 PlayerPiece::kSmashedClip = -1;
i32 PlayerPiece::kSpinAwayClip = -1;
i32 PlayerPiece::kSmashDeadClip = -1;
i32 PlayerPiece::kKarateClip = -1;
i32 PlayerPiece::kCrazySpinClip = -1;
i32 PlayerPiece::kStunMoveClip = -1;
i32 PlayerPiece::kIceBlockClip = -1;
i32 PlayerPiece::kIceBounceClip = -1;
i32 PlayerPiece::kFireTossClip = -1;
i32 PlayerPiece::kIceGunClip = -1;
i32 PlayerPiece::kJump2Clip = -1;
i32 PlayerPiece::kWallPlaceClip = -1;
i32 PlayerPiece::kFanBlowClip = -1;
i32 PlayerPiece::kWallPlace2Clip = -1;
i32 PlayerPiece::kSliderClip = -1;
i32 PlayerPiece::kThrowPrepClip = -1;
i32 PlayerPiece::kBittenClip = -1;
i32 PlayerPiece::kBitten2Clip = -1;
i32 PlayerPiece::kBlankDeathClip = -1;
i32 PlayerPiece::kWhirlyLoopClip = -1;
i32 PlayerPiece::kKnockedBackClip = -1;
i32 PlayerPiece::kThrowYouClip = -1;
i32 PlayerPiece::kGrowingLegsClip = -1;
i32 PlayerPiece::kClimbAnimClip = -1;
i32 PlayerPiece::kClimbStopClip = -1;
i32 PlayerPiece::kWallSpikeClip = -1;
i32 PlayerPiece::kUpperCutClip = -1;
i32 PlayerPiece::kRagDollClip = -1;
i32 PlayerPiece::kSpikeTopClip = -1;
i32 PlayerPiece::kWantClip = -1;
i32 PlayerPiece::kPlayerPayClip = -1;
i32 PlayerPiece::kDartClip = -1;
i32 PlayerPiece::kTripKickClip = -1;
i32 PlayerPiece::kTripKickedClip = -1;
i32 PlayerPiece::kTripKicked2Clip = -1;
i32 PlayerPiece::kHeadBounceClip = -1;
i32 PlayerPiece::kJudoFrontClip = -1;
i32 PlayerPiece::kThrownSpinClip = -1;
i32 PlayerPiece::kRockIdleClip = -1;
i32 PlayerPiece::kRockDropClip = -1;
i32 PlayerPiece::kForceBallClip = -1;
i32 PlayerPiece::kHeadClunkedClip = -1;
i32 PlayerPiece::kBreadCaughtClip = -1;
i32 PlayerPiece::kFlyingSmashClip = -1;
i32 PlayerPiece::kFlyingSmashedClip = -1;
i32 PlayerPiece::kWallStandClip = -1;
i32 PlayerPiece::kGrenadeSuckAnglesClip = -1;
i32 PlayerPiece::kGrenadeSuck1Clip = -1;
i32 PlayerPiece::kGrenadeSuck2Clip = -1;
i32 PlayerPiece::kDanceClip = -1;
i32 PlayerPiece::kSpikeDeathClip = -1;
i32 PlayerPiece::kJetPackLoopClip = -1;
i32 PlayerPiece::kSOSClip = -1;
i32 PlayerPiece::kCageClip = -1;
i32 PlayerPiece::kTossGem2Clip = -1;
i32 PlayerPiece::kGumBallClip = -1;
i32 PlayerPiece::kYarnPassClip = -1;
i32 PlayerPiece::kUpAttackClip = -1;
i32 PlayerPiece::kProjectileGuyClip = -1;
i32 PlayerPiece::kMainClip = -1;
i32 PlayerPiece::kWingClip1 = -1;
i32 PlayerPiece::kWingClip2 = -1;
i32 PlayerPiece::kFanVacuumClip = -1;
i32 PlayerPiece::kWeaponChoiceClip = -1;
i32 PlayerPiece::kIdleClip = -1;
i32 PlayerPiece::kWallPushClip = -1;
i32 PlayerPiece::kWallPullClip = -1;
i32 PlayerPiece::kHelpMirrorClip = -1;
i32 PlayerPiece::kHatIsFoundClip = -1;
i32 PlayerPiece::kBlankLevelEndClip = -1;
i32 PlayerPiece::kWhirlyOnOffClip = -1;
i32 PlayerPiece::kReadyStatesClip = -1;
i32 PlayerPiece::kPopUpClip = -1;
i32 PlayerPiece::kPopDownClip = -1;
i32 PlayerPiece::kInDuckClip = -1;
i32 PlayerPiece::kFlyingFartClip = -1;
i32 PlayerPiece::kSkullBounceClip = -1;
i32 PlayerPiece::kCageClimbClip = -1;
i32 PlayerPiece::kTradingPostEnterClip = -1;
i32 PlayerPiece::kPassClip = -1;
i32 PlayerPiece::kBallThrowClip = -1;
i32 PlayerPiece::kBallSmashClip = -1;
i32 PlayerPiece::kBallKickClip = -1;
i32 PlayerPiece::kBackpackGemClip = -1;
i32 PlayerPiece::kCrownClip = -1;
i32 PlayerPiece::kHorseKickClip = -1;
i32 PlayerPiece::kHorseRearClip = -1;
i32 PlayerPiece::kBallDropClip = -1;
i32 PlayerPiece::kTradingWaitClip = -1;
i32 PlayerPiece::kGoldenExitClip = -1;
i32 PlayerPiece::kWalkInClip = -1;
i32 PlayerPiece::kWallIdleInClip = -1;
i32 PlayerPiece::kYouMadeItClip = -1;
i32 PlayerPiece::kYouMadeIt2Clip = -1;
// Numbers of face pictures for each head shape, shared by all player pieces and zero until
// ReadFaceCounts has run on a loaded animation.
u32 PlayerPiece::s_SphereFaceCount = 0, PlayerPiece::s_TriFaceCount = 0, PlayerPiece::s_BlockFaceCount = 0,
    PlayerPiece::s_CylinderFaceCount = 0, PlayerPiece::s_SpecialFaceCount = 0, PlayerPiece::s_EnemyFaceCount = 0,
    PlayerPiece::s_UserFaceCount = 0;

namespace {
// The connect-states clip is bound twice (19th and 120th) into the same id.
const ClipSlot kPlayerBound[] = {
    {"kSphereFaceClip", &PlayerPiece::kSphereFaceClip},
    {"kTriFaceClip", &PlayerPiece::kTriFaceClip},
    {"kBlockFaceClip", &PlayerPiece::kBlockFaceClip},
    {"kCylinderFaceClip", &PlayerPiece::kCylinderFaceClip},
    {"kSpecialFaceClip", &PlayerPiece::kSpecialFaceClip},
    {"kEnemyFaceClip", &PlayerPiece::kEnemyFaceClip},
    {"kUserFaceClip", &PlayerPiece::kUserFaceClip},
    {"kIdleStandClip", &PlayerPiece::kIdleStandClip},
    {"kWingFlapClip", &PlayerPiece::kWingFlapClip},
    {"kHeadClip", &PlayerPiece::kHeadClip},
    {"kAcidSkullClip", &PlayerPiece::kAcidSkullClip},
    {"kZapHeadClip", &PlayerPiece::kZapHeadClip},
    {"kWalkClip", &PlayerPiece::kWalkClip},
    {"kDuckClip", &PlayerPiece::kDuckClip},
    {"kDblJumpClip", &PlayerPiece::kDblJumpClip},
    {"kLevelEndClip", &PlayerPiece::kLevelEndClip},
    {"kJumpClip", &PlayerPiece::kJumpClip},
    {"kPushClip", &PlayerPiece::kPushClip},
    {"kConnectStatesClip", &PlayerPiece::kConnectStatesClip},
    {"kIdleGrabClip", &PlayerPiece::kIdleGrabClip},
    {"kPullClip", &PlayerPiece::kPullClip},
    {"kJumpBlockClip", &PlayerPiece::kJumpBlockClip},
    {"kReachDownClip", &PlayerPiece::kReachDownClip},
    {"kDieingClip", &PlayerPiece::kDieingClip},
    {"kStarClip", &PlayerPiece::kStarClip},
    {"kTarSlideClip", &PlayerPiece::kTarSlideClip},
    {"kDrowningClip", &PlayerPiece::kDrowningClip},
    {"kHandHangClip", &PlayerPiece::kHandHangClip},
    {"kHandPullClip", &PlayerPiece::kHandPullClip},
    {"kWaterReachClip", &PlayerPiece::kWaterReachClip},
    {"kZapOutClip", &PlayerPiece::kZapOutClip},
    {"kZapInClip", &PlayerPiece::kZapInClip},
    {"kSuicideClip", &PlayerPiece::kSuicideClip},
    {"kCarryClip", &PlayerPiece::kCarryClip},
    {"kShoveClip", &PlayerPiece::kShoveClip},
    {"kSlideClip", &PlayerPiece::kSlideClip},
    {"kWaitingToSpawnClip", &PlayerPiece::kWaitingToSpawnClip},
    {"kTossGemClip", &PlayerPiece::kTossGemClip},
    {"kShrugClip", &PlayerPiece::kShrugClip},
    {"kFrisbeeTossClip", &PlayerPiece::kFrisbeeTossClip},
    {"kFrisbeeBlockClip", &PlayerPiece::kFrisbeeBlockClip},
    {"kClunkClip", &PlayerPiece::kClunkClip},
    {"kRiderClip", &PlayerPiece::kRiderClip},
    {"kRiderIdleClip", &PlayerPiece::kRiderIdleClip},
    {"kZapWiggleClip", &PlayerPiece::kZapWiggleClip},
    {"kShootClip", &PlayerPiece::kShootClip},
    {"kKnockedOutClip", &PlayerPiece::kKnockedOutClip},
    {"kSmashedClip", &PlayerPiece::kSmashedClip},
    {"kSpinAwayClip", &PlayerPiece::kSpinAwayClip},
    {"kSmashDeadClip", &PlayerPiece::kSmashDeadClip},
    {"kKarateClip", &PlayerPiece::kKarateClip},
    {"kCrazySpinClip", &PlayerPiece::kCrazySpinClip},
    {"kStunMoveClip", &PlayerPiece::kStunMoveClip},
    {"kIceBlockClip", &PlayerPiece::kIceBlockClip},
    {"kIceBounceClip", &PlayerPiece::kIceBounceClip},
    {"kFireTossClip", &PlayerPiece::kFireTossClip},
    {"kIceGunClip", &PlayerPiece::kIceGunClip},
    {"kJump2Clip", &PlayerPiece::kJump2Clip},
    {"kWallPlaceClip", &PlayerPiece::kWallPlaceClip},
    {"kFanBlowClip", &PlayerPiece::kFanBlowClip},
    {"kWallPlace2Clip", &PlayerPiece::kWallPlace2Clip},
    {"kSliderClip", &PlayerPiece::kSliderClip},
    {"kThrowPrepClip", &PlayerPiece::kThrowPrepClip},
    {"kBittenClip", &PlayerPiece::kBittenClip},
    {"kBitten2Clip", &PlayerPiece::kBitten2Clip},
    {"kBlankDeathClip", &PlayerPiece::kBlankDeathClip},
    {"kWhirlyLoopClip", &PlayerPiece::kWhirlyLoopClip},
    {"kKnockedBackClip", &PlayerPiece::kKnockedBackClip},
    {"kThrowYouClip", &PlayerPiece::kThrowYouClip},
    {"kGrowingLegsClip", &PlayerPiece::kGrowingLegsClip},
    {"kClimbAnimClip", &PlayerPiece::kClimbAnimClip},
    {"kClimbStopClip", &PlayerPiece::kClimbStopClip},
    {"kWallSpikeClip", &PlayerPiece::kWallSpikeClip},
    {"kUpperCutClip", &PlayerPiece::kUpperCutClip},
    {"kRagDollClip", &PlayerPiece::kRagDollClip},
    {"kSpikeTopClip", &PlayerPiece::kSpikeTopClip},
    {"kWantClip", &PlayerPiece::kWantClip},
    {"kPlayerPayClip", &PlayerPiece::kPlayerPayClip},
    {"kDartClip", &PlayerPiece::kDartClip},
    {"kTripKickClip", &PlayerPiece::kTripKickClip},
    {"kTripKickedClip", &PlayerPiece::kTripKickedClip},
    {"kTripKicked2Clip", &PlayerPiece::kTripKicked2Clip},
    {"kHeadBounceClip", &PlayerPiece::kHeadBounceClip},
    {"kJudoFrontClip", &PlayerPiece::kJudoFrontClip},
    {"kThrownSpinClip", &PlayerPiece::kThrownSpinClip},
    {"kRockIdleClip", &PlayerPiece::kRockIdleClip},
    {"kRockDropClip", &PlayerPiece::kRockDropClip},
    {"kForceBallClip", &PlayerPiece::kForceBallClip},
    {"kHeadClunkedClip", &PlayerPiece::kHeadClunkedClip},
    {"kBreadCaughtClip", &PlayerPiece::kBreadCaughtClip},
    {"kFlyingSmashClip", &PlayerPiece::kFlyingSmashClip},
    {"kFlyingSmashedClip", &PlayerPiece::kFlyingSmashedClip},
    {"kWallStandClip", &PlayerPiece::kWallStandClip},
    {"kGrenadeSuckAnglesClip", &PlayerPiece::kGrenadeSuckAnglesClip},
    {"kGrenadeSuck1Clip", &PlayerPiece::kGrenadeSuck1Clip},
    {"kGrenadeSuck2Clip", &PlayerPiece::kGrenadeSuck2Clip},
    {"kDanceClip", &PlayerPiece::kDanceClip},
    {"kSpikeDeathClip", &PlayerPiece::kSpikeDeathClip},
    {"kJetPackLoopClip", &PlayerPiece::kJetPackLoopClip},
    {"kSOSClip", &PlayerPiece::kSOSClip},
    {"kCageClip", &PlayerPiece::kCageClip},
    {"kTossGem2Clip", &PlayerPiece::kTossGem2Clip},
    {"kGumBallClip", &PlayerPiece::kGumBallClip},
    {"kYarnPassClip", &PlayerPiece::kYarnPassClip},
    {"kUpAttackClip", &PlayerPiece::kUpAttackClip},
    {"kProjectileGuyClip", &PlayerPiece::kProjectileGuyClip},
    {"kMainClip", &PlayerPiece::kMainClip},
    {"kWingClip1", &PlayerPiece::kWingClip1},
    {"kWingClip2", &PlayerPiece::kWingClip2},
    {"kFanVacuumClip", &PlayerPiece::kFanVacuumClip},
    {"kWeaponChoiceClip", &PlayerPiece::kWeaponChoiceClip},
    {"kIdleClip", &PlayerPiece::kIdleClip},
    {"kWallPushClip", &PlayerPiece::kWallPushClip},
    {"kWallPullClip", &PlayerPiece::kWallPullClip},
    {"kHelpMirrorClip", &PlayerPiece::kHelpMirrorClip},
    {"kHatIsFoundClip", &PlayerPiece::kHatIsFoundClip},
    {"kBlankLevelEndClip", &PlayerPiece::kBlankLevelEndClip},
    {"kWhirlyOnOffClip", &PlayerPiece::kWhirlyOnOffClip},
    {"kReadyStatesClip", &PlayerPiece::kReadyStatesClip},
    {"kConnectStatesClip", &PlayerPiece::kConnectStatesClip},
    {"kPopUpClip", &PlayerPiece::kPopUpClip},
    {"kPopDownClip", &PlayerPiece::kPopDownClip},
    {"kInDuckClip", &PlayerPiece::kInDuckClip},
    {"kFlyingFartClip", &PlayerPiece::kFlyingFartClip},
    {"kSkullBounceClip", &PlayerPiece::kSkullBounceClip},
    {"kCageClimbClip", &PlayerPiece::kCageClimbClip},
    {"kTradingPostEnterClip", &PlayerPiece::kTradingPostEnterClip},
    {"kPassClip", &PlayerPiece::kPassClip},
    {"kBallThrowClip", &PlayerPiece::kBallThrowClip},
    {"kBallSmashClip", &PlayerPiece::kBallSmashClip},
    {"kBallKickClip", &PlayerPiece::kBallKickClip},
    {"kBackpackGemClip", &PlayerPiece::kBackpackGemClip},
    {"kCrownClip", &PlayerPiece::kCrownClip},
    {"kHorseKickClip", &PlayerPiece::kHorseKickClip},
    {"kHorseRearClip", &PlayerPiece::kHorseRearClip},
    {"kBallDropClip", &PlayerPiece::kBallDropClip},
    {"kTradingWaitClip", &PlayerPiece::kTradingWaitClip},
    {"kGoldenExitClip", &PlayerPiece::kGoldenExitClip},
    {"kWalkInClip", &PlayerPiece::kWalkInClip},
    {"kWallIdleInClip", &PlayerPiece::kWallIdleInClip},
    {"kYouMadeItClip", &PlayerPiece::kYouMadeItClip},
    {"kYouMadeIt2Clip", &PlayerPiece::kYouMadeIt2Clip},
};
}  // namespace
// Only the first list is used; the other two are empty. std::size takes the count from the table,
// so an added slot needs no second edit.
const PieceClipSet PlayerPiece::kClipSet = {kPlayerBound, std::size(kPlayerBound), nullptr, 0, nullptr, 0};

// Several states share a clip; the grenade suck's second clip is chosen by the wall facing.
const char* const PlayerPiece::kStateClipNames[PS_Count] = {
    "kIdleStandClip",         // 0 PS_IdleStand
    "kWalkClip",              // 1 PS_Walk
    "kDuckClip",              // 2 PS_Duck
    "kDblJumpClip",           // 3 PS_DblJump
    "kLevelEndClip",          // 4 PS_LevelEnd
    "kJumpClip",              // 5 PS_Jump
    "kPushClip",              // 6 PS_Push
    "kConnectStatesClip",     // 7 PS_ConnectStates
    "kIdleGrabClip",          // 8 PS_IdleGrab
    "kPullClip",              // 9 PS_Pull
    "kJumpBlockClip",         // 10 PS_JumpBlock
    "kReachDownClip",         // 11 PS_ReachDown
    "kDieingClip",            // 12 PS_Dieing
    "kTarSlideClip",          // 13 PS_TarSlide
    "kTarSlideClip",          // 14 PS_TarSlide2
    "kDrowningClip",          // 15 PS_Drowning
    "kHandPullClip",          // 16 PS_HandPull
    "kHandHangClip",          // 17 PS_HandHang
    "kWaterReachClip",        // 18 PS_WaterReach
    "kZapOutClip",            // 19 PS_ZapOut
    "kZapInClip",             // 20 PS_ZapIn
    "kSuicideClip",           // 21 PS_Suicide
    "kBlankLevelEndClip",     // 22 PS_BlankLevelEnd
    "kCarryClip",             // 23 PS_Carry
    "kShoveClip",             // 24 PS_Shove
    "kSlideClip",             // 25 PS_Slide
    "kWaitingToSpawnClip",    // 26 PS_WaitingToSpawn
    "kTossGemClip",           // 27 PS_TossGem
    "kShrugClip",             // 28 PS_Shrug
    "kFrisbeeTossClip",       // 29 PS_FrisbeeToss
    "kFrisbeeBlockClip",      // 30 PS_FrisbeeBlock
    "kClunkClip",             // 31 PS_Clunk
    "kHatIsFoundClip",        // 32 PS_HatIsFound
    "kRiderClip",             // 33 PS_Rider
    "kRiderIdleClip",         // 34 PS_RiderIdle
    "kWingFlapClip",          // 35 PS_WingFlap
    "kTradingPostEnterClip",  // 36 PS_TradingPostEnter
    "kZapWiggleClip",         // 37 PS_ZapWiggle
    "kShootClip",             // 38 PS_Shoot
    "kKnockedOutClip",        // 39 PS_KnockedOut
    "kSmashedClip",           // 40 PS_Smashed
    "kSpinAwayClip",          // 41 PS_SpinAway
    "kSmashDeadClip",         // 42 PS_SmashDead
    "kKarateClip",            // 43 PS_Karate
    "kCrazySpinClip",         // 44 PS_CrazySpin
    "kStunMoveClip",          // 45 PS_StunMove
    "kStunMoveClip",          // 46 PS_StunMove2
    "kIceBlockClip",          // 47 PS_IceBlock
    "kIceBounceClip",         // 48 PS_IceBounce
    "kFireTossClip",          // 49 PS_FireToss
    "kIceGunClip",            // 50 PS_IceGun
    "kJump2Clip",             // 51 PS_Jump2
    "kWallPlaceClip",         // 52 PS_WallPlace
    "kFanBlowClip",           // 53 PS_FanBlow
    "kPushClip",              // 54 PS_WallPush
    "kPullClip",              // 55 PS_WallPull
    "kWallPlace2Clip",        // 56 PS_WallPlace2
    "kSliderClip",            // 57 PS_Slider
    "kThrowPrepClip",         // 58 PS_ThrowPrep
    "kBittenClip",            // 59 PS_Bitten
    "kBitten2Clip",           // 60 PS_Bitten2
    "kBlankDeathClip",        // 61 PS_BlankDeath
    "kWhirlyLoopClip",        // 62 PS_WhirlyLoop
    "kKnockedBackClip",       // 63 PS_KnockedBack
    "kThrowYouClip",          // 64 PS_ThrowYou
    "kGrowingLegsClip",       // 65 PS_GrowingLegs
    "kIdleStandClip",         // 66 PS_IdleStand2
    "kClimbAnimClip",         // 67 PS_ClimbAnim
    "kClimbAnimClip",         // 68 PS_ClimbAnim2
    "kClimbAnimClip",         // 69 PS_ClimbAnim3
    "kClimbAnimClip",         // 70 PS_ClimbAnim4
    "kClimbAnimClip",         // 71 PS_ClimbAnim5
    "kClimbAnimClip",         // 72 PS_ClimbAnim6
    "kClimbStopClip",         // 73 PS_ClimbStop
    "kClimbStopClip",         // 74 PS_ClimbStop2
    "kClimbStopClip",         // 75 PS_ClimbStop3
    "kClimbStopClip",         // 76 PS_ClimbStop4
    "kClimbStopClip",         // 77 PS_ClimbStop5
    "kClimbStopClip",         // 78 PS_ClimbStop6
    "kWallSpikeClip",         // 79 PS_WallSpike
    "kWallSpikeClip",         // 80 PS_WallSpike2
    "kUpperCutClip",          // 81 PS_UpperCut
    "kRagDollClip",           // 82 PS_RagDoll
    "kSpikeTopClip",          // 83 PS_SpikeTop
    "kWantClip",              // 84 PS_Want
    "kPlayerPayClip",         // 85 PS_PlayerPay
    "kIdleStandClip",         // 86 PS_IdleStand3
    "kIdleStandClip",         // 87 PS_IdleStand4
    "kDartClip",              // 88 PS_Dart
    "kTripKickClip",          // 89 PS_TripKick
    "kTripKickedClip",        // 90 PS_TripKicked
    "kTripKicked2Clip",       // 91 PS_TripKicked2
    "kHeadBounceClip",        // 92 PS_HeadBounce
    "kWalkClip",              // 93 PS_DoorWalk
    "kJudoFrontClip",         // 94 PS_JudoFront
    "kThrownSpinClip",        // 95 PS_ThrownSpin
    "kRockIdleClip",          // 96 PS_RockIdle
    "kRockDropClip",          // 97 PS_RockDrop
    "kForceBallClip",         // 98 PS_ForceBall
    "kHeadClunkedClip",       // 99 PS_HeadClunked
    "kBreadCaughtClip",       // 100 PS_BreadCaught
    "kFlyingSmashClip",       // 101 PS_FlyingSmash
    "kFlyingSmashedClip",     // 102 PS_FlyingSmashed
    "kGrenadeSuck1Clip",      // 103 PS_GrenadeSuck
    "kDanceClip",             // 104 PS_Dance
    "kSpikeDeathClip",        // 105 PS_SpikeDeath
    "kJetPackLoopClip",       // 106 PS_JetPackLoop
    "kSOSClip",               // 107 PS_SOS
    "kWallIdleInClip",        // 108 PS_WallIdleIn
    "kTossGem2Clip",          // 109 PS_TossGem2
    "kGumBallClip",           // 110 PS_GumBall
    "kYarnPassClip",          // 111 PS_YarnPass
    "kUpAttackClip",          // 112 PS_UpAttack
    "kProjectileGuyClip",     // 113 PS_ProjectileGuy
    "kInDuckClip",            // 114 PS_InDuck
    "kFlyingFartClip",        // 115 PS_FlyingFart
    "kSkullBounceClip",       // 116 PS_SkullBounce
    "kCageClimbClip",         // 117 PS_CageClimb
    "kPassClip",              // 118 PS_Pass
    "kBallThrowClip",         // 119 PS_BallThrow
    "kBallSmashClip",         // 120 PS_BallSmash
    "kBallKickClip",          // 121 PS_BallKick
    "kHorseKickClip",         // 122 PS_HorseKick
    "kHorseRearClip",         // 123 PS_HorseRear
    "kBallDropClip",          // 124 PS_BallDrop
    "kTradingWaitClip",       // 125 PS_TradingWait
    "kGoldenExitClip",        // 126 PS_GoldenExit
    "kWalkInClip",            // 127 PS_WalkIn
    "kYouMadeItClip",         // 128 PS_YouMadeIt
    "kYouMadeIt2Clip",        // 129 PS_YouMadeIt2
};

namespace {
// The clip ids of the state clips, resolved once from their names through the binding table.
struct StateClipTable {
  // Holds the addresses of the ids, not their values: the table may be built before the clips are
  // bound, and a later rebinding is seen without building it again. An entry stays null when its
  // name matches no slot.
  i32* ids[PS_Count] = {};
  // Compares each state's name with all the slots. The names must be spelled the same in both
  // tables, and kStateClipNames needs an entry for every state below PS_Count, because a null name
  // would go straight into strcmp.
  StateClipTable() {
    // The inner loop does not stop at a match, so the last matching slot wins. That is harmless
    // for the connect-states name, which occurs twice, since both slots carry the same address.
    for (u32 state = 0; state < PS_Count; ++state)
      for (const ClipSlot& slot : kPlayerBound)
        if (std::strcmp(slot.name, PlayerPiece::kStateClipNames[state]) == 0) ids[state] = slot.id;
  }
};
// Built on the first call and kept for the rest of the run, so the string comparisons are paid for
// once and later lookups are a plain index.
const StateClipTable& StateClips() {
  static const StateClipTable table;
  return table;
}

// The face clip of each head shape, 0 sphere .. 6 enemy.
constexpr u32 kHeadShapes = 7;
// Indexed by the frame of the head clip. The user face is shape 5 and the enemy face shape 6, the
// reverse of their order in the binding table, so the two lists must not be copied from one
// another.
i32* const kShapeFaceClips[kHeadShapes] = {&PlayerPiece::kSphereFaceClip,  &PlayerPiece::kTriFaceClip,
                                           &PlayerPiece::kBlockFaceClip,   &PlayerPiece::kCylinderFaceClip,
                                           &PlayerPiece::kSpecialFaceClip, &PlayerPiece::kUserFaceClip,
                                           &PlayerPiece::kEnemyFaceClip};

// Weapons 6 and 7 are the two frames of the fan clip rather than frames of the weapon clip;
// numbers from 13 up are refused by SetWeaponChoice.
constexpr u32 kFanToolFirst = 6, kFanToolSecond = 7, kWeaponCount = 13;
// Counted in calls of Update, not in seconds.
constexpr u32 kWingFlapDownTime = 8;
constexpr i32 kHeadTrack = 4;  // track of the idle pose that holds the head
constexpr u32 kFullPlacement = 1;

// Connect pop-up states (frames of "kConnectStatesClip").
constexpr u32 kPopupUp = 0, kPopupGoingDown = 1, kPopupHidden = 2;
}  // namespace

// Takes the value the idle-stand id has at this moment. A piece constructed before the clips are
// bound therefore starts with -1, and it keeps that until the next SetPlayerState, because binding
// does not touch m_CurrentClip.
PlayerPiece::PlayerPiece() : m_CurrentClip(u32(kIdleStandClip)) {}

// The members are listed by hand, so a member added to the class must be added here too, or copies
// will silently start with its default. The wing clips are not set again here; only the values
// that UpdateWings reads are carried over.
PlayerPiece::PlayerPiece(const PlayerPiece& from)
    : BasePiece(from),
      m_CurrentClip(from.m_CurrentClip),
      m_WingTimer(from.m_WingTimer),
      m_WingCarryMode(from.m_WingCarryMode),
      m_WingMode(from.m_WingMode),
      m_WingFlagB(from.m_WingFlagB),
      m_WingFlagC(from.m_WingFlagC),
      m_WingFlagA(from.m_WingFlagA),
      m_FaceSetting(from.m_FaceSetting) {}

// Needs the face clip ids already bound, as it asks the animation for the length of each by id.
// The results are class-wide and replace those of the animation read before.
void PlayerPiece::ReadFaceCounts(FlashObject& anim) {
  s_SphereFaceCount = anim.GetClipFrameCount(kSphereFaceClip);
  s_TriFaceCount = anim.GetClipFrameCount(kTriFaceClip);
  s_BlockFaceCount = anim.GetClipFrameCount(kBlockFaceClip);
  s_CylinderFaceCount = anim.GetClipFrameCount(kCylinderFaceClip);
  s_SpecialFaceCount = anim.GetClipFrameCount(kSpecialFaceClip);
  s_EnemyFaceCount = anim.GetClipFrameCount(kEnemyFaceClip);
}

// The ids are bound first because ReadFaceCounts looks the clips up through them; the other way
// round it would count with the old ids. When the source has no loaded animation the earlier
// counts stay as they are.
void PlayerPiece::Rebind(const PlayerPiece& from) {
  RebindPieceClips(from, kClipSet);
  FlashObject* anim = from.GetAnim();
  if (anim && anim->IsLoaded()) ReadFaceCounts(*anim);
}

// Gives 0 without a live animation, which a caller cannot tell from a clip that really stands at
// frame 0. ClipForState relies on this: without animation the wall facing reads as frame 0.
u32 PlayerPiece::ClipFrame(i32 clip) const {
  FlashObject* anim = LiveAnim(*this);
  return anim ? anim->GetClipFrame(clip) : 0;
}

// Does nothing without a live animation, and the frame is not remembered for later. Setters that
// only call this must be called again once an animation is there.
void PlayerPiece::SetFrame(i32 clip, u32 frame) {
  if (FlashObject* anim = LiveAnim(*this)) anim->SetClipFrame(clip, frame);
}

// ---- Action state ----

u32 PlayerPiece::ClipForState(u32 state) const {
  // This check also guards the index into the id table two lines further down, which has exactly
  // PS_Count entries.
  if (state >= PS_Count) return kNoClip;
  // Decided here and not by the name table, because it depends on how the wall-stand clip is set
  // now: frame 0 gives the first suck clip, any other frame the second.
  if (state == PS_GrenadeSuck) return u32(ClipFrame(kWallStandClip) != 0 ? kGrenadeSuck2Clip : kGrenadeSuck1Clip);
  // Two steps can fail differently: a name without a slot gives a null address and so kNoClip,
  // while a slot whose clip is not bound yet gives the id's own value, -1.
  i32* id = StateClips().ids[state];
  return id ? u32(*id) : kNoClip;
}

// Enters a state from its beginning, even when the piece is already in it. For example, state 103
// (grenade suck) with the wall-stand clip at frame 1 sets the angles clip to 1, chooses
// kGrenadeSuck2Clip, puts the main clip on frame 103 and the chosen clip on frame 0. SetWallFacing
// has to come before this call, since a later change of facing does not choose the clip again.
void PlayerPiece::SetPlayerState(u32 state) {
  FlashObject* anim = LiveAnim(*this);
  // Both states start the star clip afresh; otherwise it would go on from wherever an earlier use
  // had left it.
  if (anim && (state == PS_Dieing || state == PS_HeadClunked)) anim->SetClipFrame(kStarClip, 0);
  // Copies the facing into the angles clip, so that the angle agrees with the suck clip
  // ClipForState picks from the same wall-stand frame.
  if (anim && state == PS_GrenadeSuck) anim->SetClipFrame(kGrenadeSuckAnglesClip, anim->GetClipFrame(kWallStandClip));
  // A state past the last (it may come from a peer) selects no clip rather than whatever clip its
  // number would name.
  m_CurrentClip = ClipForState(state);
  // Checked only after m_CurrentClip is set, so a piece without animation still remembers which
  // clip its state stands for.
  if (!anim) return;
  // The frames of the main clip are numbered like the states, so inserting a state in the middle
  // of the list would shift every later state onto a wrong frame.
  anim->SetClipFrame(kMainClip, state);
  anim->SetClipFrame(i32(m_CurrentClip), 0);
}

// Moves only the clip of the present state; the main clip stays on the state's frame. Because
// m_CurrentClip is replaced by SetPlayerState, a frame meant for a new state must be set after
// that call, which itself resets the clip to 0.
void PlayerPiece::SetCurrentClipFrame(u32 frame) { SetFrame(i32(m_CurrentClip), frame); }

u32 PlayerPiece::GetCurrentClipFrame() const { return ClipFrame(i32(m_CurrentClip)); }

bool PlayerPiece::IsCurrentClipDone() const {
  // A piece whose animation did not load never keeps a caller waiting.
  return PieceClipDone(*this, i32(m_CurrentClip), true);
}

// ---- Head ----

void PlayerPiece::SetHead(u32 shape, u32 face) {
  // The normal, zapped and acid-skull heads are separate clips and get the same shape, so the head
  // keeps its form when an action shows one of the others. Shape 5 with face 2, for instance, puts
  // all three on frame 5 and the user face clip on frame 2.
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kHeadClip, shape);
  anim->SetClipFrame(kZapHeadClip, shape);
  anim->SetClipFrame(kAcidSkullClip, shape);
  // A face of 0xFFFFFFFF means keep the face as it is. Shapes from 7 up have no entry in the face
  // table, so for them only the head clips change; without the range check the lookup would run
  // past its end.
  if (face != 0xFFFFFFFFu && shape < kHeadShapes) anim->SetClipFrame(*kShapeFaceClips[shape], face);
}

// Gives the number of frames of the head clip, the same clip SetHead sets to the shape; 0 without
// animation.
u32 PlayerPiece::GetHeadFrameCount() const {
  FlashObject* anim = LiveAnim(*this);
  return anim ? anim->GetClipFrameCount(kHeadClip) : 0;
}

// ---- Back items, weapon and switches ----

void PlayerPiece::SetWingCarryMode(u32 mode) {
  // The carry mode has the lowest rank in UpdateWings, so a new value may not show at once. It is
  // kept and appears when the flags and the wing mode no longer cover it.
  m_WingCarryMode = mode;
  UpdateWings();
}

void PlayerPiece::SetWingMode1(bool on) {
  // Mode 1, mode 2 and the whirly share one member, so only the last one set counts. Switching any
  // of them off stores 0 and so also ends a mode that one of the others had set.
  m_WingMode = on ? 1 : 0;
  UpdateWings();
}

void PlayerPiece::SetWingMode2(u8 on) {
  m_WingMode = on ? 2 : 0;
  UpdateWings();
}

void PlayerPiece::SetWhirly(i32 kind) {
  // Every kind but 0 shows the whirly; only kinds 2 and 3 also switch the on-off clip to frame 1.
  // Kind 1 thus shows it with that clip at frame 0, and kind 0 puts both back.
  m_WingMode = kind ? 3 : 0;
  UpdateWings();
  SetFrame(kWhirlyOnOffClip, (kind == 2 || kind == 3) ? 1 : 0);
}

void PlayerPiece::SetWingFlagA(u8 on) {
  m_WingFlagA = on;
  // The wing mode is dropped even when the flag is being cleared, so taking this item off does not
  // bring back an earlier mode. Flags B and C and the carry mode survive and can show again.
  m_WingMode = 0;
  UpdateWings();
}

void PlayerPiece::SetWingFlagB(u8 on) {
  m_WingFlagB = on;
  // Clears the wing mode as flag A does. Flag A itself is left alone and still hides this item
  // while it is set.
  m_WingMode = 0;
  UpdateWings();
}

void PlayerPiece::SetWingFlagC(u8 on) {
  // Unlike flags A and B this leaves the wing mode alone. A mode from 1 to 3 outranks flag C, so
  // the item shows only once that mode is gone.
  m_WingFlagC = on;
  UpdateWings();
}

// On opens a window of 8 updates in which a finished wing flap is started again; off stores
// WingHoldTime, which Update does not count down. Both values are non-zero, so off does not cancel
// the restart but leaves it waiting without a time limit.
void PlayerPiece::SetWingTimer(bool on) { m_WingTimer = on ? kWingFlapDownTime : WingHoldTime; }

// Chooses one picture by rank: flag A, flag B, wing modes 1 to 3, flag C, then carry modes 1 and
// 2. Carry mode 2 alone gives frame 4; with flag C set as well it gives 6, and with wing mode 1 on
// top it gives 0. Every setter of these members must call this, as nothing else brings the clips
// up to date.
void PlayerPiece::UpdateWings() {
  u32 frame = 0;
  bool visible = true;
  if (m_WingFlagA) {
    frame = 8;
  } else if (m_WingFlagB) {
    frame = 5;
  } else if (m_WingMode >= 1 && m_WingMode <= 3) {
    // Modes 1, 2 and 3 become frames 0, 1 and 2.
    frame = m_WingMode - 1;
  } else if (m_WingFlagC) {
    frame = 6;
  } else if (m_WingCarryMode == 1 || m_WingCarryMode == 2) {
    // Carry modes 1 and 2 become frames 3 and 4, directly after those of the wing modes.
    frame = m_WingCarryMode + 2;
  } else {
    // Frame 0 is also the picture of wing mode 1, so an empty back must be hidden and cannot be
    // shown by the frame alone.
    visible = false;
  }
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // The two wing clips are always given the same visibility and frame, so the item looks the same
  // whichever of them the present pose contains.
  anim->SetClipVisible(kWingClip1, visible);
  anim->SetClipVisible(kWingClip2, visible);
  anim->SetClipFrame(kWingClip1, frame);
  anim->SetClipFrame(kWingClip2, frame);
}

void PlayerPiece::SetBackpackGemFrame(u32 frame) { SetFrame(kBackpackGemClip, frame); }

// Weapons 6 and 7 set the fan clip to frame 0 or 1 and leave the weapon clip where it was; the
// other numbers below 13 are used as the weapon clip's frame and leave the fan clip. A number from
// 13 up changes nothing.
void PlayerPiece::SetWeaponChoice(u32 weapon) {
  if (weapon == kFanToolFirst)
    SetFrame(kFanVacuumClip, 0);
  else if (weapon == kFanToolSecond)
    SetFrame(kFanVacuumClip, 1);
  else if (weapon < kWeaponCount)
    SetFrame(kWeaponChoiceClip, weapon);
}

void PlayerPiece::SetWallFacing(u8 facing) {
  // Facing 1 is frame 0 and every other value frame 1. The stand, push and pull clips are set
  // together so that the player does not turn round when going from one to another. The stand clip
  // also serves as the stored facing that the grenade-suck state reads.
  const u32 frame = facing == 1 ? 0 : 1;
  SetFrame(kWallStandClip, frame);
  SetFrame(kWallPushClip, frame);
  SetFrame(kWallPullClip, frame);
}

// Value 1 gives frame 0 and every other value frame 1, as with the wall facing.
void PlayerPiece::SetHelpMirrorFrame(u8 value) { SetFrame(kHelpMirrorClip, value == 1 ? 0 : 1); }

// ---- Connect pop-up ----

bool PlayerPiece::UpdateConnectPopup(bool show, u32 icon) {
  FlashObject* anim = LiveAnim(*this);
  // Answers true without animation, the same as for a pop-up still in view.
  if (!anim) return true;
  // The pop-up's state is kept in the frame of the clip itself, not in a member. The same clip
  // belongs to PS_ConnectStates, so entering that state sets it to frame 0 and thereby marks the
  // pop-up as up.
  const u32 state = anim->GetClipFrame(kConnectStatesClip);
  if (!show) {
    // Hiding waits for the rising clip to finish. Until then the call changes only the icon, so
    // the caller has to keep calling with show false; one call does not take the pop-up down.
    if (state == kPopupUp && anim->IsClipAtLastFrame(kPopUpClip)) {
      anim->SetClipFrame(kConnectStatesClip, kPopupGoingDown);
      anim->SetClipFrame(kPopDownClip, 0);
    } else if (state == kPopupGoingDown && anim->IsClipAtLastFrame(kPopDownClip)) {
      // The call that reaches the hidden state still returns true; only the next one finds it
      // hidden and returns false. A full descent therefore takes at least three calls: start going
      // down, become hidden, report it.
      anim->SetClipFrame(kConnectStatesClip, kPopupHidden);
    } else if (state == kPopupHidden) {
      return false;
    }
  } else if ((state == kPopupGoingDown && anim->IsClipAtLastFrame(kPopDownClip)) || state == kPopupHidden) {
    // Reached from hidden, or from going down once that clip is at its last frame, so a descent
    // under way is never cut short. A pop-up that is already up does not come here and its clip is
    // not started again.
    anim->SetClipFrame(kConnectStatesClip, kPopupUp);
    anim->SetClipFrame(kPopUpClip, 0);
  }
  // The icon numbers are not the frames: 0 shows frame 1, 1 shows frame 0, and 2 and 3 share frame
  // 2. Any other number keeps the icon shown before.
  switch (icon) {
    case 0:
      anim->SetClipFrame(kReadyStatesClip, 1);
      break;
    case 1:
      anim->SetClipFrame(kReadyStatesClip, 0);
      break;
    case 2:
    case 3:
      anim->SetClipFrame(kReadyStatesClip, 2);
      break;
    default:
      break;
  }
  return true;
}

// ---- Drawing and update ----

int PlayerPiece::DrawHead(CameraView* view, f32 scale, f32 x, f32 y, u32 mirror, f32 depth, u32 colour) {
  // Draws the head by itself with the piece's own animation: it puts the animation into the idle
  // pose for a moment, limits drawing to the head's track, and then sets the old frames again.
  // Returns 1 when there is no animation or no view, otherwise what the draw call returned.
  FlashObject* anim = LiveAnim(*this);
  if (!anim || !view) return 1;
  Matrix world;
  world.SetScaling(scale, scale, 1);
  // Row 3 holds the translation. It is written after the scaling and so is not scaled itself: x
  // and y are the final position whatever the scale.
  world.m[3][0] = x;
  world.m[3][1] = y;
  // All three frames are read before the first is changed. Without restoring them, drawing a head
  // would throw the player back into the idle stand in the middle of an action.
  const u32 mainFrame = anim->GetClipFrame(kMainClip);
  const u32 idleFrame = anim->GetClipFrame(kIdleClip);
  const u32 idleStandFrame = anim->GetClipFrame(kIdleStandClip);
  anim->SetClipFrame(kMainClip, 0);
  anim->SetClipFrame(kIdleClip, 0);
  anim->SetClipFrame(kIdleStandClip, 0);
  // The track number holds only for the idle-stand clip, which is why the main clip has to be on
  // frame 0, the idle stand's state, before the draw.
  anim->ShowOnlyTrack(kIdleStandClip, kHeadTrack);
  const int result =
      int(anim->Draw(world, *view->GetViewTransform(), mirror != 0, depth, colour, 0, 0, kFullPlacement));
  // Has to follow the draw on every path, or the next normal drawing of the piece would still be
  // limited to the head.
  anim->ShowAllTracks();
  anim->SetClipFrame(kIdleStandClip, idleStandFrame);
  anim->SetClipFrame(kIdleClip, idleFrame);
  anim->SetClipFrame(kMainClip, mainFrame);
  return result;
}

int PlayerPiece::Update(f32 dt) {
  // The base class goes first, so the last-frame test below sees the clips as they stand after
  // this update.
  const int result = BasePiece::Update(dt);
  FlashObject* anim = LiveAnim(*this);
  // Starts the flap once more if it ends while the timer is set, and uses the timer up in doing
  // so; another repeat needs a new SetWingTimer. With the timer at 0 this code leaves the finished
  // clip alone.
  if (anim && m_CurrentClip == u32(kWingFlapClip) && m_WingTimer != 0 && anim->IsClipAtLastFrame(kWingFlapClip)) {
    anim->SetClipFrame(kWingFlapClip, 0);
    m_WingTimer = 0;
  }
  // Counted after the test, so a timer set to 8 is good for eight tests, at 8 down to 1, and is 0
  // from the ninth update on. WingHoldTime is left out and stays until a flap uses it.
  if (m_WingTimer != 0 && m_WingTimer != WingHoldTime) --m_WingTimer;
  u8 option = 0;
  // The option is polled on each update, so a change takes effect during play. When it cannot be
  // read the faces stay as they are. m_FaceSetting is not written here, so the refresh is asked
  // for again on each update for as long as the two differ.
  if (ReadRemoteFacesOption(&option) && option != m_FaceSetting) RefreshFaceTexture(option);
  return result;
}
