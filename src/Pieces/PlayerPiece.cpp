/*
 * Binds the named clips of the player animation to class-wide ids, loads the animation and works
 * out which wing frame the puppet shows. One table pairs each clip name with the id it fills; Load
 * and Rebind both pass that table on, then read the face frame counts through the ids just bound.
 * Ids and counts are static, so the latest binding serves every piece, while the wing fields, face
 * setting and current clip belong to one piece. UpdateWings turns the wing fields into a frame and
 * a visibility, and has to be called again after those fields change.
 */
#include "Pieces/PlayerPiece.h"

#include <iterator>

#include "Online/SaveDataManager.h"
#include "Pieces/FlashObject.h"

// Each clip id starts at -1, meaning not bound yet, and gets its real value when Load or Rebind
// runs the clip table below. The ids are shared by all pieces of this class, so binding through
// one piece changes them for the others too. A new clip needs its declaration in the class, a
// definition here and a row in the table; without the row its id stays -1.
i32 PlayerPiece::kSphereFaceClip = -1;
i32 PlayerPiece::kTriFaceClip = -1;
i32 PlayerPiece::kBlockFaceClip = -1;
i32 PlayerPiece::kCylinderFaceClip = -1;
i32 PlayerPiece::kSpecialFaceClip = -1;
i32 PlayerPiece::kEnemyFaceClip = -1;
// Bound like the other face clips, but ReadFaceCounts takes no frame count from it:
// s_UserFaceCount is kept apart from the clip's length.
i32 PlayerPiece::kUserFaceClip = -1;
// The default constructor reads this id, so its value at that moment decides the first current
// clip of a new piece.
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
// The two wing clips are driven as a pair: UpdateWings gives both the same visibility and the same
// frame.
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
// Face counts are class-wide like the ids and stay 0 until a load succeeds. ReadFaceCounts fills
// the first six from the animation, while s_UserFaceCount is only reset in this code.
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
// Hands the table to the clip loader together with its length. The length comes from the array
// itself, so an added or removed row needs no change here. The other two pointer and count pairs
// are empty.
const PieceClipSet PlayerPiece::kClipSet = {kPlayerBound, std::size(kPlayerBound), nullptr, 0, nullptr, 0};

// The id is signed and the field unsigned, so a piece built before any binding holds 4294967295
// (-1 as u32). Binding later changes the id but not this field, which keeps the old value until
// something sets it.
PlayerPiece::PlayerPiece() : m_CurrentClip(u32(kIdleStandClip)) {}

// Copies the base part and then each playback field by name, so the copy starts in the same wing
// state, clip and face setting and changes on its own from there. A field added to the class must
// be added to this list as well, or copies will silently start with its default value. UpdateWings
// is not called here.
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

// Takes the frame count of six face clips as the number of faces of each kind. The ids must
// already be bound to this same animation, since they are used to look the clips up; that is why
// both callers bind first. The results are static and replace those of the animation read before.
void PlayerPiece::ReadFaceCounts(FlashObject& anim) {
  s_SphereFaceCount = anim.GetClipFrameCount(kSphereFaceClip);
  s_TriFaceCount = anim.GetClipFrameCount(kTriFaceClip);
  s_BlockFaceCount = anim.GetClipFrameCount(kBlockFaceClip);
  s_CylinderFaceCount = anim.GetClipFrameCount(kCylinderFaceClip);
  s_SpecialFaceCount = anim.GetClipFrameCount(kSpecialFaceClip);
  s_EnemyFaceCount = anim.GetClipFrameCount(kEnemyFaceClip);
}

// Works in a fixed order: load and bind, count the faces, then set the starting look. Each later
// step uses clip ids, so none of them can move ahead of the binding.
int PlayerPiece::Load(PlatformRenderer* owner, const char* fileName) {
  // On failure it leaves before touching the counts, the wing fields or the face setting, so they
  // keep their earlier values. Past this line the animation is used without a null check, which
  // relies on 0 meaning that it was loaded.
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  ReadFaceCounts(*anim);
  // Set by hand because ReadFaceCounts leaves this count alone; otherwise a number from before
  // this load would stay.
  s_UserFaceCount = 0;
  // Only the mode is cleared, not the flags or the carry mode. On a newly built piece those are 0
  // too, so UpdateWings hides both wing clips; on a piece with m_WingFlagA set, the wings would
  // stay visible on frame 8.
  m_WingMode = 0;
  UpdateWings();
  // Puts this clip on its first frame, so the puppet does not start on whatever frame the loaded
  // animation left it at.
  anim->SetClipFrame(kWhirlyOnOffClip, 0);
  // Reduces the saved flag to exactly 0 or 1. Without a save data manager the result is 0, which
  // replaces the field's default of 1.
  m_FaceSetting = (g_SaveDataManager && g_SaveDataManager->GetFlagBit2(0)) ? 1 : 0;
  return 0;
}

// Points the shared ids back at the clips of the given piece, for example after another Load has
// bound them to a different animation. It is static and changes no piece's own fields, so wing
// state and current clip stay as they are.
void PlayerPiece::Rebind(const PlayerPiece& from) {
  RebindPieceClips(from, kClipSet);
  FlashObject* anim = from.GetAnim();
  // The counts must follow the ids, so they are read again from the same piece. If its animation
  // is absent or not loaded, the previous counts remain. The user-face count is not changed either
  // way.
  if (anim && anim->IsLoaded()) ReadFaceCounts(*anim);
}

// Several wing fields can be set at once, so the order of the tests is the priority: flag A, flag
// B, mode 1 to 3, flag C, then carry mode 1 or 2. The first match wins; with flag B and mode 2
// both set, the frame is 5 and not 1. The fields are only read, so a lower choice shows again once
// the higher one is cleared and this is called again.
void PlayerPiece::UpdateWings() {
  u32 frame = 0;
  bool visible = true;
  if (m_WingFlagA) {
    frame = 8;
  } else if (m_WingFlagB) {
    frame = 5;
  } else if (m_WingMode >= 1 && m_WingMode <= 3) {
    // Modes 1, 2 and 3 give frames 0, 1 and 2. Mode 0 or a mode above 3 does not match, so the
    // tests go on to flag C and the carry mode.
    frame = m_WingMode - 1;
  } else if (m_WingFlagC) {
    frame = 6;
  } else if (m_WingCarryMode == 1 || m_WingCarryMode == 2) {
    // Carry modes 1 and 2 give frames 3 and 4, directly after the frames used by the modes above.
    frame = m_WingCarryMode + 2;
  } else {
    // Nothing asks for wings. The frame stays 0, which is also the frame of mode 1, so visibility
    // alone tells the two cases apart.
    visible = false;
  }
  FlashObject* anim = GetAnim();
  // Without an animation there is nothing to apply. The wing fields keep their values, so a call
  // made once the animation exists shows the right state.
  if (!anim) return;
  anim->SetClipVisible(kWingClip1, visible);
  anim->SetClipVisible(kWingClip2, visible);
  // The frame is set even while the clips are hidden, so they do not hold on to the frame of an
  // earlier state.
  anim->SetClipFrame(kWingClip1, frame);
  anim->SetClipFrame(kWingClip2, frame);
}
