/*
 * Holds the clip ids of one fighter animation and ties them to clip names. The ids are statics,
 * one set shared by all objects of the class, and kAISpammerBound pairs them with their names.
 * Load passes that table, wrapped in kClipSet, to LoadPieceClips. Loading another file for the
 * class can therefore change the ids under objects that already exist, which is why AssetFactory
 * rebinds them once an override is released.
 */
#include "Pieces/AISpammerPiece.h"

#include <iterator>

// The ids start at -1, meaning not yet bound. Literal initialisers put these values in place
// before any constructor runs, even that of a static object in another source file.
i32 AISpammerPiece::kIdleClip = -1;
i32 AISpammerPiece::kWalkClip = -1;
i32 AISpammerPiece::kJumpClip = -1;
i32 AISpammerPiece::kStarClip = -1;
i32 AISpammerPiece::kDrowningClip = -1;
i32 AISpammerPiece::kSlideClip = -1;
i32 AISpammerPiece::kSlideTwoClip = -1;
i32 AISpammerPiece::kFrisbeeTossClip = -1;
i32 AISpammerPiece::kZapWiggleClip = -1;
i32 AISpammerPiece::kKnockedOutClip = -1;
i32 AISpammerPiece::kSmashedClip = -1;
i32 AISpammerPiece::kSmashDeadClip = -1;
i32 AISpammerPiece::kKarateClip = -1;
i32 AISpammerPiece::kCrazySpinClip = -1;
i32 AISpammerPiece::kStunMoveClip = -1;
i32 AISpammerPiece::kIceBlockClip = -1;
i32 AISpammerPiece::kIceBounceClip = -1;
i32 AISpammerPiece::kIceGunClip = -1;
i32 AISpammerPiece::kJump2Clip = -1;
i32 AISpammerPiece::kWallPlaceClip = -1;
i32 AISpammerPiece::kFanBlowClip = -1;
i32 AISpammerPiece::kWallPlace2Clip = -1;
i32 AISpammerPiece::kSliderClip = -1;
i32 AISpammerPiece::kThrowPrepClip = -1;
i32 AISpammerPiece::kBittenClip = -1;
i32 AISpammerPiece::kBitten2Clip = -1;
i32 AISpammerPiece::kBlankDeathClip = -1;
i32 AISpammerPiece::kKnockedBackClip = -1;
i32 AISpammerPiece::kThrowYouClip = -1;
i32 AISpammerPiece::kClimbAnimClip = -1;
i32 AISpammerPiece::kWallSpikeClip = -1;
i32 AISpammerPiece::kUpperCutClip = -1;
i32 AISpammerPiece::kRagDollClip = -1;
i32 AISpammerPiece::kSpikeTopClip = -1;
i32 AISpammerPiece::kHeadBounceClip = -1;
i32 AISpammerPiece::kJudoFrontClip = -1;
i32 AISpammerPiece::kFlyingSmashClip = -1;
i32 AISpammerPiece::kFlyingSmashedClip = -1;
i32 AISpammerPiece::kWallStandClip = -1;
i32 AISpammerPiece::kSpikeDeathClip = -1;
i32 AISpammerPiece::kMainClip = -1;
i32 AISpammerPiece::kFanVacuumClip = -1;
i32 AISpammerPiece::kWeaponChoiceClip = -1;
i32 AISpammerPiece::kIdleClipSecond = -1;
i32 AISpammerPiece::kWallPushClip = -1;
i32 AISpammerPiece::kWallPullClip = -1;
i32 AISpammerPiece::kSkullBounceClip = -1;

namespace {
// The entries hold addresses, so binding through the table writes straight into the statics above.
// A new clip id needs its declaration, its definition and an entry here; without the entry nothing
// in this class would move it off -1. The name kIdleClip occurs twice, for two separate variables,
// so names are not unique keys.
const ClipSlot kAISpammerBound[] = {
    {"kIdleClip", &AISpammerPiece::kIdleClip},
    {"kWalkClip", &AISpammerPiece::kWalkClip},
    {"kJumpClip", &AISpammerPiece::kJumpClip},
    {"kStarClip", &AISpammerPiece::kStarClip},
    {"kDrowningClip", &AISpammerPiece::kDrowningClip},
    {"kSlideClip", &AISpammerPiece::kSlideClip},
    {"kSlideTwoClip", &AISpammerPiece::kSlideTwoClip},
    {"kFrisbeeTossClip", &AISpammerPiece::kFrisbeeTossClip},
    {"kZapWiggleClip", &AISpammerPiece::kZapWiggleClip},
    {"kKnockedOutClip", &AISpammerPiece::kKnockedOutClip},
    {"kSmashedClip", &AISpammerPiece::kSmashedClip},
    {"kSmashDeadClip", &AISpammerPiece::kSmashDeadClip},
    {"kKarateClip", &AISpammerPiece::kKarateClip},
    {"kCrazySpinClip", &AISpammerPiece::kCrazySpinClip},
    {"kStunMoveClip", &AISpammerPiece::kStunMoveClip},
    {"kIceBlockClip", &AISpammerPiece::kIceBlockClip},
    {"kIceBounceClip", &AISpammerPiece::kIceBounceClip},
    {"kIceGunClip", &AISpammerPiece::kIceGunClip},
    {"kJump2Clip", &AISpammerPiece::kJump2Clip},
    {"kWallPlaceClip", &AISpammerPiece::kWallPlaceClip},
    {"kFanBlowClip", &AISpammerPiece::kFanBlowClip},
    {"kWallPlace2Clip", &AISpammerPiece::kWallPlace2Clip},
    {"kSliderClip", &AISpammerPiece::kSliderClip},
    {"kThrowPrepClip", &AISpammerPiece::kThrowPrepClip},
    {"kBittenClip", &AISpammerPiece::kBittenClip},
    {"kBitten2Clip", &AISpammerPiece::kBitten2Clip},
    {"kBlankDeathClip", &AISpammerPiece::kBlankDeathClip},
    {"kKnockedBackClip", &AISpammerPiece::kKnockedBackClip},
    {"kThrowYouClip", &AISpammerPiece::kThrowYouClip},
    {"kClimbAnimClip", &AISpammerPiece::kClimbAnimClip},
    {"kWallSpikeClip", &AISpammerPiece::kWallSpikeClip},
    {"kUpperCutClip", &AISpammerPiece::kUpperCutClip},
    {"kRagDollClip", &AISpammerPiece::kRagDollClip},
    {"kSpikeTopClip", &AISpammerPiece::kSpikeTopClip},
    {"kHeadBounceClip", &AISpammerPiece::kHeadBounceClip},
    {"kJudoFrontClip", &AISpammerPiece::kJudoFrontClip},
    {"kFlyingSmashClip", &AISpammerPiece::kFlyingSmashClip},
    {"kFlyingSmashedClip", &AISpammerPiece::kFlyingSmashedClip},
    {"kWallStandClip", &AISpammerPiece::kWallStandClip},
    {"kSpikeDeathClip", &AISpammerPiece::kSpikeDeathClip},
    {"kMainClip", &AISpammerPiece::kMainClip},
    {"kFanVacuumClip", &AISpammerPiece::kFanVacuumClip},
    {"kWeaponChoiceClip", &AISpammerPiece::kWeaponChoiceClip},
    {"kIdleClip", &AISpammerPiece::kIdleClipSecond},
    {"kWallPushClip", &AISpammerPiece::kWallPushClip},
    {"kWallPullClip", &AISpammerPiece::kWallPullClip},
    {"kSkullBounceClip", &AISpammerPiece::kSkullBounceClip},
};
}  // namespace
// std::size keeps the count in step with the table; the other two pointer and count pairs are
// empty. RebindClasswide in AssetFactory looks for a member of exactly this name at compile time,
// so renaming it would silently drop that route to rebinding.
const PieceClipSet AISpammerPiece::kClipSet = {kAISpammerBound, std::size(kAISpammerBound), nullptr, 0, nullptr, 0};

// The id is read once and not followed later. LoadRecord constructs its object before calling
// Load, so the first one built takes -1 here. The defaulted copy constructor copies the source's
// m_CurrentClip instead of reading kIdleClip again.
AISpammerPiece::AISpammerPiece() : m_CurrentClip(kIdleClip) {}

// The result is passed on unchanged; LoadObject in AssetFactory takes 0 as success.
int AISpammerPiece::Load(PlatformRenderer* owner, const char* fileName) {
  return LoadPieceClips(*this, owner, fileName, kClipSet);
}
