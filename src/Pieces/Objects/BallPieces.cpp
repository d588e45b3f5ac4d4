/*
 * Controls the look of the game ball and of the net's back and front halves. The ball's main clip
 * chooses which effect shows, and each Show method rewinds its effect before switching to it. Only
 * the bounce ends by itself: Update returns the main clip to frame 0 when the bounce is done,
 * while score and shrink stay until another call changes them. Rotation is set on a separate clip,
 * independent of the effect shown.
 */
#include "Pieces/Objects/BallPieces.h"

#include <cmath>
#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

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

int GameBallPiece::Update(f32 dt) {
  if (FlashObject* anim = LiveAnim(*this)) {
    // Tested before the base update, so a bounce that reaches its end during that update is
    // switched back on the next call.
    if (ClipShows(*anim, kMainClip, 1) && ClipDone(*anim, kBounceClip)) anim->SetClipFrame(kMainClip, 0);
  }
  return BasePiece::Update(dt);
}

void GameBallPiece::ShowBounce() {
  if (FlashObject* anim = LiveAnim(*this)) {
    // Without this rewind, a second bounce could still be at its end, and the next Update would
    // drop straight back to frame 0.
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

// Gives the end state of ShowShrink directly, for a ball that should appear already shrunk.
void GameBallPiece::FinishShrink() {
  if (FlashObject* anim = LiveAnim(*this)) {
    SetClipLast(*anim, kShrinkClip);
    anim->SetClipFrame(kMainClip, 2);
  }
}

void GameBallPiece::SetRotation(f32 angle) {
  // One turn is the single-precision 2 pi, so that exactly that angle already counts as a turn.
  constexpr f64 kTurn = f64(6.2831855f);
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  const u32 count = anim->GetClipFrameCount(kBallRotateClip);
  // With 36 frames, half a turn (3.1415927) gives 36 * 0.5 = frame 18. Computing in double keeps
  // the rounding of single precision out of the frame choice.
  const f64 k = std::trunc(f64(count) * f64(angle) / kTurn);
  // Angles outside one turn are not wrapped: a full turn gives k = 36, which is not below 36, so
  // frame 0 shows, as it does for larger angles. Negative angles, NaN and an empty clip end at 0
  // too, and the test comes before the cast to u32.
  anim->SetClipFrame(kBallRotateClip, k >= 0 && k < f64(count) ? u32(k) : 0);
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

void NetBackPiece::SetNetTypeFrame(u32 frame) { SetPieceClipFrame(*this, kNetTypeClip, frame); }

// NetFrontPiece
i32 NetFrontPiece::kBasketSwayClip = -1;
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

// The front has its own net type clip, apart from NetBackPiece's, so a matching net needs both
// pieces set.
void NetFrontPiece::SetNetTypeFrame(u32 frame) { SetPieceClipFrame(*this, kNetTypeClip, frame); }

void NetFrontPiece::PlayBasketSway() {
  // A new call during a sway starts it over from the beginning.
  if (FlashObject* anim = LiveAnim(*this)) RewindAndPlayOnce(*anim, kBasketSwayClip);
}
