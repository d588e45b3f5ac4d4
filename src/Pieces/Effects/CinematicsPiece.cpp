/*
 * Loads, draws and restarts the two cinematics through one base class. The derived classes supply
 * what differs: the clip set, the name of the language clip and the fixed placement. LoadCinematic
 * must succeed before IsFinished can follow the main clip, because it stores that clip's id in the
 * instance.
 */
#include "Pieces/Effects/CinematicsPiece.h"

#include <iterator>

#include "Core/CameraView.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

namespace {
const char* const kMainName[] = {"kMainClip"};
const char* const kIntroLang[] = {"kLangSyncClip"};
const char* const kBossLang[] = {"kLangCompleteClip"};

// The fixed placements: the count-down a little above the centre, the boss's completion larger.
const Matrix kIntroCountPlacement = ScaledPlacement(1.25f, 1.25f, 0.0f, 0.15f);
const Matrix kBoss1Placement = ScaledPlacement(1.5f, 1.5f);
}  // namespace

// Defined here rather than in the header because the matrices are private to this file.
const Matrix& CinematicIntroCountPiece::Placement() const { return kIntroCountPlacement; }
const Matrix& CinematicBoss1Piece::Placement() const { return kBoss1Placement; }

const PieceClipSet CinematicIntroCountPiece::kClipSet = {
    nullptr, 0, kIntroLang, std::size(kIntroLang), kMainName, std::size(kMainName)};
const PieceClipSet CinematicBoss1Piece::kClipSet = {
    nullptr, 0, kBossLang, std::size(kBossLang), kMainName, std::size(kMainName)};

int CinematicsPiece::LoadCinematic(PlatformRenderer* owner, const char* fileName, const PieceClipSet& clips) {
  if (LoadPieceClips(*this, owner, fileName, clips) != 0) return 1;
  // Reached only after a successful load, which is why the animation is used without a null test.
  m_MainClip = GetAnim()->FindClip("kMainClip");
  return 0;
}

int CinematicsPiece::Draw(CameraView* view, f32 depth) {
  FlashObject* anim = GetAnim();
  if (!anim || !view) return 1;
  return int(anim->Draw(Placement(), *view->GetViewTransform(), false, depth, 0xFFFFFFFF, 0, 0, 1));
}

void CinematicsPiece::Restart() {
  FlashObject* anim = GetAnim();
  if (!anim) return;
  // The reset must come before the language is set, since it also returns the language clip to
  // frame 0.
  anim->ResetClips();
  i32 lang = anim->FindClip(LanguageClip());
  // A negative id means the animation has no such clip, and the restart then goes on without a
  // language frame.
  if (lang >= 0) anim->SetClipFrame(lang, PieceLanguageIndex());
}

bool CinematicsPiece::IsFinished() const {
  // The last argument is the answer given without an animation, so a caller waiting for the end is
  // not held up.
  return PieceClipDone(*this, m_MainClip, true);
}

int CinematicIntroCountPiece::Load(PlatformRenderer* owner, const char* fileName) {
  return LoadCinematic(owner, fileName, kClipSet);
}

int CinematicBoss1Piece::Load(PlatformRenderer* owner, const char* fileName) {
  return LoadCinematic(owner, fileName, kClipSet);
}
