/*
 * Drives three score-screen animations: a tally, a two-digit counter and a winner clip. The tally
 * and winner pieces rewind and play one clip, then report when it is done. The counter is used in
 * order: SetNumber picks the resting digits, StartCount sets them rolling, and Update stops them
 * at the end of the digit.
 */
#include "Pieces/Score/ScoreArenaPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/MenuPieceOps.h"

using namespace menuclip;

// ScoreArenaWinsPiece
i32 ScoreArenaWinsPiece::kArenaTallyClip = -1;

namespace {
const ClipSlot kScoreArenaWinsPieceBound[] = {
    {"kArenaTallyClip", &ScoreArenaWinsPiece::kArenaTallyClip},
};
}  // namespace

const PieceClipSet ScoreArenaWinsPiece::kClipSet = {
    kScoreArenaWinsPieceBound, std::size(kScoreArenaWinsPieceBound), nullptr, 0, nullptr, 0};

int ScoreArenaWinsPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void ScoreArenaWinsPiece::SetArenaTallyFrameTo0() {
  if (FlashObject* a = Anim(*this)) Rewind(*a, kArenaTallyClip);
}

void ScoreArenaWinsPiece::PlayArenaTally() {
  if (FlashObject* a = Anim(*this)) RewindAndPlayOnce(*a, kArenaTallyClip);
}

// With no animation it reports done, so a caller waiting for the tally is not held up.
bool ScoreArenaWinsPiece::IsArenaTallyDone() const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, kArenaTallyClip);
}

// ScoreArenaNumbersPiece
i32 ScoreArenaNumbersPiece::kTensClip = -1;
i32 ScoreArenaNumbersPiece::kOnesClip = -1;

namespace {
const ClipSlot kScoreArenaNumbersPieceBound[] = {
    {"kTensClip", &ScoreArenaNumbersPiece::kTensClip},
    {"kOnesClip", &ScoreArenaNumbersPiece::kOnesClip},
};
}  // namespace

const PieceClipSet ScoreArenaNumbersPiece::kClipSet = {
    kScoreArenaNumbersPieceBound, std::size(kScoreArenaNumbersPieceBound), nullptr, 0, nullptr, 0};

int ScoreArenaNumbersPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void ScoreArenaNumbersPiece::SetNumber(u32 n) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  // For example, 47 gives tens 4 and ones 7, and each digit owns kDigitFrames frames in its clip.
  m_Tens = n / 10;
  m_Ones = n % 10;
  // Two digits are all there is, so 100 or more shows as 99.
  if (m_Tens > 9) m_Tens = m_Ones = 9;
  Set(*a, kTensClip, kDigitFrames * m_Tens);
  Set(*a, kOnesClip, kDigitFrames * m_Ones);
  Stop(*a, kTensClip);
  Stop(*a, kOnesClip);
  // Setting a number also cancels a count in progress.
  m_Counting = 0;
}

void ScoreArenaNumbersPiece::StartCount() {
  FlashObject* a = Anim(*this);
  if (!a) return;
  PlayOnce(*a, kOnesClip);
  // The tens digit rolls only on a carry: from 39 both clips play, from 38 only the ones.
  if (m_Ones == 9) PlayOnce(*a, kTensClip);
  m_Counting = 1;
}

int ScoreArenaNumbersPiece::Update(f32 dt) {
  const int result = BasePiece::Update(dt);
  FlashObject* a = Anim(*this);
  if (!a || !m_Counting) return result;
  // Tests for the last frame of the current digit's block, using >= because one update may skip
  // past it.
  if (a->GetClipFrame(kOnesClip) >= kDigitFrames * m_Ones + kDigitFrames - 1) {
    Stop(*a, kOnesClip);
    if (m_Ones == 9) Stop(*a, kTensClip);
    m_Counting = 0;
  }
  return result;
}

// ScoreTimeCatHandPiece
i32 ScoreTimeCatHandPiece::kWinnerClip = -1;

namespace {
const ClipSlot kScoreTimeCatHandPieceBound[] = {
    {"kWinnerClip", &ScoreTimeCatHandPiece::kWinnerClip},
};
}  // namespace

const PieceClipSet ScoreTimeCatHandPiece::kClipSet = {
    kScoreTimeCatHandPieceBound, std::size(kScoreTimeCatHandPieceBound), nullptr, 0, nullptr, 0};

int ScoreTimeCatHandPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void ScoreTimeCatHandPiece::PlayWinner() {
  if (FlashObject* a = Anim(*this)) RewindAndPlayOnce(*a, kWinnerClip);
}

// A missing animation counts as finished here too.
bool ScoreTimeCatHandPiece::IsWinnerDone() const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, kWinnerClip);
}
