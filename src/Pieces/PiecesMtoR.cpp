/*
 * Binds named animation clips to class-wide ids for a family of game pieces, then drives those
 * clips by setting frames, playing and rewinding. Each class pairs a name table with its static
 * ids, and Load hands that table to LoadPieceClips, so the ids are usable only after a successful
 * Load. The operations further down fetch the animation through LiveAnim and return early when
 * there is none. Several looks take two steps: one clip's frame selects a state, and a second clip
 * is then rewound or played for that state. Queries read the clip position back, so callers poll
 * them to learn when to move on.
 */
#include "Pieces/PiecesMtoR.h"

#include <cmath>
#include <iterator>

#include "Core/Math.h"
#include "Nodes/GameNodes/CameraNode.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// MissilePiece
i32 MissilePiece::kMainClip = -1;
namespace {
// Each entry ties a clip name in the asset to the address of the static id that receives it. The
// string is the lookup key, so renaming a C++ member does not require changing it, but renaming
// the clip in the asset does.
const ClipSlot kMissilePieceBound[] = {
    {"kMainClip", &MissilePiece::kMainClip},
};
}  // namespace
// The set keeps a pointer to the table, not a copy, which works because the table has static
// storage. std::size keeps the count in step when entries are added; the other two pointer and
// count pairs are empty.
const PieceClipSet MissilePiece::kClipSet = {kMissilePieceBound, std::size(kMissilePieceBound), nullptr, 0, nullptr, 0};

// Returns before touching the animation when binding fails, because GetAnim's result is used
// without a null test and kMainClip may still be -1. On success the missile starts posed on frame
// 0, the frame PlayMain later replaces with 1.
int MissilePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kMainClip, 0);
  return 0;
}

// MissileRobotPiece
i32 MissileRobotPiece::kMainClip = -1;
// Ids are static, so all instances of the class share them. -1 marks a clip that has not been
// bound yet.
i32 MissileRobotPiece::kRoboFireClip = -1;
i32 MissileRobotPiece::kEyeStatesClip = -1;
i32 MissileRobotPiece::kWarningLoopClip = -1;
i32 MissileRobotPiece::kStunnedClip = -1;
namespace {
const ClipSlot kMissileRobotPieceBound[] = {
    {"kMainClip", &MissileRobotPiece::kMainClip},           {"kRoboFireClip", &MissileRobotPiece::kRoboFireClip},
    {"kEyeStatesClip", &MissileRobotPiece::kEyeStatesClip}, {"kWarningLoopClip", &MissileRobotPiece::kWarningLoopClip},
    {"kStunnedClip", &MissileRobotPiece::kStunnedClip},
};
}  // namespace
const PieceClipSet MissileRobotPiece::kClipSet = {
    kMissileRobotPieceBound, std::size(kMissileRobotPieceBound), nullptr, 0, nullptr, 0};

// Any non-zero result from the binding is folded into 1. Unlike MissilePiece::Load this sets no
// starting frame, so a caller picks the first look with one of the Show operations.
int MissileRobotPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// MissileTrailPiece
i32 MissileTrailPiece::kThrustFXClip = -1;
namespace {
const ClipSlot kMissileTrailPieceBound[] = {
    {"kThrustFXClip", &MissileTrailPiece::kThrustFXClip},
};
}  // namespace
const PieceClipSet MissileTrailPiece::kClipSet = {
    kMissileTrailPieceBound, std::size(kMissileTrailPieceBound), nullptr, 0, nullptr, 0};

int MissileTrailPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// MonkeyBarPiece
i32 MonkeyBarPiece::kMainClip = -1;
i32 MonkeyBarPiece::kMonkeyShineClip = -1;
namespace {
const ClipSlot kMonkeyBarPieceBound[] = {
    {"kMainClip", &MonkeyBarPiece::kMainClip},
    {"kMonkeyShineClip", &MonkeyBarPiece::kMonkeyShineClip},
};
}  // namespace
const PieceClipSet MonkeyBarPiece::kClipSet = {
    kMonkeyBarPieceBound, std::size(kMonkeyBarPieceBound), nullptr, 0, nullptr, 0};

int MonkeyBarPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// NetBackPiece
i32 NetBackPiece::kNetTypeClip = -1;
namespace {
const ClipSlot kNetBackPieceBound[] = {
    {"kNetTypeClip", &NetBackPiece::kNetTypeClip},
};
}  // namespace
const PieceClipSet NetBackPiece::kClipSet = {kNetBackPieceBound, std::size(kNetBackPieceBound), nullptr, 0, nullptr, 0};

int NetBackPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// NetFrontPiece
i32 NetFrontPiece::kBasketSwayClip = -1;
// Separate from NetBackPiece::kNetTypeClip despite the shared name; each class binds its own id
// from its own asset.
i32 NetFrontPiece::kNetTypeClip = -1;
namespace {
const ClipSlot kNetFrontPieceBound[] = {
    {"kBasketSwayClip", &NetFrontPiece::kBasketSwayClip},
    {"kNetTypeClip", &NetFrontPiece::kNetTypeClip},
};
}  // namespace
const PieceClipSet NetFrontPiece::kClipSet = {
    kNetFrontPieceBound, std::size(kNetFrontPieceBound), nullptr, 0, nullptr, 0};

int NetFrontPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// NoSignFXPiece
i32 NoSignFXPiece::kNoSignClip = -1;
namespace {
const ClipSlot kNoSignFXPieceBound[] = {
    {"kNoSignClip", &NoSignFXPiece::kNoSignClip},
};
}  // namespace
const PieceClipSet NoSignFXPiece::kClipSet = {
    kNoSignFXPieceBound, std::size(kNoSignFXPieceBound), nullptr, 0, nullptr, 0};

int NoSignFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// PaperAirplanePiece
i32 PaperAirplanePiece::kStatesClip = -1;
i32 PaperAirplanePiece::kActivatedClip = -1;
i32 PaperAirplanePiece::kPaperExplodeClip = -1;
i32 PaperAirplanePiece::kPlaneStatesClip = -1;
namespace {
const ClipSlot kPaperAirplanePieceBound[] = {
    {"kStatesClip", &PaperAirplanePiece::kStatesClip},
    {"kActivatedClip", &PaperAirplanePiece::kActivatedClip},
    {"kPaperExplodeClip", &PaperAirplanePiece::kPaperExplodeClip},
    {"kPlaneStatesClip", &PaperAirplanePiece::kPlaneStatesClip},
};
}  // namespace
const PieceClipSet PaperAirplanePiece::kClipSet = {
    kPaperAirplanePieceBound, std::size(kPaperAirplanePieceBound), nullptr, 0, nullptr, 0};

int PaperAirplanePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// PathTestPiece
i32 PathTestPiece::kNumberClip = -1;
i32 PathTestPiece::kFlagsClip = -1;
namespace {
const ClipSlot kPathTestPieceBound[] = {
    {"kNumberClip", &PathTestPiece::kNumberClip},
    {"kFlagsClip", &PathTestPiece::kFlagsClip},
};
}  // namespace
const PieceClipSet PathTestPiece::kClipSet = {
    kPathTestPieceBound, std::size(kPathTestPieceBound), nullptr, 0, nullptr, 0};

int PathTestPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// PlayerIndicatorPiece
i32 PlayerIndicatorPiece::kMainClip = -1;
i32 PlayerIndicatorPiece::kArrowFramesClip = -1;
namespace {
const ClipSlot kPlayerIndicatorPieceBound[] = {
    {"kMainClip", &PlayerIndicatorPiece::kMainClip},
    {"kArrowFramesClip", &PlayerIndicatorPiece::kArrowFramesClip},
};
}  // namespace
const PieceClipSet PlayerIndicatorPiece::kClipSet = {
    kPlayerIndicatorPieceBound, std::size(kPlayerIndicatorPieceBound), nullptr, 0, nullptr, 0};

int PlayerIndicatorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// PlayerMenuPiece
i32 PlayerMenuPiece::kMainClip = -1;
i32 PlayerMenuPiece::kReady1Clip = -1;
i32 PlayerMenuPiece::kReady2Clip = -1;
i32 PlayerMenuPiece::kReady3Clip = -1;
i32 PlayerMenuPiece::kReady4Clip = -1;
i32 PlayerMenuPiece::kAButtonShowClip = -1;
namespace {
const ClipSlot kPlayerMenuPieceBound[] = {
    {"kMainClip", &PlayerMenuPiece::kMainClip},     {"kReady1Clip", &PlayerMenuPiece::kReady1Clip},
    {"kReady2Clip", &PlayerMenuPiece::kReady2Clip}, {"kReady3Clip", &PlayerMenuPiece::kReady3Clip},
    {"kReady4Clip", &PlayerMenuPiece::kReady4Clip}, {"kAButtonShowClip", &PlayerMenuPiece::kAButtonShowClip},
};
}  // namespace
const PieceClipSet PlayerMenuPiece::kClipSet = {
    kPlayerMenuPieceBound, std::size(kPlayerMenuPieceBound), nullptr, 0, nullptr, 0};

int PlayerMenuPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// PlusOneFXPiece
i32 PlusOneFXPiece::kMainClip = -1;
i32 PlusOneFXPiece::kPlusMinusClip = -1;
namespace {
const ClipSlot kPlusOneFXPieceBound[] = {
    {"kMainClip", &PlusOneFXPiece::kMainClip},
    {"kPlusMinusClip", &PlusOneFXPiece::kPlusMinusClip},
};
}  // namespace
const PieceClipSet PlusOneFXPiece::kClipSet = {
    kPlusOneFXPieceBound, std::size(kPlusOneFXPieceBound), nullptr, 0, nullptr, 0};

int PlusOneFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// PowerUpPiece
i32 PowerUpPiece::kPowerupsClip = -1;
namespace {
const ClipSlot kPowerUpPieceBound[] = {
    {"kPowerupsClip", &PowerUpPiece::kPowerupsClip},
};
}  // namespace
const PieceClipSet PowerUpPiece::kClipSet = {kPowerUpPieceBound, std::size(kPowerUpPieceBound), nullptr, 0, nullptr, 0};

int PowerUpPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// RiddleBlockPiece
i32 RiddleBlockPiece::kFaceClip = -1;
i32 RiddleBlockPiece::kMainClip = -1;
i32 RiddleBlockPiece::kSolvedClip = -1;
i32 RiddleBlockPiece::kTouchedClip = -1;
namespace {
const ClipSlot kRiddleBlockPieceBound[] = {
    {"kFaceClip", &RiddleBlockPiece::kFaceClip},
    {"kMainClip", &RiddleBlockPiece::kMainClip},
    {"kSolvedClip", &RiddleBlockPiece::kSolvedClip},
    {"kTouchedClip", &RiddleBlockPiece::kTouchedClip},
};
}  // namespace
const PieceClipSet RiddleBlockPiece::kClipSet = {
    kRiddleBlockPieceBound, std::size(kRiddleBlockPieceBound), nullptr, 0, nullptr, 0};

// Face and state are reset before the load is attempted, so even a failed load leaves an unsolved
// block with face 0.
int RiddleBlockPiece::Load(PlatformRenderer* owner, const char* fileName) {
  m_Face = 0;
  m_State = 0;
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// RockPiece
i32 RockPiece::kCartMoveClip = -1;
namespace {
const ClipSlot kRockPieceBound[] = {
    {"kCartMoveClip", &RockPiece::kCartMoveClip},
};
}  // namespace
const PieceClipSet RockPiece::kClipSet = {kRockPieceBound, std::size(kRockPieceBound), nullptr, 0, nullptr, 0};

int RockPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// RoseThrowFXPiece
i32 RoseThrowFXPiece::kMainAnimClip = -1;
namespace {
const ClipSlot kRoseThrowFXPieceBound[] = {
    {"kMainAnimClip", &RoseThrowFXPiece::kMainAnimClip},
};
}  // namespace
const PieceClipSet RoseThrowFXPiece::kClipSet = {
    kRoseThrowFXPieceBound, std::size(kRoseThrowFXPieceBound), nullptr, 0, nullptr, 0};

int RoseThrowFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Round2Piece
i32 Round2Piece::kRound2Clip = -1;
namespace {
const ClipSlot kRound2PieceBound[] = {
    {"kRound2Clip", &Round2Piece::kRound2Clip},
};
}  // namespace
const PieceClipSet Round2Piece::kClipSet = {kRound2PieceBound, std::size(kRound2PieceBound), nullptr, 0, nullptr, 0};

int Round2Piece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Operations

namespace {
// Built once at start-up and reused by each Round2Piece::Draw call.
const Matrix kRound2Scale = ScaledPlacement(1.5f, 1.5f);
}  // namespace

// MissilePiece, MissileRobotPiece, MissileTrailPiece

void MissilePiece::PlayMain() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // The frame is set after the play call, so frame 1 is what shows whatever position the clip had
  // before.
  PlayClipOnce(*anim, kMainClip);
  anim->SetClipFrame(kMainClip, 1);
}

// Jumps straight to the main clip's last frame, for a missile that should appear with its
// animation already finished.
void MissilePiece::SetMainToEnd() {
  if (FlashObject* anim = LiveAnim(*this)) SetClipLast(*anim, kMainClip);
}

// The main clip's frame selects the robot's look: 0 for the eyes, 1 for firing, 2 for stunned. The
// clip belonging to that look is then taken back to its start, so no position from an earlier
// showing remains.
void MissileRobotPiece::ShowEyeStates() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kMainClip, 0);
  RewindClip(*anim, kEyeStatesClip);
}

// Works one level below the main clip: frame 1 of the eye states selects the warning loop. The
// main clip is left alone, so after StartRoboFire or ShowStunned it stays on frame 1 or 2 until
// ShowEyeStates sets it to 0.
void MissileRobotPiece::ShowWarningLoop() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kEyeStatesClip, 1);
  RewindClip(*anim, kWarningLoopClip);
}

// The fire clip is rewound before it plays, which also takes IsRoboFireCueFrame back to false for
// the new shot.
void MissileRobotPiece::StartRoboFire() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kMainClip, 1);
  RewindAndPlayOnce(*anim, kRoboFireClip);
}

void MissileRobotPiece::ShowStunned() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kMainClip, 2);
  RewindClip(*anim, kStunnedClip);
}

// The last argument is the answer given when there is no animation. True here lets a caller
// waiting for the end carry on instead of waiting for ever.
bool MissileRobotPiece::IsRoboFireDone() const { return PieceClipDone(*this, kRoboFireClip, true); }
bool MissileRobotPiece::IsStunnedDone() const { return PieceClipDone(*this, kStunnedClip, true); }

bool MissileRobotPiece::IsRoboFireCueFrame() const {
  const FlashObject* anim = LiveAnim(*this);
  // Frame 10 is the first that passes. The result stays true on later frames too, so a caller that
  // wants a single launch has to remember that it has already acted.
  return !anim || anim->GetClipFrame(kRoboFireClip) > 9;
}

bool MissileRobotPiece::IsStunnedCueFrame() const {
  const FlashObject* anim = LiveAnim(*this);
  // Also a level and not a one-time event: true at 112 and on every later frame, until ShowStunned
  // rewinds the clip.
  return !anim || anim->GetClipFrame(kStunnedClip) >= 112;
}

bool MissileTrailPiece::IsThrustFXDone() const { return PieceClipDone(*this, kThrustFXClip, true); }

// MonkeyBarPiece, NetBackPiece, NetFrontPiece, NoSignFXPiece

void MonkeyBarPiece::ShowMonkeyShine(u32 main, u32 shine) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kMainClip, main);
  anim->SetClipFrame(kMonkeyShineClip, shine);
}

// Back and front nets are separate pieces with separate clips, so changing the net type of a whole
// basket takes a call on each.
void NetBackPiece::SetNetTypeFrame(u32 frame) { SetPieceClipFrame(*this, kNetTypeClip, frame); }
void NetFrontPiece::SetNetTypeFrame(u32 frame) { SetPieceClipFrame(*this, kNetTypeClip, frame); }

// A sway already in progress restarts from the beginning, because the clip is rewound first.
void NetFrontPiece::PlayBasketSway() {
  if (FlashObject* anim = LiveAnim(*this)) RewindAndPlayOnce(*anim, kBasketSwayClip);
}

bool NoSignFXPiece::IsNoSignDone() const { return PieceClipDone(*this, kNoSignClip, true); }

// PaperAirplanePiece

void PaperAirplanePiece::ShowActivated() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kStatesClip, 1);
  // Rewinding here keeps an earlier activation's end position from satisfying IsActivatedDone at
  // once.
  RewindClip(*anim, kActivatedClip);
}

bool PaperAirplanePiece::IsActivatedDone() const {
  const FlashObject* anim = LiveAnim(*this);
  // The state test matters because the activated clip can sit at its end while another state is
  // showing; that must not count as a finished activation.
  return anim && ClipShows(*anim, kStatesClip, 1) && ClipDone(*anim, kActivatedClip);
}

void PaperAirplanePiece::Explode() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // There is no rewind here, so after FinishPaperExplode, which leaves this clip on its last
  // frame, a new call does not replay the explosion from the start.
  PlayClipOnce(*anim, kPaperExplodeClip);
  anim->SetClipFrame(kPlaneStatesClip, 2);
}

bool PaperAirplanePiece::IsPaperExplodeDone() const {
  const FlashObject* anim = LiveAnim(*this);
  return anim && ClipShows(*anim, kPlaneStatesClip, 2) && ClipDone(*anim, kPaperExplodeClip);
}

// Skips to the end of the explosion by setting both things IsPaperExplodeDone looks at: the
// explosion clip's position and plane state 2.
void PaperAirplanePiece::FinishPaperExplode() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  SetClipLast(*anim, kPaperExplodeClip);
  anim->SetClipFrame(kPlaneStatesClip, 2);
}

// Acts only on state 0, so it can be called repeatedly without pulling an exploding plane (state
// 2) back to 1.
void PaperAirplanePiece::EnsurePlaneStatesFrame() {
  FlashObject* anim = LiveAnim(*this);
  if (anim && ClipShows(*anim, kPlaneStatesClip, 0)) anim->SetClipFrame(kPlaneStatesClip, 1);
}

// PathTestPiece

void PathTestPiece::SetMarker(u32 number, i32 flag) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kNumberClip, number);
  // A single set bit k becomes frame k + 1: flag 8 is bit 3 and gives frame 4. Flag 3 combines two
  // bits, matches no case and keeps 0. The frame is written in every case, so an earlier flag
  // never lingers.
  u32 frame = 0;
  switch (flag) {
    case 1:
      frame = 1;
      break;
    case 2:
      frame = 2;
      break;
    case 4:
      frame = 3;
      break;
    case 8:
      frame = 4;
      break;
    case 16:
      frame = 5;
      break;
    default:
      break;
  }
  anim->SetClipFrame(kFlagsClip, frame);
}

// PlayerIndicatorPiece

int PlayerIndicatorPiece::DrawAt(f32 x, f32 y, CameraNode* view, f32 depth, u32 colour) {
  if (m_Mode == 0) return 1;
  // The qualified name is required: this class's five-argument DrawAt hides the base overloads, so
  // an unqualified call with eight arguments would not compile.
  return BasePiece::DrawAt(x, y, view, false, depth, colour, 0, 0);
}

void PlayerIndicatorPiece::SetMode(u8 mode, i32 player) {
  // Stored before the animation test, because DrawAt decides visibility from m_Mode alone.
  m_Mode = mode;
  FlashObject* anim = LiveAnim(*this);
  if (!anim || mode != 1) return;
  // Players count from 1 here, and the number doubles as the frame: player 3 shows frame 3, while
  // 0, 5 or -1 all show frame 5.
  anim->SetClipFrame(kMainClip, player >= 1 && player <= 4 ? u32(player) : 5);
}

// With 16 frames, an angle of pi gives 0.5 x 16 = frame 8. An angle of -pi/2 is first raised to 3
// pi/2 and gives 0.75 x 16 = frame 12. Exactly 2 pi gives 16, which is held at 15.
u32 PlayerIndicatorPiece::ArrowFrame(f32 angle, u32 frameCount) {
  constexpr f32 kTwoPi = 6.2831855f;
  // A negative angle is brought into 0 .. 2 pi from below in one step (fmod keeps a huge negative
  // angle from taking for ever); 2 pi and above stay as they are and end at the last frame.
  f32 a = angle;
  if (a < 0) {
    a = std::fmod(a, kTwoPi);
    // fmod keeps the sign of its first argument, so the remainder lies above -2 pi and one
    // addition suffices. An exact negative turn leaves negative zero, which is not below 0 and
    // ends at frame 0.
    if (a < 0) a += kTwoPi;
  }
  // Without this test frameCount - 1 would wrap round to the largest u32 for an empty clip.
  if (frameCount == 0) return 0;
  const f32 scaled = std::trunc(a / kTwoPi * f32(frameCount));
  // Written as a negated comparison so that NaN also lands here; converting NaN to u32 would be
  // undefined.
  if (!(scaled > 0)) return 0;
  // Compared as floats before the conversion, so an oversized value never reaches the cast. It
  // also catches a tiny negative angle that rounds up to a full turn when 2 pi is added.
  if (scaled >= f32(frameCount - 1)) return frameCount - 1;
  return u32(scaled);
}

void PlayerIndicatorPiece::SetAngle(u8 mode, f32 angle) {
  m_Mode = mode;
  FlashObject* anim = LiveAnim(*this);
  if (!anim || mode != 1 || !std::isfinite(angle)) return;
  // The frame count is read from the clip itself, so artwork with more or fewer arrow directions
  // needs no change here.
  anim->SetClipFrame(kArrowFramesClip, ArrowFrame(angle, anim->GetClipFrameCount(kArrowFramesClip)));
}

// PlayerMenuPiece, PlusOneFXPiece, PowerUpPiece

void PlayerMenuPiece::SetReady(i32 player, u32 n) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  switch (player) {
    case 0:
      anim->SetClipFrame(kReady1Clip, n);
      break;
    case 1:
      anim->SetClipFrame(kReady2Clip, n);
      break;
    case 2:
      anim->SetClipFrame(kReady3Clip, n);
      break;
    case 3:
      anim->SetClipFrame(kReady4Clip, n);
      break;
    default:
      break;
  }
}

void PlayerMenuPiece::SetPromptType(u32 controllerType, u32 /*extra*/) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // Frames run opposite to the type values: 1 shows frame 2, 2 shows frame 1 and 4 shows frame 0.
  switch (controllerType) {
    case 1:
      anim->SetClipFrame(kMainClip, 2);
      break;
    case 2:
      anim->SetClipFrame(kMainClip, 1);
      break;
    case 4:
      anim->SetClipFrame(kMainClip, 0);
      break;
    default:
      break;
  }
  // Placed after the switch so the button prompt restarts even for a type that leaves the main
  // clip unchanged.
  RewindClip(*anim, kAButtonShowClip);
}

void PlusOneFXPiece::SetValue(i32 value) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // Sign and number are separate clips. For -25 the sign shows frame 1 and the number frame 8;
  // zero takes the plus sign.
  anim->SetClipFrame(kPlusMinusClip, value < 0 ? 1 : 0);
  // Widened first: the magnitude of the most negative value does not fit an i32.
  const i64 magnitude = value < 0 ? -i64(value) : i64(value);
  u32 frame = 0;
  // Only the listed magnitudes have artwork of their own, so a new score value needs a case here
  // as well as a frame. Values such as 1 and 7 both fall through to frame 0.
  switch (magnitude) {
    case 2:
      frame = 1;
      break;
    case 3:
      frame = 2;
      break;
    case 4:
      frame = 3;
      break;
    case 5:
      frame = 4;
      break;
    case 6:
      frame = 5;
      break;
    case 10:
      frame = 6;
      break;
    case 20:
      frame = 7;
      break;
    case 25:
      frame = 8;
      break;
    case 30:
      frame = 9;
      break;
    default:
      break;
  }
  anim->SetClipFrame(kMainClip, frame);
}

void PowerUpPiece::SetPowerupsFrame(u32 frame) { SetPieceClipFrame(*this, kPowerupsClip, frame); }

// RiddleBlockPiece

void RiddleBlockPiece::SetFace(u32 face) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // Stored only once an animation is known to exist, so without one m_Face keeps its old value.
  // Solved faces sit four frames after the plain ones: face 2 shows frame 2, or 6 once solved.
  m_Face = face;
  anim->SetClipFrame(kFaceClip, m_State == 2 ? face + 4 : face);
}

// Face 3 goes back to 0, and so does any larger stored value, since SetFace itself does not limit
// its argument. Without an animation the face does not advance.
void RiddleBlockPiece::NextFace() { SetFace(m_Face + 1 >= 4 ? 0 : m_Face + 1); }

void RiddleBlockPiece::ShowSolved() {
  // Set before the animation test so that SetFace, StartTouched, IsSolid and IsSolvedDone all
  // treat the block as solved from now on.
  m_State = 2;
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kFaceClip, m_Face + 4);
  anim->SetClipFrame(kMainClip, 2);
  PlayClipOnce(*anim, kSolvedClip);
}

void RiddleBlockPiece::StartTouched() {
  FlashObject* anim = LiveAnim(*this);
  // A solved block ignores touches; otherwise the main clip would drop from the solved frame 2
  // back to 1.
  if (!anim || m_State == 2) return;
  anim->SetClipFrame(kMainClip, 1);
  RewindAndPlayOnce(*anim, kTouchedClip);
}

bool RiddleBlockPiece::IsSolid() const {
  if (m_State != 2) return true;
  const FlashObject* anim = LiveAnim(*this);
  // The block stays solid through frames 0 to 10 of the solving and lets go at frame 11, before
  // IsSolvedDone need be true.
  return !anim || anim->GetClipFrame(kSolvedClip) < 11;
}

bool RiddleBlockPiece::IsSolvedDone() const {
  const FlashObject* anim = LiveAnim(*this);
  return anim && m_State == 2 && ClipDone(*anim, kSolvedClip);
}

// RockPiece, RoseThrowFXPiece, Round2Piece

void RockPiece::SetCartMoveFrame(u32 n) { SetPieceClipFrame(*this, kCartMoveClip, n % 21); }

// Leaves the clip stopped at its start. PlayMainAnim does not rewind, so calling this first is
// what makes the next play show the whole animation.
void RoseThrowFXPiece::StopMainAnim() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  StopClip(*anim, kMainAnimClip);
  RewindClip(*anim, kMainAnimClip);
}

void RoseThrowFXPiece::PlayMainAnim() {
  if (FlashObject* anim = LiveAnim(*this)) PlayClipOnce(*anim, kMainAnimClip);
}

// Taking the banner back to its start also closes the window tested by IsInRound2Window until the
// clip reaches frame 26 again.
void Round2Piece::SetRound2FrameTo0() {
  if (FlashObject* anim = LiveAnim(*this)) RewindClip(*anim, kRound2Clip);
}

bool Round2Piece::IsRound2Done() const {
  // Passes false for the missing-animation case, the opposite of the missile queries, so a banner
  // that was never loaded does not report that it has finished.
  return PieceClipDone(*this, kRound2Clip, false);
}

bool Round2Piece::IsInRound2Window() const {
  const FlashObject* anim = LiveAnim(*this);
  if (!anim) return false;
  const u32 frame = anim->GetClipFrame(kRound2Clip);
  // Both ends are included, which makes the window 29 frames long.
  return frame >= 26 && frame <= 54;
}

// The enlargement comes from the shared matrix and not from the clip, so the artwork keeps its own
// size. The base class's result is returned unchanged.
int Round2Piece::Draw() { return BasePiece::Draw(kRound2Scale, g_ScreenCamera, false, -850000, 0xFFFFFFFF, 0, 0); }
