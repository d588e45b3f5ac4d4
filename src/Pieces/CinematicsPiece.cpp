/*
 * Loads cinematics, restarts them with the current language's frame and reports when they have
 * ended. Each class hands its own clip set to LoadCinematic, which also looks up the main clip
 * that IsFinished later watches. Restart does nothing before an animation exists.
 */
#include "Pieces/CinematicsPiece.h"

#include <iterator>

#include "Pieces/FlashObject.h"

namespace {
const char* const kMainName[] = {"kMainClip"};
const char* const kIntroLang[] = {"kLangSyncClip"};
const char* const kBossLang[] = {"kLangCompleteClip"};
}  // namespace

const PieceClipSet CinematicIntroCountPiece::kClipSet = {nullptr, 0, kIntroLang, std::size(kIntroLang), kMainName,
                                                         std::size(kMainName)};
const PieceClipSet CinematicBoss1Piece::kClipSet = {nullptr, 0, kBossLang, std::size(kBossLang), kMainName,
                                                    std::size(kMainName)};

int CinematicsPiece::LoadCinematic(PlatformRenderer* owner, const char* fileName, const PieceClipSet& clips) {
  if (LoadPieceClips(*this, owner, fileName, clips) != 0) return 1;
  m_MainClip = GetAnim()->FindClip("kMainClip");
  return 0;
}

void CinematicsPiece::Restart() {
  FlashObject* anim = GetAnim();
  if (!anim) return;
  anim->ResetClips();
  // The language frame is set after the reset, which could otherwise undo it; an asset without the
  // language clip gives -1 and skips this step.
  i32 lang = anim->FindClip(LanguageClip());
  if (lang >= 0) anim->SetClipFrame(lang, PieceLanguageIndex());
}

bool CinematicsPiece::IsFinished() const {
  FlashObject* anim = GetAnim();
  // Without an animation the cinematic counts as finished, so code waiting for its end is not held
  // up.
  return anim ? anim->IsClipAtLastFrame(m_MainClip) : true;
}

int CinematicIntroCountPiece::Load(PlatformRenderer* owner, const char* fileName) {
  return LoadCinematic(owner, fileName, kClipSet);
}

int CinematicBoss1Piece::Load(PlatformRenderer* owner, const char* fileName) {
  return LoadCinematic(owner, fileName, kClipSet);
}
