// The auras drawn around a player (fire, sparkles, teleport trail, aroma, target, flower, hat, all gems, king). The
// class binds its asset's named clips into class-wide clip ids (kClipSet, in binding order) when its template loads;
// Load returns 0, or 1 when the animation could not be loaded. Without a loaded animation every operation changes
// nothing and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class AurasPiece : public BasePiece {
 public:
  static i32 kSparkleClip, kSparkle2Clip, kSparkle3Clip, kSparkle4Clip, kFireBurningClip, kTeleportTrailClip,
      kAromaClip, kTargetClip, kFireTypesClip, kFlowerAuraClip, kHatAuraClip, kMainClip, kAllGemsClip, kKingClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Aura 1 (fire, a random fire kind) to 12: 0 when set; 1 for any other aura or without animation.
  int SetAura(u32 aura);
  // Whether the clip of the aura shown is done; true when none is shown and without animation.
  bool IsAuraDone() const;
};
