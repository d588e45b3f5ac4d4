/*
 * Loads the pieces from ActNameSignPiece to ButtonPiece and turns their states into clip frames
 * and playback. A Load binds the names in the class's table into static clip ids, which start at
 * -1 and are shared by all instances of the class. The state methods then fetch the animation
 * through LiveAnim, directly or by a PieceOps.h helper, and change nothing or give a fixed answer
 * when there is none. Several classes use the main clip as a selector: its frame is the current
 * state, so setters write it and queries read it back to learn which other clip to ask.
 */
#include "Pieces/PiecesAtoB.h"

#include <iterator>

#include "Core/Random.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// ActNameSignPiece
i32 ActNameSignPiece::kMainClip = -1;
i32 ActNameSignPiece::kActNumClip = -1;
i32 ActNameSignPiece::kSceneNumClip = -1;
i32 ActNameSignPiece::kNameDownClip = -1;
i32 ActNameSignPiece::kActDownClip = -1;
i32 ActNameSignPiece::kSceneDownClip = -1;
i32 ActNameSignPiece::kNameUpClip = -1;
i32 ActNameSignPiece::kActUpClip = -1;
i32 ActNameSignPiece::kSceneUpClip = -1;
i32 ActNameSignPiece::kFinaleDownClip = -1;
i32 ActNameSignPiece::kFinaleUpClip = -1;
i32 ActNameSignPiece::kEncoreDownClip = -1;
i32 ActNameSignPiece::kEncoreUpClip = -1;
namespace {
// The order of the rows is the binding order. The strings have to match the asset's clip names:
// one that the asset lacks leaves its id at -1 and logs an error.
const ClipSlot kActNameSignPieceBound[] = {
    {"kMainClip", &ActNameSignPiece::kMainClip},         {"kActNumClip", &ActNameSignPiece::kActNumClip},
    {"kSceneNumClip", &ActNameSignPiece::kSceneNumClip}, {"kNameDownClip", &ActNameSignPiece::kNameDownClip},
    {"kActDownClip", &ActNameSignPiece::kActDownClip},   {"kSceneDownClip", &ActNameSignPiece::kSceneDownClip},
    {"kNameUpClip", &ActNameSignPiece::kNameUpClip},     {"kActUpClip", &ActNameSignPiece::kActUpClip},
    {"kSceneUpClip", &ActNameSignPiece::kSceneUpClip},   {"kFinaleDownClip", &ActNameSignPiece::kFinaleDownClip},
    {"kFinaleUpClip", &ActNameSignPiece::kFinaleUpClip}, {"kEncoreDownClip", &ActNameSignPiece::kEncoreDownClip},
    {"kEncoreUpClip", &ActNameSignPiece::kEncoreUpClip},
};
}  // namespace
// std::size keeps the count in step with the table, so a new row needs no second edit here. The
// two pairs of null and 0 mean that the class has no language clips and no clips looked up by
// name.
const PieceClipSet ActNameSignPiece::kClipSet = {
    kActNameSignPieceBound, std::size(kActNameSignPieceBound), nullptr, 0, nullptr, 0};

int ActNameSignPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// AIMonsterPiece
i32 AIMonsterPiece::kPantLoopClip = -1;
i32 AIMonsterPiece::kMonsterRunClip = -1;
i32 AIMonsterPiece::kAsleepClip = -1;
i32 AIMonsterPiece::kAwakenClip = -1;
i32 AIMonsterPiece::kMonsterTurnClip = -1;
i32 AIMonsterPiece::kFallClip = -1;
i32 AIMonsterPiece::kEatenClip = -1;
i32 AIMonsterPiece::kEaten2Clip = -1;
i32 AIMonsterPiece::kJumpClip = -1;
i32 AIMonsterPiece::kAwakeSleepClip = -1;
i32 AIMonsterPiece::kPantClip = -1;
i32 AIMonsterPiece::kMainClip = -1;
i32 AIMonsterPiece::kSleepFramesClip = -1;
i32 AIMonsterPiece::kStunnedClip = -1;
namespace {
const ClipSlot kAIMonsterPieceBound[] = {
    {"kPantLoopClip", &AIMonsterPiece::kPantLoopClip},
    {"kMonsterRunClip", &AIMonsterPiece::kMonsterRunClip},
    {"kAsleepClip", &AIMonsterPiece::kAsleepClip},
    {"kAwakenClip", &AIMonsterPiece::kAwakenClip},
    {"kMonsterTurnClip", &AIMonsterPiece::kMonsterTurnClip},
    {"kFallClip", &AIMonsterPiece::kFallClip},
    {"kEatenClip", &AIMonsterPiece::kEatenClip},
    {"kEaten2Clip", &AIMonsterPiece::kEaten2Clip},
    {"kJumpClip", &AIMonsterPiece::kJumpClip},
    {"kAwakeSleepClip", &AIMonsterPiece::kAwakeSleepClip},
    {"kPantClip", &AIMonsterPiece::kPantClip},
    {"kMainClip", &AIMonsterPiece::kMainClip},
    {"kSleepFramesClip", &AIMonsterPiece::kSleepFramesClip},
    {"kStunnedClip", &AIMonsterPiece::kStunnedClip},
};
}  // namespace
const PieceClipSet AIMonsterPiece::kClipSet = {
    kAIMonsterPieceBound, std::size(kAIMonsterPieceBound), nullptr, 0, nullptr, 0};

int AIMonsterPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  // The monster starts asleep: main frame 1 is the sleeping state of StateClip, and its clip loops
  // from frame 0. This matches what SetState(1, 0) does, so keep the two in step.
  anim->SetClipFrame(kAsleepClip, 0);
  anim->SetClipPlaying(kAsleepClip, true, true);
  anim->SetClipFrame(kMainClip, 1);
  return 0;
}

// AISandwichPiece
i32 AISandwichPiece::kToastRunClip = -1;
i32 AISandwichPiece::kIdleClip = -1;
i32 AISandwichPiece::kJumpClip = -1;
i32 AISandwichPiece::kToastTurnClip = -1;
i32 AISandwichPiece::kToastAttackClip = -1;
i32 AISandwichPiece::kToastFallClip = -1;
i32 AISandwichPiece::kToastFlyingClip = -1;
i32 AISandwichPiece::kToastDieingClip = -1;
i32 AISandwichPiece::kSmashClip = -1;
i32 AISandwichPiece::kToastClimbClip = -1;
i32 AISandwichPiece::kShrapnelDeathClip = -1;
i32 AISandwichPiece::kMainClip = -1;
i32 AISandwichPiece::kToastFaceClip = -1;
i32 AISandwichPiece::kToastSpawnClip = -1;
i32 AISandwichPiece::kDrowningClip = -1;
namespace {
const ClipSlot kAISandwichPieceBound[] = {
    {"kToastRunClip", &AISandwichPiece::kToastRunClip},
    {"kIdleClip", &AISandwichPiece::kIdleClip},
    {"kJumpClip", &AISandwichPiece::kJumpClip},
    {"kToastTurnClip", &AISandwichPiece::kToastTurnClip},
    {"kToastAttackClip", &AISandwichPiece::kToastAttackClip},
    {"kToastFallClip", &AISandwichPiece::kToastFallClip},
    {"kToastFlyingClip", &AISandwichPiece::kToastFlyingClip},
    {"kToastDieingClip", &AISandwichPiece::kToastDieingClip},
    {"kSmashClip", &AISandwichPiece::kSmashClip},
    {"kToastClimbClip", &AISandwichPiece::kToastClimbClip},
    {"kShrapnelDeathClip", &AISandwichPiece::kShrapnelDeathClip},
    {"kMainClip", &AISandwichPiece::kMainClip},
    {"kToastFaceClip", &AISandwichPiece::kToastFaceClip},
    {"kToastSpawnClip", &AISandwichPiece::kToastSpawnClip},
    {"kDrowningClip", &AISandwichPiece::kDrowningClip},
};
}  // namespace
const PieceClipSet AISandwichPiece::kClipSet = {
    kAISandwichPieceBound, std::size(kAISandwichPieceBound), nullptr, 0, nullptr, 0};

int AISandwichPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  // Set after the load, because the id is known only once the names are bound. Until
  // SetActionState picks another clip, the run clip is the current one.
  m_CurrentClip = kToastRunClip;
  return 0;
}

// AISawbladePiece
i32 AISawbladePiece::kMainClip = -1;
namespace {
const ClipSlot kAISawbladePieceBound[] = {
    {"kMainClip", &AISawbladePiece::kMainClip},
};
}  // namespace
const PieceClipSet AISawbladePiece::kClipSet = {
    kAISawbladePieceBound, std::size(kAISawbladePieceBound), nullptr, 0, nullptr, 0};

int AISawbladePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ArrowPiece
i32 ArrowPiece::kArrowDirClip = -1;
namespace {
const ClipSlot kArrowPieceBound[] = {
    {"kArrowDirClip", &ArrowPiece::kArrowDirClip},
};
}  // namespace
const PieceClipSet ArrowPiece::kClipSet = {kArrowPieceBound, std::size(kArrowPieceBound), nullptr, 0, nullptr, 0};

int ArrowPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// AurasPiece
i32 AurasPiece::kSparkleClip = -1;
i32 AurasPiece::kSparkle2Clip = -1;
i32 AurasPiece::kSparkle3Clip = -1;
i32 AurasPiece::kSparkle4Clip = -1;
i32 AurasPiece::kFireBurningClip = -1;
i32 AurasPiece::kTeleportTrailClip = -1;
i32 AurasPiece::kAromaClip = -1;
i32 AurasPiece::kTargetClip = -1;
i32 AurasPiece::kFireTypesClip = -1;
i32 AurasPiece::kFlowerAuraClip = -1;
i32 AurasPiece::kHatAuraClip = -1;
i32 AurasPiece::kMainClip = -1;
i32 AurasPiece::kAllGemsClip = -1;
i32 AurasPiece::kKingClip = -1;
namespace {
const ClipSlot kAurasPieceBound[] = {
    {"kSparkleClip", &AurasPiece::kSparkleClip},
    {"kSparkle2Clip", &AurasPiece::kSparkle2Clip},
    {"kSparkle3Clip", &AurasPiece::kSparkle3Clip},
    {"kSparkle4Clip", &AurasPiece::kSparkle4Clip},
    {"kFireBurningClip", &AurasPiece::kFireBurningClip},
    {"kTeleportTrailClip", &AurasPiece::kTeleportTrailClip},
    {"kAromaClip", &AurasPiece::kAromaClip},
    {"kTargetClip", &AurasPiece::kTargetClip},
    {"kFireTypesClip", &AurasPiece::kFireTypesClip},
    {"kFlowerAuraClip", &AurasPiece::kFlowerAuraClip},
    {"kHatAuraClip", &AurasPiece::kHatAuraClip},
    {"kMainClip", &AurasPiece::kMainClip},
    {"kAllGemsClip", &AurasPiece::kAllGemsClip},
    {"kKingClip", &AurasPiece::kKingClip},
};
}  // namespace
const PieceClipSet AurasPiece::kClipSet = {kAurasPieceBound, std::size(kAurasPieceBound), nullptr, 0, nullptr, 0};

int AurasPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// BlobPiece
i32 BlobPiece::kRotateClip = -1;
i32 BlobPiece::kMainClip = -1;
i32 BlobPiece::kBlobTrailClip = -1;
i32 BlobPiece::kFaceBob = -1;
i32 BlobPiece::kFaceStates = -1;
namespace {
const ClipSlot kBlobPieceBound[] = {
    {"kRotateClip", &BlobPiece::kRotateClip},       {"kMainClip", &BlobPiece::kMainClip},
    {"kBlobTrailClip", &BlobPiece::kBlobTrailClip}, {"kFaceBob", &BlobPiece::kFaceBob},
    {"kFaceStates", &BlobPiece::kFaceStates},
};
}  // namespace
const PieceClipSet BlobPiece::kClipSet = {kBlobPieceBound, std::size(kBlobPieceBound), nullptr, 0, nullptr, 0};

int BlobPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// BoatPiece
i32 BoatPiece::kInOutWaterClip = -1;
namespace {
const ClipSlot kBoatPieceBound[] = {
    {"kInOutWaterClip", &BoatPiece::kInOutWaterClip},
};
}  // namespace
const PieceClipSet BoatPiece::kClipSet = {kBoatPieceBound, std::size(kBoatPieceBound), nullptr, 0, nullptr, 0};

int BoatPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// BoomerangPiece
i32 BoomerangPiece::kBoomerangFlyClip = -1;
i32 BoomerangPiece::kMainClip = -1;
namespace {
const ClipSlot kBoomerangPieceBound[] = {
    {"kBoomerangFlyClip", &BoomerangPiece::kBoomerangFlyClip},
    {"kMainClip", &BoomerangPiece::kMainClip},
};
}  // namespace
const PieceClipSet BoomerangPiece::kClipSet = {
    kBoomerangPieceBound, std::size(kBoomerangPieceBound), nullptr, 0, nullptr, 0};

int BoomerangPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// BossDoorPiece
i32 BossDoorPiece::kMainClip = -1;
i32 BossDoorPiece::kOpenCloseClip = -1;
namespace {
const ClipSlot kBossDoorPieceBound[] = {
    {"kMainClip", &BossDoorPiece::kMainClip},
    {"kOpenCloseClip", &BossDoorPiece::kOpenCloseClip},
};
}  // namespace
const PieceClipSet BossDoorPiece::kClipSet = {
    kBossDoorPieceBound, std::size(kBossDoorPieceBound), nullptr, 0, nullptr, 0};

int BossDoorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// BridgePiece
i32 BridgePiece::kMainClip = -1;
i32 BridgePiece::kHologramClip = -1;
namespace {
const ClipSlot kBridgePieceBound[] = {
    {"kMainClip", &BridgePiece::kMainClip},
    {"kHologramClip", &BridgePiece::kHologramClip},
};
}  // namespace
const PieceClipSet BridgePiece::kClipSet = {kBridgePieceBound, std::size(kBridgePieceBound), nullptr, 0, nullptr, 0};

int BridgePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// BulletPiece
i32 BulletPiece::kMainAnimClip = -1;
namespace {
const ClipSlot kBulletPieceBound[] = {
    {"kMainAnimClip", &BulletPiece::kMainAnimClip},
};
}  // namespace
const PieceClipSet BulletPiece::kClipSet = {kBulletPieceBound, std::size(kBulletPieceBound), nullptr, 0, nullptr, 0};

int BulletPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  // Only the frame is set here; starting playback is left to PlayMainAnim.
  anim->SetClipFrame(kMainAnimClip, 0);
  return 0;
}

// BulletTrailPiece
i32 BulletTrailPiece::kPinkTrailClip = -1;
namespace {
const ClipSlot kBulletTrailPieceBound[] = {
    {"kPinkTrailClip", &BulletTrailPiece::kPinkTrailClip},
};
}  // namespace
const PieceClipSet BulletTrailPiece::kClipSet = {
    kBulletTrailPieceBound, std::size(kBulletTrailPieceBound), nullptr, 0, nullptr, 0};

int BulletTrailPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ButtonPiece
i32 ButtonPiece::kButtonTypeClip = -1;
i32 ButtonPiece::kBallPassClip = -1;
i32 ButtonPiece::kPLoop1Clip = -1;
i32 ButtonPiece::kPloop2Clip = -1;
i32 ButtonPiece::kWeapSwapClip = -1;
namespace {
const ClipSlot kButtonPieceBound[] = {
    {"kButtonTypeClip", &ButtonPiece::kButtonTypeClip}, {"kBallPassClip", &ButtonPiece::kBallPassClip},
    {"kPLoop1Clip", &ButtonPiece::kPLoop1Clip},         {"kPloop2Clip", &ButtonPiece::kPloop2Clip},
    {"kWeapSwapClip", &ButtonPiece::kWeapSwapClip},
};
}  // namespace
const PieceClipSet ButtonPiece::kClipSet = {kButtonPieceBound, std::size(kButtonPieceBound), nullptr, 0, nullptr, 0};

int ButtonPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ---------------------------------------------------------------------------------------------
// ActNameSignPiece

namespace {
// The sign of each act/scene index: main frame, act number (-1 leaves it) and scene number.
struct ActSign {
  // 0 selects the act signs, 2 the finale and 4 the encore: the even frames of the pairs that
  // StartIn and StartOut switch on.
  u32 main;
  i32 act;
  u32 scene;
};
// Indexes 0 to 8 are three acts of three scenes, so act is index / 3 and scene is index % 3: index
// 7 gives act frame 2 and scene frame 1. Indexes 9 and 10 are the finale's two scenes and 11 to 13
// the encore's three, which have no act number.
constexpr ActSign kActSigns[] = {
    {0, 0, 0}, {0, 0, 1}, {0, 0, 2},  {0, 1, 0},  {0, 1, 1},  {0, 1, 2},  {0, 2, 0},
    {0, 2, 1}, {0, 2, 2}, {2, -1, 0}, {2, -1, 1}, {4, -1, 0}, {4, -1, 1}, {4, -1, 2},
};
}  // namespace

// Call this before the sign moves: the main frame written here decides which clips StartIn,
// StartOut and the two done queries use. An index of 14 or more leaves the sign as it is.
void ActNameSignPiece::SetAct(u32 index) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || index >= std::size(kActSigns)) return;
  const ActSign& sign = kActSigns[index];
  anim->SetClipFrame(kMainClip, sign.main);
  // The finale and encore rows carry -1, so the act number keeps its earlier frame. The test has
  // to precede the cast, as u32(-1) would ask for frame 4294967295.
  if (sign.act >= 0) anim->SetClipFrame(kActNumClip, u32(sign.act));
  anim->SetClipFrame(kSceneNumClip, sign.scene);
}

// Starts the clips of the sign's kind without rewinding them or changing the main frame. Main
// frames go in pairs, 0 and 1 for acts, 2 and 3 for the finale, 4 and 5 for the encore, so a sign
// on its odd frame still finds its clips.
void ActNameSignPiece::StartIn() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  switch (anim->GetClipFrame(kMainClip)) {
    case 0:
    case 1:
      PlayClipOnce(*anim, kNameDownClip);
      PlayClipOnce(*anim, kActDownClip);
      PlayClipOnce(*anim, kSceneDownClip);
      break;
    case 2:
    case 3:
      PlayClipOnce(*anim, kFinaleDownClip);
      break;
    case 4:
    case 5:
      PlayClipOnce(*anim, kEncoreDownClip);
      break;
    default:
      break;
  }
}

// Moves the main frame to the odd one of its pair before the up clips play, for example from 2 to
// 3. Both frames of a pair are accepted, so a second call stays with the same kind of sign.
void ActNameSignPiece::StartOut() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  switch (anim->GetClipFrame(kMainClip)) {
    case 0:
    case 1:
      anim->SetClipFrame(kMainClip, 1);
      PlayClipOnce(*anim, kNameUpClip);
      PlayClipOnce(*anim, kActUpClip);
      PlayClipOnce(*anim, kSceneUpClip);
      break;
    case 2:
    case 3:
      anim->SetClipFrame(kMainClip, 3);
      PlayClipOnce(*anim, kFinaleUpClip);
      break;
    case 4:
    case 5:
      anim->SetClipFrame(kMainClip, 5);
      PlayClipOnce(*anim, kEncoreUpClip);
      break;
    default:
      break;
  }
}

bool ActNameSignPiece::IsInDone() const {
  const FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  switch (anim->GetClipFrame(kMainClip)) {
    case 0:
    case 1:
      // The act clip alone answers for the three clips that StartIn starts together; the name and
      // scene clips are not asked.
      return ClipDone(*anim, kActDownClip);
    case 2:
    case 3:
      return ClipDone(*anim, kFinaleDownClip);
    case 4:
    case 5:
      return ClipDone(*anim, kEncoreDownClip);
    default:
      // A main frame above 5 has no clip to wait for, so it counts as done and a waiting caller
      // can go on.
      return true;
  }
}

bool ActNameSignPiece::IsOutDone() const {
  const FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  switch (anim->GetClipFrame(kMainClip)) {
    case 0:
    case 1:
      // As in IsInDone, the act clip stands for the three that StartOut starts together.
      return ClipDone(*anim, kActUpClip);
    case 2:
    case 3:
      return ClipDone(*anim, kFinaleUpClip);
    case 4:
    case 5:
      return ClipDone(*anim, kEncoreUpClip);
    default:
      return true;
  }
}

// ---------------------------------------------------------------------------------------------
// AIMonsterPiece

i32 AIMonsterPiece::StateClip(u32 state) {
  // Maps a state, which is also the main clip's frame, to the clip that animates it. States 4 to 6
  // and those above 13 have none and give -1, as does a clip the asset lacks, so callers test the
  // id before using it.
  switch (state) {
    case 0:
      return kMonsterRunClip;
    case 1:
      return kAsleepClip;
    case 2:
      return kAwakenClip;
    case 3:
      return kMonsterTurnClip;
    case 7:
      return kFallClip;
    case 8:
      return kEatenClip;
    case 9:
      return kEaten2Clip;
    case 10:
      return kJumpClip;
    case 11:
      return kAwakeSleepClip;
    case 12:
      return kPantClip;
    case 13:
      return kStunnedClip;
    default:
      return -1;
  }
}

// Puts the state's clip at the given frame, starts it, and shows the state on the main clip.
// SetState(10, 3) loops the jump clip from frame 3; SetState(5, 3) finds no clip, ignores the
// frame and only moves the main clip to 5.
void AIMonsterPiece::SetState(u32 state, u32 frame) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  const i32 clip = StateClip(state);
  if (clip >= 0) {
    // Running, sleeping and jumping loop; the other states play through once.
    const bool loops = state == 0 || state == 1 || state == 10;
    anim->SetClipFrame(clip, frame);
    anim->SetClipPlaying(clip, true, loops);
  }
  // Written for a state without a clip too, since GetStateClipFrame and IsAwakenDone read the
  // state back from here.
  anim->SetClipFrame(kMainClip, state);
}

u32 AIMonsterPiece::GetStateClipFrame() const {
  const FlashObject* anim = LiveAnim(*this);
  if (!anim) return 0;
  // The main clip's frame is the record of the state, so this finds the same clip that SetState
  // used. A state without a clip answers 0.
  const i32 clip = StateClip(anim->GetClipFrame(kMainClip));
  return clip >= 0 ? anim->GetClipFrame(clip) : 0;
}

// Works apart from SetState: only the sleep-frames clip changes, and the state on the main clip
// stays.
void AIMonsterPiece::SetSleepFrame(bool asleep) {
  if (FlashObject* anim = LiveAnim(*this)) anim->SetClipFrame(kSleepFramesClip, asleep ? 1 : 0);
}

// Unlike the other done queries of this class, this one gives false without animation. State 1 is
// still asleep, state 2 is done when its clip is, and other states count as past awakening.
bool AIMonsterPiece::IsAwakenDone() const {
  const FlashObject* anim = LiveAnim(*this);
  if (!anim) return false;
  switch (anim->GetClipFrame(kMainClip)) {
    case 1:
      return false;
    case 2:
      return ClipDone(*anim, kAwakenClip);
    default:
      return true;
  }
}

// These queries ask their clip whatever the current state is, so the answer tells something only
// after SetState chose the matching state. Without a loaded animation they give true.
bool AIMonsterPiece::IsMonsterTurnDone() const { return PieceClipDone(*this, kMonsterTurnClip, true); }
bool AIMonsterPiece::IsEatenDone() const { return PieceClipDone(*this, kEatenClip, true); }
bool AIMonsterPiece::IsEaten2Done() const { return PieceClipDone(*this, kEaten2Clip, true); }
bool AIMonsterPiece::IsAwakeSleepDone() const { return PieceClipDone(*this, kAwakeSleepClip, true); }
bool AIMonsterPiece::IsPantDone() const { return PieceClipDone(*this, kPantClip, true); }
bool AIMonsterPiece::IsStunnedDone() const { return PieceClipDone(*this, kStunnedClip, true); }

// ---------------------------------------------------------------------------------------------
// AISandwichPiece

u32 AISandwichPiece::GetCurrentClipFrame(const BasePiece& piece, i32 currentClip) {
  // The piece and its clip come in as parameters, so another class that keeps a current clip, such
  // as FrisbeePiece, can share the query.
  return PieceClipFrame(piece, currentClip);
}

bool AISandwichPiece::IsCurrentClipDone(const BasePiece& piece, i32 currentClip) {
  return PieceClipDone(piece, currentClip, true);
}

// Records the state's clip in m_CurrentClip, then shows the state on the main clip and puts the
// recorded clip at the frame. Playback is not started here, unlike in AIMonsterPiece::SetState.
// States 0 and 1 share a clip, as do 10 and 11, and differ only in the main frame:
// SetActionState(11, 4) puts the climb clip at 4 and the main clip at 11.
void AISandwichPiece::SetActionState(u32 state, u32 frame) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  switch (state) {
    case 0:
    case 1:
      m_CurrentClip = kIdleClip;
      break;
    case 2:
      m_CurrentClip = kToastRunClip;
      break;
    case 3:
      m_CurrentClip = kJumpClip;
      break;
    case 4:
      m_CurrentClip = kToastTurnClip;
      break;
    case 5:
      m_CurrentClip = kToastAttackClip;
      break;
    case 6:
      m_CurrentClip = kToastFallClip;
      break;
    case 7:
      m_CurrentClip = kToastFlyingClip;
      break;
    case 8:
      m_CurrentClip = kToastDieingClip;
      break;
    case 9:
      m_CurrentClip = kSmashClip;
      break;
    case 10:
    case 11:
      m_CurrentClip = kToastClimbClip;
      break;
    case 12:
      m_CurrentClip = kShrapnelDeathClip;
      break;
    case 13:
      m_CurrentClip = kToastSpawnClip;
      break;
    case 14:
      m_CurrentClip = kDrowningClip;
      break;
    default:
      break;  // an unknown state keeps the current clip
  }
  // The main clip takes even a state that the switch does not know, such as 15; the frame then
  // goes to the clip kept from the previous call, or to the run clip that Load set.
  anim->SetClipFrame(kMainClip, state);
  anim->SetClipFrame(m_CurrentClip, frame);
}

void AISandwichPiece::SetToastFaceFrame(u8 face) {
  // Only face 1 selects frame 1; any other value, such as 2, gives frame 0.
  if (FlashObject* anim = LiveAnim(*this)) anim->SetClipFrame(kToastFaceClip, face == 1 ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// AISawbladePiece, ArrowPiece

void AISawbladePiece::SetMainFrame(u32 frame) {
  SetPieceClipFrame(*this, kMainClip, frame);
}

// Directions are single bits, and the frames do not follow their order: 1 gives frame 2, 2 gives
// 3, 4 gives 1 and 8 gives 0. A combination such as 3, or no bit at all, matches no case and
// leaves the arrow as it was.
void ArrowPiece::SetDirection(u32 dir) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  switch (dir) {
    case 1:
      anim->SetClipFrame(kArrowDirClip, 2);
      break;
    case 2:
      anim->SetClipFrame(kArrowDirClip, 3);
      break;
    case 4:
      anim->SetClipFrame(kArrowDirClip, 1);
      break;
    case 8:
      anim->SetClipFrame(kArrowDirClip, 0);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// AurasPiece

namespace {
// A random frame of the clip, drawn after its count is taken; a clip without frames stays as it is
// and draws nothing.
void SetRandomFrame(FlashObject& anim, i32 clip) {
  const u32 count = anim.GetClipFrameCount(clip);
  // This return also guards the remainder below, since a modulo by 0 is undefined. With 5 frames,
  // a draw of 17 gives frame 2.
  if (count == 0) return;
  anim.SetClipFrame(clip, SharedRandom.NextU32() % count);
}
}  // namespace

// Returns 0 when the aura was set and 1 when it was refused, with nothing changed. Valid auras are
// 1 to 12; 0 is refused, so this method cannot put the main clip back to frame 0.
int AurasPiece::SetAura(u32 aura) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || aura == 0 || aura > 12) return 1;
  // Aura 1 is the one that IsAuraDone pairs with the burning clip; its fire type is drawn anew at
  // each call. The refusals come first, so a refused call uses up no random number.
  if (aura == 1) SetRandomFrame(*anim, kFireTypesClip);
  anim->SetClipFrame(kMainClip, aura);
  return 0;
}

bool AurasPiece::IsAuraDone() const {
  const FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  // Indexed by the main clip's frame, which SetAura wrote: aura 3 asks the teleport trail and 12
  // the king clip. The table is built on each call because loads and rebinds change the ids, and a
  // static copy could keep old ones. The -1 only fills place 0. A new aura needs an entry here and
  // a higher limit in SetAura.
  const i32 clips[] = {-1,           kFireBurningClip, kSparkleClip, kTeleportTrailClip, kAromaClip,    kTargetClip,
                       kAllGemsClip, kFlowerAuraClip,  kHatAuraClip, kSparkle2Clip,      kSparkle3Clip, kSparkle4Clip,
                       kKingClip};
  const u32 frame = anim->GetClipFrame(kMainClip);
  // Both tests must precede the lookup: frame 0 has no clip, and 13 or more would read past the 13
  // entries.
  if (frame == 0 || frame >= std::size(clips)) return true;
  return ClipDone(*anim, clips[frame]);
}

// ---------------------------------------------------------------------------------------------
// BlobPiece

void BlobPiece::Spin() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // A rotate clip without frames keeps its frame, yet the main clip still moves to 1.
  SetRandomFrame(*anim, kRotateClip);
  anim->SetClipFrame(kMainClip, 1);
}

void BlobPiece::SetMainFrameTo2() {
  SetPieceClipFrame(*this, kMainClip, 2);
}

bool BlobPiece::IsBlobTrailDone() const { return PieceClipDone(*this, kBlobTrailClip, true); }

void BlobPiece::SetFace(u32 face) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // The face-bob frame of each face; -1: the face has none.
  constexpr i32 kFaceFrames[] = {0, 8, 4, -1, 6, 7, 5, -1, 2, 1, 3};
  // SetFace(1) gives frame 8 and SetFace(8) frame 2, while SetFace(3), marked -1, and SetFace(11),
  // past the table, keep the face shown. The range test comes first so that the table is not read
  // beyond its end.
  if (face >= std::size(kFaceFrames) || kFaceFrames[face] < 0) return;
  anim->SetClipFrame(kFaceBob, u32(kFaceFrames[face]));
}

void BlobPiece::SetFaceStatesFrame(u32 frame) {
  SetPieceClipFrame(*this, kFaceStates, frame);
}

// ---------------------------------------------------------------------------------------------
// BoatPiece, BoomerangPiece, BossDoorPiece, BridgePiece

void BoatPiece::SetInOutWaterFrameTo0() {
  SetPieceClipFrame(*this, kInOutWaterClip, 0);
}

void BoatPiece::SetInOutWaterFrameTo1() {
  SetPieceClipFrame(*this, kInOutWaterClip, 1);
}

void BoomerangPiece::Land() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // StopClip clears the playing and loop flags and sets no frame, so the fly clip is not rewound.
  StopClip(*anim, kBoomerangFlyClip);
  anim->SetClipFrame(kMainClip, 1);
}

void BoomerangPiece::SetMainFrameTo2() {
  SetPieceClipFrame(*this, kMainClip, 2);
}

void BossDoorPiece::SetOpenCloseFrameTo1() {
  SetPieceClipFrame(*this, kOpenCloseClip, 1);
}

void BossDoorPiece::SetOpenCloseFrameTo0() {
  SetPieceClipFrame(*this, kOpenCloseClip, 0);
}

void BossDoorPiece::ForceOpenCloseFrame1() {
  FlashObject* anim = LiveAnim(*this);
  // Ends on the same frame as SetOpenCloseFrameTo1, but skips the write when frame 1 already
  // shows, so a repeated call leaves the clip untouched.
  if (anim && anim->GetClipFrame(kOpenCloseClip) != 1) anim->SetClipFrame(kOpenCloseClip, 1);
}

void BossDoorPiece::AdvanceOpenCloseFrom0() {
  FlashObject* anim = LiveAnim(*this);
  // Only a door at frame 0 moves on to 1; one at frame 2 would keep it, where ForceOpenCloseFrame1
  // would pull it back to 1.
  if (anim && anim->GetClipFrame(kOpenCloseClip) == 0) anim->SetClipFrame(kOpenCloseClip, 1);
}

void BossDoorPiece::SetMainFrame(u32 frame) {
  SetPieceClipFrame(*this, kMainClip, frame);
}

void BridgePiece::SetMainFrame(u32 frame) {
  SetPieceClipFrame(*this, kMainClip, frame);
}

void BridgePiece::SetHologramFrame(u32 frame) {
  SetPieceClipFrame(*this, kHologramClip, frame);
}

// ---------------------------------------------------------------------------------------------
// BulletPiece, BulletTrailPiece, ButtonPiece

void BulletPiece::PlayMainAnim() {
  // After Load the clip starts from frame 0; after SetMainAnimToEnd it is already on its last
  // frame, as nothing here rewinds it.
  if (FlashObject* anim = LiveAnim(*this)) PlayClipOnce(*anim, kMainAnimClip);
}

void BulletPiece::SetMainAnimToEnd() {
  // With 8 frames the clip goes to frame 7; a clip without frames goes to 0.
  if (FlashObject* anim = LiveAnim(*this)) SetClipLast(*anim, kMainAnimClip);
}

bool BulletTrailPiece::IsPinkTrailDone() const { return PieceClipDone(*this, kPinkTrailClip, true); }

void ButtonPiece::SetButtonType(u32 type) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kButtonTypeClip, type);
  // Types 4 and 9 have a clip of their own that starts over whenever the type is set, even if it
  // was already shown. The rewind leaves the playing flag alone, so a stopped clip stays stopped
  // at frame 0. Other types change only the button-type clip.
  if (type == 4) RewindClip(*anim, kBallPassClip);
  if (type == 9) RewindClip(*anim, kWeapSwapClip);
}

u32 ButtonPiece::GetPLoop1Frame() const {
  // A result of 0 can mean the clip's first frame or a missing animation; the caller cannot tell
  // them apart.
  return PieceClipFrame(*this, kPLoop1Clip);
}

u32 ButtonPiece::GetPloop2Frame() const {
  return PieceClipFrame(*this, kPloop2Clip);
}

// SetButtonType(9) rewinds this clip, so ask after that call; a button without a loaded animation
// gives true.
bool ButtonPiece::IsWeapSwapDone() const { return PieceClipDone(*this, kWeapSwapClip, true); }
