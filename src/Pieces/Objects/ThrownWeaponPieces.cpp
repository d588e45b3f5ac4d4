/*
 * Controls the looks of thrown things: boomerang, dart, dodgeball, fireball and its trail,
 * forceball, frisbee, grenade, iceball, paper airplane and wall hugger. The usual pattern is a
 * selector clip, often kMainClip, whose frame picks the picture, plus a separate clip holding that
 * picture's motion. Methods that start an effect set both, Finish methods jump to the effect's
 * last frame, and done queries tell the game when to move on. Some queries also check the
 * selector, so a clip left at its end by something else does not count.
 */
#include "Pieces/Objects/ThrownWeaponPieces.h"

#include <iterator>

#include "Core/Random.h"
#include "Pieces/Creatures/AISandwichPiece.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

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

// The fly clip is stopped first, as switching the picture alone would leave it running.
void BoomerangPiece::Land() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  StopClip(*anim, kBoomerangFlyClip);
  anim->SetClipFrame(kMainClip, 1);
}

void BoomerangPiece::SetMainFrameTo2() {
  SetPieceClipFrame(*this, kMainClip, 2);
}

// DartPiece
i32 DartPiece::kMainClip = -1;
i32 DartPiece::kDartMissClip = -1;
i32 DartPiece::kDartFallClip = -1;

namespace {
const ClipSlot kDartPieceBound[] = {
    {"kMainClip", &DartPiece::kMainClip},
    {"kDartMissClip", &DartPiece::kDartMissClip},
    {"kDartFallClip", &DartPiece::kDartFallClip},
};
}  // namespace

const PieceClipSet DartPiece::kClipSet = {kDartPieceBound, std::size(kDartPieceBound), nullptr, 0, nullptr, 0};

int DartPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void DartPiece::SetMainFrameTo1() { SetPieceClipFrame(*this, kMainClip, 1); }

// Miss is main frame 3 and fall is 2, the reverse of the order in which their clips are bound.
void DartPiece::ShowDartMiss() {
  if (FlashObject* anim = LiveAnim(*this)) {
    anim->SetClipFrame(kMainClip, 3);
    RewindClip(*anim, kDartMissClip);
  }
}

void DartPiece::ShowDartFall() {
  if (FlashObject* anim = LiveAnim(*this)) {
    anim->SetClipFrame(kMainClip, 2);
    RewindClip(*anim, kDartFallClip);
  }
}

// Checks the fall clip alone, not whether main frame 2 is showing, so it means something only
// after ShowDartFall.
bool DartPiece::IsDartFallDone() const { return PieceClipDone(*this, kDartFallClip, true); }
bool DartPiece::IsDartMissDone() const { return PieceClipDone(*this, kDartMissClip, true); }

// DodgeballPiece
i32 DodgeballPiece::kMainClip = -1;
i32 DodgeballPiece::kBounceClip = -1;
i32 DodgeballPiece::kShrinkClip = -1;

namespace {
const ClipSlot kDodgeballPieceBound[] = {
    {"kMainClip", &DodgeballPiece::kMainClip},
    {"kBounceClip", &DodgeballPiece::kBounceClip},
    {"kShrinkClip", &DodgeballPiece::kShrinkClip},
};
}  // namespace

const PieceClipSet DodgeballPiece::kClipSet = {
    kDodgeballPieceBound, std::size(kDodgeballPieceBound), nullptr, 0, nullptr, 0};

int DodgeballPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Returns the ball from bouncing (1) to its normal picture (0). A ball that began to shrink in
// mid-bounce is at 2, so it is not reset.
int DodgeballPiece::Update(f32 dt) {
  if (FlashObject* anim = LiveAnim(*this)) {
    if (ClipShows(*anim, kMainClip, 1) && ClipDone(*anim, kBounceClip)) anim->SetClipFrame(kMainClip, 0);
  }
  return BasePiece::Update(dt);
}

// Refused while shrinking (2), so a late collision cannot bring the ball back. A bounce during a
// bounce is allowed and starts the motion over.
void DodgeballPiece::Bounce() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || ClipShows(*anim, kMainClip, 2)) return;
  RewindClip(*anim, kBounceClip);
  anim->SetClipFrame(kMainClip, 1);
}

void DodgeballPiece::ShowShrink() {
  if (FlashObject* anim = LiveAnim(*this)) {
    RewindClip(*anim, kShrinkClip);
    anim->SetClipFrame(kMainClip, 2);
  }
}

// Gives the end of the shrink without playing it, whatever the ball showed before.
void DodgeballPiece::FinishShrink() {
  if (FlashObject* anim = LiveAnim(*this)) {
    SetClipLast(*anim, kShrinkClip);
    anim->SetClipFrame(kMainClip, 2);
  }
}

// FireballPiece
i32 FireballPiece::kMainClip = -1;
i32 FireballPiece::kFireBallHitClip = -1;
i32 FireballPiece::kFireBallShrinkClip = -1;

namespace {
const ClipSlot kFireballPieceBound[] = {
    {"kMainClip", &FireballPiece::kMainClip},
    {"kFireBallHitClip", &FireballPiece::kFireBallHitClip},
    {"kFireBallShrinkClip", &FireballPiece::kFireBallShrinkClip},
};
}  // namespace

const PieceClipSet FireballPiece::kClipSet = {
    kFireballPieceBound, std::size(kFireballPieceBound), nullptr, 0, nullptr, 0};

int FireballPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void FireballPiece::SetMainFrameTo1() { SetPieceClipFrame(*this, kMainClip, 1); }
void FireballPiece::SetMainFrameTo2() { SetPieceClipFrame(*this, kMainClip, 2); }

// Main frame 0 means the hit has not begun, so the answer is false even if the hit clip happens to
// be at its end.
bool FireballPiece::IsFireBallHitDone() const {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  switch (anim->GetClipFrame(kMainClip)) {
    case 1:
      return ClipDone(*anim, kFireBallHitClip);
    // At frame 2 the fireball is past its hit picture, so the hit counts as done without asking
    // its clip.
    case 2:
      return true;
    default:
      return false;
  }
}

// Unlike the hit query, this one does not look at the main frame.
bool FireballPiece::IsFireBallShrinkDone() const { return PieceClipDone(*this, kFireBallShrinkClip, true); }

// FireTrailPiece
i32 FireTrailPiece::kFireTrailClip = -1;

namespace {
const ClipSlot kFireTrailPieceBound[] = {
    {"kFireTrailClip", &FireTrailPiece::kFireTrailClip},
};
}  // namespace

const PieceClipSet FireTrailPiece::kClipSet = {
    kFireTrailPieceBound, std::size(kFireTrailPieceBound), nullptr, 0, nullptr, 0};

int FireTrailPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

bool FireTrailPiece::IsFireTrailDone() const { return PieceClipDone(*this, kFireTrailClip, true); }

// ForceballPiece
i32 ForceballPiece::kVisualModeClip = -1;
i32 ForceballPiece::kForceExplodeClip = -1;
i32 ForceballPiece::kMainClip = -1;

namespace {
const ClipSlot kForceballPieceBound[] = {
    {"kVisualModeClip", &ForceballPiece::kVisualModeClip},
    {"kForceExplodeClip", &ForceballPiece::kForceExplodeClip},
    {"kMainClip", &ForceballPiece::kMainClip},
};
}  // namespace

const PieceClipSet ForceballPiece::kClipSet = {
    kForceballPieceBound, std::size(kForceballPieceBound), nullptr, 0, nullptr, 0};

int ForceballPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void ForceballPiece::SetVisualModeFrame(u32 frame) { SetPieceClipFrame(*this, kVisualModeClip, frame); }

// Plays the explosion from where its clip stands, and main frame 1 brings it into view.
void ForceballPiece::Explode() {
  if (FlashObject* anim = LiveAnim(*this)) {
    PlayClipOnce(*anim, kForceExplodeClip);
    anim->SetClipFrame(kMainClip, 1);
  }
}

// Needs main frame 1 as well as a finished clip, so a ball that has not exploded answers false.
// Without an animation it is true and the caller can go on.
bool ForceballPiece::IsForceExplodeDone() const {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  return ClipShows(*anim, kMainClip, 1) && ClipDone(*anim, kForceExplodeClip);
}

// Sets the same main frame as Explode, so the forceball ends in the exploded picture even if
// Explode was not called.
void ForceballPiece::FinishForceExplode() {
  if (FlashObject* anim = LiveAnim(*this)) {
    SetClipLast(*anim, kForceExplodeClip);
    anim->SetClipFrame(kMainClip, 1);
  }
}

// Finds the clip by name in this piece's own animation on each call, not through the shared id.
void ForceballPiece::SetMainFrame(u32 frame) {
  if (FlashObject* anim = LiveAnim(*this)) anim->SetClipFrame(anim->FindClip("kMainClip"), frame);
}

// FrisbeePiece
i32 FrisbeePiece::kMainClip = -1;
i32 FrisbeePiece::kWobbleClip = -1;
i32 FrisbeePiece::kFlashingClip = -1;
i32 FrisbeePiece::kExplode1Clip = -1;

namespace {
const ClipSlot kFrisbeePieceBound[] = {
    {"kMainClip", &FrisbeePiece::kMainClip},
    {"kWobbleClip", &FrisbeePiece::kWobbleClip},
    {"kFlashingClip", &FrisbeePiece::kFlashingClip},
    {"kExplode1Clip", &FrisbeePiece::kExplode1Clip},
};
}  // namespace

const PieceClipSet FrisbeePiece::kClipSet = {kFrisbeePieceBound, std::size(kFrisbeePieceBound), nullptr, 0, nullptr, 0};

int FrisbeePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  // Must follow the binding above, since kWobbleClip is -1 before the first load. The frisbee
  // starts out wobbling, and the two current-clip queries read that clip.
  m_CurrentClip = kWobbleClip;
  return 0;
}

// Flashing loops, so it lasts until another call such as Explode changes the picture.
void FrisbeePiece::StartFlashing() {
  if (FlashObject* anim = LiveAnim(*this)) {
    anim->SetClipFrame(kMainClip, 1);
    LoopClip(*anim, kFlashingClip);
  }
  // Kept outside the animation check, so the field records the requested phase even when nothing
  // can be shown.
  m_CurrentClip = kFlashingClip;
}

void FrisbeePiece::Explode() {
  if (FlashObject* anim = LiveAnim(*this)) {
    // The low bit picks one of two explosion pictures: a draw of 6 gives frame 2, a draw of 7
    // gives 3. A number is drawn only when there is an animation.
    anim->SetClipFrame(kMainClip, 2 + (SharedRandom.NextU32() & 1));
    PlayClipOnce(*anim, kExplode1Clip);
  }
  m_CurrentClip = kExplode1Clip;
}

// Takes picture 2 without a draw, so finishing early does not advance SharedRandom.
void FrisbeePiece::FinishExplode1() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  SetClipLast(*anim, kExplode1Clip);
  anim->SetClipFrame(kMainClip, 2);
  m_CurrentClip = kExplode1Clip;
}

// m_CurrentClip belongs to the single frisbee while the clip ids are shared, so two frisbees in
// different phases each report their own clip.
u32 FrisbeePiece::GetCurrentClipFrame() const { return AISandwichPiece::GetCurrentClipFrame(*this, m_CurrentClip); }
bool FrisbeePiece::IsCurrentClipDone() const { return AISandwichPiece::IsCurrentClipDone(*this, m_CurrentClip); }

// GrenadePiece
i32 GrenadePiece::kMainClip = -1;
i32 GrenadePiece::kBounceClip = -1;
i32 GrenadePiece::kGrenadeExplosion1Clip = -1;
i32 GrenadePiece::kGrenadeSpinClip = -1;

namespace {
const ClipSlot kGrenadePieceBound[] = {
    {"kMainClip", &GrenadePiece::kMainClip},
    {"kBounceClip", &GrenadePiece::kBounceClip},
    {"kGrenadeExplosion1Clip", &GrenadePiece::kGrenadeExplosion1Clip},
    {"kGrenadeSpinClip", &GrenadePiece::kGrenadeSpinClip},
};
}  // namespace

const PieceClipSet GrenadePiece::kClipSet = {kGrenadePieceBound, std::size(kGrenadePieceBound), nullptr, 0, nullptr, 0};

int GrenadePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Ends a bounce: main frame 3 goes back to 0 once the bounce clip is done. Explosion frames 1 and
// 2 are not touched.
int GrenadePiece::Update(f32 dt) {
  if (FlashObject* anim = LiveAnim(*this)) {
    if (ClipShows(*anim, kMainClip, 3) && ClipDone(*anim, kBounceClip)) anim->SetClipFrame(kMainClip, 0);
  }
  return BasePiece::Update(dt);
}

// Accepted only from the normal picture 0. A second bounce during the first does not restart it,
// and an exploding grenade (1 or 2) cannot return to bouncing.
void GrenadePiece::Bounce() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || !ClipShows(*anim, kMainClip, 0)) return;
  RewindClip(*anim, kBounceClip);
  anim->SetClipFrame(kMainClip, 3);
}

void GrenadePiece::Explode() {
  if (FlashObject* anim = LiveAnim(*this)) {
    PlayClipOnce(*anim, kGrenadeExplosion1Clip);
    // An even draw gives main frame 1, an odd one 2; both are explosion pictures.
    anim->SetClipFrame(kMainClip, 1 + (SharedRandom.NextU32() & 1));
    // Playing starts from where the clip stands, so the rewind makes the explosion begin at its
    // first frame.
    RewindClip(*anim, kGrenadeExplosion1Clip);
  }
}

// The main frame must be 1 or 2, so a grenade at rest (0) or bouncing (3) answers false.
bool GrenadePiece::IsGrenadeSpinDone() const {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  const u32 main = anim->GetClipFrame(kMainClip);
  return (main == 1 || main == 2) && ClipDone(*anim, kGrenadeSpinClip);
}

// Uses explosion picture 1 without a random draw.
void GrenadePiece::FinishGrenadeExplosion1() {
  if (FlashObject* anim = LiveAnim(*this)) {
    SetClipLast(*anim, kGrenadeExplosion1Clip);
    anim->SetClipFrame(kMainClip, 1);
  }
}

// IceballPiece
i32 IceballPiece::kMainClip = -1;
i32 IceballPiece::kSnowHitClip = -1;

namespace {
const ClipSlot kIceballPieceBound[] = {
    {"kMainClip", &IceballPiece::kMainClip},
    {"kSnowHitClip", &IceballPiece::kSnowHitClip},
};
}  // namespace

const PieceClipSet IceballPiece::kClipSet = {kIceballPieceBound, std::size(kIceballPieceBound), nullptr, 0, nullptr, 0};

int IceballPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Main frame 1 is the hit picture; the hit clip then plays through once.
void IceballPiece::StartSnowHit() {
  if (FlashObject* anim = LiveAnim(*this)) {
    anim->SetClipFrame(kMainClip, 1);
    PlayClipOnce(*anim, kSnowHitClip);
  }
}

void IceballPiece::FinishSnowHit() {
  if (FlashObject* anim = LiveAnim(*this)) {
    SetClipLast(*anim, kSnowHitClip);
    anim->SetClipFrame(kMainClip, 1);
  }
}

// Tells that the hit picture is up, not that it has finished: true straight after StartSnowHit.
bool IceballPiece::IsSnowHitShown() const {
  FlashObject* anim = LiveAnim(*this);
  return anim ? ClipShows(*anim, kMainClip, 1) : true;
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

// Activation is selected in kStatesClip and the explosion in kPlaneStatesClip, so this leaves the
// plane's own picture as it was.
void PaperAirplanePiece::ShowActivated() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kStatesClip, 1);
  RewindClip(*anim, kActivatedClip);
}

// False without an animation, unlike the fireball's or forceball's queries, so a caller must not
// wait on it alone for a plane that failed to load.
bool PaperAirplanePiece::IsActivatedDone() const {
  const FlashObject* anim = LiveAnim(*this);
  return anim && ClipShows(*anim, kStatesClip, 1) && ClipDone(*anim, kActivatedClip);
}

void PaperAirplanePiece::Explode() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  PlayClipOnce(*anim, kPaperExplodeClip);
  anim->SetClipFrame(kPlaneStatesClip, 2);
}

// Also false without an animation. Plane state 2 is required, so the answer stays false until
// Explode or FinishPaperExplode has set it.
bool PaperAirplanePiece::IsPaperExplodeDone() const {
  const FlashObject* anim = LiveAnim(*this);
  return anim && ClipShows(*anim, kPlaneStatesClip, 2) && ClipDone(*anim, kPaperExplodeClip);
}

void PaperAirplanePiece::FinishPaperExplode() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  SetClipLast(*anim, kPaperExplodeClip);
  anim->SetClipFrame(kPlaneStatesClip, 2);
}

// Only state 0 is raised to 1. Repeated calls change nothing more, and an exploding plane at 2 is
// not pulled back.
void PaperAirplanePiece::EnsurePlaneStatesFrame() {
  FlashObject* anim = LiveAnim(*this);
  if (anim && ClipShows(*anim, kPlaneStatesClip, 0)) anim->SetClipFrame(kPlaneStatesClip, 1);
}

// WallHuggerPiece
i32 WallHuggerPiece::kOrientClip = -1;
i32 WallHuggerPiece::kExplodeClip = -1;
i32 WallHuggerPiece::kWarningClip = -1;

namespace {
const ClipSlot kWallHuggerPieceBound[] = {
    {"kOrientClip", &WallHuggerPiece::kOrientClip},
    {"kExplodeClip", &WallHuggerPiece::kExplodeClip},
    {"kWarningClip", &WallHuggerPiece::kWarningClip},
};
}  // namespace

const PieceClipSet WallHuggerPiece::kClipSet = {
    kWallHuggerPieceBound, std::size(kWallHuggerPieceBound), nullptr, 0, nullptr, 0};

int WallHuggerPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  // The load succeeded, so GetAnim needs no check. Orient frame 0 lies outside the warning and
  // explosion ranges, so both done queries start out false.
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kOrientClip, 0);
  return 0;
}

// The frame sets more than the direction: 4 to 7 are the warning pictures and 8 to 11 the
// explosion ones, which the two queries below rely on.
void WallHuggerPiece::SetOrientFrame(u32 frame) { SetPieceClipFrame(*this, kOrientClip, frame); }

// With orient 5 the warning clip's last frame decides; with orient 2 or 9 the answer is false
// wherever that clip stands.
bool WallHuggerPiece::IsWarningDone() const {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  const u32 orient = anim->GetClipFrame(kOrientClip);
  return orient >= 4 && orient <= 7 && anim->IsClipAtLastFrame(kWarningClip);
}

// Same test for orient 8 to 11: at 7 it is false, at 8 it depends on the explode clip. Changing
// the layout of the orient frames means changing both ranges.
bool WallHuggerPiece::IsExplodeDone() const {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  const u32 orient = anim->GetClipFrame(kOrientClip);
  return orient >= 8 && orient <= 11 && anim->IsClipAtLastFrame(kExplodeClip);
}
