/*
 * Drives the fighter's animation from numeric states and weapon numbers. A state goes through two
 * lookups: StateClipName turns it into a clip name, and ClipForState finds that name in the
 * binding table and reads the id that loading stored there. SetPlayerState makes the result the
 * current clip, and the frame, frame count and done queries all work on that stored id. The ids
 * are shared by all pieces of the class, while m_CurrentClip belongs to each piece.
 */
#include "Pieces/Creatures/AISpammerPiece.h"

#include <cstring>
#include <iterator>

#include "Core/Log.h"
#include "Pieces/Creatures/AISandwichPiece.h"
#include "Pieces/PieceClipOps.h"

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
// The table serves twice: loading binds the ids through it, and ClipForState searches it by name
// on each state change. A name here must therefore match the string in StateClipName exactly, and
// the first kIdleClip entry has to stay ahead of the one for kIdleClipSecond.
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
const PieceClipSet AISpammerPiece::kClipSet = {kAISpammerBound, std::size(kAISpammerBound), nullptr, 0, nullptr, 0};

// Copies the id as it stands now. A piece constructed before the first binding starts with -1 and
// does not follow the static when that is bound later.
AISpammerPiece::AISpammerPiece() : m_CurrentClip(kIdleClip) {}

// Passes on the result of LoadPieceClips and does not set m_CurrentClip itself, so a state has to
// be set with SetPlayerState before the queries follow an action.
int AISpammerPiece::Load(PlatformRenderer* owner, const char* fileName) {
  return LoadPieceClips(*this, owner, fileName, kClipSet);
}

// The state numbers have gaps, and several states may share one clip: 24, 43 and 89 all give the
// karate clip. Some bound clips, such as kWallStandClip and kWallPushClip, are returned for no
// state. The results are string literals, so callers may keep the pointer and must not free it.
const char* AISpammerPiece::StateClipName(u32 state) {
  switch (state) {
    case 0:
      return "kIdleClip";
    case 1:
      return "kWalkClip";
    case 5:
      return "kJumpClip";
    case 12:
      return "kStarClip";
    case 15:
      return "kDrowningClip";
    case 24:
    case 43:
    case 89:
      return "kKarateClip";
    case 25:
      return "kSlideTwoClip";
    case 29:
    case 49:
    case 88:
    case 98:
      return "kFrisbeeTossClip";
    case 31:
    case 90:
    case 91:
      return "kSlideClip";
    case 37:
      return "kZapWiggleClip";
    case 39:
      return "kKnockedOutClip";
    case 40:
      return "kSmashedClip";
    case 42:
      return "kSmashDeadClip";
    case 44:
      return "kCrazySpinClip";
    case 45:
    case 46:
      return "kStunMoveClip";
    case 47:
      return "kIceBlockClip";
    case 48:
      return "kIceBounceClip";
    case 50:
      return "kIceGunClip";
    case 51:
      return "kJump2Clip";
    case 52:
      return "kWallPlaceClip";
    case 53:
      return "kFanBlowClip";
    case 57:
      return "kSliderClip";
    case 58:
      return "kThrowPrepClip";
    case 59:
      return "kBittenClip";
    case 60:
      return "kBitten2Clip";
    case 61:
      return "kBlankDeathClip";
    case 63:
      return "kKnockedBackClip";
    case 64:
      return "kThrowYouClip";
    case 68:
    case 69:
      return "kClimbAnimClip";
    case 79:
    case 80:
      return "kWallSpikeClip";
    case 81:
      return "kUpperCutClip";
    case 82:
      return "kRagDollClip";
    case 83:
      return "kSpikeTopClip";
    case 92:
      return "kHeadBounceClip";
    case 94:
      return "kJudoFrontClip";
    case 101:
      return "kFlyingSmashClip";
    case 102:
      return "kFlyingSmashedClip";
    case 105:
      return "kSpikeDeathClip";
    case 116:
      return "kSkullBounceClip";
    // Numbers without a case, such as 2 or 200, end here, and ClipForState turns the null into -1.
    default:
      return nullptr;
  }
}

// State 46, for example, yields "kStunMoveClip"; the loop finds the slot with that name and
// returns the value its id pointer refers to. Reading through the pointer gives the id as bound at
// the time of the call, so before loading the result is -1 even for a known state.
i32 AISpammerPiece::ClipForState(u32 state) {
  const char* name = StateClipName(state);
  if (!name) return -1;
  // The idle clip is bound twice; its first slot is the state's.
  for (const ClipSlot& slot : kAISpammerBound)
    if (std::strcmp(slot.name, name) == 0) return *slot.id;
  // Each name StateClipName returns has a slot in the table, so this is reached only if a name is
  // added there without a matching entry here.
  return -1;
}

// The clip is chosen and stored before the animation is checked, so m_CurrentClip follows the
// state even on a piece that has nothing loaded.
void AISpammerPiece::SetPlayerState(u32 state) {
  const i32 clip = ClipForState(state);
  // Logging does not end the call. The -1 becomes the current clip and the main clip still moves
  // to the state's frame; afterwards the current frame reads 0 and the done query answers false
  // until a state with a clip is set.
  if (clip < 0) LogError("AISpammer has bad clip!\n");
  m_CurrentClip = clip;
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kMainClip, state);
  RewindClip(*anim, m_CurrentClip);
}

void AISpammerPiece::SetWeaponChoice(u32 weapon) {
  FlashObject* anim = LiveAnim(*this);
  // Weapon numbers above 12 leave both weapon clips as they are.
  if (!anim || weapon > 12) return;
  // Weapon 6 maps to frame 0 and weapon 7 to frame 1 of the vacuum clip, while weapon 8 goes to
  // frame 8 of the choice clip. Only one of the two clips is written per call, so the other keeps
  // its last frame.
  if (weapon == 6 || weapon == 7)
    anim->SetClipFrame(kFanVacuumClip, weapon - 6);
  else
    anim->SetClipFrame(kWeaponChoiceClip, weapon);
}

u32 AISpammerPiece::GetCurrentClipFrameCount() const {
  const FlashObject* anim = LiveAnim(*this);
  // The animation is checked first because the count is read through its pointer.
  return anim ? anim->GetClipFrameCount(m_CurrentClip) : 0;
}

// The id is handed over explicitly because the shared query takes a BasePiece, which has no
// m_CurrentClip.
u32 AISpammerPiece::GetCurrentClipFrame() const { return AISandwichPiece::GetCurrentClipFrame(*this, m_CurrentClip); }

// The answer for clip -1 is false, so a caller waiting on a state without a clip has to change the
// state to get out of the wait.
bool AISpammerPiece::IsCurrentClipDone() const { return AISandwichPiece::IsCurrentClipDone(*this, m_CurrentClip); }
