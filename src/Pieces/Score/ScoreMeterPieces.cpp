/*
 * Poses and plays the animations of the cat's meter, the ribbon, the gem columns and the
 * failed-scene banner. Loading fills class-wide clip ids through a binding table, and the other
 * methods use those ids on the piece's own FlashObject, so a piece must be loaded first. The
 * classes keep no progress of their own: the state lives in the clips' frames, callers start a
 * clip and then poll its "done" query. Some methods play from the current frame while others
 * rewind first, which decides whether a reset is needed beforehand.
 */
#include "Pieces/Score/ScoreMeterPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/MenuPieceOps.h"

using namespace menuclip;

// ScoreMeterPiece
i32 ScoreMeterPiece::kSideClip = -1;
i32 ScoreMeterPiece::kCatActionsClip = -1;
// A clip id like the others, although its name lacks the usual ending; StartCatDraw loops it.
i32 ScoreMeterPiece::kCatDrawLoop = -1;
i32 ScoreMeterPiece::kRiseBarClip = -1;
i32 ScoreMeterPiece::kCatDrawClip = -1;
i32 ScoreMeterPiece::kCatHandTowardsClip = -1;
i32 ScoreMeterPiece::kCatHandAwayClip = -1;
i32 ScoreMeterPiece::kCircleClip = -1;

namespace {
// Links clip names to the statics that receive their ids on loading. A clip missing from this
// table would keep the id -1.
const ClipSlot kScoreMeterPieceBound[] = {
    {"kSideClip", &ScoreMeterPiece::kSideClip},
    {"kCatActionsClip", &ScoreMeterPiece::kCatActionsClip},
    {"kCatDrawLoop", &ScoreMeterPiece::kCatDrawLoop},
    {"kRiseBarClip", &ScoreMeterPiece::kRiseBarClip},
    {"kCatDrawClip", &ScoreMeterPiece::kCatDrawClip},
    {"kCatHandTowardsClip", &ScoreMeterPiece::kCatHandTowardsClip},
    {"kCatHandAwayClip", &ScoreMeterPiece::kCatHandAwayClip},
    {"kCircleClip", &ScoreMeterPiece::kCircleClip},
};
}  // namespace

const PieceClipSet ScoreMeterPiece::kClipSet = {
    kScoreMeterPieceBound, std::size(kScoreMeterPieceBound), nullptr, 0, nullptr, 0};

// Reduces any failure of LoadPieceClips to 1. The ids are static, so they serve all pieces of this
// class.
int ScoreMeterPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Chooses the side and shows action frame 3, the same frame StartCatHandTowards uses, but without
// starting the hand.
void ScoreMeterPiece::ShowCatActions(u32 side) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kSideClip, side);
  Set(*a, kCatActionsClip, 3);
}

// Action frame 1 is the drawing pose; frame 2 belongs to the hand moving away and frame 3 to the
// hand moving towards. The loop runs by itself, while ShowCatDraw sets how far the drawing has
// come.
void ScoreMeterPiece::StartCatDraw() {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Loop(*a, kCatDrawLoop);
  Set(*a, kCatActionsClip, 1);
}

// Gives the bar and the drawing cat the same frame so that they stay in step. Progress is the
// caller's job: nothing plays here, and the frame is passed on without a range check.
void ScoreMeterPiece::ShowCatDraw(u32 frame) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kRiseBarClip, frame);
  Set(*a, kCatDrawClip, frame);
}

// Selects the action frame that goes with the clip, then plays the clip from where it stands,
// without a rewind. IsCatHandTowardsDone reports its end.
void ScoreMeterPiece::StartCatHandTowards() {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kCatActionsClip, 3);
  PlayOnce(*a, kCatHandTowardsClip);
}

// The counterpart of StartCatHandTowards, with action frame 2 and its own clip and "done" query.
void ScoreMeterPiece::StartCatHandAway() {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kCatActionsClip, 2);
  PlayOnce(*a, kCatHandAwayClip);
}

// Rewinds first, unlike the hand clips, so the circle can be played again from its beginning.
void ScoreMeterPiece::PlayCircle() {
  if (FlashObject* a = Anim(*this)) RewindAndPlayOnce(*a, kCircleClip);
}

bool ScoreMeterPiece::IsCatHandTowardsDone() const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, kCatHandTowardsClip);
}

bool ScoreMeterPiece::IsCatHandAwayDone() const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, kCatHandAwayClip);
}

bool ScoreMeterPiece::IsCircleDone() const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, kCircleClip);
}

// ScoreMeterMVPPiece
i32 ScoreMeterMVPPiece::kRibbonAppearClip = -1;
i32 ScoreMeterMVPPiece::kRibbonClip = -1;
i32 ScoreMeterMVPPiece::kPlusTwoClip = -1;
i32 ScoreMeterMVPPiece::kMainClip = -1;
i32 ScoreMeterMVPPiece::kGemStrawberryClip = -1;
i32 ScoreMeterMVPPiece::kPlusTwoStrawberriesClip = -1;

namespace {
const ClipSlot kScoreMeterMVPPieceBound[] = {
    {"kRibbonAppearClip", &ScoreMeterMVPPiece::kRibbonAppearClip},
    {"kRibbonClip", &ScoreMeterMVPPiece::kRibbonClip},
    {"kPlusTwoClip", &ScoreMeterMVPPiece::kPlusTwoClip},
    {"kMainClip", &ScoreMeterMVPPiece::kMainClip},
    {"kGemStrawberryClip", &ScoreMeterMVPPiece::kGemStrawberryClip},
    {"kPlusTwoStrawberriesClip", &ScoreMeterMVPPiece::kPlusTwoStrawberriesClip},
};
}  // namespace

const PieceClipSet ScoreMeterMVPPiece::kClipSet = {
    kScoreMeterMVPPieceBound, std::size(kScoreMeterMVPPieceBound), nullptr, 0, nullptr, 0};

int ScoreMeterMVPPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Prepares the ribbon for Show: the appearing ribbon and both plus-two clips go back to their
// start and stay still. Strawberries select frame 0 here, the opposite of ScorePlayerInfoPiece,
// where they select frame 1.
void ScoreMeterMVPPiece::Reset(u32 ribbon, bool strawberries) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  RewindAndStop(*a, kRibbonAppearClip);
  Set(*a, kRibbonClip, ribbon);
  RewindAndStop(*a, kPlusTwoClip);
  RewindAndStop(*a, kPlusTwoStrawberriesClip);
  Set(*a, kGemStrawberryClip, strawberries ? 0 : 1);
}

// Only the ribbon is rewound. The two plus-two clips play on from their current frame, so Reset
// must come first each time they are to run from the start. Both are started whichever gem kind
// Reset chose.
void ScoreMeterMVPPiece::Show() {
  FlashObject* a = Anim(*this);
  if (!a) return;
  RewindAndPlayOnce(*a, kRibbonAppearClip);
  PlayOnce(*a, kPlusTwoClip);
  PlayOnce(*a, kPlusTwoStrawberriesClip);
}

// Watches the ribbon alone; the plus-two clips may still be running when this turns true.
bool ScoreMeterMVPPiece::IsRibbonAppearDone() const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, kRibbonAppearClip);
}

// The main clip is set only here; Reset and Show leave it as it is.
void ScoreMeterMVPPiece::SetMainFrame(u32 frame) {
  if (FlashObject* a = Anim(*this)) Set(*a, kMainClip, frame);
}

// ScorePlayerInfoPiece
i32 ScorePlayerInfoPiece::kGem1Clip = -1;
i32 ScorePlayerInfoPiece::kGem2Clip = -1;
i32 ScorePlayerInfoPiece::kGem3Clip = -1;
i32 ScorePlayerInfoPiece::kGem4Clip = -1;
i32 ScorePlayerInfoPiece::kGem5Clip = -1;
i32 ScorePlayerInfoPiece::kColumnClip = -1;
i32 ScorePlayerInfoPiece::kGemFlashClip = -1;
i32 ScorePlayerInfoPiece::kGemFlash2Clip = -1;
i32 ScorePlayerInfoPiece::kGemFlash3Clip = -1;
i32 ScorePlayerInfoPiece::kGemFlash4Clip = -1;
i32 ScorePlayerInfoPiece::kGemFlash5Clip = -1;
i32 ScorePlayerInfoPiece::kGemStrawb1Clip = -1;
i32 ScorePlayerInfoPiece::kGemStrawb2Clip = -1;

namespace {
// The first flash clip carries no number, so kGemFlashClip belongs to gem 0 and kGemFlash2Clip to
// gem 1.
const ClipSlot kScorePlayerInfoPieceBound[] = {
    {"kGem1Clip", &ScorePlayerInfoPiece::kGem1Clip},
    {"kGem2Clip", &ScorePlayerInfoPiece::kGem2Clip},
    {"kGem3Clip", &ScorePlayerInfoPiece::kGem3Clip},
    {"kGem4Clip", &ScorePlayerInfoPiece::kGem4Clip},
    {"kGem5Clip", &ScorePlayerInfoPiece::kGem5Clip},
    {"kColumnClip", &ScorePlayerInfoPiece::kColumnClip},
    {"kGemFlashClip", &ScorePlayerInfoPiece::kGemFlashClip},
    {"kGemFlash2Clip", &ScorePlayerInfoPiece::kGemFlash2Clip},
    {"kGemFlash3Clip", &ScorePlayerInfoPiece::kGemFlash3Clip},
    {"kGemFlash4Clip", &ScorePlayerInfoPiece::kGemFlash4Clip},
    {"kGemFlash5Clip", &ScorePlayerInfoPiece::kGemFlash5Clip},
    {"kGemStrawb1Clip", &ScorePlayerInfoPiece::kGemStrawb1Clip},
    {"kGemStrawb2Clip", &ScorePlayerInfoPiece::kGemStrawb2Clip},
};
}  // namespace

const PieceClipSet ScorePlayerInfoPiece::kClipSet = {
    kScorePlayerInfoPieceBound, std::size(kScorePlayerInfoPieceBound), nullptr, 0, nullptr, 0};

int ScorePlayerInfoPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Sets both strawberry clips to the same frame, 1 for strawberries and 0 for gems, along with the
// column. The five gem clips keep their frames.
void ScorePlayerInfoPiece::SetColumn(u32 column, bool strawberries) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kGemStrawb1Clip, strawberries ? 1 : 0);
  Set(*a, kGemStrawb2Clip, strawberries ? 1 : 0);
  Set(*a, kColumnClip, column);
}

// Rewrites all five gems on each call, so nothing remains from an earlier state. With first 2 and
// count 2, gems 0 and 1 show frame 2, gems 2 and 3 show frame 1 and gem 4 shows frame 0.
void ScorePlayerInfoPiece::SetGems(u32 column, u32 first, u32 count, bool strawberries) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  SetColumn(column, strawberries);
  const i32 gems[] = {kGem1Clip, kGem2Clip, kGem3Clip, kGem4Clip, kGem5Clip};
  for (u32 i = 0; i < 5; ++i) {
    // first + count is taken in 64 bits so that a huge count cannot wrap below i.
    const u32 frame = i < first ? 2 : (u64(i) < u64(first) + count ? 1 : 0);
    Set(*a, gems[i], frame);
  }
}

// Lights one gem and leaves the other four alone, so it can add gems one at a time after SetGems.
void ScorePlayerInfoPiece::FlashGem(u32 gem) {
  FlashObject* a = Anim(*this);
  // The index goes straight into two five-entry arrays, so anything above 4 must stop here. The
  // type is unsigned, so a negative argument turns into a large number and is stopped too.
  if (!a || gem > 4) return;
  const i32 gems[] = {kGem1Clip, kGem2Clip, kGem3Clip, kGem4Clip, kGem5Clip};
  const i32 flashes[] = {kGemFlashClip, kGemFlash2Clip, kGemFlash3Clip, kGemFlash4Clip, kGemFlash5Clip};
  // Frame 1 is the one SetGems uses for newly won gems, so the gem already looks won while its
  // flash plays and after it ends.
  Set(*a, gems[gem], 1);
  RewindAndPlayOnce(*a, flashes[gem]);
}

// ScoreSceneFailedPiece
i32 ScoreSceneFailedPiece::kMainClip = -1;

namespace {
// One clip is enough for the banner; the table form is kept so that it loads the same way as the
// other pieces.
const ClipSlot kScoreSceneFailedPieceBound[] = {
    {"kMainClip", &ScoreSceneFailedPiece::kMainClip},
};
}  // namespace

const PieceClipSet ScoreSceneFailedPiece::kClipSet = {
    kScoreSceneFailedPieceBound, std::size(kScoreSceneFailedPieceBound), nullptr, 0, nullptr, 0};

int ScoreSceneFailedPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Rewinds before playing, so the banner runs in full each time. IsMainDone reports the end of the
// same clip.
void ScoreSceneFailedPiece::PlayMain() {
  if (FlashObject* a = Anim(*this)) RewindAndPlayOnce(*a, kMainClip);
}

bool ScoreSceneFailedPiece::IsMainDone() const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, kMainClip);
}
