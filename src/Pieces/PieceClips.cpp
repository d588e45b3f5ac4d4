/*
 * Loads a piece's animation and resolves clip names to the ids that the piece classes work with. A
 * load runs Init, then the asset's load, then Bind; a rebind runs Bind alone on an animation
 * already loaded. Ids are written through the pointers in the clip set, so the latest bind holds
 * for the whole class.
 */
#include "Pieces/PieceClips.h"

#include "Core/Log.h"
#include "Pieces/BasePiece.h"
#include "Pieces/FlashObject.h"
#include "Core/Language.h"

const PieceClipSet kNoPieceClips = {nullptr, 0, nullptr, 0, nullptr, 0};

namespace {
void Bind(FlashObject& anim, const PieceClipSet& clips, const char* fileName, bool setLanguage) {
  for (u32 i = 0; i < clips.boundCount; ++i) {
    // The result is stored even when the clip is missing, so an id from an earlier bind does not
    // linger.
    i32 id = anim.FindClip(clips.bound[i].name);
    *clips.bound[i].id = id;
    if (id < 0) LogError("Animation %s has no clip %s\n", fileName ? fileName : "?", clips.bound[i].name);
  }
  // A rebind stops here: it refreshes the ids and leaves the language clips' frames alone.
  if (!setLanguage) return;
  for (u32 i = 0; i < clips.langCount; ++i) {
    i32 id = anim.FindClip(clips.lang[i]);
    if (id >= 0) anim.SetClipFrame(id, PieceLanguageIndex());
  }
}
}  // namespace

int LoadPieceClips(BasePiece& piece, PlatformRenderer* owner, const char* fileName, const PieceClipSet& clips) {
  if (piece.Init(owner, BasePiece::kFlashSprite, 0) != 0) return 1;
  FlashObject* anim = piece.GetAnim();
  if (!anim || !anim->Load(fileName)) return 1;
  Bind(*anim, clips, fileName, true);
  return 0;
}

void BindPieceClips(FlashObject& anim, const PieceClipSet& clips, const char* fileName) {
  Bind(anim, clips, fileName, true);
}

void RebindPieceClips(const BasePiece& piece, const PieceClipSet& clips) {
  FlashObject* anim = piece.GetAnim();
  if (!anim || !anim->IsLoaded()) return;
  Bind(*anim, clips, nullptr, false);
}

void SetClipToLastFrame(FlashObject* anim, i32 clip) {
  if (!anim) return;
  anim->SetClipFrame(clip, anim->GetClipFrameCount(clip) - 1);
}

u32 PieceLanguageIndex() { return LanguageIndex; }
