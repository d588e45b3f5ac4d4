// The clip names a piece class binds, and the shared load of the piece pattern: load the asset's
// animation, then look each name up once into the class-wide clip id that the class's operations use.
#pragma once
#include "Core/Types.h"

class BasePiece;
class FlashObject;
class PlatformRenderer;

// One bound name and the class-wide id it is bound into (-1 while unbound or missing).
struct ClipSlot {
  const char* name;
  i32* id;
};

// Every clip name a class uses, for its load and for the data generator that writes its asset.
struct PieceClipSet {
  const ClipSlot* bound;  // bound in this order at load
  u32 boundCount;
  const char* const* lang;  // language clips: set to the current language index at load, no id kept
  u32 langCount;
  const char* const* named;  // looked up by name each time they are used
  u32 namedCount;
};

// A class that binds nothing.
extern const PieceClipSet kNoPieceClips;

// Init(owner, FlashSprite, 0) and the animation's load; then the set's names are bound and its
// language clips set. 0 ok; 1 when the animation could not be made or loaded (nothing is bound).
[[nodiscard]] int LoadPieceClips(BasePiece& piece, PlatformRenderer* owner, const char* fileName,
                                 const PieceClipSet& clips);
// Binds the set's names into their ids from a loaded animation and sets its language clips; a name
// the animation lacks binds -1 and is logged. fileName only names the asset in the log.
void BindPieceClips(FlashObject& anim, const PieceClipSet& clips, const char* fileName);
// Binds the ids again from a template (after an override bound them to another animation); nothing
// when the template has no loaded animation.
void RebindPieceClips(const BasePiece& piece, const PieceClipSet& clips);

// Sets a clip to its frame count minus 1.
void SetClipToLastFrame(FlashObject* anim, i32 clip);
// The language index that language clips show.
u32 PieceLanguageIndex();
