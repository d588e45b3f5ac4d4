/*
 * Shows gameplay states of the fan, ball, fire, gem, gold, grass and grenade pieces by setting
 * frames in their Flash animation. Load binds named clips of the asset to static ids shared by the
 * whole class, so it has to succeed before the ids mean anything. In many pieces a main clip picks
 * the visible picture while a second clip plays inside it; starting an effect sets both, and the
 * done tests read them back. The ball, coin, grenade and gold floater also override Update, which
 * moves the main clip on when an effect has played and then hands over to BasePiece::Update.
 * Methods without a live animation draw nothing, and their done tests mostly answer true so that
 * callers do not wait forever.
 */
#include "Pieces/PiecesFG.h"

#include <cmath>
#include <iterator>

#include "Core/Random.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceOps.h"
#include "Pieces/PiecesAtoB.h"

// FanPiece
i32 FanPiece::kMainClip = -1;
i32 FanPiece::kOnOffClip = -1;
i32 FanPiece::kLeftOnOffClip = -1;
i32 FanPiece::kRightLoopClip = -1;
i32 FanPiece::kLeftLoopClip = -1;
i32 FanPiece::kTopOnOffClip = -1;
i32 FanPiece::kUpLoopClip = -1;
i32 FanPiece::kBottomOnOffClip = -1;
i32 FanPiece::kDownLoopClip = -1;
i32 FanPiece::kLightLoopClip = -1;
i32 FanPiece::kSwooshClip = -1;
namespace {
// Pairs each clip name in the asset with the static id that receives it. The strings are lookup
// keys, so renaming a C++ member must not change them, and a clip missing from this table keeps
// the id -1.
const ClipSlot kFanPieceBound[] = {
    {"kMainClip", &FanPiece::kMainClip},           {"kOnOffClip", &FanPiece::kOnOffClip},
    {"kLeftOnOffClip", &FanPiece::kLeftOnOffClip}, {"kRightLoopClip", &FanPiece::kRightLoopClip},
    {"kLeftLoopClip", &FanPiece::kLeftLoopClip},   {"kTopOnOffClip", &FanPiece::kTopOnOffClip},
    {"kUpLoopClip", &FanPiece::kUpLoopClip},       {"kBottomOnOffClip", &FanPiece::kBottomOnOffClip},
    {"kDownLoopClip", &FanPiece::kDownLoopClip},   {"kLightLoopClip", &FanPiece::kLightLoopClip},
    {"kSwooshClip", &FanPiece::kSwooshClip},
};
}  // namespace
// The table's size comes from std::size, so a new slot needs no count to be updated. The null and
// zero pairs are the optional lists this piece does not use.
const PieceClipSet FanPiece::kClipSet = {kFanPieceBound, std::size(kFanPieceBound), nullptr, 0, nullptr, 0};

// Writes through the pointers in kClipSet, so the ids change for every fan at once, not only for
// this one. All pieces of a class therefore have to use assets with the same clip layout.
int FanPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Finds the row for the direction, turns the main clip to that side and then sets the side's own
// on/off and loop clips. For kLeft, on, frame 5: main frame 3, left on/off frame 1, and the left
// loop, light and swoosh all at 5. A direction without a row changes nothing.
void FanPiece::SetDirection(u32 dir, u8 on, u32 frame) {
  struct Direction {
    u32 dir, mainFrame;
    i32 *onOff, *loop;
  };
  // Holds pointers to the ids, not their values: the table is built once, on the first call, and
  // copied values would go stale if a later Load bound the ids anew.
  static const Direction kDirections[] = {
      {kUp, 1, &kTopOnOffClip, &kUpLoopClip},
      {kDown, 2, &kBottomOnOffClip, &kDownLoopClip},
      {kLeft, 3, &kLeftOnOffClip, &kLeftLoopClip},
      {kRight, 0, &kOnOffClip, &kRightLoopClip},
  };
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  for (const Direction& d : kDirections) {
    if (d.dir != dir) continue;
    anim->SetClipFrame(kMainClip, d.mainFrame);
    // Off sets only the main clip and the on/off clip; the loop, light and swoosh keep their
    // frames, and the next call with on set places them again.
    if (!on) {
      anim->SetClipFrame(*d.onOff, 0);
      return;
    }
    anim->SetClipFrame(*d.onOff, 1);
    anim->SetClipFrame(*d.loop, frame);
    // The light and the swoosh are shared by all four directions and take the same frame as the
    // loop, which keeps the three in step.
    anim->SetClipFrame(kLightLoopClip, frame);
    anim->SetClipFrame(kSwooshClip, frame);
    return;
  }
}

// FeatherPiece
i32 FeatherPiece::kFeatherClip = -1;
namespace {
const ClipSlot kFeatherPieceBound[] = {
    {"kFeatherClip", &FeatherPiece::kFeatherClip},
};
}  // namespace
const PieceClipSet FeatherPiece::kClipSet = {kFeatherPieceBound, std::size(kFeatherPieceBound), nullptr, 0, nullptr, 0};

int FeatherPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

bool FeatherPiece::IsFeatherDone() const { return PieceClipDone(*this, kFeatherClip, true); }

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

// The answer depends on the main frame: in frame 1 the hit clip decides, frame 2 counts as done at
// once, and any other frame means that no hit is showing, so the result is false. A caller that
// waits for the hit has to call SetMainFrameTo1 first.
bool FireballPiece::IsFireBallHitDone() const {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  switch (anim->GetClipFrame(kMainClip)) {
    case 1:
      return ClipDone(*anim, kFireBallHitClip);
    case 2:
      return true;
    default:
      return false;
  }
}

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

// Main frame 1 is what IsForceExplodeDone checks besides the clip, so both have to be set here.
void ForceballPiece::Explode() {
  if (FlashObject* anim = LiveAnim(*this)) {
    PlayClipOnce(*anim, kForceExplodeClip);
    anim->SetClipFrame(kMainClip, 1);
  }
}

// Asks for main frame 1 as well as a finished clip, so a ball that is not showing its explosion
// never counts as done, whatever state the explosion clip was left in.
bool ForceballPiece::IsForceExplodeDone() const {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  return ClipShows(*anim, kMainClip, 1) && ClipDone(*anim, kForceExplodeClip);
}

// Jumps to the end state of Explode without playing it: same main frame, with the clip at its last
// frame.
void ForceballPiece::FinishForceExplode() {
  if (FlashObject* anim = LiveAnim(*this)) {
    SetClipLast(*anim, kForceExplodeClip);
    anim->SetClipFrame(kMainClip, 1);
  }
}

// Looks the main clip up by name on each call and does not use the bound kMainClip.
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

// The wobble becomes the current clip only after a successful load, because kWobbleClip has no
// valid id before the binding. A failed load leaves m_CurrentClip as it was.
int FrisbeePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  m_CurrentClip = kWobbleClip;
  return 0;
}

// m_CurrentClip is what GetCurrentClipFrame and IsCurrentClipDone ask about, so each change of the
// visible effect has to update it too. It is set even without an animation.
void FrisbeePiece::StartFlashing() {
  if (FlashObject* anim = LiveAnim(*this)) {
    anim->SetClipFrame(kMainClip, 1);
    LoopClip(*anim, kFlashingClip);
  }
  m_CurrentClip = kFlashingClip;
}

void FrisbeePiece::Explode() {
  if (FlashObject* anim = LiveAnim(*this)) {
    // The lowest random bit picks main frame 2 or 3, for example 7 & 1 = 1 gives frame 3. The
    // shared generator advances only when there is an animation, so a piece without one leaves the
    // random sequence untouched.
    anim->SetClipFrame(kMainClip, 2 + (SharedRandom.NextU32() & 1));
    PlayClipOnce(*anim, kExplode1Clip);
  }
  m_CurrentClip = kExplode1Clip;
}

// Ends in main frame 2 without drawing a random number, so skipping the explosion does not shift
// the shared sequence. Unlike Explode, it leaves m_CurrentClip alone when there is no animation.
void FrisbeePiece::FinishExplode1() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  SetClipLast(*anim, kExplode1Clip);
  anim->SetClipFrame(kMainClip, 2);
  m_CurrentClip = kExplode1Clip;
}

// Both queries borrow the static helpers of AISandwichPiece, passing this piece and its current
// clip.
u32 FrisbeePiece::GetCurrentClipFrame() const { return AISandwichPiece::GetCurrentClipFrame(*this, m_CurrentClip); }
bool FrisbeePiece::IsCurrentClipDone() const { return AISandwichPiece::IsCurrentClipDone(*this, m_CurrentClip); }

// GameBallPiece
i32 GameBallPiece::kMainClip = -1;
i32 GameBallPiece::kBounceClip = -1;
i32 GameBallPiece::kShrinkClip = -1;
i32 GameBallPiece::kBallRotateClip = -1;
i32 GameBallPiece::kScoreClip = -1;
namespace {
const ClipSlot kGameBallPieceBound[] = {
    {"kMainClip", &GameBallPiece::kMainClip},     {"kBounceClip", &GameBallPiece::kBounceClip},
    {"kShrinkClip", &GameBallPiece::kShrinkClip}, {"kBallRotateClip", &GameBallPiece::kBallRotateClip},
    {"kScoreClip", &GameBallPiece::kScoreClip},
};
}  // namespace
const PieceClipSet GameBallPiece::kClipSet = {
    kGameBallPieceBound, std::size(kGameBallPieceBound), nullptr, 0, nullptr, 0};

int GameBallPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Only main frame 1, the bounce, falls back to the resting frame 0. Frames 2 and 4, shrink and
// score, stay until another call changes them. The check comes before the base update, so it sees
// the clip as the previous update left it.
int GameBallPiece::Update(f32 dt) {
  if (FlashObject* anim = LiveAnim(*this)) {
    if (ClipShows(*anim, kMainClip, 1) && ClipDone(*anim, kBounceClip)) anim->SetClipFrame(kMainClip, 0);
  }
  return BasePiece::Update(dt);
}

// Works from any main frame, so a bounce also replaces a shrink or score that is showing.
// Rewinding first makes a second bounce start over.
void GameBallPiece::ShowBounce() {
  if (FlashObject* anim = LiveAnim(*this)) {
    RewindClip(*anim, kBounceClip);
    anim->SetClipFrame(kMainClip, 1);
  }
}

void GameBallPiece::ShowScore() {
  if (FlashObject* anim = LiveAnim(*this)) {
    RewindClip(*anim, kScoreClip);
    anim->SetClipFrame(kMainClip, 4);
  }
}

void GameBallPiece::ShowShrink() {
  if (FlashObject* anim = LiveAnim(*this)) {
    RewindClip(*anim, kShrinkClip);
    anim->SetClipFrame(kMainClip, 2);
  }
}

void GameBallPiece::FinishShrink() {
  if (FlashObject* anim = LiveAnim(*this)) {
    SetClipLast(*anim, kShrinkClip);
    anim->SetClipFrame(kMainClip, 2);
  }
}

// Maps an angle in radians to a frame of the rotation clip. With 24 frames, an angle of half kTurn
// gives 24 x 0.5 = 12. Angles are not wrapped: a full turn or more shows frame 0, and so does a
// negative angle.
void GameBallPiece::SetRotation(f32 angle) {
  // One turn is the single-precision 2 pi, so that exactly that angle already counts as a turn.
  constexpr f64 kTurn = f64(6.2831855f);
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  const u32 count = anim->GetClipFrameCount(kBallRotateClip);
  const f64 k = std::trunc(f64(count) * f64(angle) / kTurn);
  // The range is tested in floating point before the cast, since converting a negative, too large
  // or not-a-number value to u32 is undefined. Not-a-number fails both comparisons and ends at 0,
  // and so does an empty clip, where no k is below a count of 0.
  anim->SetClipFrame(kBallRotateClip, k >= 0 && k < f64(count) ? u32(k) : 0);
}

// GemCounterPiece
i32 GemCounterPiece::kYarnDrop1Clip = -1;
i32 GemCounterPiece::kGemFlash1Clip = -1;
i32 GemCounterPiece::kGemFlash2Clip = -1;
i32 GemCounterPiece::kGemFlash3Clip = -1;
i32 GemCounterPiece::kGemFlash4Clip = -1;
i32 GemCounterPiece::kGemFlash5Clip = -1;
i32 GemCounterPiece::kGemFlash6Clip = -1;
i32 GemCounterPiece::kGemFlash7Clip = -1;
i32 GemCounterPiece::kExitOnOffClip = -1;
i32 GemCounterPiece::kExitDropClip = -1;
i32 GemCounterPiece::kExitFlourishClip = -1;
i32 GemCounterPiece::kYarnOrangeClip = -1;
i32 GemCounterPiece::kGemStrawberryClip = -1;
namespace {
const ClipSlot kGemCounterPieceBound[] = {
    {"kYarnDrop1Clip", &GemCounterPiece::kYarnDrop1Clip},
    {"kGemFlash1Clip", &GemCounterPiece::kGemFlash1Clip},
    {"kGemFlash2Clip", &GemCounterPiece::kGemFlash2Clip},
    {"kGemFlash3Clip", &GemCounterPiece::kGemFlash3Clip},
    {"kGemFlash4Clip", &GemCounterPiece::kGemFlash4Clip},
    {"kGemFlash5Clip", &GemCounterPiece::kGemFlash5Clip},
    {"kGemFlash6Clip", &GemCounterPiece::kGemFlash6Clip},
    {"kGemFlash7Clip", &GemCounterPiece::kGemFlash7Clip},
    {"kExitOnOffClip", &GemCounterPiece::kExitOnOffClip},
    {"kExitDropClip", &GemCounterPiece::kExitDropClip},
    {"kExitFlourishClip", &GemCounterPiece::kExitFlourishClip},
    {"kYarnOrangeClip", &GemCounterPiece::kYarnOrangeClip},
    {"kGemStrawberryClip", &GemCounterPiece::kGemStrawberryClip},
};
// Listed by name only: unlike the bound slots, this clip has no id in the class to be written to.
const char* const kGemCounterPieceLang[] = {"kLangExitClip"};
}  // namespace
const PieceClipSet GemCounterPiece::kClipSet = {kGemCounterPieceBound,
                                                std::size(kGemCounterPieceBound),
                                                kGemCounterPieceLang,
                                                std::size(kGemCounterPieceLang),
                                                nullptr,
                                                0};

int GemCounterPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
// Lets SetGemCount reach the flash clips by index. It stores addresses because the ids are bound
// later, at Load. The array has kFlashCount entries, and each needs an initializer: a missing one
// would be a null pointer that the loops dereference.
i32* const kGemFlashes[GemCounterPiece::kFlashCount] = {
    &GemCounterPiece::kGemFlash1Clip, &GemCounterPiece::kGemFlash2Clip, &GemCounterPiece::kGemFlash3Clip,
    &GemCounterPiece::kGemFlash4Clip, &GemCounterPiece::kGemFlash5Clip, &GemCounterPiece::kGemFlash6Clip,
    &GemCounterPiece::kGemFlash7Clip,
};
}  // namespace

// Rewinds in both cases, so stopping also puts the yarn back to its start and starting never
// resumes halfway.
void GemCounterPiece::SetPlayingYarnDrop1(u8 playing) {
  if (FlashObject* anim = LiveAnim(*this)) {
    RewindClip(*anim, kYarnDrop1Clip);
    anim->SetClipPlaying(kYarnDrop1Clip, playing != 0, false);
  }
}

// Plays the first count flashes together: 3 starts flashes 1, 2 and 3. The flashes above the count
// are left as they are, so going from 5 to 3 does not clear 4 and 5; only a count of 0 resets them
// all. A count above kFlashCount is ignored, which keeps the index inside the table.
void GemCounterPiece::SetGemCount(u32 count) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || count > kFlashCount) return;
  if (count == 0) {
    for (i32* clip : kGemFlashes) {
      RewindClip(*anim, *clip);
      StopClip(*anim, *clip);
    }
    return;
  }
  for (u32 i = 0; i < count; ++i) PlayClipOnce(*anim, *kGemFlashes[i]);
}

// Acts only on a change, judged by the frame the on/off clip shows now. Calling it again with the
// same value does nothing, so it can be called repeatedly without restarting the drop and the
// flourish.
void GemCounterPiece::ShowExit(u8 on) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  const u32 shown = anim->GetClipFrame(kExitOnOffClip);
  if (!on && shown == 1) {
    anim->SetClipFrame(kExitOnOffClip, 0);
    StopClip(*anim, kExitDropClip);
    RewindClip(*anim, kExitDropClip);
    RewindClip(*anim, kExitFlourishClip);
    StopClip(*anim, kExitFlourishClip);
  } else if (on && shown == 0) {
    anim->SetClipFrame(kExitOnOffClip, 1);
    PlayClipOnce(*anim, kExitDropClip);
    RewindClip(*anim, kExitDropClip);
    PlayClipOnce(*anim, kExitFlourishClip);
    RewindClip(*anim, kExitFlourishClip);
  }
}

// Sets the orange yarn and the strawberry together, so the two always agree after the call. Any
// nonzero flag counts as 1.
void GemCounterPiece::ShowGemStrawberry(u8 flag) {
  if (FlashObject* anim = LiveAnim(*this)) {
    anim->SetClipFrame(kYarnOrangeClip, flag ? 1 : 0);
    anim->SetClipFrame(kGemStrawberryClip, flag ? 1 : 0);
  }
}

// GemFlashFXPiece
i32 GemFlashFXPiece::kGemFxClip = -1;
i32 GemFlashFXPiece::kGemYarn1Clip = -1;
i32 GemFlashFXPiece::kGemYarn2Clip = -1;
namespace {
const ClipSlot kGemFlashFXPieceBound[] = {
    {"kGemFxClip", &GemFlashFXPiece::kGemFxClip},
    {"kGemYarn1Clip", &GemFlashFXPiece::kGemYarn1Clip},
    {"kGemYarn2Clip", &GemFlashFXPiece::kGemYarn2Clip},
};
}  // namespace
const PieceClipSet GemFlashFXPiece::kClipSet = {
    kGemFlashFXPieceBound, std::size(kGemFlashFXPieceBound), nullptr, 0, nullptr, 0};

int GemFlashFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Puts both yarn clips at the same frame, not only the second one.
void GemFlashFXPiece::ShowGemYarn2(u32 frame) {
  if (FlashObject* anim = LiveAnim(*this)) {
    anim->SetClipFrame(kGemYarn1Clip, frame);
    anim->SetClipFrame(kGemYarn2Clip, frame);
  }
}

bool GemFlashFXPiece::IsGemFxDone() const { return PieceClipDone(*this, kGemFxClip, true); }

// GemPiece
i32 GemPiece::kGemTypeClip = -1;
i32 GemPiece::kGem1Clip = -1;
namespace {
const ClipSlot kGemPieceBound[] = {
    {"kGemTypeClip", &GemPiece::kGemTypeClip},
    {"kGem1Clip", &GemPiece::kGem1Clip},
};
}  // namespace
const PieceClipSet GemPiece::kClipSet = {kGemPieceBound, std::size(kGemPieceBound), nullptr, 0, nullptr, 0};

int GemPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void GemPiece::SetGemTypeFrame(u32 frame) { SetPieceClipFrame(*this, kGemTypeClip, frame); }
void GemPiece::SetGem1Frame(u32 frame) { SetPieceClipFrame(*this, kGem1Clip, frame); }

// GemThrowFXPiece
i32 GemThrowFXPiece::kGemThrownClip = -1;
namespace {
const ClipSlot kGemThrowFXPieceBound[] = {
    {"kGemThrownClip", &GemThrowFXPiece::kGemThrownClip},
};
}  // namespace
const PieceClipSet GemThrowFXPiece::kClipSet = {
    kGemThrowFXPieceBound, std::size(kGemThrowFXPieceBound), nullptr, 0, nullptr, 0};

int GemThrowFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

bool GemThrowFXPiece::IsGemThrownDone() const { return PieceClipDone(*this, kGemThrownClip, true); }

// GoldCoinPiece
i32 GoldCoinPiece::kMainCoin = -1;
i32 GoldCoinPiece::kCoinLandingClip = -1;
i32 GoldCoinPiece::kCoinLanding2Clip = -1;
namespace {
const ClipSlot kGoldCoinPieceBound[] = {
    {"kMainCoin", &GoldCoinPiece::kMainCoin},
    {"kCoinLandingClip", &GoldCoinPiece::kCoinLandingClip},
    {"kCoinLanding2Clip", &GoldCoinPiece::kCoinLanding2Clip},
};
}  // namespace
const PieceClipSet GoldCoinPiece::kClipSet = {
    kGoldCoinPieceBound, std::size(kGoldCoinPieceBound), nullptr, 0, nullptr, 0};

int GoldCoinPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Only the landing in main frame 1 returns to the resting frame 0. The other landing, main frame
// 2, stays until something else changes it.
int GoldCoinPiece::Update(f32 dt) {
  if (FlashObject* anim = LiveAnim(*this)) {
    if (ClipShows(*anim, kMainCoin, 1) && ClipDone(*anim, kCoinLandingClip)) anim->SetClipFrame(kMainCoin, 0);
  }
  return BasePiece::Update(dt);
}

// Kind 0 plays the landing that Update ends by itself, kind 1 the one that remains. Other kinds
// leave the coin as it is.
void GoldCoinPiece::Land(u32 kind) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  if (kind == 0) {
    anim->SetClipFrame(kMainCoin, 1);
    RewindClip(*anim, kCoinLandingClip);
  } else if (kind == 1) {
    anim->SetClipFrame(kMainCoin, 2);
    RewindClip(*anim, kCoinLanding2Clip);
  }
}

// GoldFloaterPiece
i32 GoldFloaterPiece::kGoldPrepareClip = -1;
i32 GoldFloaterPiece::kGoldActions = -1;
i32 GoldFloaterPiece::kGoldSpitClip = -1;
i32 GoldFloaterPiece::kGoldPrepare2Clip = -1;
i32 GoldFloaterPiece::kGoldFloatClip = -1;
namespace {
const ClipSlot kGoldFloaterPieceBound[] = {
    {"kGoldPrepareClip", &GoldFloaterPiece::kGoldPrepareClip},
    {"kGoldActions", &GoldFloaterPiece::kGoldActions},
    {"kGoldSpitClip", &GoldFloaterPiece::kGoldSpitClip},
    {"kGoldPrepare2Clip", &GoldFloaterPiece::kGoldPrepare2Clip},
    {"kGoldFloatClip", &GoldFloaterPiece::kGoldFloatClip},
};
}  // namespace
const PieceClipSet GoldFloaterPiece::kClipSet = {
    kGoldFloaterPieceBound, std::size(kGoldFloaterPieceBound), nullptr, 0, nullptr, 0};

// The state is cleared before the load, so the floater starts without a pending request or event
// even when the load fails.
int GoldFloaterPiece::Load(PlatformRenderer* owner, const char* fileName) {
  m_State = 0;
  m_FirstSpitEvent = 0;
  m_SecondSpitEvent = 0;
  m_FirstEventTaken = 0;
  m_SecondEventTaken = 0;
  m_SpitRequested = 0;
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Runs a cycle of four states, with kGoldActions showing the matching picture: floating 0,
// preparing 1, spitting 2, recovering 3. Each state waits for its own clip to finish, and each
// change rewinds the next clip, since that one still stands where its last run ended. At most one
// change is made per call. Without an animation the state stands still and a request stays
// pending.
int GoldFloaterPiece::Update(f32 dt) {
  if (FlashObject* anim = LiveAnim(*this)) {
    // Uses up the request and clears both events with their taken flags, so each spit can report
    // its two events once more. An event not yet taken is dropped here, so the caller has to poll
    // TakeSpitEvent during the spit.
    auto startSpit = [&] {
      m_SpitRequested = 0;
      m_FirstSpitEvent = m_SecondSpitEvent = 0;
      m_FirstEventTaken = m_SecondEventTaken = 0;
    };
    switch (m_State) {
      case kFloating:
        // Requests are read only here and at the end of a spit. One made while preparing or
        // recovering stays set until the cycle reaches either place.
        if (m_SpitRequested) {
          startSpit();
          m_State = kPreparing;
          RewindClip(*anim, kGoldPrepareClip);
          anim->SetClipFrame(kGoldActions, 1);
        }
        break;
      case kPreparing:
        if (ClipDone(*anim, kGoldPrepareClip)) {
          m_State = kSpitting;
          RewindClip(*anim, kGoldSpitClip);
          anim->SetClipFrame(kGoldActions, 2);
        }
        break;
      case kSpitting: {
        const u32 frame = anim->GetClipFrame(kGoldSpitClip);
        // Tests with >= and not ==, because a long time step can jump over the exact frame. The
        // event then still fires on the first update that sees a later frame, and one update may
        // raise both.
        if (frame >= kFirstSpitFrame && m_FirstSpitEvent == 0) m_FirstSpitEvent = 1;
        if (frame >= kSecondSpitFrame && m_SecondSpitEvent == 0) m_SecondSpitEvent = 2;
        if (ClipDone(*anim, kGoldSpitClip)) {
          // A request that arrived during preparing or spitting starts the next spit straight
          // away, without going through recovering and preparing again. The state stays kSpitting
          // and only the clip is rewound.
          if (m_SpitRequested) {
            startSpit();
            RewindClip(*anim, kGoldSpitClip);
          } else {
            m_State = kRecovering;
            RewindClip(*anim, kGoldPrepare2Clip);
            anim->SetClipFrame(kGoldActions, 3);
          }
        }
        break;
      }
      case kRecovering:
        if (ClipDone(*anim, kGoldPrepare2Clip)) {
          // The float clip is rewound before the picture returns to frame 0, so floating starts
          // from its beginning.
          RewindClip(*anim, kGoldFloatClip);
          m_State = kFloating;
          anim->SetClipFrame(kGoldActions, 0);
        }
        break;
      default:
        break;
    }
  }
  return BasePiece::Update(dt);
}

// Idle means that a new spit may be asked for. A spit already counts as idle once both its events
// have been taken, even if its clip is still running, so a request can chain onto it. Preparing is
// never idle.
bool GoldFloaterPiece::IsIdle() const {
  switch (m_State) {
    case kFloating:
    case kRecovering:
      return true;
    case kSpitting:
      return m_FirstEventTaken && m_SecondEventTaken;
    default:
      return false;
  }
}

// With onlyWhenIdle set, a request made at a bad moment is dropped; with 0 it is always kept. The
// request is a single flag, so several calls before it is used still give one spit.
void GoldFloaterPiece::RequestSpit(u8 onlyWhenIdle) {
  if (!onlyWhenIdle || IsIdle()) m_SpitRequested = 1;
}

// Gives each event once per spit, first 1 and then 2, and 0 when nothing is waiting. If one update
// raised both, two calls are needed to get them, so a caller can loop until 0. Events stay
// available after the spit ends, until the next one clears them. Taking both is also what makes
// IsIdle true during a spit.
u32 GoldFloaterPiece::TakeSpitEvent() {
  if (m_FirstSpitEvent && !m_FirstEventTaken) {
    m_FirstEventTaken = 1;
    return 1;
  }
  if (m_SecondSpitEvent && !m_SecondEventTaken) {
    m_SecondEventTaken = 1;
    return 2;
  }
  return 0;
}

// GoldIndicatorPiece
i32 GoldIndicatorPiece::kIndicatorClip = -1;
namespace {
const ClipSlot kGoldIndicatorPieceBound[] = {
    {"kIndicatorClip", &GoldIndicatorPiece::kIndicatorClip},
};
}  // namespace
const PieceClipSet GoldIndicatorPiece::kClipSet = {
    kGoldIndicatorPieceBound, std::size(kGoldIndicatorPieceBound), nullptr, 0, nullptr, 0};

int GoldIndicatorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// GoldTrailPiece
i32 GoldTrailPiece::kGoldFallClip = -1;
namespace {
const ClipSlot kGoldTrailPieceBound[] = {
    {"kGoldFallClip", &GoldTrailPiece::kGoldFallClip},
};
}  // namespace
const PieceClipSet GoldTrailPiece::kClipSet = {
    kGoldTrailPieceBound, std::size(kGoldTrailPieceBound), nullptr, 0, nullptr, 0};

int GoldTrailPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

bool GoldTrailPiece::IsGoldFallDone() const { return PieceClipDone(*this, kGoldFallClip, true); }

// GrassPiece
i32 GrassPiece::kGrassClip = -1;
namespace {
const ClipSlot kGrassPieceBound[] = {
    {"kGrassClip", &GrassPiece::kGrassClip},
};
}  // namespace
const PieceClipSet GrassPiece::kClipSet = {kGrassPieceBound, std::size(kGrassPieceBound), nullptr, 0, nullptr, 0};

int GrassPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The phase is ignored; only the frame reaches the clip.
void GrassPiece::SetGrassFrame(u32 frame, u32 /*phase*/) { SetPieceClipFrame(*this, kGrassClip, frame); }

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

// Only a bounce, main frame 3, returns to the resting frame 0. An explosion in frame 1 or 2 is
// left alone, so an exploded grenade does not come back.
int GrenadePiece::Update(f32 dt) {
  if (FlashObject* anim = LiveAnim(*this)) {
    if (ClipShows(*anim, kMainClip, 3) && ClipDone(*anim, kBounceClip)) anim->SetClipFrame(kMainClip, 0);
  }
  return BasePiece::Update(dt);
}

// Starts only from the resting frame 0. A bounce already under way is not restarted, and an
// explosion cannot be replaced by a bounce.
void GrenadePiece::Bounce() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || !ClipShows(*anim, kMainClip, 0)) return;
  RewindClip(*anim, kBounceClip);
  anim->SetClipFrame(kMainClip, 3);
}

// Takes effect from any main frame, including in the middle of a bounce, and moving off frame 3
// also stops Update from resetting the piece to 0.
void GrenadePiece::Explode() {
  if (FlashObject* anim = LiveAnim(*this)) {
    PlayClipOnce(*anim, kGrenadeExplosion1Clip);
    // The lowest random bit picks main frame 1 or 2: an even number gives 1, an odd one 2.
    anim->SetClipFrame(kMainClip, 1 + (SharedRandom.NextU32() & 1));
    RewindClip(*anim, kGrenadeExplosion1Clip);
  }
}

bool GrenadePiece::IsGrenadeSpinDone() const {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  // Explode may have chosen either frame, so both are accepted. At rest or during a bounce, frames
  // 0 and 3, the answer is false.
  const u32 main = anim->GetClipFrame(kMainClip);
  return (main == 1 || main == 2) && ClipDone(*anim, kGrenadeSpinClip);
}

// Always settles on main frame 1, whichever of the two pictures Explode had picked, and draws no
// random number.
void GrenadePiece::FinishGrenadeExplosion1() {
  if (FlashObject* anim = LiveAnim(*this)) {
    SetClipLast(*anim, kGrenadeExplosion1Clip);
    anim->SetClipFrame(kMainClip, 1);
  }
}
